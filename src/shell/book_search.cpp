#include "shell/book_search.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "html/reader/entities.h"
#include "platform/charset.h"
#include "shell/search_walk.h"
#include "text/case_fold.h"
#include "text/encoding.h"
#include "text/utf.h"

namespace brisomel {

namespace {

constexpr size_t kLongestTagName = 10;

template <typename Char>
constexpr bool IsSpace(Char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

template <typename Char>
bool IsAsciiLetter(Char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <typename Char>
bool IsAsciiDigit(Char c) {
  return c >= '0' && c <= '9';
}

// ASCII capitals to small letters; a byte stays as it is, a wider character beyond ASCII
// becomes 0x80, which equals no ASCII character.
template <typename Char>
constexpr char LowerAscii(Char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (sizeof(Char) == 1 || static_cast<uint32_t>(c) < 0x80) return static_cast<char>(c);
  return '\x80';
}

// A tag name of up to eight ASCII characters as one number, for quick comparison.
constexpr uint64_t NameKey(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < name.size() && i < 8; ++i) {
    key |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return key;
}

// The elements that run inside a line of text: a match may span them ("<b>Sea</b>rch"). Any
// other tag starts or ends a block, or stands for a picture or a control, which no match
// crosses. Looked up by NameKey in a small open-addressed table, since every tag of every page
// asks.
constexpr std::array<std::string_view, 26> kInlineTags{
    "a",    "abbr",   "acronym", "b",   "basefont", "big", "cite", "code", "dfn",
    "em",   "font",   "i",       "kbd", "nobr",     "q",   "s",    "samp", "small",
    "span", "strike", "strong",  "sub", "sup",      "tt",  "u",    "var"};
constexpr size_t kInlineSlots = 64;
constexpr size_t InlineSlot(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 58; }
constexpr std::array<uint64_t, kInlineSlots> kInlineTable = [] {
  std::array<uint64_t, kInlineSlots> table{};
  for (std::string_view name : kInlineTags) {
    const uint64_t key = NameKey(name);
    size_t slot = InlineSlot(key);
    while (table[slot] != 0) slot = (slot + 1) % kInlineSlots;
    table[slot] = key;
  }
  return table;
}();

// `key` is NameKey of a tag name of at most eight characters.
bool IsInlineTag(uint64_t key) {
  for (size_t slot = InlineSlot(key);; slot = (slot + 1) % kInlineSlots) {
    if (kInlineTable[slot] == key) return true;
    if (kInlineTable[slot] == 0) return false;
  }
}

template <typename Char>
bool IsMarkupStart(Char c) {
  return c == '<' || c == '&';
}

// Where `end_tag` ("</script", lower case) next begins in `text` at or after `from`, without
// regard to case; the end of the text when it never does.
template <typename Char>
size_t FindEndTag(std::basic_string_view<Char> text, size_t from, std::string_view end_tag) {
  for (size_t i = from; i + end_tag.size() <= text.size(); ++i) {
    if (text[i] != '<' || text[i + 1] != '/') continue;
    size_t k = 2;
    while (k < end_tag.size() && LowerAscii(text[i + k]) == end_tag[k]) ++k;
    if (k == end_tag.size()) return i;
  }
  return text.size();
}

// Walks a page's text the way the reader shows it and hands each shown character to `sink`:
//   Text(run)      characters as written, white space among them (the sink collapses it),
//   CodePoint(cp)  a character written as a reference,
//   Break()        the end of a block,
//   Title(on)      the TITLE's text begins (true) or ends (false).
template <typename Char, typename Sink>
void WalkPageText(std::basic_string_view<Char> text, bool is_html, Sink& sink) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const Char c = text[i];
    if (!is_html) {
      sink.Text(text);
      return;
    }
    if (!IsMarkupStart(c)) {
      // A run of text up to the next markup, handed over whole.
      size_t end = i + 1;
      while (end < n && !IsMarkupStart(text[end])) ++end;
      sink.Text(text.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '&') {
      // A character reference: "&name;", "&#NNN;" or "&#xHHH;" (the ';' may be left out).
      size_t j = i + 1;
      int32_t code_point = -1;
      if (j < n && text[j] == '#') {
        ++j;
        const bool hex = j < n && (text[j] == 'x' || text[j] == 'X');
        if (hex) ++j;
        const size_t digits_start = j;
        uint32_t value = 0;
        while (j < n && j - digits_start < 8) {
          const Char d = text[j];
          int digit = -1;
          if (IsAsciiDigit(d))
            digit = d - '0';
          else if (hex && d >= 'a' && d <= 'f')
            digit = d - 'a' + 10;
          else if (hex && d >= 'A' && d <= 'F')
            digit = d - 'A' + 10;
          if (digit < 0) break;
          value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
          ++j;
        }
        if (j > digits_start) {
          code_point = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)
                           ? 0xFFFD
                           : static_cast<int32_t>(value);
        }
      } else {
        std::array<char, kLongestEntityName> name{};
        size_t length = 0;
        while (j < n && length < kLongestEntityName &&
               (IsAsciiLetter(text[j]) || IsAsciiDigit(text[j]))) {
          name[length++] = static_cast<char>(text[j++]);
        }
        if (length > 0) code_point = EntityCodePoint(std::string_view(name.data(), length));
      }
      if (code_point < 0) {
        sink.Text(text.substr(i, 1));
        ++i;
        continue;
      }
      if (j < n && text[j] == ';') ++j;
      sink.CodePoint(static_cast<char32_t>(code_point));
      i = j;
      continue;
    }
    // '<': markup when a letter, '/', '!' or '?' follows, else a character of the text.
    const Char next = i + 1 < n ? text[i + 1] : Char{0};
    if (next == '!') {
      if (i + 3 < n && text[i + 2] == '-' && text[i + 3] == '-') {
        size_t end = i + 4;
        while (end + 2 < n && !(text[end] == '-' && text[end + 1] == '-' && text[end + 2] == '>')) {
          ++end;
        }
        i = end + 2 < n ? end + 3 : n;
      } else {
        while (i < n && text[i] != '>') ++i;
        ++i;
      }
      continue;
    }
    if (!IsAsciiLetter(next) && next != '/' && next != '?') {
      sink.Text(text.substr(i, 1));
      ++i;
      continue;
    }
    size_t j = i + 1;
    const bool closing = next == '/';
    if (closing) ++j;
    std::array<char, kLongestTagName> name{};
    size_t length = 0;
    uint64_t key = 0;
    while (j < n && (IsAsciiLetter(text[j]) || IsAsciiDigit(text[j]))) {
      const char c = LowerAscii(text[j]);
      if (length < kLongestTagName) name[length] = c;
      if (length < 8) key |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * length);
      ++length;
      ++j;
    }
    // The rest of the tag: its attributes, where a quoted value may hold '>'.
    while (j < n && text[j] != '>') {
      if (text[j] == '=') {
        ++j;
        while (j < n && IsSpace(text[j])) ++j;
        if (j < n && (text[j] == '"' || text[j] == '\'')) {
          const Char quote = text[j++];
          while (j < n && text[j] != quote) ++j;
        }
        if (j < n && text[j] != '>') ++j;
        continue;
      }
      ++j;
    }
    i = j < n ? j + 1 : n;
    const std::string_view tag(name.data(), length <= kLongestTagName ? length : 0);
    if (tag.empty() || (tag.size() <= 8 && IsInlineTag(key))) continue;
    sink.Break();
    if (closing) {
      if (tag == "title") sink.Title(false);
      continue;
    }
    if (tag == "script" || tag == "style" || tag == "textarea") {
      std::array<char, kLongestTagName + 2> end_tag{'<', '/'};
      for (size_t k = 0; k < tag.size(); ++k) end_tag[k + 2] = tag[k];
      i = FindEndTag(text, i, std::string_view(end_tag.data(), tag.size() + 2));
    } else if (tag == "title") {
      sink.Title(true);
    }
  }
}

// Collapses white space and marks block ends: a run of white space becomes one space, a block
// end one '\n' (taking the place of spaces around it); neither starts the text.
template <typename String>
class TCollapsingOut {
 public:
  using Unit = typename String::value_type;
  String text;

  void Break() { pending_ = kBreak; }
  // Appends `c` after the separator due, if any.
  void Put(Unit c) {
    if (pending_ != kNone) {
      if (!text.empty()) text.push_back(pending_ == kBreak ? '\n' : ' ');
      pending_ = kNone;
    }
    text.push_back(c);
  }
  void Space() {
    if (pending_ == kNone) pending_ = kSpace;
  }

 private:
  enum { kNone, kSpace, kBreak } pending_ = kNone;
};

// The displayed text in UTF-16, as written (not folded), and the title beside it.
class TTextSink {
 public:
  TCollapsingOut<std::u16string> body, title;

  template <typename Char>
  void Text(std::basic_string_view<Char> run) {
    TCollapsingOut<std::u16string>& out = in_title_ ? title : body;
    for (Char c : run) {
      if (IsSpace(c))
        out.Space();
      else
        out.Put(c);
    }
  }
  void CodePoint(char32_t cp) {
    TCollapsingOut<std::u16string>& out = in_title_ ? title : body;
    std::u16string units;
    AppendUtf16(units, cp);
    for (char16_t unit : units) out.Put(unit);
  }
  void Break() { body.Break(); }
  void Title(bool on) {
    if (on && !title.text.empty()) on = false;  // only the first TITLE counts
    in_title_ = on;
  }

 private:
  bool in_title_ = false;
};

// The displayed text of an ASCII-compatible page as bytes, ASCII letters folded to small ones.
// Only ASCII matters to an ASCII query: every other character stays a byte at or above 0x80
// (a reference to one becomes 0x80), so no match is made up and none is lost. The title is
// left out. White space collapses as in TCollapsingOut, except that a separator may end the
// text, which no query does. This is the hot loop of a book search: it writes into a buffer as
// long as the page (the text is never longer) without a branch per character.
class TAsciiFoldSink {
 public:
  explicit TAsciiFoldSink(size_t page_size) : buffer_(page_size + 1, '\0') {}

  std::string_view Text() const { return std::string_view(buffer_.data(), length_); }

  void Text(std::string_view run) {
    if (in_title_) return;
    char* const out = buffer_.data();
    size_t j = length_;
    for (char c : run) {
      const auto byte = static_cast<unsigned char>(c);
      const bool space = kSpaces[byte];
      out[j] = space ? ' ' : kFolded[byte];
      // A space is kept only after a character of the text.
      j += !(space && (j == 0 || out[j - 1] == ' ' || out[j - 1] == '\n'));
    }
    length_ = j;
  }
  void CodePoint(char32_t cp) {
    if (in_title_) return;
    const char32_t folded = SimpleCaseFold(cp);
    buffer_[length_++] = folded < 0x80 ? static_cast<char>(folded) : '\x80';
  }
  void Break() {
    if (length_ == 0 || buffer_[length_ - 1] == '\n') return;
    if (buffer_[length_ - 1] == ' ') --length_;
    buffer_[length_++] = '\n';
  }
  void Title(bool on) { in_title_ = on; }

 private:
  static constexpr std::array<bool, 256> kSpaces = [] {
    std::array<bool, 256> spaces{};
    for (char c : {' ', '\t', '\n', '\r', '\f'}) spaces[static_cast<unsigned char>(c)] = true;
    return spaces;
  }();
  static constexpr std::array<char, 256> kFolded = [] {
    std::array<char, 256> folded{};
    for (int b = 0; b < 256; ++b) folded[b] = LowerAscii(static_cast<char>(b));
    return folded;
  }();

  std::string buffer_;
  size_t length_ = 0;
  bool in_title_ = false;
};

bool IsAscii(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Whether ASCII bytes in the page can only mean ASCII characters (UTF-8 and the single-byte
// encodings), as far as the page's own marks and declarations tell.
bool AsciiCompatible(std::string_view bytes) {
  if (std::optional<ByteOrderMark> mark = FindByteOrderMark(bytes)) {
    return mark->encoding == Encoding::kUtf8;
  }
  if (std::optional<Encoding> declared = PrescanMetaEncoding(bytes)) {
    return *declared == Encoding::kUtf8 || IsSingleByteEncoding(*declared);
  }
  return true;  // UTF-8 or Windows-1252, both ASCII-compatible
}

// Whether the bytes may hold a character that folds to an ASCII letter: the Kelvin sign
// (U+212A, to 'k') and the long s (U+017F, to 's') in UTF-8.
bool MayHoldFoldingToAscii(std::string_view bytes) {
  return bytes.find("\xE2\x84\xAA") != std::string_view::npos ||
         bytes.find("\xC5\xBF") != std::string_view::npos;
}

size_t CountMatches(std::u16string_view text, std::u16string_view query, size_t* first) {
  size_t count = 0;
  for (size_t at = text.find(query); at != std::u16string_view::npos;
       at = text.find(query, at + query.size())) {
    if (count++ == 0) *first = at;
  }
  return count;
}

// The text around a match, on one line: up to kBefore characters before it (from the start of
// a word) and up to kAfter after it, with "..." where text was cut.
void MakeSnippet(std::u16string_view text, size_t at, size_t length, TBookHit& hit) {
  constexpr size_t kBefore = 40, kAfter = 80;
  size_t begin = at > kBefore ? at - kBefore : 0;
  if (begin > 0) {
    const size_t space = text.find_first_of(u" \n", begin);
    if (space != std::u16string_view::npos && space < at) begin = space + 1;
  }
  size_t end = std::min(text.size(), at + length + kAfter);
  if (end < text.size()) {
    const size_t space = text.find_last_of(u" \n", end);
    if (space != std::u16string_view::npos && space > at + length) end = space;
  }
  // Never half of a surrogate pair at either end.
  if (begin > 0 && IsLowSurrogate(text[begin])) ++begin;
  if (end < text.size() && IsLowSurrogate(text[end])) --end;
  std::u16string snippet;
  if (begin > 0) snippet = u"...";
  hit.MatchStart = snippet.size() + (at - begin);
  hit.MatchLength = length;
  snippet.append(text.substr(begin, end - begin));
  if (end < text.size()) snippet += u"...";
  for (char16_t& c : snippet) {
    if (c == '\n') c = ' ';
  }
  hit.Snippet = std::move(snippet);
}

std::u16string Collapsed(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (IsSpace(c)) {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool IsHtmlName(const std::string& name) {
  return UpperAscii(FileNamePart(name)).find(".HTM") != std::string::npos;
}

}  // namespace

std::u16string BookSearchQuery(std::u16string_view text) { return FoldCase(Collapsed(text)); }

std::u16string PageDisplayText(std::u16string_view page, bool is_html, std::u16string* title) {
  TTextSink sink;
  WalkPageText(page, is_html, sink);
  if (title) *title = Collapsed(sink.title.text);
  return std::move(sink.body.text);
}

std::optional<TBookHit> SearchPageBytes(std::string_view bytes, bool is_html,
                                        std::u16string_view query) {
  if (query.empty()) return std::nullopt;
  if (IsAscii(query) && AsciiCompatible(bytes) && !MayHoldFoldingToAscii(bytes)) {
    TAsciiFoldSink sink(bytes.size());
    WalkPageText(bytes, is_html, sink);
    const std::string ascii_query(query.begin(), query.end());
    if (sink.Text().find(ascii_query) == std::string_view::npos) return std::nullopt;
  }
  TTextSink sink;
  const std::u16string page = DecodePage(bytes);
  WalkPageText(std::u16string_view(page), is_html, sink);
  size_t first = 0;
  const std::u16string& text = sink.body.text;
  const size_t count = CountMatches(FoldCase(text), query, &first);
  if (count == 0) return std::nullopt;
  TBookHit hit;
  hit.Title = Collapsed(sink.title.text);
  hit.Matches = static_cast<int>(count);
  MakeSnippet(text, first, query.size(), hit);
  return hit;
}

void TBookSearch::Start(Files& files, const std::string& root) {
  TSearchWalk walk;
  walk.Start(files, root, "");
  pages_.clear();
  names_.clear();
  for (size_t i = 0; i < walk.SearchFiles().size(); ++i) {
    if (walk.SearchFiles()[i].empty()) continue;
    names_.push_back(walk.ListedNames()[i]);
    pages_.push_back(walk.Dir() + walk.ListedNames()[i]);
  }
}

namespace {

// Reads a page and searches it; nullopt when it cannot be read or does not hold the query.
std::optional<TBookHit> SearchPage(Files& files, const std::string& path, const std::string& name,
                                   std::u16string_view query) {
  std::unique_ptr<File> file = files.OpenRead(path);
  if (!file) return std::nullopt;
  const int64_t size = file->Size();
  if (size < 0 || size > TBookSearch::kMaxPageBytes) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0 && file->Read(bytes.data(), static_cast<int32_t>(size)) != size) return std::nullopt;
  file.reset();
  std::optional<TBookHit> hit = SearchPageBytes(bytes, IsHtmlName(name), query);
  if (!hit) return std::nullopt;
  hit->Path = path;
  hit->Name = name;
  if (hit->Title.empty()) hit->Title = Utf8ToUtf16(FileNamePart(name));
  return hit;
}

}  // namespace

size_t TBookSearch::Run(Files& files, std::u16string_view text, const std::atomic<bool>& cancel,
                        const std::function<void(TBookHit&&)>& on_hit) const {
  const std::u16string query = BookSearchQuery(text);
  if (query.empty()) return 0;
  // Pages are read and searched on several threads, which keeps the disk busy while earlier
  // pages are scanned; the hits are handed on from this thread in the pages' order.
  struct Slot {
    bool done = false;
    std::optional<TBookHit> hit;
  };
  std::vector<Slot> slots(pages_.size());
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<size_t> next{0};
  size_t running = std::min(kThreads, pages_.size());
  auto work = [&] {
    for (size_t i = next++; i < pages_.size() && !cancel.load(); i = next++) {
      std::optional<TBookHit> hit = SearchPage(files, pages_[i], names_[i], query);
      const std::lock_guard<std::mutex> lock(mutex);
      slots[i].hit = std::move(hit);
      slots[i].done = true;
      changed.notify_all();
    }
    const std::lock_guard<std::mutex> lock(mutex);
    --running;
    changed.notify_all();
  };
  std::vector<std::thread> threads;
  for (size_t t = 0; t < running; ++t) threads.emplace_back(work);
  size_t searched = 0;
  for (size_t i = 0; i < pages_.size() && !cancel.load(); ++i) {
    std::optional<TBookHit> hit;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return slots[i].done || running == 0; });
      if (!slots[i].done) break;  // the threads stopped on a cancel
      hit = std::move(slots[i].hit);
    }
    ++searched;
    if (hit) on_hit(std::move(*hit));
  }
  for (std::thread& thread : threads) thread.join();
  return searched;
}

}  // namespace brisomel
