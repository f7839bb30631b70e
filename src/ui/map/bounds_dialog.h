// The map extent dialog: shows the map extent (left, top, right, bottom) and re-maps every
// layer linearly so that the map extent becomes the extent entered. A rectangle copied with
// the zoom box can be pasted into the four edits.
#pragma once

#include <array>
#include <string>

#include "ui/app/tool_window.h"

class QLineEdit;
class QToolButton;
class QPushButton;

namespace tervio {

class App;

class TFBounds : public ToolDialog {
  Q_OBJECT
 public:
  explicit TFBounds(App& app);

  // Fills the edits from the map extent and shows the dialog (modal in the program, not in
  // tests: Fill and OkClicked can be called directly).
  void Open();
  void Fill();
  // Leaving edit k (0 EXmin, 1 EYmin, 2 EXmax, 3 EYMax): "," becomes "."; text that is not
  // a number is replaced by the current extent value.
  void EditFinished(int k);
  void PasteClicked();  // paste the clipboard's rectangle text
  // Closes the dialog and re-maps the layers to the entered extent.
  void OkClicked();

  QLineEdit *EXmin, *EYmin, *EXmax, *EYMax;
  QToolButton* SpeedButton1;
  QPushButton* BOk;

 private:
  QLineEdit* Edit(int k) const;
  // Current extent value shown in edit k: MapMinX, MapMaxY, MapMaxX, MapMinY.
  double CurrentValue(int k) const;
  // The value of edit k; the exact current value when the edit still shows it.
  bool Value(int k, double& v) const;

  std::array<std::string, 4> filled_;  // the texts the dialog was opened with
};

}  // namespace tervio
