// Runs event files against the map: the [Dynamic] commands that create layers and objects
// from coordinates, then the [Static] settings and numbered events that restyle, hide,
// label, move, centre and blink objects, show messages and save the map. Keeps the saved
// styles that "eReset" and the monitor's resets restore. The ASCII import builds its layers
// through CreateLayer and AddObject.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/eventfile/event_file.h"
#include "core/events/event_host.h"
#include "core/events/saved_styles.h"
#include "core/map/object_change.h"

namespace tervio {

class LayerList;

// The longest polling interval in seconds: what the monitor's four-digit field shows and
// what its timer holds in milliseconds.
constexpr int32_t kMaxEventIntervalSeconds = 9999;
// `seconds` cut to kMaxEventIntervalSeconds; when it was longer, `note` gets the line for
// the event list that says so (else it is emptied).
int32_t LimitEventInterval(int32_t seconds, std::string& note);

// The monitor's "Disable" boxes: a set flag suppresses that action of the events.
struct EventSuppression {
  bool Centre = false, Blink = false, Beep = false, Refresh = false;
};

class EventExecutor {
 public:
  EventExecutor(LayerList& map, EventHost& host) : map_(map), host_(host) {}

  // Reads the file whole (ReadEventFile) and runs it; a file that cannot be read, or that
  // changed during every read, runs as an empty one. The file's problems (empty, cut off,
  // unreadable, changed while read) go to the event list after it ran.
  void RunFile(const std::string& path);
  // Runs a parsed file: the dynamic commands (repainting when they ran), then the static
  // section, then a repaint. `name` labels the file's problems in the event list.
  void Run(const EventFile& file, const std::string& name);

  // Executes the dynamic commands in file order; true when the section was present (and so
  // the scan ran). Changed layers get fresh bounds, the map extent covers them and the map
  // is repainted.
  bool RunDynamic(const EventFile& file);
  // The static section: resets and project loading, loop, interval, picture, messages, the
  // events and the saved map.
  void RunStatic(const EventStatic& s);

  // One command; true when it changed the layers. The callers of a run of commands finish
  // with FinishCommands.
  bool ExecuteCommand(EventCommandKind kind, const std::string& value);
  // LAYER_NAME|POINT/LINE/POLY|LABEL|x0|y0|...: a new layer with one object.
  bool CreateLayer(const std::string& value);
  // LAYER_NAME|LABEL|x0|y0|...: one more object of a layer created from text.
  bool AddObject(const std::string& value);
  // LAYER_NAME|RECORD|LABEL|x0|y0|...: new geometry for an existing object.
  bool ModifyObject(const std::string& value);
  // LAYER_NAME|SHOW|COLOR|SIZE|TYPE|: the label font of a layer created from text.
  bool SetLayerFont(const std::string& value);
  // Fresh bounds for the layers created from text, the map extent widened by every layer,
  // and a repaint (a map that was empty is fitted).
  void FinishCommands();

  // One numbered event with the file's settings.
  void ProcessEvent(const EventRecord& e, const EventStatic& s);

  // Saved styles: restore one object, or all of them.
  bool ResetObject(int32_t layer, int32_t object) {
    return Styles.ResetObject(map_, layer, object);
  }
  void ResetAll() { Styles.ResetAll(map_); }

  // The index of the first layer created from text whose name matches (blanks around it and
  // letter case ignored); -1 when none.
  int32_t FindTextLayer(const std::string& name) const;

  SavedStyles Styles;
  EventSuppression Suppress;
  // The number of the next file of a numbered series (set by "loop", cleared by resets).
  int32_t EventFileCounter = 0;
  // Where "load" and "loadJpgFile" look for a file that does not exist under its own path,
  // by its file name: the saved vector, vector, project and events directories.
  std::vector<std::string> SearchDirs;
  // The directory a relative "saveMetafile" name is taken in (the event file's).
  std::string BaseDir;

 private:
  void ApplyEvent(const EventRecord& e, Color fill, const EventStatic& s);
  void Move(const EventRecord& e, int32_t layer, int32_t object, bool moveAll);
  void SaveMap(const std::string& name);
  bool ValidObject(int32_t layer, int32_t object) const;
  // Tells the map about an object changed in place when it is drawn differently than before.
  void ObjectChanged(int32_t layer, int32_t object, const ObjectLook& before);
  std::string ResolveFile(const std::string& name) const;

  LayerList& map_;
  EventHost& host_;
  bool mapWasEmpty_ = false;
  // The file being run changed more than single objects in place: the whole map repaints.
  bool wholeMap_ = false;
};

}  // namespace tervio
