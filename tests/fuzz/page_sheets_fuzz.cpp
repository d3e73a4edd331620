// Fuzzes the scan for a page's style sheets: a page decoded as the reader decodes it. Checks
// the cap and that every linked sheet has an address.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "html/reader/page_sheets.h"
#include "platform/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string page =
      brisomel::DecodePage(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<brisomel::TPageSheet> sheets = brisomel::FindPageSheets(page);
  if (sheets.size() > brisomel::kMaxPageSheets) std::abort();
  for (const brisomel::TPageSheet& sheet : sheets) {
    if (sheet.linked && sheet.text.empty()) std::abort();
  }
  return 0;
}
