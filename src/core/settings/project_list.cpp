/*
 * Resolves project list entries to files on disk and decides which entries load as projects, by
 * the extension exactly as written.
 */
#include "core/settings/project_list.h"

#include <filesystem>

#include "core/io/paths.h"

namespace tervio {

namespace {

std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  // If the path cannot be made absolute, it is returned unchanged rather than empty.
  return ec ? path : full.lexically_normal().string();
}

}  // namespace

std::string FindListedFile(const std::string& listedPath, const std::string& projectDir,
                           const std::string& dataProjectDir) {
  const std::string native = NativePath(listedPath);
  const std::string name = FileNameOf(native);
  if (name.empty()) return {};
  if (FileExists(native)) return Absolute(native);
  // Only the listed file name is searched in these directories; its listed directory is dropped.
  for (const std::string* dir : {&projectDir, &dataProjectDir}) {
    const std::string found = FindFileInDirectory(NativePath(*dir), name);
    if (!found.empty()) return Absolute(found);
  }
  return {};
}

bool IsListedProject(std::string_view path) {
  const std::string ext = ExtensionOf(path);
  return ext == ".hgf" || ext == ".hge";
}

}  // namespace tervio
