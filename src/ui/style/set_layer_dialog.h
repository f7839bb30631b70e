// The layer style dialog: one layer of the map is chosen and its outline colour, single or
// double outline, fill colour, object style, symbol size, label field and label font are
// set. A sample of the style is drawn as the controls change; "Accept" writes the style into
// the layer and every object, "Default" puts back the style of the loaded layer, "Draw" and
// "Clear" put automatic labels on the layer's objects or take them off, and clicking the
// sample of a line or polygon layer switches it between line and polygon.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "core/platform/canvas.h"
#include "ui/app/tool_window.h"
#include "ui/style/style_sample.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tervio {

class TSetLayerDialog;

// The sample box; releasing the mouse on it offers the line/polygon switch.
class StyleSampleView : public QWidget {
  Q_OBJECT
 public:
  StyleSampleView(TSetLayerDialog& owner, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TSetLayerDialog& owner_;
};

class TSetLayerDialog : public ToolWindow {
  Q_OBJECT
 public:
  explicit TSetLayerDialog(App& app);
  ~TSetLayerDialog() override;

  // Fills every control from layer i and makes it the map's current layer.
  void LoadLayer(int32_t i);
  // The layer chosen in CBLayer, -1 when none.
  int32_t ChosenLayer() const;

  // --- Handlers ---
  void AcceptClicked();
  void DefaultClicked();
  void DrawLabelsClicked();
  void ClearLabelsClicked();
  // Asks whether to switch the chosen line or polygon layer to the other type; on Yes
  // switches it, reloads it and repaints the map.
  void SwitchGeometryClicked();
  // The font dialog, seeded with the panel's font; on OK the panel takes the chosen font.
  void FontPanelDoubleClicked();
  // Leaving ESize: not a number gives "10", more than 25 gives "25".
  void SizeLeft();

  // The style the controls show, as the sample draws it.
  StyleSample SampleFromControls() const;
  const Font& PanelFont() const { return panelFont_; }

  QComboBox *CBLayer, *CBOline, *CBFill, *CBType, *CBLabel;
  QCheckBox *ChBOline1, *ChBOline2;
  QLineEdit* ESize;
  QLabel* PFont;
  QPushButton *ButSet, *DB, *BLabDraw, *BLabClear;
  StyleSampleView* ShObjectXx;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayerListChanged(const MapNotice& notice) override;
  void BuildControls();
  void ConnectControls();
  // CBLayer gets the names of all layers; the current layer of the map stays chosen.
  void RefillLayers();
  // No layer: every combo "...", Arial 8, size 10, single outline.
  void ResetControls();
  void FillStyleItems(int32_t geoType);
  void FillLabelFields(int32_t i);
  void SetPanelFont(const Font& font);
  void SetSizeEnabled(bool enabled);
  // The interlocks between the controls, each followed by a new sample.
  void OutlineColorChanged();
  void FillColorChanged();
  void StyleChanged();
  void ControlChanged();
  // What the layer looked like when it was loaded into the controls; activation reloads the
  // layer only when something else changed it since, so the choices made here are kept.
  std::string LayerStamp(int32_t i) const;
  void RepaintAfterChange();

  int32_t geoType_ = 0;
  Font panelFont_;
  std::string loadedStamp_;
  bool loading_ = false;
};

}  // namespace tervio
