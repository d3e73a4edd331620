// A page's style sheets applied while it is read: the style engine fed with the page's sheets
// and with every tag the tokenizer reads, kept as a stack of open elements the way a browser
// would build its tree (end tags close what they match, P, LI, DT, DD, table rows and cells
// end where the next one starts, void elements close at once, HTML and BODY are implied).
// The parser asks it for the computed style of the innermost open element, and it tells the
// tokenizer which elements are not displayed, so that their content is passed over.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "html/reader/attributes.h"
#include "html/reader/html_fonts.h"
#include "html/style/style_engine.h"
#include "platform/files.h"

namespace brisomel {

class TPageStyles {
 public:
  static constexpr size_t kMaxDepth = 512;

  // The document's defaults (font face and size, colours) are the root's inherited values;
  // `printing` selects @media print rules instead of screen ones.
  TPageStyles(const TFontSettings& settings, bool printing);

  // The page's STYLE blocks and LINK REL=stylesheet files (read through `files` relative to
  // `page_path`; without files, links are left out), found in the decoded page text.
  void AddPageSheets(std::u16string_view page, Files* files, const std::string& page_path);

  // A tag as the tokenizer read it: `name` in upper case, `end` for an end tag. Answers false
  // when the element is not displayed (display:none, or an inline element with
  // visibility:hidden); such an element is not kept open, and its content is to be passed
  // over.
  bool Tag(std::string_view name, bool end, const TAttributeList& attributes);

  // Whether an element ends by itself (a void element such as IMG or BR).
  static bool IsVoid(std::string_view name);
  // Whether an element's end tag may be left out (P, LI, ...): its content cannot be passed
  // over up to an end tag.
  static bool EndMayBeImplied(std::string_view name);

  // The innermost open element's style (the document's before any).
  const ComputedStyle& Current() const { return engine_.Current(); }
  const ComputedStyle& DocumentStyle() const { return engine_.DocumentStyle(); }
  StyleEngine& Engine() { return engine_; }
  // Whether the page has sheets of its own or a STYLE attribute was met: before that the
  // stack is not kept (nothing could match or inherit), and the parser leaves its fonts alone.
  bool HasAuthorStyles() const { return author_styles_; }

  // The font `font` becomes with the innermost element's author-set text properties (colour,
  // weight, style, decoration, size and family). Block backgrounds are not drawn yet, so a colour
  // set for text on one (light text on a dark bar) is left out when it would be hard to read
  // on the page's own background.
  void StyleFont(TMyFont& font) const;

 private:
  void Open(std::string_view name, const TAttributeList* attributes);
  // Closes open elements from the top down to and including the innermost `name`, if one is
  // open before an element of `barriers` (names separated by spaces, each surrounded by them).
  void CloseTo(std::string_view name, std::string_view barriers);
  void ImplyAncestors(std::string_view name);

  const TFontSettings& settings_;
  StyleEngine engine_;
  std::vector<std::string> open_;  // names of the open elements, as pushed
  std::vector<const ComputedStyle*> open_styles_;  // and their styles
  bool author_styles_ = false;
};

}  // namespace brisomel
