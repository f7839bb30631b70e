// libFuzzer target for the project reader and writer. Whatever text it reads, a project that
// reads must write a text that reads again, and writing that gives the same text; the stored
// selections and labels inside it must read back too.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/formats/project/project_file.h"

using namespace tervio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ProjectReadResult read = ReadProject(text);
  if (!read.Ok()) {
    if (read.Reason.empty()) __builtin_trap();
    return 0;
  }
  for (bool events : {false, true}) {
    const std::string written = WriteProject(read.Project, events);
    const ProjectReadResult again = ReadProject(written);
    if (!again.Ok()) __builtin_trap();
    if (WriteProject(again.Project, events) != written) __builtin_trap();
    if (again.Project.Layers.size() != read.Project.Layers.size()) __builtin_trap();
    for (const StoredSelection& s : again.Project.Selections) {
      StoredSelection back;
      if (!ParseStoredSelection(FormatStoredSelection(s), back) || back != s) __builtin_trap();
    }
  }
  return 0;
}
