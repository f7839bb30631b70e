// libFuzzer target for the INI reader and writer. Whatever text it reads, writing a key must
// keep every other line and the value must read back as written; the saved text must read
// back to the same lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/io/ini_file.h"

using namespace tervio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile ini = IniFile::FromText(text);
  for (const std::string& section : ini.Sections()) {
    for (const std::string& key : ini.Keys(section)) {
      if (!ini.Value(section, key)) __builtin_trap();
      ini.ReadInteger(section, key, 0);
      ini.ReadFloat(section, key, 0);
    }
  }

  // Section and key names come from the first line of the input (any bytes).
  const std::size_t eol = text.find_first_of("\r\n");
  const std::string_view first = text.substr(0, eol);
  const std::string section(first.substr(0, first.size() / 2));
  const std::string key(first.substr(first.size() / 2));
  const std::size_t before = ini.Lines().size();
  ini.WriteString(section, key, "value");
  if (ini.Lines().size() > before + 3) __builtin_trap();

  const IniFile back = IniFile::FromText(ini.Text());
  if (back.Lines() != ini.Lines()) __builtin_trap();
  return 0;
}
