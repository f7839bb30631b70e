// A file written beside its target and renamed over it only when the whole save succeeded,
// so an interrupted or failed save never destroys the old file.
#pragma once

#include <cstddef>
#include <string>

namespace tervio {

class StagedFile {
 public:
  explicit StagedFile(std::string target);
  // Removes the temporary file when the save was not committed.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Writes the whole content to the temporary file beside the target.
  bool Write(const void* data, size_t size);
  // Renames the temporary file over the target.
  bool Commit();

  const std::string& Target() const { return target_; }
  const std::string& Error() const { return error_; }

 private:
  std::string target_;
  std::string temp_;
  std::string error_;
  bool written_ = false;
  bool committed_ = false;
};

}  // namespace tervio
