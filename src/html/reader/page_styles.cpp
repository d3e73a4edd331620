#include "html/reader/page_styles.h"

#include <algorithm>
#include <cmath>

#include "html/reader/page_sheets.h"
#include "html/style/media_queries.h"
#include "platform/charset.h"
#include "text/utf.h"

namespace brisomel {

namespace {

// Whether `word` is one of `names`, a list of names each with a space before and after it.
bool IsOneOf(std::string_view word, std::string_view names) {
  for (size_t at = names.find(word); at != std::string_view::npos; at = names.find(word, at + 1)) {
    if (at > 0 && names[at - 1] == ' ' && at + word.size() < names.size() &&
        names[at + word.size()] == ' ') {
      return true;
    }
  }
  return false;
}

constexpr std::string_view kVoidElements =
    " AREA BASE BASEFONT BGSOUND BR COL EMBED FRAME HR IMG INPUT ISINDEX KEYGEN LINK META PARAM "
    "SOURCE TRACK WBR ";
constexpr std::string_view kImpliedEnd =
    " P LI DT DD OPTION TR TD TH THEAD TBODY TFOOT COLGROUP HEAD BODY HTML ";
constexpr std::string_view kHeadElements = " TITLE META LINK STYLE SCRIPT BASE NOSCRIPT TEMPLATE ";
// Start tags that end an open paragraph.
constexpr std::string_view kClosesParagraph =
    " ADDRESS ARTICLE ASIDE BLOCKQUOTE CENTER DETAILS DIR DIV DL FIELDSET FIGCAPTION FIGURE "
    "FOOTER FORM H1 H2 H3 H4 H5 H6 HEADER HR MAIN MENU NAV OL P PRE SECTION TABLE UL ";
// Elements a paragraph does not end across.
constexpr std::string_view kParagraphScope = " BUTTON TD TH CAPTION TABLE HTML BODY ";

// How light a colour looks, 0 (black) to 1 (white).
double Luminance(Color color) {
  return (0.299 * RedOf(color) + 0.587 * GreenOf(color) + 0.114 * BlueOf(color)) / 255.0;
}
// Text closer than this to the page's lightness is taken for text meant for another background.
constexpr double kLeastContrast = 0.3;

// The CSS pixels of the document's base font: its point size at 96 pixels to the inch.
double BasePixels(const TFontSettings& settings) { return settings.FontSize * 96.0 / 72.0; }

std::u16string DefaultFamily(const TFontSettings& settings) {
  // Appended piece by piece: GCC 12 warns wrongly on a sum of literals and strings here.
  std::u16string family = u"\"";
  family.append(Utf8ToUtf16(settings.FontName));
  family.append(u"\", serif");
  return family;
}

// Reads a book file for LINK and @import: relative to the page (or the importing sheet), its
// encoding from a byte-order mark, else UTF-8 when valid, else Windows-1252. A sheet may be
// kMaxSheetBytes long, and all a page loads kMaxPageSheetBytes together, so that a page of
// many links to big files stays bounded.
StyleSheetLoader MakeLoader(Files* files) {
  constexpr int64_t kMaxSheetBytes = int64_t{4} << 20;
  constexpr int64_t kMaxPageSheetBytes = int64_t{16} << 20;
  auto loaded = std::make_shared<int64_t>(0);
  return [files, loaded](std::u16string_view url, std::u16string_view base, std::u16string& text,
                         std::u16string& location) {
    if (!files || url.empty()) return false;
    std::string path = Utf16ToUtf8(url);
    // Only files of the book: no scheme, no query or fragment.
    if (path.find(':') != std::string::npos) return false;
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty()) return false;
    std::replace(path.begin(), path.end(), '/', files->Separator());
    std::string dir = Utf16ToUtf8(base);
    const size_t slash = dir.find_last_of("\\/");
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    const std::string full = path.front() == files->Separator() ? path : dir + path;
    std::unique_ptr<File> file = files->OpenRead(full);
    if (!file) return false;
    const int64_t size = file->Size();
    if (size < 0 || size > kMaxSheetBytes || *loaded + size > kMaxPageSheetBytes) return false;
    *loaded += size;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0 && file->Read(bytes.data(), static_cast<int32_t>(size)) != size) return false;
    Encoding encoding = Encoding::kWindows1252;
    size_t skip = 0;
    if (std::optional<ByteOrderMark> mark = FindByteOrderMark(bytes)) {
      encoding = mark->encoding;
      skip = mark->length;
    } else if (LooksLikeUtf8(bytes) || bytes.find_first_of('\x80') == std::string::npos) {
      encoding = Encoding::kUtf8;
    }
    text = DecodeBytes(std::string_view(bytes).substr(skip), encoding);
    location = Utf8ToUtf16(full);
    return true;
  };
}

}  // namespace

TPageStyles::TPageStyles(const TFontSettings& settings, bool printing)
    : settings_(settings),
      engine_(StyleDefaults{BasePixels(settings), DefaultFamily(settings),
                            settings.FontColor & 0xFFFFFF, Rgb(255, 255, 255),
                            settings.HotSpotColor & 0xFFFFFF},
              StyleMedia{printing, 1024}) {}

bool TPageStyles::IsVoid(std::string_view name) { return IsOneOf(name, kVoidElements); }

bool TPageStyles::EndMayBeImplied(std::string_view name) { return IsOneOf(name, kImpliedEnd); }

void TPageStyles::AddPageSheets(std::u16string_view page, Files* files,
                                const std::string& page_path) {
  engine_.SetLoader(MakeLoader(files));
  const std::u16string location = Utf8ToUtf16(page_path);
  for (const TPageSheet& sheet : FindPageSheets(page)) {
    author_styles_ = true;
    if (sheet.linked) {
      engine_.LinkSheet(sheet.text, location, sheet.media);
    } else {
      engine_.AddSheet(sheet.text, {}, sheet.media);
    }
  }
}

void TPageStyles::CloseTo(std::string_view name, std::string_view barriers) {
  for (size_t i = open_.size(); i-- > 0;) {
    if (open_[i] == name) {
      engine_.PopTo(i);
      open_.resize(i);
      open_styles_.resize(i);
      return;
    }
    if (IsOneOf(open_[i], barriers)) return;
  }
}

void TPageStyles::Open(std::string_view name, const TAttributeList* attributes) {
  std::vector<std::u16string> names;
  std::vector<StyleAttribute> list;
  if (attributes) {
    names.reserve(attributes->Count());
    for (const auto& attribute : *attributes) names.push_back(Utf8ToUtf16(attribute->Name));
    for (size_t i = 0; i < names.size(); ++i) list.push_back({names[i], (*attributes)[i]->Text});
  }
  const std::u16string tag = Utf8ToUtf16(name);
  open_styles_.push_back(&engine_.Push(StyleElement{tag, list, {}}));
  open_.emplace_back(name);
}

void TPageStyles::ImplyAncestors(std::string_view name) {
  if (open_.empty() && name != "HTML") Open("HTML", nullptr);
  const bool body_open = std::find(open_.begin(), open_.end(), "BODY") != open_.end();
  if (!body_open && name != "HTML" && name != "HEAD" && name != "BODY" &&
      !IsOneOf(name, kHeadElements)) {
    CloseTo("HEAD", "");
    Open("BODY", nullptr);
  }
  if (IsOneOf(name, kClosesParagraph)) CloseTo("P", kParagraphScope);
  if (name == "LI") CloseTo("LI", " UL OL DIR MENU TABLE ");
  if (name == "DT" || name == "DD") {
    CloseTo("DT", " DL TABLE ");
    CloseTo("DD", " DL TABLE ");
  }
  if (name == "TR" || name == "THEAD" || name == "TBODY" || name == "TFOOT") {
    CloseTo("TD", " TABLE ");
    CloseTo("TH", " TABLE ");
    CloseTo("TR", " TABLE ");
  }
  if (name == "THEAD" || name == "TBODY" || name == "TFOOT") {
    for (std::string_view group : {"THEAD", "TBODY", "TFOOT"}) CloseTo(group, " TABLE ");
  }
  if (name == "TD" || name == "TH") {
    CloseTo("TD", " TR TABLE ");
    CloseTo("TH", " TR TABLE ");
  }
  if (name == "OPTION") CloseTo("OPTION", " SELECT ");
}

bool TPageStyles::Tag(std::string_view name, bool end, const TAttributeList& attributes) {
  if (name.empty()) return true;
  if (!author_styles_) {
    // A page without sheets has nothing to match and nothing to inherit until an element
    // carries a STYLE attribute: the stack starts there, and a plain page costs nothing.
    if (end) return true;
    const bool styled =
        std::any_of(attributes.begin(), attributes.end(),
                    [](const auto& attribute) { return attribute->Name == "STYLE"; });
    if (!styled) return true;
    author_styles_ = true;
  }
  if (end) {
    if (IsVoid(name)) return true;
    CloseTo(name, name == "TD" || name == "TH" || name == "TR" ? " TABLE " : "");
    return true;
  }
  if ((name == "HTML" || name == "HEAD" || name == "BODY") &&
      std::find(open_.begin(), open_.end(), name) != open_.end()) {
    return true;
  }
  ImplyAncestors(name);
  if (open_.size() >= kMaxDepth) return true;
  Open(name, &attributes);
  // Only the page's own styles hide: the built-in sheet's display:none of HEAD, TITLE,
  // SCRIPT and kin is the parser's business.
  const ComputedStyle& style = engine_.Current();
  const bool hidden_display = (style.author_set & PropertyBit(StyleProperty::Display)) != 0 &&
                              style.display == CssDisplay::None;
  const bool hidden_inline = (style.author_set & PropertyBit(StyleProperty::Visibility)) != 0 &&
                             style.visibility != CssVisibility::Visible &&
                             style.display == CssDisplay::Inline;
  const bool shown = !hidden_display && !hidden_inline;
  // An element whose end may be implied cannot have its content passed over: it stays.
  if ((!shown && !EndMayBeImplied(name)) || IsVoid(name)) {
    engine_.Pop();
    open_.pop_back();
    open_styles_.pop_back();
  }
  return shown || EndMayBeImplied(name);
}

void TPageStyles::StyleFont(TMyFont& font) const {
  const ComputedStyle& style = Current();
  const uint64_t set = style.author_set;
  if (set == 0) return;
  auto has = [set](StyleProperty property) { return (set & PropertyBit(property)) != 0; };
  // The page's own background (BODY's, else white) and whether the text sits on a block
  // background that is not drawn.
  Color page = Rgb(255, 255, 255);
  bool on_background = false;
  for (size_t i = 0; i < open_.size(); ++i) {
    const ComputedStyle& open = *open_styles_[i];
    if ((open.author_set & PropertyBit(StyleProperty::BackgroundColor)) == 0 ||
        open.background_color == kTransparentColor) {
      continue;
    }
    if (open_[i] == "HTML" || open_[i] == "BODY") {
      page = open.background_color;
    } else {
      on_background = true;
    }
  }
  const bool unreadable =
      on_background && std::abs(Luminance(style.color) - Luminance(page)) < kLeastContrast;
  font.BeginUpdate();
  if (has(StyleProperty::Color) && !unreadable) {
    font.SetColor((style.color & 0xFFFFFF) | kPaletteRelativeFlag);
  }
  uint8_t bits = font.Style();
  if (has(StyleProperty::FontWeight)) {
    bits = style.font_weight >= 600 ? bits | kFontBold : bits & ~kFontBold;
  }
  if (has(StyleProperty::FontStyle)) {
    bits = style.font_style != CssFontStyle::Normal ? bits | kFontItalic : bits & ~kFontItalic;
  }
  if (has(StyleProperty::TextDecoration)) {
    bits &= ~(kFontUnderline | kFontStrikeOut);
    if (style.text_decoration & kDecorationUnderline) bits |= kFontUnderline;
    if (style.text_decoration & kDecorationLineThrough) bits |= kFontStrikeOut;
  }
  font.SetStyle(bits);
  if (has(StyleProperty::FontSize) && style.font_size.IsPx()) {
    const double rel = 12.0 * style.font_size.Value() / BasePixels(settings_);
    font.SetRelSize(settings_, std::clamp(static_cast<int32_t>(std::lround(rel)), 1, 200));
  }
  if (has(StyleProperty::FontFamily) && style.font_family) {
    for (const FontFamily& family : style.font_family->families) {
      if (!family.generic) {
        font.SetName(Utf16ToUtf8(family.name));
        break;
      }
      if (family.name == u"monospace") {
        font.SetName(settings_.PreFontName);
        font.FixedPitch = true;
        break;
      }
      if (family.name == u"serif") {
        font.SetName(settings_.FontName);
        font.FixedPitch = false;
        break;
      }
      if (family.name == u"sans-serif") {
        font.SetName("Arial");
        font.FixedPitch = false;
        break;
      }
    }
  }
  font.EndUpdate();
}

}  // namespace brisomel
