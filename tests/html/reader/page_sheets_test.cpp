// The style sheets a page names, found before the parse.
#include "html/reader/page_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf.h"

namespace brisomel {
namespace {

// "style[MEDIA]:TEXT" and "link[MEDIA]:HREF", joined by "|".
std::string Sheets(const std::string& page) {
  std::string out;
  for (const TPageSheet& sheet : FindPageSheets(Utf8ToUtf16(page))) {
    if (!out.empty()) out += "|";
    out += sheet.linked ? "link" : "style";
    // Appended piece by piece: GCC 12 warns wrongly on sums of literals and strings here.
    if (!sheet.media.empty()) {
      out += "[";
      out += Utf16ToUtf8(sheet.media);
      out += "]";
    }
    out += ":";
    out += Utf16ToUtf8(sheet.text);
  }
  return out;
}

TEST(PageSheets, FindsStyleBlocksAndStyleSheetLinksInDocumentOrder) {
  struct Case {
    const char* what;
    const char* page;
    const char* sheets;
  };
  const Case cases[] = {
      {"head and body blocks, link between",
       "<head><style>p{color:red}</style><link rel=stylesheet href=a.css></head>"
       "<body><p>x<STYLE type=text/css>h1{}</STYLE>",
       "style:p{color:red}|link:a.css|style:h1{}"},
      {"media kept",
       "<style media=\"print\">x</style><link rel='StyleSheet' href=p.css media=screen>",
       "style[print]:x|link[screen]:p.css"},
      {"comment marks inside a block stay", "<style><!-- p{} --></style>", "style:<!-- p{} -->"},
      {"references in attributes", "<link href=\"a.css?x=1&amp;y=2\" rel=stylesheet>",
       "link:a.css?x=1&y=2"},
      {"quoted '>' in an attribute", "<link title=\"a>b\" rel=\"stylesheet\" href=\"c.css\">",
       "link:c.css"},
      {"other links",
       "<link rel=icon href=i.ico><link rel=\"alternate stylesheet\" href=b.css>"
       "<link rel=stylesheet><link rel=stylesheet href=\"\">",
       ""},
      {"rel among other words", "<link rel=\"preload stylesheet\" href=s.css>", "link:s.css"},
      {"commented out", "<!-- <style>x</style> --><style>y</style>", "style:y"},
      {"inside a script", "<script>document.write('<style>x</style>')</script><style>y</style>",
       "style:y"},
      {"inside a title or textarea",
       "<title><style>t</style></title><textarea><style>a</style>"
       "</textarea>",
       ""},
      {"end tag with a longer name", "<style>a</styles>b</style>", "style:a</styles>b"},
      {"left open", "<style>p { color: blue }", "style:p { color: blue }"},
      {"tag left open", "<link rel=stylesheet href=x.css", "link:x.css"},
      {"a lone '<'", "a < b <style>c</style>", "style:c"},
      {"empty page", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Sheets(c.page), c.sheets) << c.what;
}

TEST(PageSheets, KeepsAtMostTheCap) {
  std::string page;
  for (size_t i = 0; i < kMaxPageSheets + 10; ++i) page += "<style>x</style>";
  EXPECT_EQ(FindPageSheets(Utf8ToUtf16(page)).size(), kMaxPageSheets);
}

}  // namespace
}  // namespace brisomel
