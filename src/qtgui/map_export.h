// The map as a picture file or as clipboard data, painted by any paint cycle through a
// callback onto the canvas of each format: PNG, SVG and PDF through Qt, EMF and WMF by our
// own metafile writers. Every picture is width x height pixels at 96 pixels per inch.
#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>
#include <string>

#include "core/platform/canvas.h"

class QMimeData;

namespace tervio {

using MapPaintFn = std::function<void(Canvas&)>;

enum class MapFileFormat { Unknown, Png, Svg, Pdf, Emf, Wmf };

// The format named by the file's extension, in any letter case.
MapFileFormat MapFileFormatOf(const std::string& path);

// The file bytes of the picture (empty for Unknown or a size below 1 x 1). Metafiles measure
// their text with the real fonts, as the screen does.
QByteArray RenderMap(MapFileFormat format, int32_t width, int32_t height, const MapPaintFn& paint);

// Writes the bytes of a picture made in memory through a temporary file beside `path`. False
// with a message for an empty picture or a failed write (with the system's reason: "cannot
// write /x/map.png: No space left on device").
bool SavePictureBytes(const std::string& path, const QByteArray& bytes,
                      std::string* error = nullptr);

// Writes the picture in the format of the file's extension through a temporary file beside
// it. False with a message for an unknown extension or a failed write.
bool ExportMap(const std::string& path, int32_t width, int32_t height, const MapPaintFn& paint,
               std::string* error = nullptr);

// What the main window puts on the clipboard: the enhanced metafile, the picture and SVG.
struct MapClipboardFormats {
  QByteArray Emf;
  QImage Image;
  QByteArray Svg;
};
MapClipboardFormats RenderMapForClipboard(int32_t width, int32_t height, const MapPaintFn& paint);

// Mime data offering the three forms ("image/x-emf", the image, "image/svg+xml"); the caller
// owns it until it is handed to the clipboard.
QMimeData* MapMimeData(const MapClipboardFormats& formats);

}  // namespace tervio
