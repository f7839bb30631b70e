#include "core/map/map_painter.h"

#include <cctype>
#include <charconv>

namespace tervio {

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kRed = 0x0000FF;

// The field of `line` starting at `pos`, up to the next "|" (which must be there).
bool NextField(const std::string& line, size_t& pos, std::string_view& field) {
  const size_t bar = line.find('|', pos);
  if (bar == std::string::npos) return false;
  field = std::string_view(line).substr(pos, bar - pos);
  pos = bar + 1;
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return true;
}

template <typename T>
bool Convert(std::string_view field, T& value) {
  if (field.empty()) return false;
  if (field.front() == '+') field.remove_prefix(1);
  auto res = std::from_chars(field.data(), field.data() + field.size(), value);
  return res.ec == std::errc() && res.ptr == field.data() + field.size();
}

}  // namespace

bool ParseDigitizedPoint(const std::string& line, DigitizedPoint& point) {
  size_t pos = 0;
  std::string_view object, vertex, x, y;
  if (!NextField(line, pos, object) || !NextField(line, pos, vertex) || !NextField(line, pos, x) ||
      !NextField(line, pos, y))
    return false;
  if (!Convert(vertex, point.Vertex) || !Convert(x, point.X) || !Convert(y, point.Y)) return false;
  if (!Convert(object, point.Object)) point.Object = 0;
  return true;
}

bool IsEnhancedMetafileName(const std::string& fileName) {
  if (fileName.size() < 4) return false;
  std::string ext = fileName.substr(fileName.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".emf";
}

void MapPainter::PaintMap(Canvas& canvas) {
  LayerList& map = map_;
  canvas.SetBrushColor(kWhite);
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetPenMode(PenMode::Copy);
  map.View.CheckWindowSize(map.WindowW, map.WindowH);
  canvas.FillRect(0, 0, map.WindowW, map.WindowH);
  if (map.ImageLoaded && map.ImageShown && DrawUnderlay) DrawUnderlay(canvas, map.View);

  // Without a usable transform (no layer has any object) the map is empty too.
  if (map.Busy || map.LayerCount() == 0 || !map.View.HasScale()) {
    canvas.SetFont(Font{});
    canvas.SetBrushColor(kWhite);
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.TextOut(10, 20, map.EmptyText);
    ++paintCount_;
    return;
  }

  const DrawParams dp = map.View.ToDrawParams();
  for (const auto& layer : map.Layers) {
    if (!layer->Shown || !layer->Geo) continue;
    TGObject& geo = *layer->Geo;
    for (int32_t j = 0; j < geo.GetObjectCount(); ++j)
      if (geo.IsVisible(j)) geo.DrawObject(j, canvas, dp, false);
  }
  if (map.ShowLabels) {
    for (size_t i = 0; i < map.Layers.size(); ++i) {
      const TShapeGeo& layer = *map.Layers[i];
      if (!layer.Shown || !layer.Geo) continue;
      TGObject& geo = *layer.Geo;
      for (int32_t j = 0; j < geo.GetObjectCount(); ++j)
        if (geo.IsVisible(j)) geo.DrawLabel(j, canvas, dp, map.LabelFonts[i]);
    }
  }
  DrawDigitized(canvas, dp);
  ++paintCount_;
}

void MapPainter::DrawDigitized(Canvas& canvas, const DrawParams& dp) {
  if (!Digitized || Digitized->Lines.empty()) return;
  const int32_t oldWidth = canvas.GetPen().Width;
  canvas.SetPenWidth(1);
  for (const std::string& line : Digitized->Lines) {
    DigitizedPoint p;
    if (!ParseDigitizedPoint(line, p)) continue;
    const Pen pen = canvas.GetPen();
    const Brush brush = canvas.GetBrush();
    canvas.SetPenColor(kRed);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenMode(PenMode::Copy);
    canvas.SetBrushStyle(BrushStyle::Null);
    const int32_t x = dp.ScreenX(p.X), y = dp.ScreenY(p.Y);
    if (Digitized->Kind == 0) {
      canvas.Ellipse(x - 4, y - 4, x + 4, y + 4);
      canvas.Ellipse(x - 5, y - 5, x + 5, y + 5);
    } else if (p.Vertex == 0) {
      canvas.MoveTo(x, y);
    } else {
      canvas.LineTo(x, y);
    }
    canvas.SetPen(pen);
    canvas.SetBrush(brush);
  }
  canvas.SetPenWidth(oldWidth);
}

void MapPainter::Blink(Canvas& canvas, int32_t layer, int32_t object, int32_t count,
                       int32_t delayMs) {
  if (delayMs < 1 || !map_.ValidLayer(layer) || !map_.Layer(layer).Geo ||
      !map_.Layer(layer).Geo->ValidIndex(object))
    return;
  map_.SetCaption(map_.MapCaption + "       Layer:" + std::to_string(layer) + "/" +
                  std::to_string(object));
  const TShapeGeo* target = &map_.Layer(layer);
  // Events handled during a wait may close or replace the layer, or repaint the map (which
  // already restores the picture): then the blink stops without drawing again.
  auto stillThere = [&] {
    return map_.ValidLayer(layer) && &map_.Layer(layer) == target && target->Geo &&
           target->Geo->ValidIndex(object);
  };
  auto draw = [&] {
    target->Geo->DrawObject(object, canvas, map_.View.ToDrawParams(), true);
    if (CanvasChanged) CanvasChanged();
  };
  for (int32_t k = 0; k < count; ++k) {
    const int64_t paints = paintCount_;
    draw();
    Wait(delayMs);
    if (!stillThere()) return;
    if (paintCount_ == paints) draw();
    Wait(delayMs);
    if (!stillThere()) return;
  }
}

void MapPainter::ClearAllLabels(bool repaint) {
  for (auto& layer : map_.Layers) layer->ClearLabels();
  map_.LabelEdit = 0;
  map_.ShowLabels = 0;
  map_.Notify(MapNoticeKind::LabelModeReset);
  if (repaint) map_.FullMap(1);
}

}  // namespace tervio
