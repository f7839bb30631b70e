// The event monitor window "Monitor Event": polls event files with a timer and runs them
// against the map (one file, or a numbered series), with "Run"/"Stop", the polling interval,
// the "Disable" boxes, the event list and "Reset project".
#pragma once

#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

#include "core/events/event_executor.h"
#include "core/events/event_host.h"
#include "core/events/monitor_cycle.h"
#include "ui/app/tool_window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tervio {

class App;
class TFMon;

// What the events ask of the viewer: the event list, blinking and beep, loading projects
// and the monitor's timer. Objects are not drawn at once: an object changed in place is
// announced to the map window (MapNoticeKind::ObjectChanged), which paints again only what it
// covered and covers when it next paints.
class MonitorHost : public EventHost {
 public:
  MonitorHost(App& app, TFMon& monitor) : app_(app), monitor_(monitor) {}
  void AddListLine(const std::string& line) override;
  void Blink(int32_t layer, int32_t object) override;
  void Beep() override;
  void LoadProject(const std::string& path) override;
  bool RasterUnderlayActive() override { return true; }
  bool LoadRasterImage(const std::string& path, std::string& error) override;
  void StopTimer() override;
  void StartTimer() override;
  void StopMonitor() override;
  void SetIntervalSeconds(int32_t seconds) override;
  Font LabelFont() override;

 private:
  App& app_;
  TFMon& monitor_;
};

class TFMon : public ToolWindow {
  Q_OBJECT
 public:
  explicit TFMon(App& app);

  // Busy cleared, saved styles restored and emptied, boxes cleared, the interval from the
  // settings, the series at file 0.
  void Initialise();
  void IntervalEdited();  // MaskEdit1 left: a positive number becomes the interval
  // A positive interval for the timer and the field; longer than the field's four digits
  // hold, it is cut to the longest with a line in the event list.
  void SetIntervalSeconds(int32_t seconds);
  void RunClicked();
  void StopClicked();
  void SuppressionChanged();
  void ListClicked();
  void ResetProjectClicked();
  // One tick of the timer (ignored while a tick runs).
  void Timer1Timer();
  // Stops polling: the timer off, "Run" enabled and "Stop" disabled.
  void Stop();

  // A project starts loading: polling stops (an event file's "load" resumes it afterwards).
  void ProjectLoading();
  // An events project was opened: its event settings become the settings; when its run flag
  // is set the monitor is shown and starts polling.
  void TakeProjectSettings(const std::string& eventsLine, const std::string& appletLine);

  // The event settings of the current settings.
  MonitorSettings CurrentSettings() const;

  QLabel* LInterval;
  QLineEdit* MaskEdit1;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
  QGroupBox *GBDisable, *GBEvent;
  QCheckBox *B1, *B2, *B3, *B4, *B5;
  QTimer Timer1;
  MonitorHost Host;
  MonitorCycle Cycle;

 private:
  void PaintRed(QWidget* w, bool red);
};

}  // namespace tervio
