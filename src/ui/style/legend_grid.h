// The legend's grid: one row per layer, a style sample in the narrow first column and the
// layer's name with its classes in the second. Rows are dragged with the left mouse button to
// a new place; a double click on a name, a right or middle click are handed to the owner.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/style/legend.h"

namespace tervio {

class LegendGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSampleColumn = 30;  // width of column 0

  explicit LegendGrid(QWidget* parent);

  // Shows these rows (the owner keeps them alive while they are shown).
  void SetEntries(const std::vector<LegendEntry>* entries);
  // Written after the name of a layer without a coordinate system in a map that has one.
  std::string UnknownCrsText = "unknown CRS";
  int32_t RowCount() const;
  int32_t CurrentRow() const { return currentRow_; }
  void SetCurrentRow(int32_t row);
  // Top pixel of a row, and the row under a pixel height (-1 below the last row).
  int32_t RowTop(int32_t row) const;
  int32_t RowAt(int32_t y) const;

  // What the owner does with the mouse.
  std::function<void(int32_t row)> NameDoubleClicked;
  std::function<void(int32_t from, int32_t to)> RowMoved;
  std::function<void(int32_t row)> ContextClicked;  // right or middle button

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Where a row dropped at pixel height y lands.
  int32_t DropRow(int32_t y) const;
  void UpdateHeight();

  const std::vector<LegendEntry>* entries_ = nullptr;
  int32_t currentRow_ = -1;
  int32_t pressRow_ = -1;
  int32_t pressY_ = 0;
  bool dragging_ = false;
  int32_t dropRow_ = -1;
};

}  // namespace tervio
