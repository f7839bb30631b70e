// What the event executor asks of the program around it: the event list, the map window's
// immediate drawing, blinking and metafile output, the system beep, loading projects and
// pictures, the monitor's timer and the time. Every operation has a harmless default, so a
// command-line run or a test implements only what it needs.
#pragma once

#include <cstdint>
#include <string>

#include "core/eventfile/date_format.h"
#include "core/platform/canvas.h"

namespace tervio {

class EventHost {
 public:
  virtual ~EventHost() = default;

  // A line for the event list (the list itself expands "[#pattern#]" in it).
  virtual void AddListLine(const std::string& line) { (void)line; }
  // Draws one object on the map window at once, before the next repaint.
  virtual void DrawObject(int32_t layer, int32_t object) { (void)layer, (void)object; }
  // Blinks one object twice with 150 ms steps.
  virtual void Blink(int32_t layer, int32_t object) { (void)layer, (void)object; }
  virtual void Beep() {}
  // Renders the map into a metafile (enhanced for ".emf", old-style otherwise); false with
  // a reason when it could not be written.
  virtual bool SaveMetafile(const std::string& path, std::string& error) {
    (void)path;
    error = "no map window";
    return false;
  }
  // Opens an existing project file (its directory becomes the project directory).
  virtual void LoadProject(const std::string& path) { (void)path; }
  // Whether the program shows a picture under the map, and placing an existing JPEG there
  // (a first picture gets its outline layer; a later one takes over the extent). False with
  // a reason when the picture cannot be placed.
  virtual bool RasterUnderlayActive() { return false; }
  virtual bool LoadRasterImage(const std::string& path, std::string& error) {
    (void)path;
    error = "no picture under the map";
    return false;
  }

  // The monitor's timer: stopped and started around a reset, stopped for good by
  // "interval=0" (Run enabled, Stop disabled), and its interval changed.
  virtual void StopTimer() {}
  virtual void StartTimer() {}
  virtual void StopMonitor() {}
  virtual void SetIntervalSeconds(int32_t seconds) { (void)seconds; }

  // The label font of layers created by events (the monitor's "Run" button font).
  virtual Font LabelFont() { return Font{}; }
  virtual DateTime Now() { return LocalNow(); }
  // The time stamp line of a processed file: the date and time in the desktop's format.
  virtual std::string NowStamp() { return DateTimeStamp(Now()); }
};

}  // namespace tervio
