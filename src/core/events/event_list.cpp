/*
 * Keeps a bounded list of event lines with their date patterns expanded, and writes them to a file
 * through an atomic write, one line per text line.
 */
#include "core/events/event_list.h"

#include "core/io/atomic_file.h"

namespace tervio {

void EventList::Add(const std::string& text, const DateTime& now) {
  // At most one oldest line is dropped per call, before the new line is added.
  if (static_cast<int64_t>(lines_.size()) > max_) lines_.pop_front();
  lines_.push_back(ExpandDatePattern(text, now));
}

// Every line, the last included, ends in a newline. An empty list writes an empty file, and the
// atomic write's error is returned.
Error EventList::Save(const std::string& path) const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace tervio
