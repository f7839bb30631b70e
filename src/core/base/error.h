// The outcome of reading or writing a file: success, or a failure with a readable reason
// ("wrong file code", "cannot create /x/y.tmp: Permission denied"). Every reader and writer
// returns one; ignoring it is a compile-time warning. Where the file is shown apart from the
// reason (a layer that did not load: the file on one line, why on the next), the failure
// names it in File().
#pragma once

#include <string>
#include <utility>

namespace tervio {

class [[nodiscard]] Error {
 public:
  Error() = default;  // success
  static Error Fail(std::string reason) {
    Error e;
    e.failed_ = true;
    e.reason_ = std::move(reason);
    return e;
  }
  // A failure of `file`, its reason given apart (it may be empty: nothing more is known).
  static Error FailIn(std::string file, std::string reason) {
    Error e = Fail(std::move(reason));
    e.file_ = std::move(file);
    return e;
  }
  bool Ok() const { return !failed_; }
  bool Failed() const { return failed_; }
  const std::string& Reason() const { return reason_; }
  // The file of a failure made by FailIn; empty otherwise.
  const std::string& File() const { return file_; }

 private:
  bool failed_ = false;
  std::string reason_;
  std::string file_;
};

}  // namespace tervio
