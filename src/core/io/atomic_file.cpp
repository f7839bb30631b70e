#include "core/io/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tervio {

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)), temp_(target_ + ".tmp") {}

AtomicFile::~AtomicFile() {
  if (file_) std::fclose(file_);
  // Only a temporary file this object created is removed: a path it could not create (a
  // folder, someone else's file) is left alone.
  if (!committed_ && created_) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
  }
}

Error AtomicFile::Append(const void* data, size_t size) {
  if (failed_ || committed_) return Error::Fail("cannot write " + temp_);
  if (!file_) {
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) {
      failed_ = true;
      return Error::Fail("cannot create " + temp_ + ": " + std::strerror(errno));
    }
    created_ = true;
  }
  if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
    failed_ = true;
    return Error::Fail("cannot write " + temp_ + ": " + std::strerror(errno));
  }
  return {};
}

Error AtomicFile::Commit() {
  if (failed_ || committed_) return Error::Fail("cannot write " + temp_);
  if (!file_) {
    if (Error e = Append(nullptr, 0); e.Failed()) return e;
  }
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) {
    failed_ = true;
    return Error::Fail("cannot write " + temp_ + ": " + std::strerror(errno));
  }
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    failed_ = true;
    return Error::Fail("cannot replace " + target_ + ": " + ec.message());
  }
  committed_ = true;
  return {};
}

Error WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  AtomicFile f(path);
  if (Error e = f.Write(data, size); e.Failed()) return e;
  return f.Commit();
}

}  // namespace tervio
