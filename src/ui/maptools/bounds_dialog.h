// The map extent dialog: shows the map extent (left, top, right, bottom) and re-maps every
// layer linearly so that the map extent becomes the extent entered. A rectangle copied with
// the zoom box ("left|top|right|bottom") can be pasted into the four edits.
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
  // Leaving edit k (0 left, 1 top, 2 right, 3 bottom): "," becomes ".". A wrong value stays
  // for OK to name.
  void EditFinished(int k);
  // Pastes the clipboard's rectangle text; anything else leaves the edits and says that the
  // clipboard holds no extent.
  void PasteClicked();
  // Checks the four values: a wrong one is named in a message and the dialog stays open
  // (false). Else closes the dialog and re-maps the layers to the entered extent (true).
  bool OkClicked();

  // Left, top, right and bottom edge, in the order of the zoom box's clipboard text.
  QLineEdit *EXmin, *EYmin, *EXmax, *EYMax;
  QToolButton* SpeedButton1;
  QPushButton* BOk;

 private:
  QLineEdit* Edit(int k) const;
  // Current extent value shown in edit k: MapMinX, MapMaxY, MapMaxX, MapMinY.
  double CurrentValue(int k) const;
  // The value of edit k; the exact current value when the edit still shows it. Else empty,
  // with the reason in `error`.
  bool Value(int k, double& v, std::string& error) const;
  void Refuse(const std::string& text);
  std::string Text(const char* name) const;

  std::array<std::string, 4> filled_;  // the texts the dialog was opened with
};

}  // namespace tervio
