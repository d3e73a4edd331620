// "Search Book": one query searched in every HTML and text page of the book at once, by the
// text a reader sees (markup, scripts and style sheets do not match), each page decoded by its
// own encoding, without regard to case. It reads through the files port and needs no window;
// the window runs it on a worker thread and lists the hits as they come.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace brisomel {

// One page that holds the query.
struct TBookHit {
  std::string Path;        // the file, as the viewer loads it (root + Name)
  std::string Name;        // its path below the book's root, as listed
  std::u16string Title;    // the page's <TITLE>, else its file name
  int Matches = 0;         // how often the page's text holds the query
  std::u16string Snippet;  // the text around the first match, on one line
  size_t MatchStart = 0;   // where the first match lies in Snippet
  size_t MatchLength = 0;
};

// The query as it is matched: case folded, each run of white space one space, trimmed.
std::u16string BookSearchQuery(std::u16string_view text);

// What a page shows, as searched: its text without markup, with character references
// resolved, white space collapsed to one space, and a line break ('\n') where a block (a
// paragraph, heading, list item, table cell, ...) ends, so that no match runs from one block
// into the next. The contents of SCRIPT, STYLE and TEXTAREA are left out; the TITLE's text goes
// to *title (when given) instead of the text. A text page (`is_html` false) is all text.
std::u16string PageDisplayText(std::u16string_view page, bool is_html,
                               std::u16string* title = nullptr);

// Whether the page's bytes hold `query` (as BookSearchQuery gives it), and if so the hit with
// everything but Path and Name filled in. Pages in an encoding where ASCII bytes always mean
// ASCII are first scanned as bytes for an ASCII query; only a page that passes is decoded.
std::optional<TBookHit> SearchPageBytes(std::string_view bytes, bool is_html,
                                        std::u16string_view query);

class TBookSearch {
 public:
  // Lists the book's pages below `root`: every HTML and text file of its folders, in the order
  // of "Search All Pages" (each folder's files by name, then its folders).
  void Start(Files& files, const std::string& root);
  // The full paths of the listed pages.
  const std::vector<std::string>& Pages() const { return pages_; }

  // Searches the listed pages for `text`, calling `on_hit` (on the calling thread) for each
  // page that holds it, in the pages' order, as soon as the pages before it are done. The
  // pages are read on kThreads threads at once, through `files`, whose reading must allow
  // that (the platform's files do). Once `cancel` is set the search ends before the next
  // page. A page that cannot be read, or is larger than kMaxPageBytes, holds nothing. Answers
  // how many pages were searched in order.
  size_t Run(Files& files, std::u16string_view text, const std::atomic<bool>& cancel,
             const std::function<void(TBookHit&&)>& on_hit) const;

  static constexpr int64_t kMaxPageBytes = int64_t{64} << 20;
  static constexpr size_t kThreads = 4;

 private:
  std::vector<std::string> pages_;
  std::vector<std::string> names_;  // below the root, as listed
};

}  // namespace brisomel
