/*
 * Shows the map's image extent in four edits and writes an edited value straight into the map's
 * extent fields. Edit(k) and Value(k) share one order: left, top, right, bottom. Top is the larger
 * Y and bottom the smaller, so index k ties each edit to its field. EditFinished parses, checks
 * and stores the value, then moves the outline layer, shows all four values again and repaints the
 * whole map.
 */
#include "ui/maptools/image_dialog.h"

#include "core/base/numbers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <charconv>
#include <cmath>
#include <string>

#include "core/base/text.h"
#include "core/project/underlay.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/icons.h"

namespace tervio {

TFImage::TFImage(App& app) : ToolWindow(app, "TFImage") {
  setWindowTitle("Image coordinate");
  setWindowIcon(MapIcon(MapGlyph::Image));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* grid = new QGridLayout(this);
  const char* labels[] = {"Left", "Top", "Right", "Bottom"};
  const char* labelNames[] = {"LLeft", "LTop", "LRight", "LBottom"};
  const char* names[] = {"ELeft", "ETop", "ERight", "EBottom"};
  QLineEdit** edits[] = {&ELeft, &ETop, &ERight, &EBottom};
  for (int k = 0; k < 4; ++k) {
    auto* label = new QLabel(labels[k], this);
    label->setObjectName(labelNames[k]);
    *edits[k] = new QLineEdit(this);
    (*edits[k])->setObjectName(names[k]);
    (*edits[k])->setMinimumWidth(210);  // room for national grid coordinates
    label->setBuddy(*edits[k]);
    grid->addWidget(label, k, 0);
    grid->addWidget(*edits[k], k, 1);
    // k is captured by value, so each edit reports its own index.
    connect(*edits[k], &QLineEdit::editingFinished, this, [this, k] { EditFinished(k); });
  }
  BHide = new QPushButton("Hide", this);
  BHide->setObjectName("BHide");
  grid->addWidget(BHide, 4, 1, Qt::AlignRight);
  connect(BHide, &QPushButton::clicked, this, [this] { hide(); });
}

QLineEdit* TFImage::Edit(int k) const {
  QLineEdit* const edits[] = {ELeft, ETop, ERight, EBottom};
  return edits[k];
}

double& TFImage::Value(int k) const {
  LayerList& map = app_.Map;
  // A reference into the map is returned, so assigning through Value(k) changes the extent itself.
  double* const values[] = {&map.ImgMinX, &map.ImgMaxY, &map.ImgMaxX, &map.ImgMinY};
  return *values[k];
}

void TFImage::Fill() {
  for (int k = 0; k < 4; ++k) Edit(k)->setText(ToQ(ImageExtentText(Value(k))));
}

void TFImage::EditFinished(int k) {
  double v = 0;
  if (!ParseDecimal(FromQ(Edit(k)->text()), v)) {
    Edit(k)->setText(ToQ(ImageExtentText(Value(k))));  // the previous value comes back
    return;
  }
  // An extent with no width or height would flatten the outline layer for good: such a
  // value is refused like a wrong number.
  const double old = Value(k);
  Value(k) = v;
  LayerList& map = app_.Map;
  // For example, with left 0 and right 100, typing 100 for left fails 100 < 100, so the old 0 goes
  // back into both the map and the edit.
  if (!(map.ImgMinX < map.ImgMaxX && map.ImgMinY < map.ImgMaxY)) {
    Value(k) = old;
    Edit(k)->setText(ToQ(ImageExtentText(old)));
    return;
  }
  const bool changed = v != old;
  // The edit is rewritten in the extent text format even when the value did not change; only a
  // real change moves the outline and repaints.
  Edit(k)->setText(ToQ(ImageExtentText(v)));
  if (!changed) return;
  RescaleOutline(map);
  Fill();
  map.FullMap(1);
}

}  // namespace tervio
