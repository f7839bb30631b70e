// The coordinate editor "Edit coordinate": one line of the digitizing list opened by a double
// click, its X and Y in two boxes with the prior and next point for comparison, eight nudge
// buttons that move the point by the step values, and OK (change the line), Add (insert a
// line before it) and Delete. Bad numbers are replaced, never reported.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "ui/app/tool_window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tervio {

class App;
struct DigitizedPoint;

class TFEdit : public ToolWindow {
  Q_OBJECT
 public:
  explicit TFEdit(App& app);

  // Opens the editor on line `row` of the point list; false (and nothing shown) when the
  // line has no X or Y field.
  bool OpenAt(int32_t row);
  int32_t Row() const { return row_; }

  // Shows the stored X and Y of the point chosen in RG (0 prior, 1 current, 2 next).
  void PointChosen(int32_t which);
  // Leaving a coordinate box: "," becomes "."; a bad number is replaced by the stored value
  // of the chosen point.
  void CoordinateLeft(QLineEdit* box);
  // Leaving a step box: "," becomes "."; a bad number becomes "0.1".
  static void StepLeft(QLineEdit* box);
  // Moves the point by the steps: dx and dy are -1, 0 or 1.
  void Nudge(int32_t dx, int32_t dy);
  void OkClicked();
  void AddClicked();
  void DeleteClicked();

  void ApplyCaptions() override;

 protected:
  // Kept above the map while the user works in it, but never above a modal dialog: while one
  // blocks the program the editor is an ordinary window, so the dialog is not hidden.
  bool event(QEvent* e) override;

 public:
  QLineEdit *Edit1, *Edit2, *EX, *EY;
  QGroupBox* RG;
  QRadioButton* Points[3];
  QToolButton *SBT, *SBB, *SBL, *SBR, *SBTL, *SBTR, *SBBL, *SBBR;
  QPushButton *Button1, *Button2, *Button3;
  QLabel *LX, *LY;

 private:
  // The point the boxes make, with the object and vertex numbers of the point being edited;
  // false when a box does not hold a number.
  bool EditedPoint(DigitizedPoint& point);
  // Renumbers the list and selects line row_ again (the last one when it is past the end).
  void Finish();
  void ShowTitle();

  int32_t row_ = -1;
  int32_t object_ = 0, vertex_ = 0;  // the numbers of the point being edited
  QString x_[3], y_[3];              // prior, current, next point
};

}  // namespace tervio
