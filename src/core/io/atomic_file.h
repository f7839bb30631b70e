// Every file the program writes goes to a temporary file beside its target and is renamed
// over the target only when the whole save succeeded, so a crash, a full disk or a failed
// save never leaves half a file or destroys the old one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "core/base/error.h"

namespace tervio {

class AtomicFile {
 public:
  explicit AtomicFile(std::string target);
  // Removes the temporary file when the save was not committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends to the temporary file (created on the first call).
  Error Append(const void* data, size_t size);
  // Writes the whole content at once.
  Error Write(const void* data, size_t size) { return Append(data, size); }
  // Flushes the temporary file and renames it over the target.
  Error Commit();

  const std::string& Target() const { return target_; }
  const std::string& TempPath() const { return temp_; }

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool created_ = false;  // the temporary file was created by this object
  bool failed_ = false;
  bool committed_ = false;
};

// Writes bytes to a temporary file beside `path` and renames it over the target.
Error WriteFileAtomically(const std::string& path, const void* data, size_t size);

}  // namespace tervio
