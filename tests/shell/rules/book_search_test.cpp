// "Search Book": what a page's shown text holds, in any encoding, and the search over a book.
#include "shell/book_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/headless/memory_files.h"
#include "text/case_fold.h"
#include "text/utf.h"

namespace brisomel {
namespace {

int MatchesIn(const std::string& bytes, const std::u16string& query, bool is_html = true) {
  const std::optional<TBookHit> hit = SearchPageBytes(bytes, is_html, BookSearchQuery(query));
  return hit ? hit->Matches : 0;
}

TEST(BookSearch, MatchesTheShownTextOnlyWithoutRegardToCase) {
  struct Case {
    const char* what;
    std::string page;
    std::u16string query;
    int matches;
  };
  const std::vector<Case> cases = {
      {"plain text, other case", "<p>The NeEdLe here</p>", u"needle", 1},
      {"query in capitals", "<p>a needle</p>", u"NEEDLE", 1},
      {"every match counted", "needle, Needle and NEEDLE", u"needle", 3},
      {"attribute value only", "<a href=\"needle.htm\" title='needle'>other</a>", u"needle", 0},
      {"quoted '>' inside a tag", "<img alt=\"a > needle\">x", u"needle", 0},
      {"element name only", "<needle>text</needle>", u"needle", 0},
      {"comment", "<!-- needle -->text", u"needle", 0},
      {"unended comment", "text <!-- needle", u"needle", 0},
      {"script and style", "<script>needle()</script><STYLE>needle{}</STYLE>x", u"needle", 0},
      {"unended script", "x<script>var needle", u"needle", 0},
      {"title is not page text", "<title>needle</title><p>x", u"needle", 0},
      {"across inline tags", "<p>nee<b>dl</b><a href=x>e</a></p>", u"needle", 1},
      {"not across blocks", "<p>two</p><p>words</p>", u"two words", 0},
      {"not across a line break", "two<br>words", u"two words", 0},
      {"white space collapses", "two \r\n\t  words", u"two  words", 1},
      {"named reference", "AT&amp;T and at&amp;t", u"at&t", 2},
      {"numeric references", "&#78;eedle &#x4E;EEDLE", u"needle", 2},
      {"unknown reference as written", "&bogus; &#; needle", u"&bogus; &#;", 1},
      {"a lone '<' is text", "1 < 2 needle", u"1 < 2", 1},
      {"Kelvin sign folds to k (UTF-8)",
       "<p>\xE2\x84\xAA"
       "elvin</p>",
       u"kelvin", 1},
      {"Kelvin sign as a reference", "&#8490;elvin", u"kelvin", 1},
      {"non-ASCII query, UTF-8", "<p>Caf\xC3\xA9 CAF\xC3\x89</p>", u"caf\u00e9", 2},
      {"non-ASCII query, Windows-1252", "<p>Caf\xE9 CAF\xC9</p>", u"caf\u00e9", 2},
      {"Greek with final sigma",
       "<p>\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91 "
       "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1</p>",
       u"\u03c3\u03bf\u03c6\u03b9\u03b1", 2},
      // Shift_JIS: 0x82 0x61 is the full-width B; its second byte is an ASCII 'a'.
      {"Shift_JIS trail byte is no ASCII letter", "<meta charset=shift_jis><p>\x82\x61</p>", u"a",
       0},
      {"Shift_JIS text", "<meta charset=shift_jis><p>\x93\xFA\x96\x7B\x8C\xEA</p>",
       u"\u65e5\u672c\u8a9e", 1},
      {"UTF-16LE with its mark", std::string("\xFF\xFE<\0p\0>\0N\0e\0e\0d\0l\0e\0", 20), u"needle",
       1},
      {"UTF-16BE with its mark", std::string("\xFE\xFF\0N\0E\0E\0D\0L\0E", 14), u"needle", 1},
      {"empty query", "needle", u"  ", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesIn(c.page, c.query), c.matches) << c.what;
  }
}

TEST(BookSearch, ATextPageIsAllText) {
  EXPECT_EQ(MatchesIn("<b>needle</b> &amp;", u"<b>needle", false), 1);
  EXPECT_EQ(MatchesIn("&amp;", u"&", false), 1);
  EXPECT_EQ(MatchesIn("<!-- needle -->", u"needle", false), 1);
}

TEST(BookSearch, TheHitCarriesTitleCountAndASnippetAroundTheFirstMatch) {
  std::string page = "<html><head><title>  The   Guide </title></head><body><p>";
  for (int i = 0; i < 30; ++i) page += "filler words before ";
  page += "the <b>Needle</b> itself";
  for (int i = 0; i < 30; ++i) page += " and words after it";
  for (int i = 0; i < 998; ++i) page += " needle";
  page += "</p></body></html>";
  const std::optional<TBookHit> hit = SearchPageBytes(page, true, BookSearchQuery(u"needle"));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Title, u"The Guide");
  EXPECT_EQ(hit->Matches, 999);
  EXPECT_EQ(hit->Snippet.substr(hit->MatchStart, hit->MatchLength), u"Needle");
  EXPECT_EQ(hit->Snippet.substr(0, 3), u"...");
  EXPECT_EQ(hit->Snippet.substr(hit->Snippet.size() - 3), u"...");
  EXPECT_LT(hit->Snippet.size(), 140u);
  EXPECT_NE(hit->Snippet.find(u"before the Needle itself and"), std::u16string::npos)
      << Utf16ToUtf8(hit->Snippet);
  // A match at the very start needs no leading "...".
  const std::optional<TBookHit> first = SearchPageBytes("Needle first", true, u"needle");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Snippet, u"Needle first");
  EXPECT_EQ(first->MatchStart, 0u);
}

TEST(BookSearch, ShownTextKeepsCaseAndResolvesReferences) {
  std::u16string title;
  EXPECT_EQ(
      PageDisplayText(u"<title>T</title><h1>Big &amp; Small</h1>\n<p>Two\n  lines", true, &title),
      u"Big & Small\nTwo lines");
  EXPECT_EQ(title, u"T");
}

MemoryFiles::Bytes Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class BookSearchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"/book", "/book/part"}) files.CreateDirectoryExclusive(dir);
    files.Put("/book/index.htm", Bytes("<title>Start</title>The word is here."));
    files.Put("/book/b.htm", Bytes("<a href=word.htm>markup only</a>"));
    files.Put("/book/c.txt", Bytes("A WORD in a text file, word again."));
    files.Put("/book/d.gif", Bytes("GIF89a word"));
    files.Put("/book/part/e.html", Bytes("<p>Last word.</p>"));
    search.Start(files, "/book/");
  }
  MemoryFiles files;
  TBookSearch search;
};

TEST_F(BookSearchRun, ListsEveryPageAndReportsEachPageThatHoldsTheWordInOrder) {
  EXPECT_EQ(search.Pages(), (std::vector<std::string>{"/book/b.htm", "/book/c.txt",
                                                      "/book/index.htm", "/book/part/e.html"}));
  std::vector<TBookHit> hits;
  std::atomic<bool> cancel{false};
  EXPECT_EQ(search.Run(files, u"Word", cancel, [&](TBookHit&& hit) { hits.push_back(hit); }), 4u);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].Path, "/book/c.txt");
  EXPECT_EQ(hits[0].Title, u"c.txt");  // no title: the file name
  EXPECT_EQ(hits[0].Matches, 2);
  EXPECT_EQ(hits[1].Title, u"Start");
  EXPECT_EQ(hits[2].Name, "part/e.html");
}

TEST_F(BookSearchRun, ACancelledSearchStopsBeforeTheNextPage) {
  std::atomic<bool> cancel{false};
  int hits = 0;
  const size_t searched = search.Run(files, u"word", cancel, [&](TBookHit&&) {
    ++hits;
    cancel = true;
  });
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(searched, 2u);
  EXPECT_EQ(search.Run(files, u"word", cancel, [&](TBookHit&&) { ++hits; }), 0u);
}

TEST_F(BookSearchRun, AMissingPageHoldsNothing) {
  files.Delete("/book/c.txt");
  std::atomic<bool> cancel{false};
  int hits = 0;
  EXPECT_EQ(search.Run(files, u"word", cancel, [&](TBookHit&&) { ++hits; }), 4u);
  EXPECT_EQ(hits, 2);
}

}  // namespace
}  // namespace brisomel
