// Printing a table grid as a paged list: on every page a bold title line and a bold line of
// column titles, then one line per row (numeric columns right-aligned at their column's right
// edge), and the page number at the foot. Positions are in print units of 1/25 inch measured
// from the paper's top-left corner. A column is as wide as its title and values need, with a
// gap before the next; columns that do not fit across the page are printed on the following
// pages, the record number repeated, and each page's head says which columns it holds. Used
// by the printing window (printer or PDF) and by tervio-tool print-table (PDF).
#pragma once

#include <QFont>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/table/hde_file.h"

class QPagedPaintDevice;

namespace tervio {

constexpr double kPrintUnitsPerInch = 25.0;
constexpr int32_t kPrintHeadX = 20;   // the title's left edge and the head's first line
constexpr int32_t kPrintFootX = 100;  // the page number's left edge

constexpr int32_t kPrintColumnGap = 4;  // print units between two columns

// A column's printed width in print units when no text can be measured: a third of its
// width on screen.
inline int32_t PrintColumnWidth(int32_t screenWidth) {
  return screenWidth / 3;
}

// How the columns are fitted to the paper.
struct PrintFit {
  int32_t PageWidth = 0;  // print units; 0: every column on one page however wide
  // A text's width in print units in the printout's font (bold for the heads); without it a
  // column is a third of its screen width, with no gap.
  std::function<int32_t(const std::string& text, bool bold)> TextWidth;
  // Added to the title when the columns need more than one band of pages: %1 and %2 the first
  // and last column of the band, %3 all columns (the record number not counted).
  std::string ColumnsNote = "(columns %1-%2 of %3)";
};

// Receives the texts of a printout, page by page.
class TablePrintSink {
 public:
  virtual ~TablePrintSink() = default;
  // A text at (x, y) in print units; y is the text's bottom; right-aligned texts end at x.
  virtual void Place(int32_t x, int32_t y, bool rightAligned, bool bold,
                     const std::string& text) = 0;
  // The current page is complete and a new one begins.
  virtual void NewPage() = 0;
  // Percent of the rows placed.
  virtual void Progress(int32_t percent) { (void)percent; }
};

// Lays the grid out for pages `pageLength` units long with lines `lineHeight` units high:
// the head at y = 20, then rows while they fit (a row goes to a new page when
// pageLength - lineHeight < y), every page ending with its number at (100, pageLength).
// Columns beyond the page width form further bands, each printed like the first. Texts are
// placed without the blanks that pad them to their field length. Returns the number of pages.
int32_t LayOutTablePrint(const GridContent& grid, const std::string& title, int32_t lineHeight,
                         int32_t pageLength, TablePrintSink& sink, const PrintFit& fit = {});

// The printout's font until the user chooses another.
QFont DefaultPrintFont();

struct TablePrintJob {
  std::string Title;                          // the printout's title line
  QFont Font;                                 // the font of the whole printout (the head in bold)
  std::string DocumentName = "Print Tervio";  // the print job's name
  std::function<void(int32_t)> Progress;      // 0..100 while the rows are printed
  std::string ColumnsNote = PrintFit().ColumnsNote;  // in the caption language
};

// Prints the grid on a printer or PDF writer, each page laid out on the device's page size
// and resolution. The spooler's or writer's own errors are left to it; false (with a reason)
// when the device cannot be painted on.
bool PrintTableGrid(QPagedPaintDevice& device, const GridContent& grid, const TablePrintJob& job,
                    std::string* error = nullptr);

}  // namespace tervio
