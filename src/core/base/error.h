// The outcome of reading or writing a file: success, or a failure with a readable reason
// ("wrong file code", "cannot create /x/y.tmp: Permission denied"). Every reader and writer
// returns one; ignoring it is a compile-time warning.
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
  bool Ok() const { return !failed_; }
  bool Failed() const { return failed_; }
  const std::string& Reason() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

}  // namespace tervio
