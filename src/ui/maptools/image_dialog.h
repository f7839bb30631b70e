// The image coordinate window: the picture's extent as four numbers (left, top, right,
// bottom in map units). A value typed and left replaces the extent edge, moves the outline
// layer and repaints the map; a text that is not a number gives the previous value back.
#pragma once

#include <array>

#include "ui/app/tool_window.h"

class QLineEdit;
class QPushButton;

namespace tervio {

class App;

class TFImage : public ToolWindow {
  Q_OBJECT
 public:
  explicit TFImage(App& app);

  // Shows the image extent in the edits.
  void Fill();
  // Leaving edit k (0 left, 1 top, 2 right, 3 bottom).
  void EditFinished(int k);

  QLineEdit *ELeft, *ETop, *ERight, *EBottom;
  QPushButton* BHide;

 private:
  QLineEdit* Edit(int k) const;
  double& Value(int k) const;  // ImgMinX, ImgMaxY, ImgMaxX, ImgMinY
};

}  // namespace tervio
