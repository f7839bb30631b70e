/*
 * Reads a whole file into a byte vector, and writes a file through a temporary sibling that is
 * then renamed onto the target. Both report failure through a bool and an optional message. The
 * reader leaves `out` empty on any failure.
 */
#include "core/formats/byte_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tervio {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = std::string("cannot open file: ") + std::strerror(errno);
    return false;
  }
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  // The size comes from seeking to the end. A failed seek or a negative ftell stops the read.
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    // An empty file skips fread, so a zero-length buffer's data pointer is never passed in.
    ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  if (!ok) {
    out.clear();
    if (error) *error = "cannot read file";
  }
  return ok;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error) {
  // The temporary file is the target's name plus ".tmp" in the same directory, and "wb" overwrites
  // any file already there.
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = std::string("cannot create file: ") + std::strerror(errno);
    return false;
  }
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // fclose runs even after a failed write, and its result counts because buffered data is flushed
  // there.
  ok = (std::fclose(f) == 0) && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    // On any failure the temporary file is removed, and the rename error code is reused for that
    // removal.
    std::filesystem::remove(tmp, ec);
    if (error) *error = "cannot write file";
    return false;
  }
  return true;
}

}  // namespace tervio
