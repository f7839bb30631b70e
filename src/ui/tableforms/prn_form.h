// The table printing window: a title line (whose font is the font of the whole printout),
// the font and printer setup buttons, "Print" and the progress of the printout. The table
// window hands it its grid and caption through App::PrintTable.
#pragma once

#include <QPrinter>

#include <string>

#include "core/table/hde_file.h"
#include "ui/app/tool_window.h"

class QLineEdit;
class QProgressBar;
class QToolButton;

namespace tervio {

class App;

class TPrnForm : public ToolDialog {
  Q_OBJECT
 public:
  explicit TPrnForm(App& app);

  // Shows the window with `title` in the title box; the grid is kept for printing.
  void Open(GridContent grid, const std::string& title);
  // Prints the kept grid on the chosen printer (or PDF file) and hides the window; a
  // printer that cannot be opened is named in a message and the window stays.
  bool PrintClicked();
  // The font dialog: a chosen font becomes the title box's font and the printout's.
  void FontClicked();
  // The printer setup dialog (any printer, or printing into a PDF file).
  void SetupClicked();

  QPrinter& Printer() { return printer_; }
  const GridContent& Grid() const { return grid_; }

  QLineEdit* ETit;
  QToolButton *SBFont, *SBSetP, *SBPrint;
  QProgressBar* TheGauge;

 private:
  GridContent grid_;
  QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace tervio
