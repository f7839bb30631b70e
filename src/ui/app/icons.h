// The pictures of the tool buttons, drawn in code so the program needs no image files.
#pragma once

#include <QIcon>

namespace tervio {

enum class MapGlyph {
  Globe,
  ZoomIn,
  ZoomOut,
  FullMap,
  Layers,
  Select,
  Applet,
  AppletSave,
  Project,
  ProjectSave,
  Monitor,
  MonitorSave,
  Image,
  Digitize,
  Extent,
};

QIcon MapIcon(MapGlyph glyph);

}  // namespace tervio
