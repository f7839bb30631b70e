/*
 * Writes a file's whole content to a ".tmp" sibling and renames it over the target only on Commit,
 * so the target is left as it was until then; a temp file written but never committed is removed
 * by the destructor.
 */
#include "core/formats/staged_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tervio {

StagedFile::StagedFile(std::string target) : target_(std::move(target)), temp_(target_ + ".tmp") {}

StagedFile::~StagedFile() {
  if (written_ && !committed_) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
  }
}

bool StagedFile::Write(const void* data, size_t size) {
  std::FILE* f = std::fopen(temp_.c_str(), "wb");
  if (!f) {
    error_ = "cannot create " + temp_ + ": " + std::strerror(errno);
    return false;
  }
  written_ = true;
  // fclose is checked too, since buffered data can fail to reach the file there.
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error_ = "cannot write " + temp_;
  return ok;
}

bool StagedFile::Commit() {
  // A failed write blocks the commit, so a partial temp file never replaces the target.
  if (!written_ || !error_.empty()) return false;
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    error_ = "cannot replace " + target_ + ": " + ec.message();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace tervio
