#include "core/render/scene_painter.h"

#include <cctype>
#include <cmath>

#include "core/render/objects_in_box.h"

namespace tervio {

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kRed = 0x0000FF;
// Pixels a line or polygon may reach beyond the screen box of its bounds: one for a two-pixel
// pen, one for the rounding of its map coordinates to pixels, and one to spare.
constexpr int32_t kLineReach = 3;
// Pixels a point symbol may reach beyond its own size, as the object painter culls them.
constexpr double kSymbolReach = 4;

void FillBackground(Canvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  canvas.SetBrushColor(kWhite);
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetPenMode(PenMode::Copy);
  canvas.FillRect(left, top, right, bottom);
}

}  // namespace

bool IsEnhancedMetafileName(const std::string& fileName) {
  if (fileName.size() < 4) return false;
  std::string ext = fileName.substr(fileName.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".emf";
}

void ScenePainter::Paint(Canvas& canvas, const MapScene& scene) {
  FillBackground(canvas, 0, 0, scene.Width, scene.Height);
  if (scene.DrawUnderlay) scene.DrawUnderlay(canvas);

  // Without a usable transform (no layer has any object) the map is empty too.
  if (scene.Busy || !scene.Layers || scene.Layers->empty() || !scene.HasView) {
    canvas.SetFont(Font{});
    canvas.SetBrushColor(kWhite);
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.TextOut(10, 20, std::string(scene.EmptyText));
    ++paintCount_;
    return;
  }

  const DrawParams& dp = scene.View;
  const auto& layers = *scene.Layers;
  // Objects are drawn in index order; a zoomed view takes only those near it from the
  // layer's spatial index.
  const auto eachVisible = [](const TGObject& geo, bool near, const std::vector<int32_t>& list,
                              const auto& draw) {
    if (near) {
      for (const int32_t j : list)
        if (geo.IsVisible(j)) draw(j);
      return;
    }
    for (int32_t j = 0; j < geo.GetObjectCount(); ++j)
      if (geo.IsVisible(j)) draw(j);
  };
  for (const auto& layer : layers) {
    if (!layer->Shown || !layer->Geo) continue;
    const TGObject& geo = *layer->Geo;
    eachVisible(geo, ObjectsNearWindow(geo, dp, near_), near_,
                [&](int32_t j) { painter_.DrawObject(geo, j, canvas, dp, false); });
  }
  if (scene.ShowLabels && scene.LabelFonts) {
    const size_t fonts = scene.LabelFonts->size();
    for (size_t i = 0; i < layers.size() && i < fonts; ++i) {
      const TShapeGeo& layer = *layers[i];
      if (!layer.Shown || !layer.Geo) continue;
      const TGObject& geo = *layer.Geo;
      // A label is written only for an object whose bounds lie within the drawing limit.
      const bool near =
          ObjectsInScreenBox(geo, dp, -kDrawLimit, -kDrawLimit, kDrawLimit, kDrawLimit, near_);
      eachVisible(geo, near, near_, [&](int32_t j) {
        painter_.DrawLabel(geo, j, canvas, dp, (*scene.LabelFonts)[i]);
      });
    }
  }
  if (scene.Digitized) DrawDigitized(canvas, *scene.Digitized, dp);
  ++paintCount_;
}

bool ScenePainter::PaintAreas(Canvas& canvas, const MapScene& scene,
                              std::span<const ScreenArea> areas) {
  if (areas.empty()) return true;
  const DrawParams& dp = scene.View;
  // The objects of each area, layer by layer: a line or polygon by its bounds (the area's map
  // box widened by what a line may reach; y grows downwards on screen), a point by its
  // position and its own symbol's size.
  std::vector<Bounds> boxes;
  for (const ScreenArea& a : areas) {
    boxes.push_back({dp.MapX(a.Left - kLineReach), dp.MapY(a.Bottom + kLineReach),
                     dp.MapX(a.Right + kLineReach), dp.MapY(a.Top - kLineReach)});
  }
  areaObjects_.resize(areas.size());
  for (auto& list : areaObjects_) list.clear();
  const auto& layers = *scene.Layers;
  for (size_t i = 0; i < layers.size(); ++i) {
    if (!layers[i]->Shown || !layers[i]->Geo) continue;
    const TGObject& geo = *layers[i]->Geo;
    const int32_t layer = static_cast<int32_t>(i);
    if (geo.GeoType != kGeoPoint) {
      ForEachObjectInBoxes(geo, boxes, [&](int32_t j, int32_t k) {
        if (geo.IsVisible(j)) areaObjects_[static_cast<size_t>(k)].emplace_back(layer, j);
      });
      continue;
    }
    for (int32_t j = 0; j < geo.GetObjectCount(); ++j) {
      if (!geo.IsVisible(j)) continue;
      const Bounds b = geo.ShownBounds(j);
      const double reach = std::abs(static_cast<double>(geo.Rec(j).SymbolSize)) + kSymbolReach;
      const double x = dp.ScreenXd(b.MinX), y = dp.ScreenYd(b.MinY);
      for (size_t k = 0; k < areas.size(); ++k) {
        const ScreenArea& a = areas[k];
        if (x + reach >= a.Left && x - reach < a.Right && y + reach >= a.Top &&
            y - reach < a.Bottom)
          areaObjects_[k].emplace_back(layer, j);
      }
    }
  }
  if (!canvas.ClipToRect(areas[0].Left, areas[0].Top, areas[0].Right, areas[0].Bottom))
    return false;
  for (size_t k = 0; k < areas.size(); ++k) {
    const ScreenArea& a = areas[k];
    if (k > 0) canvas.ClipToRect(a.Left, a.Top, a.Right, a.Bottom);
    FillBackground(canvas, a.Left, a.Top, a.Right, a.Bottom);
    for (const auto& [layer, j] : areaObjects_[k])
      painter_.DrawObject(*layers[static_cast<size_t>(layer)]->Geo, j, canvas, dp, false);
  }
  ++paintCount_;
  ++areaPaintCount_;
  return true;
}

void ScenePainter::DrawDigitized(Canvas& canvas, const DigitizedPoints& digitized,
                                 const DrawParams& dp) {
  if (digitized.List.empty()) return;
  const int32_t oldWidth = canvas.GetPen().Width;
  canvas.SetPenWidth(1);
  for (const DigitizedPoint& p : digitized.List) {
    const Pen pen = canvas.GetPen();
    const Brush brush = canvas.GetBrush();
    canvas.SetPenColor(kRed);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenMode(PenMode::Copy);
    canvas.SetBrushStyle(BrushStyle::Null);
    const int32_t x = dp.ScreenX(p.X), y = dp.ScreenY(p.Y);
    if (digitized.Kind == 0) {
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

}  // namespace tervio
