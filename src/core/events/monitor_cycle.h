// One tick of the event monitor without a window: chooses the event file (always the same
// one, or the next of a numbered series), runs it through the executor and reports when a
// series has ended. The monitor window drives it from its timer; tervio-tool events drives
// it in a loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/events/event_executor.h"

namespace tervio {

class LayerList;

// The event settings a tick reads.
struct MonitorSettings {
  std::string EventDir;  // empty: the data events directory
  std::string EventFileName = "event.mon";
  std::string DataEventsDir;
  bool SingleFile = true;
  bool Repeat = false;
  int32_t FileCount = 0;
  // An events project's run flag: the monitor starts polling when the project opens.
  bool RunProcess = false;
  // Where an events project places the monitor window (its top left corner); -1: nowhere.
  int32_t MonitorTop = -1, MonitorLeft = -1;
};

// The event settings an events project carries: its events line ("~^E1#1#..." or
// "~^En#COUNT#...", with the event directory and file at its end) and its applet line (the
// interval and the repeat flag). What a line lacks keeps the value of `base`; `interval`
// gets the applet line's interval when it has a positive one.
MonitorSettings MonitorSettingsOfProject(const std::string& eventsLine,
                                         const std::string& appletLine, MonitorSettings base,
                                         int32_t& interval);

// An events project (".hge") just opened into `map` while events run, by an event's "load":
// the event settings it brought into the map replace `settings` (what its lines lack keeps
// its value), so the next tick reads its files; `interval` gets its interval. False, with
// nothing changed, for any other project.
bool TakeEventsProjectSettings(const std::string& path, const LayerList& map,
                               MonitorSettings& settings, int32_t& interval);

// The file a tick reads: its number text ("" for a single file), path and whether it exists.
struct EventFileChoice {
  std::string Number;
  std::string Path;
  bool Found = false;
};

// Chooses the file of the next tick and advances `counter` (the number of the next file of a
// numbered series; -1 once the series has ended). `wrapped` is set when a repeated series
// started again at 0.
EventFileChoice ChooseEventFile(const MonitorSettings& s, int32_t& counter, bool& wrapped);

enum class TickResult : uint8_t { Ran, Busy, Ended };

class MonitorCycle {
 public:
  MonitorCycle(LayerList& map, EventHost& host) : Executor(map, host), map_(map), host_(host) {}

  // Busy cleared, every saved style restored and the table emptied, the suppression flags
  // cleared and the series started again at file 0.
  void Initialise();
  // One tick: ignored while another runs (Busy); Ended when the numbered series has run out
  // (the caller stops the timer and tells the user).
  TickResult Tick(const MonitorSettings& s);

  bool Busy = false;
  EventExecutor Executor;
  // The event list window's caption: the number and name of the file opened.
  std::function<void(const std::string&)> ShowFileName;

 private:
  LayerList& map_;
  EventHost& host_;
};

}  // namespace tervio
