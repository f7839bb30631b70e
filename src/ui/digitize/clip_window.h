// The digitizing window "Digitize": the list of the points clicked on the map (one line
// "object|vertex|x|y|" per point), the geometry kind, and the commands that clear the
// list, save it as text, make a new layer of it or append it to a loaded layer.
//
// The list box only shows the map window's point list (TViewMap::Digitized), which is the
// one copy every window and the map painter work on; ListChanged refills the box from it.
#pragma once

#include <cstdint>

#include "ui/app/tool_window.h"

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tervio {

class App;
class Digitizer;

class TFClip : public ToolWindow {
  Q_OBJECT
 public:
  explicit TFClip(App& app);

  // The point list changed: the box shows it again with line `selected` selected (-1: none).
  void ListChanged(int32_t selected);

  // The controls, as the user drives them.
  void ClearClicked();
  // The geometry kind chosen in RGObject changed (0 point, 1 line, 2 polygon).
  void KindChanged(int32_t kind);
  // Saves the list as a text file; false when nothing was saved.
  bool SaveClicked();
  void NewLayerClicked();
  void AddClicked();
  void LineClicked(int32_t row);
  void LineDoubleClicked(int32_t row);

  void ApplyCaptions() override;

  QListWidget* CMemo;
  QGroupBox* RGObject;
  QRadioButton* Kinds[3];
  QPushButton *Clear, *ButtonSave, *Button3, *ButtonAdd;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  Digitizer& Digi() const;
  // The hint of the current kind on RGObject.
  void ShowKindHint();
};

}  // namespace tervio
