/*
 * Renders the map into picture bytes by handing a paint callback the canvas of the chosen format.
 * PNG uses a white 32-bit QImage, SVG and PDF use a QSvgGenerator or QPdfWriter writing into an
 * in-memory buffer, and EMF and WMF use metafile canvases whose file bytes are taken afterwards.
 * The file extension picks the format, and file output then goes through an atomic write. The
 * clipboard path runs the callback three times, for EMF, image and SVG, and MapMimeData packs the
 * results.
 */
#include "qtgui/map_export.h"

#include <QBuffer>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <memory>

#include "core/formats/emf/emf_writer.h"
#include "core/formats/wmf/wmf_writer.h"
#include "core/io/atomic_file.h"
#include "core/io/paths.h"
#include "qtgui/qpainter_canvas.h"

namespace tervio {

namespace {

constexpr int kDpi = 96;

QImage RenderImage(int32_t width, int32_t height, const MapPaintFn& paint) {
  // A 32-bit RGB image is one that QPainterCanvas can xor onto, so the Not and Xor modes combine
  // with the white background.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainterCanvas canvas(image);
  paint(canvas);
  return image;
}

QByteArray RenderMetafile(MapFileFormat format, int32_t width, int32_t height,
                          const MapPaintFn& paint) {
  std::unique_ptr<MetafileCanvas> canvas;
  if (format == MapFileFormat::Emf) {
    canvas = std::make_unique<EmfCanvas>(width, height);
  } else {
    canvas = std::make_unique<WmfCanvas>(width, height);
  }
  // The metafile canvas measures text with Qt's real font metrics, so text layout matches the
  // screen's.
  canvas->SetTextMeasurer(&QPainterCanvas::MeasureText);
  paint(*canvas);
  const metafile::Bytes bytes = canvas->FileBytes();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// Paints onto a Qt paint device that writes its file when painting ends (SVG, PDF).
template <class Device>
void PaintDevice(Device& device, const MapPaintFn& paint) {
  QPainterCanvas canvas(&device);
  paint(canvas);
  // Painting ends before returning, so the SVG or PDF device has finished writing its file into
  // the buffer that RenderMap hands back.
  canvas.End();
}

}  // namespace

MapFileFormat MapFileFormatOf(const std::string& path) {
  const std::string ext = AsciiLower(ExtensionOf(path));
  if (ext == ".png") return MapFileFormat::Png;
  if (ext == ".svg") return MapFileFormat::Svg;
  if (ext == ".pdf") return MapFileFormat::Pdf;
  if (ext == ".emf") return MapFileFormat::Emf;
  if (ext == ".wmf") return MapFileFormat::Wmf;
  return MapFileFormat::Unknown;
}

QByteArray RenderMap(MapFileFormat format, int32_t width, int32_t height, const MapPaintFn& paint) {
  // A zero or negative size gives empty bytes, and SavePictureBytes reports that as an empty
  // picture.
  if (width < 1 || height < 1) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case MapFileFormat::Png:
      RenderImage(width, height, paint).save(&buffer, "PNG");
      break;
    case MapFileFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(QSize(width, height));
      svg.setViewBox(QRect(0, 0, width, height));
      svg.setResolution(kDpi);
      svg.setTitle(QStringLiteral("Tervio map"));
      PaintDevice(svg, paint);
      break;
    }
    case MapFileFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setResolution(kDpi);
      // PDF pages are sized in points, 72 per inch. A 960-pixel width at 96 per inch is 960 × 72 /
      // 96 = 720 points, or 10 inches. ExactMatch keeps this custom size instead of snapping to a
      // standard page, and zero margins let the picture fill the page.
      pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / kDpi, height * 72.0 / kDpi), QPageSize::Point,
                                QString(), QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(QStringLiteral("Tervio map"));
      pdf.setCreator(QStringLiteral("Tervio"));
      PaintDevice(pdf, paint);
      break;
    }
    case MapFileFormat::Emf:
    case MapFileFormat::Wmf:
      // Metafiles return their own bytes; the buffer is left unused.
      return RenderMetafile(format, width, height, paint);
    case MapFileFormat::Unknown:
      // An unknown format leaves the buffer empty.
      break;
  }
  return bytes;
}

bool SavePictureBytes(const std::string& path, const QByteArray& bytes, std::string* error) {
  if (bytes.isEmpty()) {
    if (error) *error = "Cannot write file: " + path + "\n(empty picture)";
    return false;
  }
  // Through a temporary file beside the target, which names the system's reason (a full
  // disk, a missing folder) when the bytes do not get there.
  const Error e = WriteFileAtomically(path, bytes.constData(), static_cast<size_t>(bytes.size()));
  if (e.Failed() && error) *error = e.Reason();
  return e.Ok();
}

bool ExportMap(const std::string& path, int32_t width, int32_t height, const MapPaintFn& paint,
               std::string* error) {
  const MapFileFormat format = MapFileFormatOf(path);
  if (format == MapFileFormat::Unknown) {
    if (error) *error = "Unknown picture type: " + path + "\n(.png .svg .pdf .emf .wmf)";
    return false;
  }
  // Any render result reaches the writer, so an empty picture is reported there rather than here.
  return SavePictureBytes(path, RenderMap(format, width, height, paint), error);
}

MapClipboardFormats RenderMapForClipboard(int32_t width, int32_t height, const MapPaintFn& paint) {
  if (width < 1 || height < 1) return {};
  // Each form is painted separately through the same callback. A size below 1 × 1 gives all three
  // forms empty.
  return {RenderMetafile(MapFileFormat::Emf, width, height, paint),
          RenderImage(width, height, paint), RenderMap(MapFileFormat::Svg, width, height, paint)};
}

QMimeData* MapMimeData(const MapClipboardFormats& formats) {
  // Empty forms are skipped, so a map rendered at zero size yields mime data with no formats.
  auto* data = new QMimeData;
  if (!formats.Emf.isEmpty()) data->setData(QStringLiteral("image/x-emf"), formats.Emf);
  if (!formats.Image.isNull()) data->setImageData(formats.Image);
  if (!formats.Svg.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), formats.Svg);
  return data;
}

}  // namespace tervio
