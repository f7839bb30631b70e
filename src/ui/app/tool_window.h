// The base of every window the viewer opens besides the main window: the map window, the tool
// windows and the dialogs. Each of them gets
//  - a name: its object name, which is also its name in the caption table and in the window
//    registry of App;
//  - its captions: applied at once when the language changes while it is shown, else the next
//    time it is shown;
//  - a signal when it is shown or hidden, which colours its button in the main window;
//  - a subscription to the layer list when it asks for one, released with the window.
// ToolWindow is the base of windows (a QWidget of their own), ToolDialog the base of dialogs
// (a QDialog); both carry the shared part, ToolWindowCore, which the registry holds.
#pragma once

#include <QDialog>
#include <QHideEvent>
#include <QObject>
#include <QShowEvent>
#include <QWidget>

#include <cstdint>
#include <string>

namespace tervio {

class App;
struct MapNotice;

// The signals of a window, in an object of their own so that windows and dialogs share them.
class ToolWindowSignals : public QObject {
  Q_OBJECT
 signals:
  // The window was shown (true) or hidden (false); minimising and restoring do not count.
  void ShownChanged(bool shown);
};

class ToolWindowCore {
 public:
  ToolWindowCore(App& app, QWidget& window, std::string name);
  virtual ~ToolWindowCore();
  ToolWindowCore(const ToolWindowCore&) = delete;
  ToolWindowCore& operator=(const ToolWindowCore&) = delete;

  QWidget& Window() { return window_; }
  const QWidget& Window() const { return window_; }
  const std::string& Name() const { return name_; }

  // Puts the current language's captions on the window: the caption table's entries for
  // Name(). A window that builds more from the captions (a title with a read-out) overrides
  // it and calls this first.
  virtual void ApplyCaptions();
  // Applies the captions unless the window shows the current ones already.
  void RefreshCaptions();

  // What the window's button in the main window does: hides a shown window, shows a hidden one.
  void ToggleShown();
  // Shows the window on top of the others and gives it the focus.
  void ShowAndRaise();

  ToolWindowSignals Signals;

 protected:
  // Starts passing the layer list's notices to LayerListChanged, until the window is destroyed.
  void WatchLayers();
  virtual void LayerListChanged(const MapNotice& notice);
  // The show and hide events of the Qt part end here.
  void WindowShown();
  void WindowHidden();

  App& app_;

 private:
  QWidget& window_;
  std::string name_;
  int32_t observer_ = 0;
  uint64_t captionsApplied_ = 0;  // the caption generation of App last applied
};

// The Qt part: a QWidget or a QDialog whose show and hide events reach ToolWindowCore. The
// window system's own show and hide events (minimising, restoring) leave the window open as
// far as the program is concerned, so only the program's are passed on.
template <class QtBase>
class ToolWindowOf : public QtBase, public ToolWindowCore {
 public:
  ToolWindowOf(App& app, std::string name, Qt::WindowFlags flags)
      : QtBase(nullptr, flags), ToolWindowCore(app, *this, std::move(name)) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QtBase::showEvent(event);
    if (!event->spontaneous()) WindowShown();
  }
  void hideEvent(QHideEvent* event) override {
    QtBase::hideEvent(event);
    if (!event->spontaneous()) WindowHidden();
  }
};

// A window of its own (not a dialog): the map window and the tool windows.
class ToolWindow : public ToolWindowOf<QWidget> {
  Q_OBJECT
 public:
  ToolWindow(App& app, std::string name) : ToolWindowOf(app, std::move(name), Qt::Window) {}
};

// A dialog: shown modally with exec() or left open beside the map.
class ToolDialog : public ToolWindowOf<QDialog> {
  Q_OBJECT
 public:
  ToolDialog(App& app, std::string name) : ToolWindowOf(app, std::move(name), {}) {}
};

}  // namespace tervio
