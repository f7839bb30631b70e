// Every file the program writes goes to a temporary file beside its target and is renamed
// over the target only when the whole save succeeded, so a crash, a full disk or a failed
// save never leaves half a file or destroys the old one.
//
// The temporary file has a name of its own (the target's name, ".tmp" and six random
// characters, created exclusively), so two programs saving the same file never share one and
// a file of the user's that happens to carry such a name is never touched. A file saved over
// keeps its permissions; a new one gets the usual ones (rw for all, less the umask).
//
// Files that belong together (a shape file, its index and its table; a layer and its table)
// are committed as one set with CommitTogether: every file is written out to the disk before
// the first one replaces its target, so a full disk leaves the old set as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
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
  // Writes the temporary file out to the disk and closes it; the target is not touched yet.
  // This is where a full disk shows at the latest.
  Error Finish();
  // Renames the finished temporary file over the target.
  Error Replace();
  // Finish and Replace.
  Error Commit();

  const std::string& Target() const { return target_; }
  // The temporary file's name; empty until the first write created it.
  const std::string& TempPath() const { return temp_; }

  // For tests: the disk holds `bytes` more bytes of temporary files (of any AtomicFile); a
  // file that does not fit fails when it is written out (Finish), as on a full disk. A
  // negative value switches this off.
  static void FailWritesAfterForTesting(long long bytes);

 private:
  Error Fail(const std::string& what, int error);

  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  unsigned long long written_ = 0;  // bytes handed to the temporary file
  bool failed_ = false;
  bool finished_ = false;
  bool committed_ = false;
  std::string failure_;  // why the file failed, repeated by every later call
};

// Finishes every file of the set and only then renames each over its target; on a failure
// no target has been replaced and every temporary file is removed with its AtomicFile.
// A null entry (a file the set does not have this time) is passed over.
Error CommitTogether(std::initializer_list<AtomicFile*> files);

// Writes bytes to a temporary file beside `path` and renames it over the target.
Error WriteFileAtomically(const std::string& path, const void* data, size_t size);

}  // namespace tervio
