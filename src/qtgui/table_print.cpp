#include "qtgui/table_print.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

#include "core/text/encoding.h"

namespace tervio {

namespace {

constexpr double kDevicePixelsPerUnitPerDpi = 1.0 / kPrintUnitsPerInch;  // 0.04

// Where each column begins, in print units, and its printed width.
struct ColumnSpan {
  int32_t Left = 0, Width = 0;
};

std::vector<ColumnSpan> ColumnSpans(const GridContent& grid, size_t columns) {
  std::vector<ColumnSpan> spans(columns);
  int32_t x = 0;
  for (size_t c = 0; c < columns; ++c) {
    const int32_t width = c < grid.Widths.size() ? PrintColumnWidth(grid.Widths[c]) : 0;
    spans[c] = {x, width};
    x += width;
  }
  return spans;
}

void PlaceLine(const std::vector<std::string>& cells, const std::vector<ColumnSpan>& spans,
               const GridContent& grid, int32_t y, bool bold, TablePrintSink& sink) {
  for (size_t c = 0; c < cells.size() && c < spans.size(); ++c) {
    const bool right = c < grid.RightAligned.size() && grid.RightAligned[c] != 0;
    const int32_t x = right ? spans[c].Left + spans[c].Width : spans[c].Left;
    sink.Place(x, y, right, bold, cells[c]);
  }
}

}  // namespace

QFont DefaultPrintFont() {
  return QFont("Arial", 10);
}

int32_t LayOutTablePrint(const GridContent& grid, const std::string& title, int32_t lineHeight,
                         int32_t pageLength, TablePrintSink& sink) {
  const std::vector<ColumnSpan> spans = ColumnSpans(grid, grid.Titles.size());
  int32_t page = 1;
  int32_t y = 0;
  auto head = [&] {
    y = kPrintHeadX;
    sink.Place(kPrintHeadX, y, false, true, title);
    y += lineHeight;
    PlaceLine(grid.Titles, spans, grid, y, true, sink);
    y += lineHeight;
  };
  auto foot = [&] { sink.Place(kPrintFootX, pageLength, false, false, std::to_string(page)); };

  head();
  const size_t rows = grid.Rows.size();
  for (size_t r = 0; r < rows; ++r) {
    if (pageLength - lineHeight < y) {
      foot();
      sink.NewPage();
      ++page;
      head();
    }
    sink.Progress(static_cast<int32_t>((r + 1) * 100 / rows));
    PlaceLine(grid.Rows[r], spans, grid, y, false, sink);
    y += lineHeight;
  }
  foot();
  return page;
}

namespace {

QString Decoded(const std::string& text) {
  const std::u32string points = DecodeCanvasText(text);
  return QString::fromUcs4(points.data(), static_cast<qsizetype>(points.size()));
}

// Draws the placed texts on the device: print units to device pixels, shifted by the
// unprintable margin, since the painter's origin is the printable area's corner.
class PainterSink : public TablePrintSink {
 public:
  PainterSink(QPainter& painter, QPagedPaintDevice& device, const QFont& font,
              const std::function<void(int32_t)>& progress)
      : painter_(painter), device_(device), normal_(font), bold_(font), progress_(progress) {
    bold_.setBold(true);
    scaleX_ = device.logicalDpiX() * kDevicePixelsPerUnitPerDpi;
    scaleY_ = device.logicalDpiY() * kDevicePixelsPerUnitPerDpi;
    const QPageLayout layout = device.pageLayout();
    const QPoint offset = layout.paintRectPixels(device.logicalDpiY()).topLeft();
    offsetX_ = offset.x();
    offsetY_ = offset.y();
  }
  double ScaleY() const { return scaleY_; }

  void Place(int32_t x, int32_t y, bool rightAligned, bool bold, const std::string& text) override {
    const int32_t px = static_cast<int32_t>(std::lround(x * scaleX_)) - offsetX_;
    const int32_t py = static_cast<int32_t>(std::lround(y * scaleY_)) - offsetY_;
    if (px < 0 || py < 0 || text.empty()) return;
    const QFont& font = bold ? bold_ : normal_;
    painter_.setFont(font);
    const QFontMetrics metrics(font, &device_);
    const QString shown = Decoded(text);
    // The point is the text's bottom corner: left or right.
    const int32_t left = rightAligned ? px - metrics.horizontalAdvance(shown) : px;
    painter_.drawText(QPoint(left, py - metrics.descent()), shown);
  }
  void NewPage() override { device_.newPage(); }
  void Progress(int32_t percent) override {
    if (progress_) progress_(percent);
  }

 private:
  QPainter& painter_;
  QPagedPaintDevice& device_;
  QFont normal_, bold_;
  const std::function<void(int32_t)>& progress_;
  double scaleX_ = 1, scaleY_ = 1;
  int32_t offsetX_ = 0, offsetY_ = 0;
};

}  // namespace

bool PrintTableGrid(QPagedPaintDevice& device, const GridContent& grid, const TablePrintJob& job,
                    std::string* error) {
  if (auto* pdf = dynamic_cast<QPdfWriter*>(&device))
    pdf->setTitle(QString::fromStdString(job.DocumentName));
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = "cannot print: the printer or file cannot be opened";
    return false;
  }
  painter.setPen(Qt::black);
  PainterSink sink(painter, device, job.Font, job.Progress);
  const double scaleY = sink.ScaleY();
  const int32_t pageLength = static_cast<int32_t>(device.height() / scaleY);
  const QFontMetrics metrics(job.Font, &device);
  const int32_t lineHeight = static_cast<int32_t>(metrics.height() / scaleY) + 1;
  LayOutTablePrint(grid, job.Title, lineHeight, pageLength, sink);
  if (!painter.end()) {
    if (error) *error = "cannot finish the printout";
    return false;
  }
  return true;
}

}  // namespace tervio
