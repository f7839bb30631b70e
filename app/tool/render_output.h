// Picture output of tervio-tool render: starts what drawing needs and writes the map, painted
// by a callback, in the format of the file's extension; a build without Qt writes only the
// metafiles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/platform/canvas.h"

namespace tervio::tool {

// A symbol of the Qt picture module (loaded on first use); null without the module.
void* PictureModuleSymbol(const char* name);

// True for the extensions render can write in this build (.png .jpg .jpeg .svg .pdf .emf
// .wmf in any letter case; only the metafiles in a build without Qt).
bool IsPictureName(const std::string& path);
// The extensions accepted, for messages.
const char* PictureNames();

// Whatever drawing text and pictures needs for as long as it lives (a Qt application on the
// offscreen platform unless a platform is named, so no display is needed).
std::shared_ptr<void> StartDrawing();

// Writes a width x height picture through a temporary file beside `path`; false with a
// message on failure.
bool WritePicture(const std::string& path, int32_t width, int32_t height,
                  const std::function<void(Canvas&)>& paint, std::string& error);

}  // namespace tervio::tool
