/*
 * Lays a table grid out as a paged printout in print units and draws it through a sink.
 * LayOutTablePrint measures the columns, splits those after the record number into bands that fit
 * the page width, then places a head, the rows and a page-number foot for each band, breaking
 * pages as lines run out. The layout talks only to TablePrintSink, so it runs without any device.
 * PrintTableGrid opens a painter on a printer or PDF writer, derives page length, line height and
 * text widths from the device, and passes the layout a PainterSink that turns print units into
 * device pixels.
 */
#include "qtgui/table_print.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

#include "core/base/text.h"
#include "core/text/encoding.h"

namespace tervio {

namespace {

// At 600 dots per inch one print unit is 600 * 0.04 = 24 device pixels.
constexpr double kDevicePixelsPerUnitPerDpi = 1.0 / kPrintUnitsPerInch;  // 0.04

// Where a column begins on its page, in print units, and its printed width.
struct ColumnSpan {
  int32_t Left = 0, Width = 0;
};

// A band of columns printed on one run of pages: the record number column, then columns
// First..Last of the grid.
struct Band {
  // First 1 above Last 0 is an empty band, holding only the record number column.
  size_t First = 1, Last = 0;
};

std::vector<int32_t> ColumnWidths(const GridContent& grid, const PrintFit& fit) {
  std::vector<int32_t> widths(grid.Titles.size(), 0);
  for (size_t c = 0; c < widths.size(); ++c) {
    // Without a measurer a width comes from the screen width, or 0 when the grid has none for that
    // column; with one it is the widest of the bold title and every plain trimmed cell of the
    // column.
    if (!fit.TextWidth) {
      widths[c] = c < grid.Widths.size() ? PrintColumnWidth(grid.Widths[c]) : 0;
      continue;
    }
    int32_t need = fit.TextWidth(std::string(Trim(grid.Titles[c])), true);
    for (const std::vector<std::string>& row : grid.Rows)
      if (c < row.size()) need = std::max(need, fit.TextWidth(std::string(Trim(row[c])), false));
    widths[c] = need;
  }
  return widths;
}

// Columns after the first go into bands as many as fit across the page after the first.
std::vector<Band> Bands(const std::vector<int32_t>& widths, int32_t gap, int32_t pageWidth) {
  std::vector<Band> bands;
  const size_t n = widths.size();
  // With at most the record number column there is a single empty band that prints just that
  // column.
  if (n <= 1) return {Band{1, 0}};
  // Every band repeats the record number column, so each band's x restarts after that column and
  // its gap.
  const int32_t start = widths[0] + gap;
  int32_t x = start;
  bands.push_back({1, 0});
  for (size_t c = 1; c < n; ++c) {
    Band& band = bands.back();
    // A column opens a new band only when the current band already holds a column and this one
    // would pass the page width, so a lone column wider than the page stays put and width 0 never
    // splits. E.g. widths 10, 50, 50, 50, gap 4, page 120: start 14; column 1 moves x to 68;
    // column 2 ends at 118 and stays (x 122); column 3 would end at 172, giving bands 1..2 and
    // 3..3.
    if (pageWidth > 0 && band.Last >= band.First && x + widths[c] > pageWidth) {
      bands.push_back({c, c});
      x = start + widths[c] + gap;
      continue;
    }
    band.Last = c;
    x += widths[c] + gap;
  }
  return bands;
}

void PlaceLine(const std::vector<std::string>& cells, const std::vector<size_t>& columns,
               const std::vector<ColumnSpan>& spans, const GridContent& grid, int32_t y, bool bold,
               TablePrintSink& sink) {
  for (size_t i = 0; i < columns.size(); ++i) {
    const size_t c = columns[i];
    // A row shorter than the titles leaves its missing cells blank.
    if (c >= cells.size()) continue;
    const bool right = c < grid.RightAligned.size() && grid.RightAligned[c] != 0;
    // A right-aligned cell is anchored at its column's right edge, where the sink makes the text
    // end.
    const int32_t x = right ? spans[i].Left + spans[i].Width : spans[i].Left;
    sink.Place(x, y, right, bold, std::string(Trim(cells[c])));
  }
}

std::string ColumnsNote(std::string note, size_t first, size_t last, size_t all) {
  // Only the first occurrence of each mark is replaced: "(columns %1-%2 of %3)" with 4, 7 and 12
  // gives "(columns 4-7 of 12)".
  const std::pair<const char*, size_t> marks[] = {{"%1", first}, {"%2", last}, {"%3", all}};
  for (const auto& [mark, value] : marks)
    if (const size_t at = note.find(mark); at != std::string::npos)
      note.replace(at, 2, std::to_string(value));
  return note;
}

}  // namespace

QFont DefaultPrintFont() {
  return QFont("Arial", 10);
}

int32_t LayOutTablePrint(const GridContent& grid, const std::string& title, int32_t lineHeight,
                         int32_t pageLength, TablePrintSink& sink, const PrintFit& fit) {
  const std::vector<int32_t> widths = ColumnWidths(grid, fit);
  // Widths taken from the screen are placed edge to edge; the gap applies only to measured widths.
  const int32_t gap = fit.TextWidth ? kPrintColumnGap : 0;
  const std::vector<Band> bands = Bands(widths, gap, fit.PageWidth);
  const size_t rows = grid.Rows.size();
  int32_t page = 1;
  int32_t y = 0;
  for (size_t b = 0; b < bands.size(); ++b) {
    // The band's columns: the record number, then its own.
    std::vector<size_t> columns;
    std::vector<ColumnSpan> spans;
    int32_t x = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
      // Column 0, the record number, is in every band; any other column only inside the band's
      // First..Last.
      if (c != 0 && (c < bands[b].First || c > bands[b].Last)) continue;
      columns.push_back(c);
      spans.push_back({x, widths[c]});
      x += widths[c] + gap;
    }
    const std::string head = bands.size() > 1 ? title + "   " +
                                                    ColumnsNote(fit.ColumnsNote, bands[b].First,
                                                                bands[b].Last, widths.size() - 1)
                                              : title;
    // placeHead resets y, so it opens every page; kPrintHeadX also serves as the head line's y.
    auto placeHead = [&] {
      y = kPrintHeadX;
      sink.Place(kPrintHeadX, y, false, true, head);
      y += lineHeight;
      PlaceLine(grid.Titles, columns, spans, grid, y, true, sink);
      y += lineHeight;
    };
    auto foot = [&] { sink.Place(kPrintFootX, pageLength, false, false, std::to_string(page)); };
    // Each band after the first starts on a fresh page, the previous band's foot already placed.
    if (b > 0) {
      sink.NewPage();
      ++page;
    }
    placeHead();
    for (size_t r = 0; r < rows; ++r) {
      // E.g. pageLength 250 and lineHeight 10: a row at y 240 still fits, a row at y 250 goes to
      // the next page, after the full page gets its number.
      if (pageLength - lineHeight < y) {
        foot();
        sink.NewPage();
        ++page;
        placeHead();
      }
      // Progress counts rows over all bands: the 10th row of the second of 2 bands of 50 rows
      // gives (50 + 10) * 100 / 100 = 60. With no rows this line is never reached.
      sink.Progress(static_cast<int32_t>((b * rows + r + 1) * 100 / (rows * bands.size())));
      PlaceLine(grid.Rows[r], columns, spans, grid, y, false, sink);
      y += lineHeight;
    }
    foot();
  }
  // Every page break increments page, so the last page's number is the page count.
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
    // Texts falling left of or above the printable area, and empty texts, are skipped rather than
    // clipped.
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
  // Refers to the job's callback, which lives through the whole PrintTableGrid call that owns this
  // sink.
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
  // The page length in print units is the device height over pixels per unit: 6600 pixels at 600
  // dpi give 275 units.
  const int32_t pageLength = static_cast<int32_t>(device.height() / scaleY);
  const QFontMetrics metrics(job.Font, &device);
  // Truncating the font height and adding one unit keeps every line at least as high as the font.
  const int32_t lineHeight = static_cast<int32_t>(metrics.height() / scaleY) + 1;
  // Columns are measured in the printout's font and fitted to the printable width.
  QFont boldFont = job.Font;
  boldFont.setBold(true);
  const QFontMetrics boldMetrics(boldFont, &device);
  const double scaleX = device.logicalDpiX() * kDevicePixelsPerUnitPerDpi;
  const QRect printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
  PrintFit fit;
  // Positions count from the paper's edge, so the usable width runs to the printable rectangle's
  // right edge, not just its width.
  fit.PageWidth = static_cast<int32_t>((printable.left() + printable.width()) / scaleX);
  fit.ColumnsNote = job.ColumnsNote;
  fit.TextWidth = [&](const std::string& text, bool bold) {
    const int advance = (bold ? boldMetrics : metrics).horizontalAdvance(Decoded(text));
    // Rounding up keeps every measured text within its column.
    return static_cast<int32_t>(std::ceil(advance / scaleX));
  };
  LayOutTablePrint(grid, job.Title, lineHeight, pageLength, sink, fit);
  if (!painter.end()) {
    if (error) *error = "cannot finish the printout";
    return false;
  }
  return true;
}

}  // namespace tervio
