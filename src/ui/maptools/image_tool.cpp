/*
 * Implements the picture frame widget and the tool that loads a JPEG under the map and places it.
 * ImageFrame records the pointer position and its own geometry at the press. Each mouse move
 * recomputes the rectangle from those, either moving it or shifting the grabbed edges. A double
 * click calls DoubleClicked, which the tool points at ApplyFrame. While active, ImageTool shows
 * the frame over the picture's pixel rectangle, turns that rectangle into the image extent, and
 * loads or decodes the picture. It refills the image coordinate window whenever that window
 * exists.
 */
#include "ui/maptools/image_tool.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/maptools/image_dialog.h"

namespace tervio {

// --- The frame ---

ImageFrame::ImageFrame(QWidget* parent) : QWidget(parent) {
  setObjectName("BI");
  setMouseTracking(true);
  // No background is painted, so only the outline and handles drawn in paintEvent cover the map.
  setAttribute(Qt::WA_NoSystemBackground);
  // The frame starts hidden and disabled; SwitchOn shows and enables it.
  hide();
  setEnabled(false);
}

void ImageFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The rectangle is shrunk by one pixel so its right and bottom lines fall inside the widget. A
  // dashed black line is drawn over a solid white one, so the outline shows on both light and dark
  // maps.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.setPen(QPen(Qt::white, 1));
  p.drawRect(r);
  p.setPen(QPen(Qt::black, 1, Qt::DashLine));
  p.drawRect(r);
  // Grab handles on the corners and the middles of the edges.
  const int h = kHandle;
  // Three positions per axis give nine squares; the centre one is skipped, leaving eight handles.
  // For example, a width of 100 puts the handles at x 0, 46 and 93.
  const int xs[] = {0, (width() - h) / 2, width() - h};
  const int ys[] = {0, (height() - h) / 2, height() - h};
  p.setPen(Qt::black);
  for (int x : xs)
    for (int y : ys)
      if (x != xs[1] || y != ys[1]) p.fillRect(QRect(x, y, h, h), Qt::black);
}

int ImageFrame::EdgesAt(const QPoint& p) const {
  int edges = 0;
  // A point near both sides at once, as in a frame narrower than two handles, sets both bits; a
  // point in no band gives 0, which means move.
  if (p.x() < kHandle) edges |= 1;
  if (p.y() < kHandle) edges |= 2;
  if (p.x() >= width() - kHandle) edges |= 4;
  if (p.y() >= height() - kHandle) edges |= 8;
  return edges;
}

void ImageFrame::UpdateCursor(int edges) {
  // Bits 1 or 4 alone, and 2 or 8 alone, size one axis. Values 3 and 12 are the top-left and
  // bottom-right corners, and 6 and 9 are the other two; 0 and any other mix show the move cursor.
  switch (edges) {
    case 1:
    case 4:
      setCursor(Qt::SizeHorCursor);
      break;
    case 2:
    case 8:
      setCursor(Qt::SizeVerCursor);
      break;
    case 3:
    case 12:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case 6:
    case 9:
      setCursor(Qt::SizeBDiagCursor);
      break;
    default:
      setCursor(Qt::SizeAllCursor);
  }
}

void ImageFrame::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // The edges, press point and geometry are fixed at the press, so every move is measured from the
  // press and not from the previous move.
  edges_ = EdgesAt(e->position().toPoint());
  dragging_ = true;
  pressGlobal_ = e->globalPosition().toPoint();
  pressGeometry_ = geometry();
}

void ImageFrame::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) {
    UpdateCursor(EdgesAt(e->position().toPoint()));
    return;
  }
  // Global coordinates are used because the widget itself moves under the pointer while it is
  // dragged.
  const QPoint d = e->globalPosition().toPoint() - pressGlobal_;
  QRect g = pressGeometry_;
  if (edges_ == 0) {
    g.translate(d);
  } else {
    // Each grabbed edge stays at least kMinSize from the opposite one; for example, with the right
    // edge at 100, a left edge dragged to 95 stops at 92.
    if (edges_ & 1) g.setLeft(std::min(g.left() + d.x(), g.right() - kMinSize));
    if (edges_ & 2) g.setTop(std::min(g.top() + d.y(), g.bottom() - kMinSize));
    if (edges_ & 4) g.setRight(std::max(g.right() + d.x(), g.left() + kMinSize));
    if (edges_ & 8) g.setBottom(std::max(g.bottom() + d.y(), g.top() + kMinSize));
  }
  setGeometry(g);
}

void ImageFrame::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
}

void ImageFrame::mouseDoubleClickEvent(QMouseEvent* e) {
  // Nothing happens when DoubleClicked is empty.
  if (e->button() == Qt::LeftButton && DoubleClicked) DoubleClicked();
}

// --- The tool ---

ImageTool::ImageTool(App& app, PictureHost& view, QToolButton* button)
    : app_(app), view_(view), button_(button) {
  // The frame is a child of the host's picture surface, so its geometry is in that surface's
  // pixels.
  BI = new ImageFrame(view.PictureSurface());
  BI->DoubleClicked = [this] { ApplyFrame(); };
}

void ImageTool::ButtonClicked() {
  LayerList& map = app_.Map;
  // With a picture loaded, the button only toggles the frame; without one, it asks for a JPEG
  // file, starting in the settings' vector directory.
  if (map.ImageLoaded) {
    if (active_)
      SwitchOff();
    else
      SwitchOn();
    return;
  }
  FileDialogRequest r;
  r.Title = app_.Message("TViewMap", "ImageOpenTitle");
  r.Directory = app_.Settings.VectorDir;
  r.DefaultExtension = "JPG";
  r.Filter = app_.Message("TViewMap", "JpegFilter") + "|*.jpg";
  const auto file = app_.Dialog().OpenFile(r);
  if (!file) return;
  LoadImageFile(*file);
  // This is reached whenever a file was chosen, whether or not it loaded.
  view_.PictureChosen();
}

void ImageTool::SwitchOn() {
  // Without a loaded picture there is nothing to place, and a second call changes nothing.
  if (active_ || !app_.Map.ImageLoaded) return;
  active_ = true;
  button_->setStyleSheet("QToolButton { color: blue; background: #b8c8ff; }");
  view_.PictureToolSwitched();  // digitizing waits while the tool is on
  const PixelRect r = Underlay.ImgRect;
  // Each side is at least kMinSize, so even a zero-sized picture rectangle gives a frame that can
  // be grabbed.
  BI->setGeometry(r.Left, r.Top, std::max(r.Right - r.Left, ImageFrame::kMinSize),
                  std::max(r.Bottom - r.Top, ImageFrame::kMinSize));
  BI->setEnabled(true);
  BI->show();
  // The frame is raised so it lies above the surface's other children and receives the mouse.
  BI->raise();
}

void ImageTool::SwitchOff() {
  if (!active_) return;
  active_ = false;
  BI->hide();
  BI->setEnabled(false);
  button_->setStyleSheet("");
  view_.PictureToolSwitched();
}

void ImageTool::ApplyFrame() {
  LayerList& map = app_.Map;
  const QRect g = BI->geometry();
  // The frame's pixel rectangle becomes the image extent, and the outline layer is then rescaled
  // to follow it.
  ImageExtentFromFrame(map, g.left(), g.top(), g.width(), g.height());
  RescaleOutline(map);
  SwitchOff();
  map.FullMap(1);
  // The image coordinate window is updated only if it has been created.
  if (auto* dialog = app_.FindWindow<TFImage>()) {
    dialog->Fill();
    dialog->ShowAndRaise();
  }
}

ImageLoadResult ImageTool::PlaceImage(const std::string& path) {
  LayerList& map = app_.Map;
  // A frame left on would still show the previous picture's rectangle.
  if (active_) SwitchOff();
  // The map is fitted to the surface: lay the window out first if it has not been yet.
  view_.ShowMapWindow();
  // LoadImage is given the map size of the window as it is laid out now.
  map.SetWindowSize(view_.MapWidth(), view_.MapHeight());
  ImageLoadResult result;
  {
    // The wait cursor is scoped to the load, so it is gone before the dialog fill or the repaint.
    WaitCursor wait;
    result = LoadImage(map, Underlay, path);
  }
  if (result.Status == ImageLoadStatus::Ok) {
    if (auto* dialog = app_.FindWindow<TFImage>()) dialog->Fill();
  } else {
    view_.RepaintMap();
  }
  return result;
}

bool ImageTool::LoadImageFile(const std::string& path) {
  const ImageLoadResult result = PlaceImage(path);
  // Only the two failures show a message and return false; Ok and any other status return true.
  switch (result.Status) {
    case ImageLoadStatus::WrongJpeg: {
      std::string text = app_.Message("TViewMap", "WrongJpeg") + "\n" + path;
      if (!result.Reason.empty()) text += "\n" + result.Reason;
      app_.Dialog().Message(MessageKind::Error, "JPEG", text);
      return false;
    }
    case ImageLoadStatus::OutlineFailed:
      app_.Dialog().Message(MessageKind::Error, "JPEG", app_.Message("TViewMap", "TempLayerError"));
      return false;
    default:
      return true;
  }
}

bool ImageTool::DecodePlacedPicture() {
  LayerList& map = app_.Map;
  // Whether a picture was placed, and which file it was, are read before decoding, so the message
  // names the file the project set.
  const bool placed = map.ImageLoaded && !map.ImageFile.empty();
  const std::string file = map.ImageFile;
  Error decoded;
  {
    WaitCursor wait;
    decoded = tervio::DecodePlacedPicture(map, Underlay);
  }
  // Without a placed picture, nothing is reported and the result is false, even though the decode
  // was still called.
  if (!placed) return false;
  if (decoded.Failed()) {
    std::string text = app_.Message("TViewMap", "WrongJpeg") + "\n" + file;
    if (!decoded.Reason().empty()) text += "\n" + decoded.Reason();
    app_.Dialog().Message(MessageKind::Error, "JPEG", text);
  }
  // The window and map are refreshed after a failed decode as well as a good one.
  if (auto* dialog = app_.FindWindow<TFImage>()) dialog->Fill();
  view_.RepaintMap();
  return decoded.Ok();
}

}  // namespace tervio
