/*
 * Draws each tool-button glyph into a transparent, antialiased 24-pixel pixmap and wraps it as an
 * icon. Magnifier, Disk and Sheet paint shared parts. The save variants reuse their base picture
 * and then add the disk in the lower-right corner, which overlaps what was drawn before.
 */
#include "ui/app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tervio {

namespace {

// All coordinates below assume a square of this size, 0..24 on each axis.
constexpr int kSize = 24;

// Plus and minus both draw the horizontal bar; only plus adds the vertical bar, and with neither
// the lens stays empty.
void Magnifier(QPainter& p, bool plus, bool minus) {
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(QColor(225, 240, 255));
  // The lens spans 3..15 with its centre at (9,9), which both bars, running from 6 to 12, cross.
  p.drawEllipse(QRectF(3, 3, 12, 12));
  p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
  // The handle starts at (14,14), on the lens rim, and runs diagonally toward the bottom-right
  // corner.
  p.drawLine(QPointF(14, 14), QPointF(20.5, 20.5));
  p.setPen(QPen(QColor(0, 90, 170), 2));
  if (plus || minus) p.drawLine(QPointF(6, 9), QPointF(12, 9));
  if (plus) p.drawLine(QPointF(9, 6), QPointF(9, 12));
}

// The disk covers 11.5..22.5 on both axes, over the lower right of a sheet or monitor drawn
// earlier.
void Disk(QPainter& p) {
  p.setPen(QPen(QColor(30, 30, 90), 1));
  p.setBrush(QColor(70, 90, 170));
  p.drawRect(QRectF(11.5, 11.5, 11, 11));
  p.setBrush(Qt::white);
  // The white strip 7 wide and 4 high sits along the disk's top edge.
  p.drawRect(QRectF(13.5, 11.5, 7, 4));
}

// The page outline has a cut corner: the top edge stops at x 13.5 and a diagonal joins (17.5,
// 6.5). The half-pixel coordinates put 1-pixel lines on pixel centres.
void Sheet(QPainter& p, const QColor& c) {
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(c);
  QPolygonF sheet;
  sheet << QPointF(3.5, 2.5) << QPointF(13.5, 2.5) << QPointF(17.5, 6.5) << QPointF(17.5, 19.5)
        << QPointF(3.5, 19.5);
  p.drawPolygon(sheet);
}

}  // namespace

QIcon MapIcon(MapGlyph glyph) {
  QPixmap pm(kSize, kSize);
  // The transparent fill leaves only the painted shapes visible in the icon.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (glyph) {
    case MapGlyph::Globe:
      p.setPen(QPen(QColor(20, 70, 140), 1.5));
      p.setBrush(QColor(150, 200, 240));
      p.drawEllipse(QRectF(2, 2, 20, 20));
      p.setBrush(QColor(90, 170, 90));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(6, 6, 7, 5));
      p.drawEllipse(QRectF(11, 12, 7, 6));
      break;
    case MapGlyph::ZoomIn:
      Magnifier(p, true, false);
      break;
    case MapGlyph::ZoomOut:
      Magnifier(p, false, true);
      break;
    case MapGlyph::FullMap:
      p.setPen(QPen(QColor(40, 40, 40), 1.5));
      p.setBrush(QColor(200, 230, 190));
      p.drawRect(QRectF(4, 6, 16, 12));
      p.setPen(QPen(QColor(0, 90, 170), 2));
      // Each corner point draws two short strokes pointing inward. For (2,4), dx is 4 and dy is 3,
      // giving lines to (6,4) and (2,7); for (22,20) they go to (18,20) and (22,17).
      for (QPointF c : {QPointF(2, 4), QPointF(22, 4), QPointF(2, 20), QPointF(22, 20)}) {
        const double dx = c.x() < 12 ? 4 : -4, dy = c.y() < 12 ? 3 : -3;
        p.drawLine(c, c + QPointF(dx, 0));
        p.drawLine(c, c + QPointF(0, dy));
      }
      break;
    case MapGlyph::Layers:
      p.setPen(QPen(QColor(50, 50, 50), 1));
      // Three diamonds are drawn from the bottom (k 2, centred at y 16) up to the top (k 0, y 6),
      // so each upper one overlaps the one below. The hue is 30 + k*80: 190, 110 and 30.
      for (int k = 2; k >= 0; --k) {
        QPolygonF d;
        const double y = 6 + k * 5;
        d << QPointF(12, y - 4) << QPointF(21, y) << QPointF(12, y + 4) << QPointF(3, y);
        p.setBrush(QColor::fromHsv(30 + k * 80, 120, 230));
        p.drawPolygon(d);
      }
      break;
    case MapGlyph::Select:
      p.setPen(QPen(QColor(50, 50, 50), 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(3.5, 3.5, 14, 14));
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      {
        QPolygonF arrow;
        // The arrow's tip is at (12,10), inside the dashed frame, and its tail reaches beyond the
        // frame's lower edge.
        arrow << QPointF(12, 10) << QPointF(12, 22) << QPointF(15, 19) << QPointF(18, 23)
              << QPointF(20, 22) << QPointF(17, 18) << QPointF(21, 17);
        p.drawPolygon(arrow);
      }
      break;
    case MapGlyph::Applet:
    // Both cases share the drawing; only the save variant adds the disk at the end.
    case MapGlyph::AppletSave:
      Sheet(p, QColor(255, 250, 220));
      p.setPen(QPen(QColor(180, 90, 0), 1.5));
      p.drawText(QRectF(3, 5, 15, 14), Qt::AlignCenter, "</>");
      if (glyph == MapGlyph::AppletSave) Disk(p);
      break;
    case MapGlyph::Project:
    case MapGlyph::ProjectSave:
      Sheet(p, QColor(235, 245, 255));
      p.setPen(QPen(QColor(0, 110, 0), 1.5));
      p.drawPolyline(QPolygonF({QPointF(5, 16), QPointF(9, 10), QPointF(12, 13), QPointF(16, 7)}));
      if (glyph == MapGlyph::ProjectSave) Disk(p);
      break;
    case MapGlyph::Monitor:
    case MapGlyph::MonitorSave:
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(40, 60, 80));
      p.drawRect(QRectF(2.5, 3.5, 17, 12));
      p.setPen(QPen(QColor(90, 230, 90), 1.5));
      p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(8, 10), QPointF(10, 6), QPointF(12, 13),
                                QPointF(14, 9), QPointF(18, 9)}));
      if (glyph == MapGlyph::MonitorSave) Disk(p);
      break;
    case MapGlyph::Image:
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(170, 210, 250));
      p.drawRect(QRectF(2.5, 4.5, 19, 15));
      p.setBrush(QColor(80, 150, 60));
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF(
          {QPointF(3, 19), QPointF(10, 10), QPointF(15, 15), QPointF(18, 12), QPointF(21, 19)}));
      break;
    case MapGlyph::Digitize:
      p.setPen(QPen(QColor(200, 0, 0), 1.5));
      p.drawPolyline(QPolygonF({QPointF(3, 19), QPointF(9, 8), QPointF(15, 15), QPointF(21, 4)}));
      p.setBrush(Qt::white);
      // Each circle is drawn after the line with a white brush, so it covers the line at a vertex.
      for (QPointF c : {QPointF(3, 19), QPointF(9, 8), QPointF(15, 15), QPointF(21, 4)})
        p.drawEllipse(c, 2, 2);
      break;
    case MapGlyph::Extent:
      p.setPen(QPen(QColor(40, 40, 40), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(5, 5, 14, 14));
      p.setPen(QPen(QColor(0, 90, 170), 1.5));
      // Short strokes extend the rectangle's top-left and bottom-right corners outward to the
      // icon's edge.
      p.drawLine(QPointF(1, 5), QPointF(5, 5));
      p.drawLine(QPointF(19, 19), QPointF(23, 19));
      p.drawLine(QPointF(5, 1), QPointF(5, 5));
      p.drawLine(QPointF(19, 19), QPointF(19, 23));
      p.drawText(QRectF(5, 5, 14, 14), Qt::AlignCenter, "xy");
      break;
  }
  // Painting ends before the pixmap is handed to QIcon.
  p.end();
  return QIcon(pm);
}

}  // namespace tervio
