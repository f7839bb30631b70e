/*
 * Runs the "Monitor Event" window and the host through which event execution reaches the viewer.
 * TFMon owns a QTimer whose timeout calls Timer1Timer. Each tick refreshes the cycle's search
 * directories and passes MonitorCycle::Tick a fresh copy of the event settings taken from
 * app_.Settings. "Run" and "Stop" only start or stop the timer and swap which of the two buttons
 * is enabled. MonitorHost takes the executor's requests: list lines, blinking, beeps, projects,
 * raster images and timer control. It passes them on to the app's windows or back to this monitor.
 * The "Disable" boxes rewrite Cycle.Executor.Suppress whenever one of them toggles.
 */
#include "ui/events/monitor.h"

#include <QApplication>

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/events/event_list.h"
#include "ui/map/view_map.h"
#include "ui/maptools/image_tool.h"

namespace tervio {

// Nothing happens when no event list window is registered with the app.
void MonitorHost::AddListLine(const std::string& line) {
  // The executor's diagnostics come in English; the list shows them in the user's language.
  if (auto* list = app_.FindWindow<TListEv>()) list->AddLine(app_.Localize(line));
}

// A missing or hidden map window gets no blink, so events still run while the map is closed.
void MonitorHost::Blink(int32_t layer, int32_t object) {
  if (app_.ViewMap && app_.ViewMap->isVisible()) app_.ViewMap->BlinkObject(layer, object, 2, 150);
}

void MonitorHost::Beep() {
  QApplication::beep();
}

// Does nothing when the app has no OpenProject callback set.
void MonitorHost::LoadProject(const std::string& path) {
  if (app_.OpenProject) app_.OpenProject(path);
}

// Returns true only for ImageLoadStatus::Ok. A bad JPEG gets the localized message followed by the
// loader's reason. Any other failure gets the temporary-layer message and no reason.
bool MonitorHost::LoadRasterImage(const std::string& path, std::string& error) {
  if (!app_.ViewMap) {
    error = "no map window";
    return false;
  }
  const ImageLoadResult result = app_.ViewMap->Image->PlaceImage(path);
  if (result.Status == ImageLoadStatus::Ok) return true;
  error = result.Status == ImageLoadStatus::WrongJpeg
              ? app_.Message("TViewMap", "WrongJpeg") + " " + result.Reason
              : app_.Message("TViewMap", "TempLayerError");
  return false;
}

void MonitorHost::StopTimer() {
  monitor_.Timer1.stop();
}
// The timer restarts only while "Stop" is enabled, that is between RunClicked and Stop. A user's
// Stop is therefore not undone by an event. ProjectLoading during a busy tick stops only the timer
// and leaves "Stop" enabled, so this call can resume it.
void MonitorHost::StartTimer() {
  if (monitor_.BitBtn2->isEnabled()) monitor_.Timer1.start();
}
void MonitorHost::StopMonitor() {
  monitor_.Stop();
}

void MonitorHost::SetIntervalSeconds(int32_t seconds) {
  monitor_.SetIntervalSeconds(seconds);
}

// Only the family name comes from the "Run" button's font; every other Font field keeps its
// default.
Font MonitorHost::LabelFont() {
  Font font;
  font.Name = monitor_.BitBtn1->font().family().toStdString();
  return font;
}

// Host is declared before Cycle, so it already exists when Cycle is built with a reference to it.
TFMon::TFMon(App& app) : ToolWindow(app, "TFMon"), Host(app, *this), Cycle(app.Map, Host) {
  setWindowTitle("Monitor Event");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);

  auto* row = new QHBoxLayout;
  LInterval = new QLabel("Interval/sec:", this);
  LInterval->setObjectName("LInterval");
  MaskEdit1 = new QLineEdit(this);
  MaskEdit1->setObjectName("MaskEdit1");
  // The validator and the length of 4 hold the field to 0..9999 seconds. A 0 typed here is
  // accepted by the field, but IntervalEdited ignores it.
  MaskEdit1->setValidator(new QIntValidator(0, 9999, MaskEdit1));
  MaskEdit1->setMaxLength(4);
  LInterval->setBuddy(MaskEdit1);
  row->addWidget(LInterval);
  row->addWidget(MaskEdit1);
  layout->addLayout(row);

  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    return b;
  };
  BitBtn1 = button("BitBtn1", "Run");
  BitBtn2 = button("BitBtn2", "Stop");
  // Polling starts only with "Run", so the window opens stopped.
  BitBtn2->setEnabled(false);
  layout->addWidget(BitBtn1);
  layout->addWidget(BitBtn2);

  GBDisable = new QGroupBox("Disable", this);
  GBDisable->setObjectName("GBDisable");
  auto* boxes = new QVBoxLayout(GBDisable);
  boxes->setContentsMargins(4, 2, 4, 2);
  boxes->setSpacing(0);
  auto box = [this](QWidget* parent, const char* name, const char* text) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(name);
    // Any toggle rewrites all four suppression flags from the boxes, so the flags always match the
    // ticks.
    connect(b, &QCheckBox::toggled, this, [this] { SuppressionChanged(); });
    return b;
  };
  B1 = box(GBDisable, "B1", "Centre");
  B2 = box(GBDisable, "B2", "Blink");
  B3 = box(GBDisable, "B3", "Beep");
  B4 = box(GBDisable, "B4", "Refresh");
  for (QCheckBox* b : {B1, B2, B3, B4}) boxes->addWidget(b);
  layout->addWidget(GBDisable);

  GBEvent = new QGroupBox("Event", this);
  GBEvent->setObjectName("GBEvent");
  auto* eventBox = new QVBoxLayout(GBEvent);
  eventBox->setContentsMargins(4, 2, 4, 2);
  B5 = new QCheckBox("List Event", GBEvent);
  B5->setObjectName("B5");
  eventBox->addWidget(B5);
  layout->addWidget(GBEvent);
  BitBtn3 = button("BitBtn3", "Reset project");
  layout->addWidget(BitBtn3);

  connect(MaskEdit1, &QLineEdit::editingFinished, this, [this] { IntervalEdited(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { RunClicked(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { StopClicked(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { ResetProjectClicked(); });
  connect(B5, &QCheckBox::clicked, this, [this] { ListClicked(); });
  // The timer keeps 3000 ms when Initialise below finds a non-positive interval in the settings,
  // because SetIntervalSeconds only applies positive values.
  Timer1.setInterval(3000);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // The cycle reports the file it reads. The name is shown only when an event list window exists.
  Cycle.ShowFileName = [&app](const std::string& name) {
    if (auto* list = app.FindWindow<TListEv>()) list->ShowFileName(name);
  };
  Initialise();
  // The window keeps its size; the Czech captions are wider than the English ones.
  setFixedSize(std::max(112, sizeHint().width()), 253);
}

void TFMon::Initialise() {
  // Unticking a ticked box emits toggled, so SuppressionChanged clears the matching suppression
  // flag too.
  Cycle.Initialise();
  for (QCheckBox* b : {B1, B2, B3, B4}) b->setChecked(false);
  SetIntervalSeconds(app_.Settings.EventInterval);
}

void TFMon::SetIntervalSeconds(int32_t seconds) {
  // The timer counts milliseconds in an int: a longer interval is cut to the longest one.
  std::string note;
  // LimitEventInterval may shorten the value and leave a note, which is then written to the event
  // list.
  seconds = LimitEventInterval(seconds, note);
  if (!note.empty()) Host.AddListLine(note);
  MaskEdit1->setText(QString::number(seconds));
  // For example, 5 seconds becomes 5000 ms. A value of 0 or less only updates the field and leaves
  // the timer's interval unchanged.
  if (seconds > 0) Timer1.setInterval(seconds * 1000);
}

MonitorSettings TFMon::CurrentSettings() const {
  const TgF& s = app_.Settings;
  MonitorSettings m;
  m.EventDir = s.EventDir;
  m.EventFileName = s.EventFileName;
  m.DataEventsDir = s.DataEventsDir;
  m.SingleFile = s.EventSingleFile;
  m.Repeat = s.EventRepeat;
  m.FileCount = s.EventFileCount;
  return m;
}

// While a tick is running, only the timer stops and the buttons stay as they are, so
// Host.StartTimer can resume polling after the load. Otherwise polling stops completely.
void TFMon::ProjectLoading() {
  if (Cycle.Busy)
    Timer1.stop();
  else
    Stop();
}

// The interval is read and written through a reference. It starts at the current setting and comes
// back as the project's value, or unchanged.
void TFMon::TakeProjectSettings(const std::string& eventsLine, const std::string& appletLine) {
  TgF& s = app_.Settings;
  int32_t interval = s.EventInterval;
  const MonitorSettings m =
      MonitorSettingsOfProject(eventsLine, appletLine, CurrentSettings(), interval);
  s.EventDir = m.EventDir;
  s.EventFileName = m.EventFileName;
  s.EventSingleFile = m.SingleFile;
  s.EventRepeat = m.Repeat;
  s.EventFileCount = m.FileCount;
  s.EventInterval = interval;
  SetIntervalSeconds(interval);
  if (m.RunProcess) {
    // The project asks for its events at once: the series from its first file.
    Cycle.Executor.EventFileCounter = 0;
    // A negative top position means the project gives no position, so the window stays where it
    // is.
    if (m.MonitorTop >= 0) move(m.MonitorLeft, m.MonitorTop);
    ShowAndRaise();
    RunClicked();
  }
}

// toInt gives 0 for an empty or invalid field, so only a positive number changes the timer. For
// example, "12" gives 12000 ms. The interval limit that SetIntervalSeconds applies is not used
// here.
void TFMon::IntervalEdited() {
  const int seconds = MaskEdit1->text().toInt();
  if (seconds > 0) Timer1.setInterval(seconds * 1000);
}

// QTimer::start gives no immediate tick: the first event file is read one interval after "Run".
void TFMon::RunClicked() {
  Timer1.start();
  BitBtn1->setEnabled(false);
  BitBtn2->setEnabled(true);
}

void TFMon::StopClicked() {
  Stop();
}

void TFMon::Stop() {
  Timer1.stop();
  BitBtn1->setEnabled(true);
  BitBtn2->setEnabled(false);
}

void TFMon::SuppressionChanged() {
  EventSuppression& s = Cycle.Executor.Suppress;
  s.Centre = B1->isChecked();
  s.Blink = B2->isChecked();
  s.Beep = B3->isChecked();
  s.Refresh = B4->isChecked();
}

// Both the label and button text roles get the colour: red while ticked, grey otherwise.
void TFMon::PaintRed(QWidget* w, bool red) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::ButtonText, p.color(QPalette::WindowText));
  w->setPalette(p);
}

// Without an event list window, ticking the box changes nothing else, not even its colour.
void TFMon::ListClicked() {
  auto* list = app_.FindWindow<TListEv>();
  if (!list) return;
  if (B5->isChecked())
    list->ShowAndRaise();
  else
    list->hide();
  PaintRed(B5, B5->isChecked());
}

// Without an open project nothing happens. Otherwise polling stops and the monitor is reset before
// the same project is opened again.
void TFMon::ResetProjectClicked() {
  if (app_.Project.Path.empty()) return;
  Stop();
  Initialise();
  if (app_.OpenProject) app_.OpenProject(app_.Project.Path);
}

// The Busy check keeps a tick from starting while the previous one is still running.
void TFMon::Timer1Timer() {
  if (Cycle.Busy) return;
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  // The search directories are copied from the settings on every tick, so edits to them apply from
  // the next tick.
  Cycle.Executor.SearchDirs = app_.Settings.EventFileSearchDirs();
  const TickResult result = Cycle.Tick(CurrentSettings());
  // The title shows the time at which this tick started, because now is taken before Tick runs.
  setWindowTitle(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                 locale.toString(now.time(), QLocale::LongFormat));
  if (result != TickResult::Ended) return;
  // The timer is stopped before the modal message, so no tick fires while the message box is open.
  // Stop then resets the buttons.
  Timer1.stop();
  app_.Dialog().Message(MessageKind::Info, app_.Message("TFMon", "EventsEnded"),
                        app_.Message("TFMon", "EventsEnded"));
  Stop();
}

}  // namespace tervio
