#include "core/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tervio {

namespace {

std::atomic<long long> g_writeBudget{-1};  // bytes left before injected failures; -1: off

// The permissions a new file gets from open(..., 0666): read and write for all, less the
// process's umask (read from the kernel's status so the umask is never changed, even briefly).
mode_t NewFileMode() {
  mode_t mask = 022;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask;
}

}  // namespace

void AtomicFile::FailWritesAfterForTesting(long long bytes) {
  g_writeBudget = bytes;
}

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
  if (file_) std::fclose(file_);
  // Only the temporary file this object created is removed: its name was unique to it.
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

Error AtomicFile::Fail(const std::string& what, int error) {
  failed_ = true;
  failure_ = what + " " + target_ + (error ? std::string(": ") + std::strerror(error) : "");
  return Error::Fail(failure_);
}

Error AtomicFile::Append(const void* data, size_t size) {
  if (failed_) return Error::Fail(failure_);
  if (finished_ || committed_) return Error::Fail("cannot write " + target_ + ": already saved");
  if (!file_) {
    std::string name = target_ + ".tmpXXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return Fail("cannot create", errno);
    temp_ = name;
    // A file saved over keeps its permissions; a new one gets what a plain create gives.
    struct stat old {};
    const mode_t mode = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? old.st_mode & 07777
                            : NewFileMode();
    if (::fchmod(fd, mode) != 0) {
      const int error = errno;
      ::close(fd);
      return Fail("cannot create", error);
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      const int error = errno;
      ::close(fd);
      return Fail("cannot create", error);
    }
  }
  if (size == 0) return {};
  if (std::fwrite(data, 1, size, file_) != size) return Fail("cannot write", errno);
  written_ += size;
  return {};
}

Error AtomicFile::Finish() {
  if (failed_) return Error::Fail(failure_);
  if (finished_) return {};
  if (committed_) return Error::Fail("cannot write " + target_ + ": already saved");
  if (!file_) {
    if (Error e = Append(nullptr, 0); e.Failed()) return e;
  }
  // Written out and synced before the rename: a disk that fills up shows here, while the
  // old file is still in place.
  int error = 0;
  if (long long left = g_writeBudget.load(); left >= 0) {
    // The injected full disk shows where a real one does: when the buffered bytes go out.
    const bool fits = static_cast<unsigned long long>(left) >= written_;
    g_writeBudget = fits ? left - static_cast<long long>(written_) : 0;
    if (!fits) error = ENOSPC;
  }
  if (error == 0 && (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)) error = errno;
  if (std::fclose(file_) != 0 && error == 0) error = errno;
  file_ = nullptr;
  if (error != 0) return Fail("cannot write", error);
  finished_ = true;
  return {};
}

Error AtomicFile::Replace() {
  if (Error e = Finish(); e.Failed()) return e;
  if (committed_) return {};
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail("cannot replace", errno);
  committed_ = true;
  return {};
}

Error AtomicFile::Commit() {
  return Replace();
}

Error CommitTogether(std::initializer_list<AtomicFile*> files) {
  for (AtomicFile* f : files)
    if (Error e = f ? f->Finish() : Error(); e.Failed()) return e;
  // Renames within a folder need no room on the disk.
  for (AtomicFile* f : files)
    if (Error e = f ? f->Replace() : Error(); e.Failed()) return e;
  return {};
}

Error WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  AtomicFile f(path);
  if (Error e = f.Write(data, size); e.Failed()) return e;
  return f.Commit();
}

}  // namespace tervio
