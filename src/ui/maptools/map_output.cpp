/*
 * Paints the map once for the clipboard and turns each format into a byte string; the raster image
 * is first encoded as PNG into an in-memory buffer.
 */
#include "ui/maptools/map_output.h"

#include <QBuffer>

namespace tervio {

namespace {
std::string Bytes(const QByteArray& a) {
  return std::string(a.constData(), size_t(a.size()));
}
}  // namespace

MapClipboardData RenderClipboardMap(int32_t width, int32_t height, const MapPaintFn& paint) {
  const MapClipboardFormats formats = RenderMapForClipboard(width, height, paint);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  formats.Image.save(&buffer, "PNG");
  return {Bytes(formats.Emf), Bytes(png), Bytes(formats.Svg)};
}

}  // namespace tervio
