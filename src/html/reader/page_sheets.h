// The style sheets a page names, found before it is parsed: the text of each STYLE element and
// the address of each LINK REL=stylesheet, in document order, with their MEDIA. A sheet in the
// body styles the elements before it too, as in a browser, so they are all gathered first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brisomel {

struct TPageSheet {
  bool linked = false;  // a LINK: `text` is its HREF; else a STYLE block: `text` is its content
  std::u16string text;
  std::u16string media;  // the MEDIA attribute; empty when absent
};

// Scans a decoded page. Comments and the content of SCRIPT, TEXTAREA and TITLE are passed
// over; a LINK counts when REL holds the word "stylesheet" and not "alternate" (any case), and
// it has an HREF. Attribute values have their character references resolved; a STYLE's
// content is kept as written. A STYLE left open runs to the end of the page. At most
// kMaxPageSheets sheets are kept.
std::vector<TPageSheet> FindPageSheets(std::u16string_view page);

inline constexpr size_t kMaxPageSheets = 256;

}  // namespace brisomel
