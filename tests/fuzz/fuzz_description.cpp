// Any first line of an art file (up to 255 bytes, as the catalogue reads it) through the
// description header parser. A description is found only in a line with the header's word and
// a quote, and it is a piece of the line itself.
#include <cstdint>
#include <string_view>

#include "app/Catalog.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShortString line = MakeShortString(std::string_view(reinterpret_cast<const char*>(data), size));
  ShortString description;
  if (!ParseDescriptionHeader(line, description)) return 0;
  std::string_view text = View(line);
  if (View(UpperCase(line)).find("@@DESCRIPT") == std::string_view::npos ||
      text.find('"') == std::string_view::npos) {
    FuzzFail("fuzz_description", "a description without its header");
  }
  if (text.find(View(description)) == std::string_view::npos) {
    FuzzFail("fuzz_description", "a description that is not in the line");
  }
  return 0;
}
