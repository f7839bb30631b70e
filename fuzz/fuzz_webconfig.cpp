// libFuzzer target for the web package: the applet configuration reader and writer, and the
// archive check of the unpacking. A configuration that reads must write a text that reads
// again and writes the same; every file name it holds is a plain name. An input that starts
// like a zip archive is checked as an archive in memory (small limits): whatever it holds,
// an accepted entry has a relative path without "..", and the bytes read stay within the
// limits.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/webexport/web_config.h"
#include "core/zip/zip_package.h"

using namespace tervio;

namespace {

void Archive(std::span<const uint8_t> bytes) {
  UnpackLimits limits;
  limits.MaxEntryBytes = 1u << 20;
  limits.MaxTotalBytes = 4u << 20;
  limits.MaxEntries = 200;
  uint64_t total = 0;
  const UnpackResult r =
      CheckArchiveBytes(bytes, limits, [&](const std::string& name, std::span<const uint8_t> d) {
        if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) {
          // ".." may stand inside a name ("a..b"), never as a part of the path.
          if (name.empty() || name[0] == '/' || name == ".." || name.rfind("../", 0) == 0 ||
              name.find("/../") != std::string::npos ||
              (name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0))
            __builtin_trap();
        }
        if (d.size() > limits.MaxEntryBytes) __builtin_trap();
        total += d.size();
      });
  if (!r.Ok && r.Reason.empty()) __builtin_trap();
  if (total > limits.MaxTotalBytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
    Archive(std::span(data, size));
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const AppletConfigRead read = ReadAppletConfig(text);
  if (!read.Ok) {
    if (read.Reason.empty()) __builtin_trap();
    return 0;
  }
  const AppletConfig& c = read.Config;
  if (c.Zipped && !IsPlainFileName(c.ArchiveName)) __builtin_trap();
  if (!IsPlainRelativePath(c.DataPath)) __builtin_trap();
  for (const AppletLayerRecord& l : c.Layers)
    if (!IsPlainFileName(l.LayerFile) || (!l.TableFile.empty() && !IsPlainFileName(l.TableFile)))
      __builtin_trap();
  const std::string written = WriteAppletConfig(c);
  const AppletConfigRead again = ReadAppletConfig(written);
  if (!again.Ok) __builtin_trap();
  if (WriteAppletConfig(again.Config) != written) __builtin_trap();
  if (again.Config.Layers.size() != c.Layers.size()) __builtin_trap();
  return 0;
}
