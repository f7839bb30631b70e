#include "ui/style/legend_grid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "core/base/named_colors.h"
#include "core/base/text.h"
#include "core/platform/canvas.h"
#include "qtgui/qpainter_canvas.h"
#include "ui/style/style_sample.h"

namespace tervio {

namespace {

constexpr Color kWhite = 0xFFFFFF, kSilver = 0xC0C0C0, kGrey = 0x808080;
constexpr int32_t kNameHeight = 20;  // the row's own line
constexpr int32_t kClassStep = 14;   // each class line below it
constexpr int32_t kClassBoxW = 18, kClassBoxH = 10;
constexpr int32_t kClassSymbolSize = 8;

// Clear pens and brushes would hide a class sample: they are shown solid.
int32_t VisibleStyle(int32_t geoType, int32_t style) {
  if (geoType == kGeoPolyline && PenStyleOfIndex(style) == PenStyle::Null) return 0;
  if (geoType == kGeoPolygon && BrushStyleOfIndex(style) == BrushStyle::Null) return 0;
  return style;
}

// The sample of class k in the box at (left, top).
void DrawClassSample(Canvas& canvas, const LegendEntry& e, int32_t k, int32_t left, int32_t top) {
  const ClassColors cc = ReadClassColors(e, k);
  StyleSample s;
  s.GeoType = e.GeoType;
  s.Style = VisibleStyle(e.GeoType, e.StyleIndex);
  s.Size = kClassSymbolSize;
  s.Double = cc.Double;
  const bool line = e.GeoType == kGeoPolyline;
  if (!cc.Ramp) {
    // As the selection colours the objects: outline the begin colour, fill the end colour
    // ("-1" in the line: none). An outline of no colour would hide the sample.
    s.Line = cc.LineBegin != kNoColor ? cc.LineBegin : e.LineColor;
    s.Fill = cc.LineEnd;
    // A line that does not colour leaves the objects in the layer's own colours.
    if (!cc.Colouring) {
      s.Line = e.LineColor;
      s.Fill = e.FillColor;
    }
    DrawStyleSample(canvas, left, top, kClassBoxW, kClassBoxH, s, kWhite);
    return;
  }
  // A ramp: its begin colour in the left half, its end colour in the right half.
  const int32_t half = kClassBoxW / 2;
  for (int32_t side = 0; side < 2; ++side) {
    const Color c = side == 0 ? cc.Begin : cc.End;
    s.Fill = c;
    s.Line = line ? c : e.LineColor;
    DrawStyleSample(canvas, left + side * half, top, half, kClassBoxH, s, kWhite);
  }
}

void DrawRow(Canvas& canvas, const LegendEntry& e, int32_t top, int32_t width,
             const std::string& unknownCrs) {
  const int32_t bottom = top + e.RowHeight();
  // Column 0: the layer's style on white, the class samples below it.
  canvas.SetBrush({kWhite, BrushStyle::Solid});
  canvas.FillRect(0, top, LegendGrid::kSampleColumn, bottom);
  StyleSample s;
  s.GeoType = e.GeoType;
  s.Style = e.StyleIndex;
  s.Size = e.SampleSize;
  s.Double = e.Double;
  s.Line = e.LineColor;
  s.Fill = e.FillColor;
  DrawStyleSample(canvas, 0, top, LegendGrid::kSampleColumn, kNameHeight, s, kWhite);
  for (int32_t k = 1; k <= e.ClassCount(); ++k)
    DrawClassSample(canvas, e, k, 5, top + 5 + kClassStep * k);

  // Column 1: the name, black when shown and grey when hidden, then the class labels.
  const int32_t left = LegendGrid::kSampleColumn;
  canvas.SetBrush({kSilver, BrushStyle::Solid});
  canvas.FillRect(left, top, width, bottom);
  Font font;
  font.Bold = true;
  font.Colour = e.Shown ? 0 : kGrey;
  canvas.SetFont(font);
  canvas.TextOut(left + 3, top + 3, e.CrsUnknown ? e.Name + " (" + unknownCrs + ")" : e.Name);
  font.Colour = 0;
  canvas.SetFont(font);
  for (int32_t k = 1; k <= e.ClassCount(); ++k) {
    std::string label = e.ClassLabel(k);
    // A class without a label shows its condition.
    if (label.empty()) label = e.ClassCondition(k);
    canvas.TextOut(left + 3, top + 1 + 16 + kClassStep * (k - 1), label);
  }
}

}  // namespace

LegendGrid::LegendGrid(QWidget* parent) : QWidget(parent) {
  setObjectName("DG");
  setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
}

void LegendGrid::SetEntries(const std::vector<LegendEntry>* entries) {
  entries_ = entries;
  if (currentRow_ >= RowCount()) currentRow_ = RowCount() - 1;
  if (currentRow_ < 0 && RowCount() > 0) currentRow_ = 0;
  dragging_ = false;
  pressRow_ = dropRow_ = -1;
  UpdateHeight();
  update();
}

int32_t LegendGrid::RowCount() const {
  return entries_ ? static_cast<int32_t>(entries_->size()) : 0;
}

void LegendGrid::SetCurrentRow(int32_t row) {
  if (row >= 0 && row < RowCount()) currentRow_ = row;
  update();
}

int32_t LegendGrid::RowTop(int32_t row) const {
  int32_t top = 0;
  for (int32_t r = 0; r < row && r < RowCount(); ++r)
    top += (*entries_)[static_cast<size_t>(r)].RowHeight() + 1;  // one pixel of grid line
  return top;
}

int32_t LegendGrid::RowAt(int32_t y) const {
  if (y < 0) return -1;
  int32_t top = 0;
  for (int32_t r = 0; r < RowCount(); ++r) {
    top += (*entries_)[static_cast<size_t>(r)].RowHeight() + 1;
    if (y < top) return r;
  }
  return -1;
}

int32_t LegendGrid::DropRow(int32_t y) const {
  if (RowCount() == 0) return -1;
  if (y < 0) return 0;
  const int32_t row = RowAt(y);
  return row < 0 ? RowCount() - 1 : row;
}

QSize LegendGrid::sizeHint() const {
  return {320, RowTop(RowCount())};
}

void LegendGrid::UpdateHeight() {
  setMinimumHeight(RowTop(RowCount()));
  updateGeometry();
}

void LegendGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
  QPainterCanvas canvas(painter);
  for (int32_t r = 0; r < RowCount(); ++r) {
    const LegendEntry& e = (*entries_)[static_cast<size_t>(r)];
    const int32_t top = RowTop(r);
    DrawRow(canvas, e, top, width(), UnknownCrsText);
    // The grid lines below the row and between the columns.
    canvas.SetBrush({kGrey, BrushStyle::Solid});
    canvas.FillRect(0, top + e.RowHeight(), width(), top + e.RowHeight() + 1);
    canvas.FillRect(kSampleColumn - 1, top, kSampleColumn, top + e.RowHeight());
  }
  canvas.End();
  if (currentRow_ >= 0 && currentRow_ < RowCount()) {
    const int32_t top = RowTop(currentRow_);
    const int32_t h = (*entries_)[static_cast<size_t>(currentRow_)].RowHeight();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(kSampleColumn, top, width() - kSampleColumn - 1, h - 1);
  }
  if (dragging_ && dropRow_ >= 0) {
    // Where the dragged row will land: a bar over (upwards) or under (downwards) that row.
    const int32_t y = dropRow_ <= pressRow_ ? RowTop(dropRow_) : RowTop(dropRow_ + 1) - 1;
    painter.fillRect(0, std::max(0, y - 1), width(), 3, Qt::red);
  }
}

void LegendGrid::mousePressEvent(QMouseEvent* event) {
  const int32_t y = static_cast<int32_t>(event->position().y());
  const int32_t row = RowAt(y);
  if (row >= 0) SetCurrentRow(row);
  if (event->button() == Qt::LeftButton) {
    pressRow_ = row;
    pressY_ = y;
    dragging_ = false;
  } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    if (currentRow_ >= 0 && ContextClicked) ContextClicked(currentRow_);
  }
}

void LegendGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || pressRow_ < 0) return;
  const int32_t y = static_cast<int32_t>(event->position().y());
  if (!dragging_ && std::abs(y - pressY_) < QApplication::startDragDistance()) return;
  dragging_ = true;
  setCursor(Qt::SizeVerCursor);
  dropRow_ = DropRow(y);
  update();
}

void LegendGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool moved = dragging_ && dropRow_ >= 0 && dropRow_ != pressRow_;
  const int32_t from = pressRow_, to = dropRow_;
  dragging_ = false;
  pressRow_ = dropRow_ = -1;
  unsetCursor();
  update();
  if (moved) {
    currentRow_ = to;
    if (RowMoved) RowMoved(from, to);
  }
}

void LegendGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int32_t row = RowAt(static_cast<int32_t>(event->position().y()));
  // Column 0 does nothing on a double click.
  if (row >= 0 && event->position().x() >= kSampleColumn && NameDoubleClicked)
    NameDoubleClicked(row);
}

}  // namespace tervio
