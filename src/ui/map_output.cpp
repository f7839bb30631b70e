/*
 * Renders the map window's map into picture bytes for the clipboard or a file. Each helper paints
 * the map through the window's PaintMap at its map width and height onto a different target: an
 * EMF or WMF metafile canvas, a Qt image saved as PNG, an SVG generator or a PDF writer. The bytes
 * come back as a std::string.
 */
#include "ui/map_output.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "core/formats/emf_writer.h"
#include "core/formats/staged_file.h"
#include "core/formats/wmf_writer.h"
#include "core/shell/file_util.h"
#include "qt/qt_platform.h"
#include "ui/map_render.h"
#include "ui/view_map.h"

namespace tervio {

namespace {

std::string MetafileBytes(TViewMap& window, bool enhanced) {
  const int32_t w = window.MapWidth(), h = window.MapHeight();
  std::unique_ptr<MetafileCanvas> canvas;
  if (enhanced)
    canvas = std::make_unique<EmfCanvas>(w, h);
  else
    canvas = std::make_unique<WmfCanvas>(w, h);
  // The canvas records the whole paint cycle; its bytes are taken only after PaintMap returns.
  window.PaintMap(*canvas);
  const metafile::Bytes bytes = canvas->FileBytes();
  return std::string(bytes.begin(), bytes.end());
}

std::string PngBytes(TViewMap& window) {
  QImage picture(window.MapWidth(), window.MapHeight(), QImage::Format_RGB32);
  {
    // The canvas lives in its own block so its painter has finished on the image before the image
    // is saved as PNG.
    auto canvas = SurfaceCanvas(picture);
    window.PaintMap(*canvas);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string SvgBytes(TViewMap& window) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(window.MapWidth(), window.MapHeight()));
  svg.setViewBox(QRect(0, 0, window.MapWidth(), window.MapHeight()));
  svg.setTitle("Tervio map");
  {
    auto canvas = DeviceCanvas(&svg);
    window.PaintMap(*canvas);
  }
  // The generator finishes writing its SVG into the buffer when the painter ends at the close of
  // the block above, so the bytes are read only here.
  return bytes.toStdString();
}

std::string PdfBytes(TViewMap& window) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  // At 96 dots per inch one pixel is 0.75 point, so an 800 by 600 map gets an 8.33 by 6.25 inch
  // page and fills it with no margin.
  pdf.setResolution(96);
  pdf.setPageSize(
      QPageSize(QSizeF(window.MapWidth() * 0.75, window.MapHeight() * 0.75), QPageSize::Point));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setTitle("Tervio map");
  {
    auto canvas = DeviceCanvas(&pdf);
    window.PaintMap(*canvas);
  }
  return bytes.toStdString();
}

}  // namespace

MapClipboardData RenderMapForClipboard(TViewMap& window) {
  // The map is painted three times, once for each format.
  return {MetafileBytes(window, true), PngBytes(window), SvgBytes(window)};
}

bool ExportMapFile(TViewMap& window, const std::string& path, std::string* error) {
  // The extension is lowercased first, so "MAP.PNG" and "map.png" both pick the PNG branch.
  const std::string ext = AsciiLower(ExtensionOf(path));
  std::string bytes;
  if (ext == ".emf")
    bytes = MetafileBytes(window, true);
  else if (ext == ".wmf")
    bytes = MetafileBytes(window, false);
  else if (ext == ".svg")
    bytes = SvgBytes(window);
  else if (ext == ".png")
    bytes = PngBytes(window);
  else if (ext == ".pdf")
    bytes = PdfBytes(window);
  else {
    if (error) *error = "Unknown picture type: " + path + "\n(.emf .wmf .svg .png .pdf)";
    return false;
  }
  StagedFile file(path);
  // Only a successful Write followed by Commit counts as success; the error text adds the file's
  // own message.
  if (file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
  if (error) *error = "Cannot write file: " + path + "\n" + file.Error();
  return false;
}

}  // namespace tervio
