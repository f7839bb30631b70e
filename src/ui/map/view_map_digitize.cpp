// The map window's side of digitizing: the SBDigi switch, the clicks that add points and
// close objects, the rubber line and the point flash. The point list and its window are
// in src/ui/digitize/.
#include <QPainter>
#include <QToolButton>

#include "core/platform/clock.h"
#include "ui/app/app.h"
#include "ui/map/view_map.h"
#include "ui/maptools/image_tool.h"

namespace tervio {

void TViewMap::DigitizeClicked() {
  Digi.Digitizing = map_.LayerCount() > 0 ? static_cast<uint8_t>(1 - Digi.Digitizing) : 0;
  ShowDigitizing();
  // Points are drawn in solid lines whatever style the canvas had.
  map_.FullMap(1);
}

void TViewMap::ShowDigitizing() {
  if (Digi.Digitizing) {
    SBDigi->setStyleSheet("QToolButton { color: blue; background: #b8c8ff; }");
  } else {
    ZoomArmed = 0;
    SBDigi->setStyleSheet("");
  }
  UpdateButtons();
  emit DigitizingSwitched(Digi.Digitizing != 0);
}

void TViewMap::DigitizeAt(MouseButton button, int32_t x, int32_t y) {
  const ViewTransform& v = map_.View;
  if (!v.HasScale()) return;
  if (button == MouseButton::Left) {
    const size_t line =
        Digi.AddPoint(RoundToClick(v.ToWorldX(x), v.Scale), RoundToClick(v.ToWorldY(y), v.Scale));
    emit DigitizedPointsChanged(static_cast<int32_t>(line));
    if (Digi.Kind() == kDigitizePoint) {
      // The point shows at once; the next paint draws it from the list.
      DrawCircle(x, y, 4, Mark::Red);
      DrawCircle(x, y, 5, Mark::Red);
    } else {
      map_.FullMap(1);  // the new segment in red, the rubber line gone
    }
    return;
  }
  Digi.CloseObject();
  emit DigitizedPointsChanged(static_cast<int32_t>(Digitized.List.size()) - 1);
  map_.FullMap(1);
}

void TViewMap::DigitizePress(MouseButton button, int32_t x, int32_t y) {
  // The first vertex of a line or polygon is placed on the press, so the rubber line can
  // run from it while the button is held.
  vertexOnPress_ = Digi.WaitsForFirstVertex() && button == MouseButton::Left;
  if (Digi.WaitsForFirstVertex()) DigitizeAt(button, x, y);
}

void TViewMap::DigitizeRelease(MouseButton button, int32_t x, int32_t y) {
  // A plain click on the first vertex: the press placed it, the release adds nothing.
  const bool samePixel =
      vertexOnPress_ && button == MouseButton::Left && x == AnchorX && y == AnchorY;
  vertexOnPress_ = false;
  if (!samePixel) DigitizeAt(button, x, y);
}

void TViewMap::InvertRubberLine(const std::array<int32_t, 4>& box) {
  QImage& picture = Surface->Picture();
  if (picture.isNull()) return;
  {
    QPainter p(&picture);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(box[0], box[1], box[2], box[3]);
  }
  Surface->repaint();
}

void TViewMap::DrawCircle(int32_t x, int32_t y, int32_t r, Mark mark) {
  QImage& picture = Surface->Picture();
  if (picture.isNull()) return;
  {
    QPainter p(&picture);
    if (mark == Mark::Inverted) {
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.setPen(QPen(Qt::white, 1));
      p.setBrush(Qt::white);
    } else {
      p.setPen(QPen(Qt::red, 1));
      p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(QPoint(x, y), r, r);
  }
  Surface->repaint();
}

void TViewMap::FlashPoint(double wx, double wy) {
  const ViewTransform& v = map_.View;
  if (!v.HasScale()) return;
  const int32_t x = v.ToScreenX(wx), y = v.ToScreenY(wy);
  DrawCircle(x, y, 4, Mark::Inverted);
  // A repaint during the wait has taken the circle off already.
  const int64_t generation = Painter.PictureGeneration();
  WaitMs(app_.Ticks(), 500);
  if (Painter.PictureGeneration() == generation) DrawCircle(x, y, 4, Mark::Inverted);
}

}  // namespace tervio
