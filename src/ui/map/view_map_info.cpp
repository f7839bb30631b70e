// The map window's info and label clicks: finding the object under the cursor, its flash,
// the info label with the value of its record, and editing or clearing its label.
#include <QLabel>

#include <cmath>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/platform/clock.h"
#include "qtgui/qpainter_canvas.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/map/view_map.h"

namespace tervio {

namespace {

// Text of the model (UTF-8, or Windows-1250 bytes from a table) for a widget.
QString ShowText(const std::string& bytes) {
  return QPainterCanvas::ToQString(bytes);
}

}  // namespace

bool TViewMap::FindHit(int32_t x, int32_t y, uint8_t mode, bool hideLabelOnMiss, int32_t& hitLayer,
                       int32_t& hitObject) {
  QPainterCanvas canvas(Surface->Picture());
  const DrawParams dp = map_.View.ToDrawParams();
  for (int32_t i = map_.LayerCount() - 1; i >= 0; --i) {
    TShapeGeo& layer = map_.Layer(i);
    if (!layer.Shown || !layer.Geo) continue;
    bool missed = false;
    const int32_t j = hitTester_.HitLayer(*layer.Geo, canvas, dp, x, y, mode, missed);
    if (missed && hideLabelOnMiss) HideGeoLabel();
    if (j >= 0) {
      hitLayer = i, hitObject = j;
      return true;
    }
  }
  return false;
}

void TViewMap::Flash() {
  {
    QPainterCanvas canvas(Surface->Picture());
    hitTester_.RedrawHit(canvas, true);
  }
  Surface->repaint();
  // The hit tester keeps its own copy of the outline, so layers closed or changed during the
  // wait cannot matter; a repaint during it has already restored the picture.
  const int64_t generation = Painter.PictureGeneration();
  WaitMs(app_.Ticks(), 100);
  if (Painter.PictureGeneration() != generation) return;
  {
    QPainterCanvas canvas(Surface->Picture());
    hitTester_.RedrawHit(canvas, true);
  }
  Surface->repaint();
}

void TViewMap::InfoClick(int32_t x, int32_t y) {
  const ViewTransform& v = map_.View;
  if (!v.HasScale()) return;
  app_.Clip().SetText(FormatNumber(v.ToWorldX(x)) + "|" + FormatNumber(v.ToWorldY(y)) + "|\r\n");
  int32_t hitLayer = -1, hitObject = -1;
  const bool hit = FindHit(x, y, ViewState.LabelEdit ? 1 : 0, true, hitLayer, hitObject);
  Surface->update();
  if (!hit) {
    BoxDrawn = 0;
    return;
  }
  TShapeGeo& layer = map_.Layer(hitLayer);
  const std::string objectText =
      "Layer:" + std::to_string(hitLayer) + "/" + std::to_string(hitObject);
  if (layer.HasDbf && layer.Dbf && layer.Dbf->IsValid()) {
    if (layer.LabelField.empty() && layer.Dbf->GetFieldCount() > 0)
      layer.LabelField = layer.Dbf->GetFieldName(0);
    // The object's own record, whether or not the table's view shows it now.
    layer.Dbf->GoToRecord(hitObject);
    const int32_t field = layer.Dbf->GetFieldNum(layer.LabelField);
    ViewState.InfoText = field >= 0 && hitObject < layer.Dbf->GetRecordCount()
                             ? layer.Dbf->DisplayValue(hitObject, field)
                             : std::string();
    if (!ViewState.LabelEdit) {
      HideGeoLabel();
      const TShapeGeo* hit = &layer;
      Flash();
      // The flash lets events run: the layer may be gone when it ends.
      if (!map_.ValidLayer(hitLayer) || &map_.Layer(hitLayer) != hit) return;
    }
    // The attribute table window shows the clicked object's record.
    emit ObjectInfoShown(hitLayer);
  } else {
    ViewState.InfoText = objectText;
  }
  GeoLabel->setText(ShowText(std::string(Trim(ViewState.InfoText))));
  map_.SetCurrentLayer(hitLayer);
  if (ViewState.LabelEdit) {
    const std::string label = layer.Geo->Store.GetLabel(hitObject);
    if (!Trim(label).empty()) ViewState.InfoText = label;
    layer.Geo->Store.SetLabel(hitObject, std::string(Trim(ViewState.InfoText)));
    ViewState.InfoText = objectText;
    map_.FullMap(1);
    return;
  }
  ShowInfoLabel(x, y);
  ViewState.InfoText = objectText;
}

void TViewMap::ShowInfoLabel(int32_t x, int32_t y) {
  // As wide as the text it shows, with a little room for the frame.
  const QFontMetrics metrics(GeoLabel->font());
  const int32_t w = metrics.horizontalAdvance(GeoLabel->text()) + 8;
  const int32_t h = metrics.height() + 4;
  GeoLabel->setGeometry(static_cast<int32_t>(std::nearbyint(x - w * 0.5)), y - h - 5, w, h);
  GeoLabel->setEnabled(true);
  GeoLabel->show();
  GeoLabel->raise();
  GeoLabel->repaint();
}

void TViewMap::LabelClick(int32_t x, int32_t y, bool shiftAlone) {
  if (!ViewState.LabelEdit) return;
  int32_t i = -1, j = -1;
  if (!FindHit(x, y, shiftAlone ? 0 : 2, false, i, j)) return;
  TLayer& store = map_.Layer(i).Geo->Store;
  if (shiftAlone) {
    const std::string old = FromQ(ShowText(store.GetLabel(j)));
    const auto edited = app_.Dialog().Input(app_.Message("TViewMap", "EditLabelTitle"),
                                            app_.Message("TViewMap", "EditLabelPrompt"), old);
    if (edited && *edited != old) store.SetLabel(j, *edited);
  } else {
    store.SetLabel(j, "");
  }
  map_.FullMap(1);
}

}  // namespace tervio
