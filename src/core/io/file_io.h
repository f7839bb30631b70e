// Reading a whole file into memory. Binary files (shape, native, dBase) and text files are
// read whole before they are parsed; the buffer is not zero-filled first, so a large layer
// file costs one allocation and one read.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tervio {

// A large file's bytes lie in a huge-page block (large_block.h), a small one's on the heap.
struct FileBytesRelease {
  bool Large = false;
  void operator()(uint8_t* p) const;
};

class FileBytes {
 public:
  FileBytes() = default;
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<const uint8_t> Bytes() const { return {data_.get(), size_}; }
  std::string_view View() const { return {reinterpret_cast<const char*>(data_.get()), size_}; }
  // Takes the bytes of a buffer already in memory (tests, fuzzing, unpacked packages).
  static FileBytes Copy(std::string_view bytes);

 private:
  friend Error ReadWholeFile(const std::string& path, FileBytes& out, size_t maxBytes);
  std::unique_ptr<uint8_t[], FileBytesRelease> data_;
  size_t size_ = 0;
};

// A regular file opened for reading at any offset; closed when it goes.
class ReadableFile {
 public:
  ReadableFile() = default;
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // Fails (with the system's reason) when the file is missing, unreadable or not a regular
  // file.
  Error Open(const std::string& path);
  size_t Size() const { return size_; }
  // Reads up to n bytes from `offset`: the count read (less at the end of the file), or -1
  // when reading fails.
  ssize_t ReadAt(size_t offset, void* dest, size_t n) const;

 private:
  int fd_ = -1;
  size_t size_ = 0;
};

constexpr size_t kNoSizeLimit = static_cast<size_t>(-1);

// Reads the whole file at `path`. Fails when it is missing, not a regular file, unreadable
// or larger than maxBytes; `out` is then empty.
Error ReadWholeFile(const std::string& path, FileBytes& out, size_t maxBytes = kNoSizeLimit);
// The same into a string (text files) or a byte vector.
Error ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes = kNoSizeLimit);
Error ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                    size_t maxBytes = kNoSizeLimit);

}  // namespace tervio
