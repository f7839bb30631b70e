// The project list: a stay-on-top window listing the named projects and documents of the
// settings file. Double-clicking a title opens it: a project file (.hgf, .hge) is loaded
// into the map window, anything else is opened by the desktop (a document in its program,
// a program started without arguments). A listed file that was moved is looked for by its
// name in the project directory and in the program's own project directory.
#pragma once

#include <string>

#include "ui/app/tool_window.h"

class QTableWidget;

namespace tervio {

class App;

class TProjectLst : public ToolWindow {
  Q_OBJECT
 public:
  explicit TProjectLst(App& app);

  // Fills the grid from the settings' project titles: row i holds i and the i-th title.
  void Fill();
  // Takes the main window's hint of its project list button as the window's caption.
  void ApplyCaptions() override;

  // A mouse press on a grid cell (remembered for the double click).
  void CellPressed(int row, int column);
  // A double click: opens the entry of the last pressed cell when it lies in the title
  // column.
  void CellDoubleClicked();
  // Opens the entry of grid row `row` (1 = first entry). Nothing happens for a row without
  // an entry or with a blank title; else the list hides and the file is opened. Returns
  // true when a file was found and handed on.
  bool OpenEntry(int row);

  QTableWidget* SG;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OpenProjectFile(const std::string& path);

  int pressedRow_ = -1;
  int pressedColumn_ = -1;
  // The project directory when the list was created (after the settings were read).
  std::string projectDir_;
};

}  // namespace tervio
