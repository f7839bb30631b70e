#include "core/eventfile/event_list.h"

#include "core/io/atomic_file.h"
#include "core/text/encoding.h"

namespace tervio {

void EventList::Add(const std::string& text, const DateTime& now) {
  if (static_cast<int64_t>(lines_.size()) > max_) lines_.pop_front();
  lines_.push_back(ExpandDatePattern(text, now));
}

Error EventList::Save(const std::string& path) const {
  // Lines of event files are Windows-1250 unless valid UTF-8; the program's own are UTF-8.
  // The file is written in UTF-8 throughout, as the window shows the lines.
  std::string text;
  for (const std::string& line : lines_) {
    text += ToUtf8(DecodeCanvasText(line));
    text += '\n';
  }
  return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace tervio
