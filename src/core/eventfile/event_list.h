// The lines of the event list: messages of event files, the time stamp of each processed
// file and "Not found:" reports, oldest first. The list is bounded: while it holds more
// lines than its maximum, each new line first drops the oldest one (so it can hold one line
// more than the maximum). Lines are kept as the event files wrote them (8-bit text).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/base/error.h"
#include "core/eventfile/date_format.h"

namespace tervio {

class EventList {
 public:
  // Adds a line: a "[#pattern#]" in it becomes the time `now` formatted with the pattern.
  void Add(const std::string& text, const DateTime& now);
  void Clear() { lines_.clear(); }
  // The maximum; below 0 counts as 0.
  void SetMaxLines(int32_t maxLines) { max_ = maxLines < 0 ? 0 : maxLines; }
  int32_t MaxLines() const { return max_; }
  const std::deque<std::string>& Lines() const { return lines_; }
  // Writes the lines as plain UTF-8 text, one per line, through a temporary file.
  Error Save(const std::string& path) const;

 private:
  std::deque<std::string> lines_;
  int32_t max_ = 100;
};

}  // namespace tervio
