/*
 * Reads the monitor's settings from an events project's two text lines, picks the event file for
 * each tick and runs it through the executor. MonitorSettingsOfProject splits the events line
 * after "~^E" on "#" and the first "#" section after "~A#" on "|", keeping base values for any
 * field that is absent or does not parse. TakeEventsProjectSettings applies that parse only to
 * events-project names. ChooseEventFile advances the counter that lives in
 * Executor.EventFileCounter, and Tick reads that same counter afterwards to tell whether the
 * series has ended. Initialise resets the counter and the executor's state, and Busy stops a tick
 * from starting while another runs.
 */
#include "core/events/monitor_cycle.h"
#include "core/base/numbers.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/base/text.h"
#include "core/formats/project/project_file.h"
#include "core/io/paths.h"
#include "core/map/layer_list.h"
#include "core/query/selection.h"

namespace tervio {

namespace {
// Event directories are often typed with doubled backslashes ("C:\\ev\\"): made single.
std::string SingleBackslashes(std::string text) {
  // The search starts again one past the erased character, so each pair loses one backslash: a run
  // of four is found at 0 and cut to three, then found at 1 and cut to two, and then no pair is
  // left after position 2.
  for (size_t at = text.find("\\\\"); at != std::string::npos; at = text.find("\\\\", at + 1))
    text.erase(at, 1);
  return text;
}
bool WholeNumber(const std::string& text, int32_t& value) {
  int32_t v = 0;
  // Negative numbers are rejected, and on any failure `value` keeps what it held.
  if (!ParseWhole(text, v) || v < 0) return false;
  value = v;
  return true;
}
}  // namespace

MonitorSettings MonitorSettingsOfProject(const std::string& eventsLine,
                                         const std::string& appletLine, MonitorSettings base,
                                         int32_t& interval) {
  MonitorSettings s = std::move(base);
  if (const size_t at = eventsLine.find("~^E"); at != std::string::npos) {
    const std::vector<std::string> f =
        SplitTrimmed(std::string_view(eventsLine).substr(at + 3), "#");
    // placements stays -1 unless field 4 holds a whole number, and that value means no placement
    // groups.
    int32_t count = 0, placements = -1;
    if (f.size() > 1) {
      // Any first field other than "n" means a single file. The count is taken only for a series,
      // and only when it parses.
      s.SingleFile = f[0] != "n";
      if (!s.SingleFile && WholeNumber(f[1], count)) s.FileCount = count;
    }
    if (f.size() > 2) s.RunProcess = f[2] == "1";
    // Kind, count, run flag, row limit, placements less one, five numbers per placement,
    // then the directory and the file.
    if (f.size() > 4 && (WholeNumber(f[4], placements) || f[4] == "-1")) {
      // placements is one less than the number of groups: with 1, the groups at fields 5–9 and
      // 10–14 are scanned. `p + 4 < f.size()` also stops at a group that would run past the last
      // field.
      for (size_t p = 5; p + 4 < f.size() && p < 5 + 5 * static_cast<size_t>(placements + 1);
           p += 5) {
        int32_t top = 0, left = 0;
        // Only a group whose kind field is "2" moves the monitor. When several groups do, the last
        // one wins.
        if (f[p] == "2" && WholeNumber(f[p + 1], top) && WholeNumber(f[p + 2], left)) {
          s.MonitorTop = top;
          s.MonitorLeft = left;
        }
      }
      // Example: placements 1 puts the directory at field 15 and the file name at field 16.
      const size_t dir = 5 + 5 * static_cast<size_t>(std::max(placements + 1, 0));
      if (dir + 1 < f.size()) {
        s.EventDir = f[dir];
        // An empty file-name field keeps the base name, while an empty directory is stored as is
        // and so selects the data events directory.
        if (!f[dir + 1].empty()) s.EventFileName = f[dir + 1];
      }
    }
  }
  if (const size_t at = appletLine.find("~A#"); at != std::string::npos) {
    const std::string_view rest = std::string_view(appletLine).substr(at + 3);
    // Field 1 is the interval in seconds and field 5 is the repeat flag. Anything after the next
    // "#" is ignored.
    const std::vector<std::string> f = SplitTrimmed(rest.substr(0, rest.find('#')), "|");
    int32_t seconds = 0;
    // A zero, negative or unparsable interval leaves the caller's interval unchanged.
    if (f.size() > 1 && WholeNumber(f[1], seconds) && seconds > 0) interval = seconds;
    if (f.size() > 5) s.Repeat = f[5] == "1";
  }
  return s;
}

bool TakeEventsProjectSettings(const std::string& path, const LayerList& map,
                               MonitorSettings& settings, int32_t& interval) {
  if (!IsEventsProjectName(path)) return false;
  settings = MonitorSettingsOfProject(map.EventsLine, map.AppletLine, settings, interval);
  return true;
}

EventFileChoice ChooseEventFile(const MonitorSettings& s, int32_t& counter, bool& wrapped) {
  EventFileChoice c;
  wrapped = false;
  if (!s.SingleFile) {
    c.Number = std::to_string(counter);
    ++counter;
    // With FileCount 3 the numbers chosen are 0, 1, 2 and 3. Choosing 3 pushes the counter to 4,
    // past the count, so it goes to 0 with Repeat and to -1 without.
    if (counter > s.FileCount) {
      if (s.Repeat) {
        counter = 0;
        wrapped = true;
      } else {
        counter = -1;
      }
    }
  }
  // The data-directory path is always built, because it is the fallback when an event directory is
  // set but the file is not in it.
  const std::string data = NativePath(s.DataEventsDir + c.Number + s.EventFileName);
  if (s.EventDir.empty()) {
    c.Path = data;
    c.Found = FileExists(c.Path);
    return c;
  }
  // Doubled backslashes are collapsed only on the event-directory path, after the number and name
  // have been appended.
  c.Path = NativePath(SingleBackslashes(s.EventDir + c.Number + s.EventFileName));
  c.Found = FileExists(c.Path);
  // When the file is in neither place, the event-directory path is the one reported.
  if (!c.Found && FileExists(data)) {
    c.Path = data;
    c.Found = true;
  }
  return c;
}

void MonitorCycle::Initialise() {
  Busy = false;
  Executor.ResetAll();  // restores every saved style and empties the table
  Executor.Suppress = EventSuppression{};
  Executor.EventFileCounter = 0;
}

TickResult MonitorCycle::Tick(const MonitorSettings& s) {
  if (Busy) return TickResult::Busy;
  Busy = true;
  bool wrapped = false;
  const EventFileChoice file = ChooseEventFile(s, Executor.EventFileCounter, wrapped);
  // A repeating series starts again: the active selection is applied again over the
  // styles its events left.
  if (wrapped) ReapplySelectionAndShow(map_);
  if (ShowFileName) ShowFileName(file.Number + s.EventFileName);
  // A missing file is reported here and is still passed on to the executor below.
  if (!file.Found) host_.AddListLine("Not found:" + file.Path);
  TickResult result = TickResult::Ran;
  // The tick that would read the number past the last file ends the series.
  if (s.SingleFile || Executor.EventFileCounter != -1) {
    // BaseDir comes from the chosen path even when that file does not exist.
    Executor.BaseDir = DirectoryOf(file.Path);
    if (file.Found)
      Executor.RunFile(file.Path);
    else
      Executor.Run(EventFile{}, file.Path);
  } else {
    // Counter -1 right after the choice means the series has just passed its end, so the file
    // chosen on this tick is not run.
    result = TickResult::Ended;
  }
  Busy = false;
  return result;
}

}  // namespace tervio
