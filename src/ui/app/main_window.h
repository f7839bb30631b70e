// What the windows ask of the main window. The main window itself (TAction, src/ui/main/)
// sits above every window folder, as it opens them all; the windows below reach it through
// this base, which the App holds.
#pragma once

#include <QMainWindow>

#include <string_view>

class QPushButton;

namespace tervio {

class ToolWindowCore;

class MainWindow : public QMainWindow {
 public:
  using QMainWindow::QMainWindow;

  // Recomputes which menu entries are enabled (also done on every activation).
  virtual void UpdateMenuState() = 0;
  // Caption language; also puts the check mark on the current language.
  virtual void ApplyCaptions() = 0;
  // Label button caption and colour for the map window's label mode.
  virtual void ShowLabelMode() = 0;
  // The window button of the window named windowName, or null when it has none.
  virtual QPushButton* WindowButtonFor(std::string_view windowName) const = 0;
  // Gives a registered window its button (see TAction::AttachWindowButton).
  virtual void AttachWindowButton(ToolWindowCore& window) = 0;
};

}  // namespace tervio
