/*
 * Shows the map's current extent in four edits and, on OK, re-maps every layer linearly so that
 * the map extent becomes the one entered. Fill formats the view's values in the order MapMinX,
 * MapMaxY, MapMaxX, MapMinY and keeps the texts in filled_, so an untouched edit yields the exact
 * unrounded value. Paste splits clipboard text on '|' into the edits. OkClicked reads the edits in
 * Fill's order, derives one scale and offset per axis, rescales each layer, and then rebuilds the
 * map extent from the layers' new bounds.
 */
#include "ui/map/bounds_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

#include "core/geometry/geo_object.h"
#include "core/io/ini_file.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/icons.h"
#include "ui/app/wait_cursor.h"

namespace tervio {

namespace {

// Turns a decimal comma into a dot, so "12,5" becomes "12.5", in both typed and formatted text.
std::string CommaToDot(std::string s) {
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

}  // namespace

TFBounds::TFBounds(App& app) : ToolDialog(app, "TFBounds") {
  setWindowTitle("Bounds");
  setWindowIcon(MapIcon(MapGlyph::Extent));
  auto* grid = new QGridLayout(this);
  const char* labels[] = {"X min:", "Y min:", "X max:", "Y max:"};
  const char* names[] = {"EXmin", "EYmin", "EXmax", "EYMax"};
  QLineEdit** edits[] = {&EXmin, &EYmin, &EXmax, &EYMax};
  for (int k = 0; k < 4; ++k) {
    auto* label = new QLabel(labels[k], this);
    *edits[k] = new QLineEdit(this);
    (*edits[k])->setObjectName(names[k]);
    (*edits[k])->setMinimumWidth(180);
    label->setBuddy(*edits[k]);
    grid->addWidget(label, k, 0);
    grid->addWidget(*edits[k], k, 1);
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
  QLineEdit* edits[] = {EXmin, EYmin, EXmax, EYMax};
  return edits[k];
}

double TFBounds::CurrentValue(int k) const {
  const ViewTransform& v = app_.Map.View;
  const double values[] = {v.MapMinX, v.MapMaxY, v.MapMaxX, v.MapMinY};
  return values[k];
}

void TFBounds::Fill() {
  for (int k = 0; k < 4; ++k) {
    // The formatted text may be rounded; keeping it lets Value recognise an edit the user left
    // alone.
    filled_[k] = CommaToDot(FormatNumber(CurrentValue(k)));
    Edit(k)->setText(ToQ(filled_[k]));
  }
}

void TFBounds::Open() {
  Fill();
  exec();
}

bool TFBounds::Value(int k, double& v) const {
  const std::string text = FromQ(Edit(k)->text());
  if (text == filled_[k]) {
    v = CurrentValue(k);
    return true;
  }
  // Text that parses to infinity or NaN is rejected just like text that is not a number.
  return ParseTextNumber(text, v) && std::isfinite(v);
}

void TFBounds::EditFinished(int k) {
  Edit(k)->setText(ToQ(CommaToDot(FromQ(Edit(k)->text()))));
  double v;
  // The edit is normalised first, so a value typed as "3,5" survives; only unparseable text is
  // overwritten.
  if (!Value(k, v)) Edit(k)->setText(ToQ(CommaToDot(FormatNumber(CurrentValue(k)))));
}

void TFBounds::PasteClicked() {
  std::string text = app_.Clip().GetText();
  // At most four fields are taken: "1|2|3|4" fills all edits, while "1|2" fills only the first two
  // and leaves the others as they were.
  if (text.size() > 254) text.resize(254);
  // The rectangle text ends with a line break, which is not part of the last field.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    const size_t end = text.find('|', start);
    Edit(k)->setText(ToQ(CommaToDot(
        text.substr(start, end == std::string::npos ? std::string::npos : end - start))));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void TFBounds::OkClicked() {
  // The dialog closes before any check, so an empty map or an invalid edit closes it with nothing
  // changed.
  accept();
  LayerList& map = app_.Map;
  if (map.LayerCount() == 0) return;
  double newMinX, newMaxY, newMaxX, newMinY;
  if (!Value(0, newMinX) || !Value(1, newMaxY) || !Value(2, newMaxX) || !Value(3, newMinY)) return;
  WaitCursor wait;
  const ViewTransform& v = map.View;
  // Each axis maps entered to current coordinates as current = a * entered + b: current X 0..100
  // and entered 1000..1200 give ax = 0.5 and bx = -500 (1000 maps to 0).
  const double ax = (v.MapMaxX - v.MapMinX) / (newMaxX - newMinX);
  const double bx = v.MapMinX - newMinX * ax;
  const double ay = (v.MapMaxY - v.MapMinY) / (newMaxY - newMinY);
  const double by = v.MapMinY - newMinY * ay;
  // A zero-size or reversed-to-nothing extent cannot be mapped: nothing changes.
  if (std::isfinite(ax) && std::isfinite(bx) && std::isfinite(ay) && std::isfinite(by) && ax != 0 &&
      ay != 0) {
    const double coef[6] = {ax, bx, ay, by, 0, 0};
    // The extent is cleared and then grown by each rescaled layer, so it ends as their union.
    map.View.ResetMapExtent();
    for (int32_t i = 0; i < map.LayerCount(); ++i) {
      TShapeGeo& layer = map.Layer(i);
      layer.Rescale(newMinX, newMinY, newMaxX, newMaxY, coef);
      const Bounds b = layer.LayerBounds();
      // A layer with empty bounds keeps its old file bounds, and these still extend the map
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
}

}  // namespace tervio
