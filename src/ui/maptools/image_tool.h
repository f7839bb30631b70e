// The image tool of the map window: loading a JPEG picture under the map, and the frame the
// user drags and resizes over the map to place it. The frame (BI, with its grab handles SH)
// starts on the picture's screen rectangle; a double click on it makes the frame's rectangle
// the image extent, moving the outline layer with it, and shows the image coordinate window.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "core/project/underlay.h"
#include "ui/maptools/picture_host.h"

class QToolButton;

namespace tervio {

class App;

// A rectangle on the map that the user moves (drag inside) and resizes (drag a grab handle
// on a corner or an edge); a double click reports it.
class ImageFrame : public QWidget {
  Q_OBJECT
 public:
  explicit ImageFrame(QWidget* parent);
  std::function<void()> DoubleClicked;
  static constexpr int kHandle = 7;   // grab handle size in pixels
  static constexpr int kMinSize = 8;  // the frame never gets smaller than this

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Which edges a press at p grabs: bits 1 left, 2 top, 4 right, 8 bottom; 0 moves.
  int EdgesAt(const QPoint& p) const;
  void UpdateCursor(int edges);
  int edges_ = 0;
  bool dragging_ = false;
  QPoint pressGlobal_;
  QRect pressGeometry_;
};

class ImageTool {
 public:
  ImageTool(App& app, PictureHost& view, QToolButton* button);

  // SBImage: with a picture loaded the tool is toggled; without, a picture is chosen and
  // placed under the map.
  void ButtonClicked();
  bool Active() const { return active_; }
  void SwitchOn();
  void SwitchOff();
  // The frame's rectangle becomes the image extent; the tool goes off, the map is repainted
  // and the image coordinate window shows the new extent.
  void ApplyFrame();
  // Places the picture under the map; false (after a message) when it cannot be decoded or
  // its outline layer cannot be made.
  bool LoadImageFile(const std::string& path);
  // The same without messages (the event monitor reports in its list): the result says
  // what went wrong.
  ImageLoadResult PlaceImage(const std::string& path);
  // A project placed the picture (its file, extent and outline layer): decodes it only,
  // leaving extent and view as the project set them. False (after a message, with the
  // picture switched off) when it cannot be decoded.
  bool DecodePlacedPicture();

  RasterUnderlay Underlay;
  ImageFrame* BI = nullptr;

 private:
  App& app_;
  PictureHost& view_;
  QToolButton* button_;
  bool active_ = false;
};

}  // namespace tervio
