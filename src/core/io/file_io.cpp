/*
 * Reads files through a read-only descriptor whose size is fixed by fstat at open. ReadWholeFile
 * opens the file, rejects it above maxBytes, and allocates either a block from AllocateLargeBlock
 * or a heap array, with a deleter matching that choice. It fills the buffer with one positioned
 * read and hands it to FileBytes; the string and vector overloads copy out of that.
 */
#include "core/io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/io/large_block.h"

namespace tervio {

namespace {

// Reads errno, so it must be called before anything else can change it.
std::string Because(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

}  // namespace

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

Error ReadableFile::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Reset so any failed open reports size 0.
  size_ = 0;
  if (fd_ < 0) return Error::Fail(Because("cannot open", path));
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Error::Fail(Because("cannot read", path));
  if (!S_ISREG(st.st_mode)) return Error::Fail("not a regular file \"" + path + "\"");
  size_ = static_cast<size_t>(st.st_size);
  return {};
}

ssize_t ReadableFile::ReadAt(size_t offset, void* dest, size_t n) const {
  auto* out = static_cast<uint8_t*>(dest);
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    // A signal interrupted the read before any byte arrived, so it is retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;  // the file ended (it may have shrunk since it was opened)
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

void FileBytesRelease::operator()(uint8_t* p) const {
  // The flag set at allocation picks the matching release.
  if (Large) return FreeLargeBlock(p);
  delete[] p;
}

FileBytes FileBytes::Copy(std::string_view bytes) {
  FileBytes b;
  // At least one byte is allocated, so even an empty copy has a real pointer.
  b.data_.reset(new uint8_t[bytes.size() ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(b.data_.get(), bytes.data(), bytes.size());
  b.size_ = bytes.size();
  return b;
}

Error ReadWholeFile(const std::string& path, FileBytes& out, size_t maxBytes) {
  // Cleared first so every failure leaves out empty.
  out = FileBytes{};
  ReadableFile file;
  if (Error e = file.Open(path); e.Failed()) return e;
  const size_t size = file.Size();
  if (size > maxBytes) return Error::Fail("file too large \"" + path + "\"");
  // Default-initialised: the read writes every byte, so nothing is zero-filled first.
  const bool large = size >= kLargeBlockBytes;
  std::unique_ptr<uint8_t[], FileBytesRelease> data(
      large ? static_cast<uint8_t*>(AllocateLargeBlock(size)) : new uint8_t[size ? size : 1],
      FileBytesRelease{large});
  const ssize_t done = file.ReadAt(0, data.get(), size);
  if (done < 0) return Error::Fail(Because("cannot read", path));
  out.data_ = std::move(data);
  out.size_ = static_cast<size_t>(done);  // a file that shrank meanwhile keeps what is there
  return {};
}

Error ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
  FileBytes bytes;
  Error e = ReadWholeFile(path, bytes, maxBytes);
  // On failure bytes is empty, so out is emptied too.
  out.assign(bytes.View());
  return e;
}

Error ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  FileBytes bytes;
  Error e = ReadWholeFile(path, bytes, maxBytes);
  out.assign(bytes.data(), bytes.data() + bytes.size());
  return e;
}

}  // namespace tervio
