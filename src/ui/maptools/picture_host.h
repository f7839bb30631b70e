// What the picture tool needs of the map window it works in, so that the tool can live below
// the map window's folder: the surface its frame lies on, the map's size, a repaint, and the
// window's commands told when the tool or the picture changed.
#pragma once

#include <cstdint>

class QWidget;

namespace tervio {

class PictureHost {
 public:
  virtual QWidget* PictureSurface() = 0;  // the frame that places the picture lies on it
  virtual int32_t MapWidth() const = 0;
  virtual int32_t MapHeight() const = 0;
  virtual void RepaintMap() = 0;
  // Shows the map window unless it is visible (the map is fitted to its surface).
  virtual void ShowMapWindow() = 0;
  // The tool went on or off: the window's commands follow (digitizing waits while it is on).
  virtual void PictureToolSwitched() = 0;
  // A picture was chosen with the tool's button: a pending zoom box is given up.
  virtual void PictureChosen() = 0;

 protected:
  ~PictureHost() = default;
};

}  // namespace tervio
