#include "core/io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tervio {

namespace {

// Closes a descriptor when the read ends, however it ends.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Because(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

}  // namespace

FileBytes FileBytes::Copy(std::string_view bytes) {
  FileBytes b;
  b.data_.reset(new uint8_t[bytes.size() ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(b.data_.get(), bytes.data(), bytes.size());
  b.size_ = bytes.size();
  return b;
}

Error ReadWholeFile(const std::string& path, FileBytes& out, size_t maxBytes) {
  out = FileBytes{};
  const FdGuard f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return Error::Fail(Because("cannot open", path));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return Error::Fail(Because("cannot read", path));
  if (!S_ISREG(st.st_mode)) return Error::Fail("not a regular file \"" + path + "\"");
  const auto size = static_cast<size_t>(st.st_size);
  if (size > maxBytes) return Error::Fail("file too large \"" + path + "\"");
  // Default-initialised: the read writes every byte, so nothing is zero-filled first.
  std::unique_ptr<uint8_t[]> data(new uint8_t[size ? size : 1]);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(f.fd, data.get() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::Fail(Because("cannot read", path));
    if (n == 0) break;  // the file shrank while it was read: keep what is there
    done += static_cast<size_t>(n);
  }
  out.data_ = std::move(data);
  out.size_ = done;
  return {};
}

Error ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
  FileBytes bytes;
  Error e = ReadWholeFile(path, bytes, maxBytes);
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
