/*
 * Edits one line of the map window's digitizing list (TViewMap::Digitized) in place. OpenAt copies
 * the line's object and vertex numbers into the window, along with the formatted coordinates of
 * the line and its two neighbours. The radio buttons pick which of the three points the boxes
 * show. The nudge buttons move the box values by the step boxes and flash the spot on the map, but
 * they do not touch the list. Only OK, Add and Delete write the list, and each then goes through
 * Finish, which renumbers the list, reselects a line in the digitizing window and repaints the
 * map.
 */
#include "ui/digitize/edit_window.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/digitize/digitize.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/digitize/clip_window.h"
#include "ui/map/view_map.h"

namespace tervio {

namespace {

// Decimal commas become points, so "12,5" is read and shown as "12.5".
QString WithDots(QString text) {
  return text.replace(',', '.');
}

// A parse that succeeds is still rejected when its value is not finite, so no infinity or NaN ever
// reaches a box or the list.
bool Number(const QString& text, double& value) {
  return ParseDecimal(FromQ(text), value) && std::isfinite(value);
}

}  // namespace

TFEdit::TFEdit(App& app) : ToolWindow(app, "TFEdit") {
  setWindowTitle("Edit coordinate");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  auto* boxes = new QGridLayout;
  LX = new QLabel("X:", this);
  LX->setObjectName("LX");
  LY = new QLabel("Y:", this);
  LY->setObjectName("LY");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  // Starting steps: until the user types another value, one nudge moves the point 0.01 in each
  // direction it points.
  EX = new QLineEdit("0.01", this);
  EX->setObjectName("EX");
  EY = new QLineEdit("0.01", this);
  EY->setObjectName("EY");
  for (QLineEdit* e : {Edit1, Edit2}) e->setMinimumWidth(160);
  for (QLineEdit* e : {EX, EY}) e->setMaximumWidth(70);
  boxes->addWidget(LX, 0, 0);
  boxes->addWidget(Edit1, 0, 1);
  boxes->addWidget(EX, 0, 2);
  boxes->addWidget(LY, 1, 0);
  boxes->addWidget(Edit2, 1, 1);
  boxes->addWidget(EY, 1, 2);
  layout->addLayout(boxes);
  // Each box is checked and normalised only when the user leaves it, not on every keystroke.
  connect(Edit1, &QLineEdit::editingFinished, this, [this] { CoordinateLeft(Edit1); });
  connect(Edit2, &QLineEdit::editingFinished, this, [this] { CoordinateLeft(Edit2); });
  connect(EX, &QLineEdit::editingFinished, this, [this] { StepLeft(EX); });
  connect(EY, &QLineEdit::editingFinished, this, [this] { StepLeft(EY); });

  auto* middle = new QHBoxLayout;
  RG = new QGroupBox("[ XY ]", this);
  RG->setObjectName("RG");
  auto* points = new QVBoxLayout(RG);
  const char* names[] = {"Prior point", "Current", "Next point"};
  for (int32_t k = 0; k < 3; ++k) {
    Points[k] = new QRadioButton(names[k], RG);
    points->addWidget(Points[k]);
    connect(Points[k], &QRadioButton::clicked, this, [this, k] { PointChosen(k); });
  }
  // Current starts checked, matching index 1, which CoordinateLeft falls back to when no button is
  // checked.
  Points[1]->setChecked(true);
  middle->addWidget(RG);

  // The nudge buttons, laid out as the directions they move the point.
  auto* pad = new QGridLayout;
  struct NudgeButton {
    QToolButton** Button;
    const char* Name;
    const char* Arrow;
    int32_t Dx, Dy;
  };
  const NudgeButton nudges[] = {{&SBTL, "SBTL", "\u2196", -1, 1}, {&SBT, "SBT", "\u2191", 0, 1},
                                {&SBTR, "SBTR", "\u2197", 1, 1},  {&SBL, "SBL", "\u2190", -1, 0},
                                {&SBR, "SBR", "\u2192", 1, 0},    {&SBBL, "SBBL", "\u2199", -1, -1},
                                {&SBB, "SBB", "\u2193", 0, -1},   {&SBBR, "SBBR", "\u2198", 1, -1}};
  for (const NudgeButton& n : nudges) {
    auto* b = new QToolButton(this);
    b->setObjectName(n.Name);
    b->setText(QString::fromUtf8(n.Arrow));
    b->setFixedSize(28, 28);
    *n.Button = b;
    // The grid row is 1 - Dy and the column is Dx + 1. For example, SBTL (-1, 1) lands in row 0,
    // column 0, SBB (0, -1) lands in row 2, column 1, and the centre cell (1, 1) stays empty.
    pad->addWidget(b, 1 - n.Dy, n.Dx + 1);
    // These are copied so the lambda holds the values themselves, not a reference into the nudges
    // array that ends with the constructor.
    const int32_t dx = n.Dx, dy = n.Dy;
    connect(b, &QToolButton::clicked, this, [this, dx, dy] { Nudge(dx, dy); });
  }
  middle->addLayout(pad);
  layout->addLayout(middle);

  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Add point", this);
  Button2->setObjectName("Button2");
  Button3 = new QPushButton("Delete", this);
  Button3->setObjectName("Button3");
  for (QPushButton* b : {Button1, Button2, Button3}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(Button2, &QPushButton::clicked, this, [this] { AddClicked(); });
  connect(Button3, &QPushButton::clicked, this, [this] { DeleteClicked(); });
  move(700, 120);
}

bool TFEdit::event(QEvent* e) {
  if (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowUnblocked) {
    const bool onTop = e->type() == QEvent::WindowUnblocked;
    // The flags change only when they differ from the wanted state, because each change hides the
    // window and needs a show again.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
      const bool shown = isVisible();
      setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
      if (shown) show();  // new window flags hide a window
    }
  }
  return ToolWindow::event(e);
}

void TFEdit::ApplyCaptions() {
  ToolWindow::ApplyCaptions();
  const CaptionTable& captions = app_.Settings.Captions;
  // RG item caption k goes to button k, in the order prior, current, next.
  for (int32_t k = 0; k < 3; ++k)
    if (auto text = captions.Lookup(Name(), "RG", CaptionTarget::Item, app_.Language(), k))
      Points[k]->setText(ToQ(*text));
  // The title is set last, so it ends in the object and vertex numbers of the open line.
  ShowTitle();
}

void TFEdit::ShowTitle() {
  // Before any line is opened there are no numbers to append, so the title is left as it is.
  if (row_ < 0) return;
  const auto base =
      app_.Settings.Captions.Lookup(Name(), "", CaptionTarget::Title, app_.Language());
  // For example, object 3 and vertex 2 with no caption for the title give "Edit coordinate:3|2".
  setWindowTitle(ToQ((base ? *base : std::string("Edit coordinate")) + ":" +
                     std::to_string(object_) + "|" + std::to_string(vertex_)));
}

bool TFEdit::OpenAt(int32_t row) {
  const auto& points = app_.ViewMap->Digitized.List;
  // A row outside the list returns false and leaves the open line, its numbers and the boxes
  // unchanged.
  if (row < 0 || row >= static_cast<int32_t>(points.size())) return false;
  const DigitizedPoint& current = points[static_cast<size_t>(row)];
  row_ = row;
  object_ = current.Object;
  vertex_ = current.Vertex;
  // The neighbours; the first and the last point are their own prior and next point. The
  // boxes show the coordinates as the list writes them.
  const auto pointOf = [&](int32_t r, QString& x, QString& y) {
    const bool inside = r >= 0 && r < static_cast<int32_t>(points.size());
    // A neighbour outside the list falls back on the current point: for row 0 the prior point
    // shows the same X and Y as Current.
    const DigitizedPoint& p = inside ? points[static_cast<size_t>(r)] : current;
    x = ToQ(FormatNumber(p.X));
    y = ToQ(FormatNumber(p.Y));
  };
  pointOf(row - 1, x_[0], y_[0]);
  pointOf(row, x_[1], y_[1]);
  pointOf(row + 1, x_[2], y_[2]);
  Points[1]->setChecked(true);
  // The boxes always start on the current point, whatever point was chosen for the line opened
  // before.
  PointChosen(1);
  ApplyCaptions();
  ShowAndRaise();
  return true;
}

void TFEdit::PointChosen(int32_t which) {
  // Indexes outside 0..2 are ignored, so x_ and y_ are never read out of range.
  if (which < 0 || which > 2) return;
  Edit1->setText(x_[which]);
  Edit2->setText(y_[which]);
}

void TFEdit::CoordinateLeft(QLineEdit* box) {
  const QString text = WithDots(box->text().trimmed());
  double v = 0;
  // A valid number keeps the text as typed with commas replaced; it is not reformatted.
  if (Number(text, v)) {
    box->setText(text);
    return;
  }
  int32_t which = 1;
  for (int32_t k = 0; k < 3; ++k)
    if (Points[k]->isChecked()) which = k;
  // The restored value belongs to the point now chosen, which can be the prior or next point
  // rather than the line being edited.
  box->setText(box == Edit1 ? x_[which] : y_[which]);
}

void TFEdit::StepLeft(QLineEdit* box) {
  const QString text = WithDots(box->text().trimmed());
  double v = 0;
  // The fallback is 0.1, not the 0.01 the step boxes start with.
  box->setText(Number(text, v) ? text : QString("0.1"));
}

void TFEdit::Nudge(int32_t dx, int32_t dy) {
  // All four boxes are normalised first, so a typed "1,5" is accepted and a bad entry is replaced
  // before anything is parsed.
  for (QLineEdit* box : {Edit1, Edit2}) CoordinateLeft(box);
  for (QLineEdit* box : {EX, EY}) StepLeft(box);
  double x = 0, y = 0, sx = 0, sy = 0;
  if (!Number(Edit1->text(), x) || !Number(Edit2->text(), y) || !Number(EX->text(), sx) ||
      !Number(EY->text(), sy))
    return;  // a point without stored coordinates: nothing to move
  // For example, X 100.5 with step 0.01 and dx 1 gives 100.51, while dx 0 leaves X as it was.
  x += dx * sx;
  y += dy * sy;
  // The full precision, so that a nudge of a national grid coordinate is not rounded away.
  Edit1->setText(ToQ(FormatNumber(x)));
  Edit2->setText(ToQ(FormatNumber(y)));
  // Only the map marks the new spot; the list line changes when OK or Add is clicked.
  app_.ViewMap->FlashPoint(x, y);
}

bool TFEdit::EditedPoint(DigitizedPoint& point) {
  // A box left with text that is no number goes back to the point's own coordinate, so
  // both boxes read.
  for (QLineEdit* box : {Edit1, Edit2}) CoordinateLeft(box);
  // Object and vertex always come from the opened line, even when the boxes show a neighbour; X
  // and Y stay 0 unless parsed.
  point = {object_, vertex_, 0, 0};
  return Number(Edit1->text(), point.X) && Number(Edit2->text(), point.Y);
}

void TFEdit::OkClicked() {
  auto& points = app_.ViewMap->Digitized.List;
  DigitizedPoint point;
  // Nothing is written when the line no longer exists or a box fails to parse, and the window then
  // stays open.
  if (row_ < 0 || row_ >= static_cast<int32_t>(points.size()) || !EditedPoint(point)) return;
  points[static_cast<size_t>(row_)] = point;
  Finish();
}

void TFEdit::AddClicked() {
  auto& points = app_.ViewMap->Digitized.List;
  DigitizedPoint point;
  // row_ may equal the list size here, and then the point is appended at the end.
  if (row_ < 0 || row_ > static_cast<int32_t>(points.size()) || !EditedPoint(point)) return;
  // The window hides before the list changes, so Finish sees it as not visible and does not reload
  // the numbers for this row.
  hide();
  points.insert(points.begin() + row_, point);
  Finish();
}

void TFEdit::DeleteClicked() {
  auto& lines = app_.ViewMap->Digitized.List;
  if (row_ < 0 || row_ >= static_cast<int32_t>(lines.size())) return;
  // Hiding first has the same effect here: Finish will not read numbers from whatever line now
  // sits at row_.
  hide();
  lines.erase(lines.begin() + row_);
  Finish();
}

void TFEdit::Finish() {
  TViewMap& view = *app_.ViewMap;
  // Renumbering runs before any numbers are read back from the list or shown in the digitizing
  // window.
  view.Digi.Renumber();
  const auto count = static_cast<int32_t>(view.Digitized.List.size());
  // For example, deleting the last of 5 lines (row_ 4) leaves 4 lines and selects row 3, and an
  // emptied list gives -1, meaning no selection.
  const int32_t selected = std::min(row_, count - 1);
  // Still open after OK: the line keeps the numbers it has now, so a second OK does not
  // write the old object number back into the middle of another object.
  if (isVisible() && selected == row_) {
    const DigitizedPoint& p = view.Digitized.List[static_cast<size_t>(row_)];
    object_ = p.Object, vertex_ = p.Vertex;
    ShowTitle();
  }
  // The digitizing window refills its box from the changed list, and then the map repaints.
  if (auto* clip = app_.FindWindow<TFClip>()) clip->ListChanged(selected);
  app_.Map.FullMap(1);
}

}  // namespace tervio
