#include "html/reader/page_sheets.h"

#include <cstdint>
#include <utility>

#include "html/reader/entities.h"
#include "text/utf.h"

namespace brisomel {

namespace {

bool IsSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
char16_t Lower(char16_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c - 'A' + 'a') : c;
}

// Whether `text` holds `lower` (ASCII, lower case) at `at`, without regard to case.
bool HasAt(std::u16string_view text, size_t at, std::string_view lower) {
  if (at + lower.size() > text.size()) return false;
  for (size_t k = 0; k < lower.size(); ++k) {
    if (Lower(text[at + k]) != static_cast<char16_t>(lower[k])) return false;
  }
  return true;
}

// Where the end tag "</name" next begins at or after `from` (not "</names"); the end of the
// text when it never does.
size_t FindEndTag(std::u16string_view text, size_t from, std::string_view name) {
  for (size_t at = text.find(u"</", from); at != std::u16string_view::npos;
       at = text.find(u"</", at + 2)) {
    const size_t after = at + 2 + name.size();
    if (HasAt(text, at + 2, name) && (after >= text.size() || !IsLetter(text[after]))) return at;
  }
  return text.size();
}

// An attribute value with its character references resolved ("&amp;", "&#38;", "&#x26;"; the
// ';' may be left out); a reference that names nothing stays as written.
std::u16string ResolveReferences(std::u16string_view value) {
  std::u16string out;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] != '&') {
      out.push_back(value[i++]);
      continue;
    }
    size_t j = i + 1;
    int32_t code_point = -1;
    if (j < value.size() && value[j] == '#') {
      ++j;
      const bool hex = j < value.size() && (value[j] == 'x' || value[j] == 'X');
      if (hex) ++j;
      const size_t digits = j;
      uint32_t number = 0;
      while (j < value.size() && j - digits < 8) {
        const char16_t c = Lower(value[j]);
        int digit = -1;
        if (IsDigit(c))
          digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
          digit = c - 'a' + 10;
        if (digit < 0) break;
        number = number * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        ++j;
      }
      if (j > digits) {
        code_point = number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)
                         ? 0xFFFD
                         : static_cast<int32_t>(number);
      }
    } else {
      std::string name;
      while (j < value.size() && name.size() < kLongestEntityName &&
             (IsLetter(value[j]) || IsDigit(value[j]))) {
        name.push_back(static_cast<char>(value[j++]));
      }
      if (!name.empty()) code_point = EntityCodePoint(name);
    }
    if (code_point < 0) {
      out.push_back(value[i++]);
      continue;
    }
    if (j < value.size() && value[j] == ';') ++j;
    AppendUtf16(out, static_cast<char32_t>(code_point));
    i = j;
  }
  return out;
}

struct Tag {
  std::string name;  // lower case
  bool end = false;
  std::vector<std::pair<std::string, std::u16string>> attributes;  // names in lower case

  const std::u16string* Find(std::string_view attribute) const {
    for (const auto& [name, value] : attributes) {
      if (name == attribute) return &value;
    }
    return nullptr;
  }
};

// Reads the tag that starts at `at` ('<' followed by a letter or '/'); answers where the text
// after it begins.
size_t ReadTag(std::u16string_view text, size_t at, Tag& tag) {
  const size_t n = text.size();
  size_t i = at + 1;
  tag.end = i < n && text[i] == '/';
  if (tag.end) ++i;
  while (i < n && (IsLetter(text[i]) || IsDigit(text[i])))
    tag.name.push_back(static_cast<char>(Lower(text[i++])));
  while (i < n) {
    while (i < n && (IsSpace(text[i]) || text[i] == '/')) ++i;
    if (i >= n) break;
    if (text[i] == '>') return i + 1;
    std::string name;
    while (i < n && !IsSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/') {
      const char16_t c = Lower(text[i++]);
      name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    while (i < n && IsSpace(text[i])) ++i;
    std::u16string_view value;
    if (i < n && text[i] == '=') {
      ++i;
      while (i < n && IsSpace(text[i])) ++i;
      if (i < n && (text[i] == '"' || text[i] == '\'')) {
        const char16_t quote = text[i++];
        const size_t start = i;
        while (i < n && text[i] != quote) ++i;
        value = text.substr(start, i - start);
        if (i < n) ++i;
      } else {
        const size_t start = i;
        while (i < n && !IsSpace(text[i]) && text[i] != '>') ++i;
        value = text.substr(start, i - start);
      }
    }
    if (!name.empty()) tag.attributes.emplace_back(std::move(name), ResolveReferences(value));
  }
  return n;
}

// Whether a REL value names a style sheet that applies: the word "stylesheet" without
// "alternate".
bool IsStyleSheetRel(std::u16string_view rel) {
  bool sheet = false, alternate = false;
  size_t i = 0;
  while (i < rel.size()) {
    while (i < rel.size() && IsSpace(rel[i])) ++i;
    const size_t start = i;
    while (i < rel.size() && !IsSpace(rel[i])) ++i;
    const std::u16string_view word = rel.substr(start, i - start);
    if (word.size() == 10 && HasAt(word, 0, "stylesheet")) sheet = true;
    if (word.size() == 9 && HasAt(word, 0, "alternate")) alternate = true;
  }
  return sheet && !alternate;
}

}  // namespace

std::vector<TPageSheet> FindPageSheets(std::u16string_view page) {
  std::vector<TPageSheet> sheets;
  const size_t n = page.size();
  size_t i = 0;
  while (i < n && sheets.size() < kMaxPageSheets) {
    i = page.find(u'<', i);
    if (i == std::u16string_view::npos) break;
    if (HasAt(page, i, "<!--")) {
      const size_t end = page.find(u"-->", i + 4);
      i = end == std::u16string_view::npos ? n : end + 3;
      continue;
    }
    const char16_t next = i + 1 < n ? page[i + 1] : u'\0';
    if (next == '!' || next == '?') {
      const size_t end = page.find(u'>', i);
      i = end == std::u16string_view::npos ? n : end + 1;
      continue;
    }
    if (!IsLetter(next) && next != '/') {
      ++i;
      continue;
    }
    Tag tag;
    i = ReadTag(page, i, tag);
    if (tag.end) continue;
    if (tag.name == "script" || tag.name == "textarea" || tag.name == "title") {
      i = FindEndTag(page, i, tag.name);
    } else if (tag.name == "style") {
      const size_t end = FindEndTag(page, i, "style");
      TPageSheet sheet;
      sheet.text = std::u16string(page.substr(i, end - i));
      if (const std::u16string* media = tag.Find("media")) sheet.media = *media;
      sheets.push_back(std::move(sheet));
      i = end;
    } else if (tag.name == "link") {
      const std::u16string* rel = tag.Find("rel");
      const std::u16string* href = tag.Find("href");
      if (!rel || !href || href->empty() || !IsStyleSheetRel(*rel)) continue;
      TPageSheet sheet;
      sheet.linked = true;
      sheet.text = *href;
      if (const std::u16string* media = tag.Find("media")) sheet.media = *media;
      sheets.push_back(std::move(sheet));
    }
  }
  return sheets;
}

}  // namespace brisomel
