// How the map window draws: the view transform as drawing parameters, a canvas on the
// window's off-screen picture, and the paint cycle onto any canvas.
#pragma once

#include <QImage>
#include <QPaintDevice>

#include <memory>
#include <string>
#include <vector>

#include "core/mapview/layer_list.h"
#include "core/model/draw_params.h"
#include "core/platform/canvas.h"

namespace tervio {

class TViewMap;

// The transform values every object drawing and hit test receives.
DrawParams DrawParamsOf(const LayerList& map);

// A canvas that paints onto `picture` (which must outlive it).
std::unique_ptr<Canvas> SurfaceCanvas(QImage& picture);
// A canvas that paints onto any paint device (SVG, PDF).
std::unique_ptr<Canvas> DeviceCanvas(QPaintDevice* device);

// Text size in pixels by the font's real metrics (for the metafile canvases).
TextSize MeasureCanvasText(const Font& font, std::string_view text);

// Paints the map window's map into its picture.
void PaintMapOnImage(TViewMap& window, QImage& picture);

}  // namespace tervio
