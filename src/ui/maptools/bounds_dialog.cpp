/*
 * A dialog that sets the map's extent by its four edges and then moves every layer into that
 * extent. Open fills the edits with the current extent and remembers those texts. OK reads the
 * four values, refuses empty or upside-down boxes, then rescales each layer with a linear mapping
 * and rebuilds the map extent from the layers' new bounds. Paste takes the four numbers the zoom
 * box copied to the clipboard.
 */
#include "ui/maptools/bounds_dialog.h"

#include "core/base/numbers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <charconv>
#include <cmath>

#include "core/base/text.h"
#include "core/captions/captions.h"
#include "core/geometry/geo_object.h"
#include "core/io/ini_file.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/icons.h"
#include "ui/app/wait_cursor.h"

namespace tervio {

namespace {

std::string CommaToDot(std::string s) {
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// Why a text is not a usable coordinate: empty when it is one (then `v` holds it).
enum class NumberFault { None, NotANumber, OutOfRange };

NumberFault ParseCoordinate(const std::string& text, double& v) {
  if (ParseDecimal(text, v)) return NumberFault::None;
  // Text that names a non-finite value is reported as out of range; anything else that fails is
  // not a number.
  return IsNonFiniteNumber(text) ? NumberFault::OutOfRange : NumberFault::NotANumber;
}

// The zoom box's clipboard text "left|top|right|bottom" followed by a line break (a "|"
// after the last number is accepted too): the four numbers, or false.
bool ParseExtentText(std::string text, std::array<double, 4>& values) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Only one trailing bar is dropped, after the line breaks.
  if (!text.empty() && text.back() == '|') text.pop_back();
  size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    const size_t end = text.find('|', start);
    // The first three fields must end with a bar and the fourth must not. "1|2|3|4|\r\n" becomes
    // "1|2|3|4" and passes; "1|2|3|4|5" fails because the fourth field finds a bar.
    if ((k < 3) == (end == std::string::npos)) return false;
    const std::string field = text.substr(start, end == std::string::npos ? end : end - start);
    if (ParseCoordinate(field, values[k]) != NumberFault::None) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

TFBounds::TFBounds(App& app) : ToolDialog(app, "TFBounds") {
  setWindowTitle("Bounds");
  setWindowIcon(MapIcon(MapGlyph::Extent));
  auto* grid = new QGridLayout(this);
  const char* labels[] = {"Left:", "Top:", "Right:", "Bottom:"};
  const char* labelNames[] = {"LLeft", "LTop", "LRight", "LBottom"};
  // These object names identify the edits; Value finds the labels by their names.
  const char* names[] = {"EXmin", "EYmin", "EXmax", "EYMax"};
  QLineEdit** edits[] = {&EXmin, &EYmin, &EXmax, &EYMax};
  for (int k = 0; k < 4; ++k) {
    auto* label = new QLabel(labels[k], this);
    label->setObjectName(labelNames[k]);
    *edits[k] = new QLineEdit(this);
    (*edits[k])->setObjectName(names[k]);
    (*edits[k])->setMinimumWidth(180);
    label->setBuddy(*edits[k]);
    grid->addWidget(label, k, 0);
    grid->addWidget(*edits[k], k, 1);
    // Finishing an edit swaps its commas for dots at once.
    connect(*edits[k], &QLineEdit::editingFinished, this, [this, k] { EditFinished(k); });
  }
  auto* row = new QHBoxLayout;
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("Paste");
  SpeedButton1->setToolTip("Paste the rectangle copied with the zoom box");
  BOk = new QPushButton("OK", this);
  BOk->setObjectName("BOk");
  BOk->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BCancel");
  row->addWidget(SpeedButton1);
  row->addStretch(1);
  row->addWidget(BOk);
  row->addWidget(cancel);
  grid->addLayout(row, 4, 0, 1, 2);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { PasteClicked(); });
  connect(BOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

QLineEdit* TFBounds::Edit(int k) const {
  // Index 0 to 3 is left, top, right, bottom; any other index is outside the array.
  QLineEdit* edits[] = {EXmin, EYmin, EXmax, EYMax};
  return edits[k];
}

double TFBounds::CurrentValue(int k) const {
  const ViewTransform& v = app_.Map.View;
  // Y grows upward: the top edge is the largest Y and the bottom edge the smallest.
  const double values[] = {v.MapMinX, v.MapMaxY, v.MapMaxX, v.MapMinY};
  return values[k];
}

void TFBounds::Fill() {
  for (int k = 0; k < 4; ++k) {
    // The exact text is kept so Value can tell an untouched edit from an edited one.
    filled_[k] = CommaToDot(FormatNumber(CurrentValue(k)));
    Edit(k)->setText(ToQ(filled_[k]));
  }
}

void TFBounds::Open() {
  Fill();
  exec();
}

std::string TFBounds::Text(const char* name) const {
  return app_.Message("TFBounds", name);
}

void TFBounds::Refuse(const std::string& text) {
  app_.Dialog().Message(MessageKind::Warning, FromQ(windowTitle()), text);
}

bool TFBounds::Value(int k, double& v, std::string& error) const {
  const std::string text = FromQ(Edit(k)->text());
  if (text == filled_[k]) {
    // An untouched edit gives the exact current value rather than the value parsed back from its
    // rounded text.
    v = CurrentValue(k);
    return true;
  }
  const NumberFault fault = ParseCoordinate(text, v);
  if (fault == NumberFault::None) return true;
  const char* labels[] = {"LLeft", "LTop", "LRight", "LBottom"};
  const std::string label =
      app_.Settings.Captions.Lookup("TFBounds", labels[k], CaptionTarget::Caption, app_.Language())
          .value_or(FromQ(findChild<QLabel*>(labels[k])->text()));
  error = label + " \"" + text + "\" " +
          Text(fault == NumberFault::NotANumber ? "NotANumber" : "OutOfRange") + ".";
  return false;
}

void TFBounds::EditFinished(int k) {
  Edit(k)->setText(ToQ(CommaToDot(FromQ(Edit(k)->text()))));
}

void TFBounds::PasteClicked() {
  std::string text = app_.Clip().GetText();
  // The clipboard text is cut to 254 characters before it is parsed.
  if (text.size() > 254) text.resize(254);
  std::array<double, 4> values;
  if (!ParseExtentText(text, values)) {
    Refuse(Text("NoExtent"));
    return;
  }
  for (int k = 0; k < 4; ++k) Edit(k)->setText(ToQ(CommaToDot(FormatNumber(values[k]))));
}

bool TFBounds::OkClicked() {
  double newMinX, newMaxY, newMaxX, newMinY;
  std::string error;
  // Evaluation stops at the first bad edit, so the error names only that edge.
  if (!Value(0, newMinX, error) || !Value(1, newMaxY, error) || !Value(2, newMaxX, error) ||
      !Value(3, newMinY, error)) {
    Refuse(error);
    return false;
  }
  // Edges that show the same text are equal, though one may hold the exact current value.
  const auto same = [this](int a, int b, double va, double vb) {
    // Edges that show the same trimmed text count as equal even when one holds the exact current
    // value and the other a parsed one.
    return va == vb || Edit(a)->text().trimmed() == Edit(b)->text().trimmed();
  };
  if (same(0, 2, newMinX, newMaxX))
    error = Text("ZeroWidth");
  else if (same(1, 3, newMaxY, newMinY))
    error = Text("ZeroHeight");
  else if (newMinY > newMaxY)
    error = Text("BottomAboveTop");
  if (!error.empty()) {
    Refuse(error);
    return false;
  }
  // The dialog closes before the rescale; with no layers nothing more happens.
  accept();
  LayerList& map = app_.Map;
  if (map.LayerCount() == 0) return true;
  WaitCursor wait;
  const ViewTransform& v = map.View;
  const double ax = (v.MapMaxX - v.MapMinX) / (newMaxX - newMinX);
  const double bx = v.MapMinX - newMinX * ax;
  // The coefficients send the new edges to the current ones: with current X 0 to 100 and new X
  // 1000 to 1200, ax is 0.5 and bx is -500, so 1000 maps to 0 and 1200 to 100.
  const double ay = (v.MapMaxY - v.MapMinY) / (newMaxY - newMinY);
  const double by = v.MapMinY - newMinY * ay;
  // A zero-size or reversed-to-nothing extent cannot be mapped: nothing changes.
  if (std::isfinite(ax) && std::isfinite(bx) && std::isfinite(ay) && std::isfinite(by) && ax != 0 &&
      ay != 0) {
    const double coef[6] = {ax, bx, ay, by, 0, 0};
    // The extent is cleared so that the loop can build it again from each layer's new bounds.
    map.View.ResetMapExtent();
    for (int32_t i = 0; i < map.LayerCount(); ++i) {
      TShapeGeo& layer = map.Layer(i);
      layer.Rescale(newMinX, newMinY, newMaxX, newMaxY, coef);
      const Bounds b = layer.LayerBounds();
      // A layer with empty bounds keeps its stored file bounds, which still count toward the map
      // extent.
      if (!b.IsEmpty()) {
        layer.FileMinX = layer.RecMinX = b.MinX;
        layer.FileMinY = layer.RecMinY = b.MinY;
        layer.FileMaxX = layer.RecMaxX = b.MaxX;
        layer.FileMaxY = layer.RecMaxY = b.MaxY;
      }
      map.View.ExtendMapExtent(layer.FileMinX, layer.FileMinY, layer.FileMaxX, layer.FileMaxY);
    }
    map.FullMap(0);
  }
  return true;
}

}  // namespace tervio
