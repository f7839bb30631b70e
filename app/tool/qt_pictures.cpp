// The pictures tervio-tool render draws through Qt (PNG, JPEG, SVG, PDF and the metafiles
// measured with real fonts), built as a module of its own: the tool loads it only when it
// draws, so the commands that read and convert files start without Qt.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdlib>

#include "core/io/paths.h"
#include "picture_module.h"
#include "qtgui/map_export.h"
#include "qtgui/qpainter_canvas.h"
#include "qtgui/table_print.h"

namespace tervio::tool {
namespace {

// JPEG (.jpg, .jpeg): the map painted onto an image, compressed at quality 90.
bool IsJpegName(const std::string& path) {
  const std::string ext = AsciiLower(ExtensionOf(path));
  return ext == ".jpg" || ext == ".jpeg";
}

bool WriteJpeg(const std::string& path, int32_t width, int32_t height,
               const std::function<void(Canvas&)>& paint, std::string& error) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainterCanvas canvas(image);
    paint(canvas);
  }
  // Compressed in memory, so the encoder never meets a failing disk; the file is written
  // whole or not at all, with the system's reason when it cannot be.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return SavePictureBytes(path, bytes, &error);
}

bool IsPictureName(const std::string& path) {
  return IsJpegName(path) || MapFileFormatOf(path) != MapFileFormat::Unknown;
}

const char* PictureNames() {
  return ".png .jpg .svg .pdf .emf .wmf";
}

QtMessageHandler qtDefaultHandler = nullptr;

// Passes Qt's messages on, except the note about a missing runtime directory that the
// offscreen platform prints on machines without a desktop session.
void QtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("QStandardPaths: ")) return;
  if (qtDefaultHandler) qtDefaultHandler(type, context, message);
}

std::shared_ptr<void> StartDrawing() {
  if (QGuiApplication::instance()) return nullptr;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qtDefaultHandler = qInstallMessageHandler(&QtMessages);
  static int argc = 1;
  static char name[] = "tervio-tool";
  static char* argv[] = {name, nullptr};
  return std::make_shared<QGuiApplication>(argc, argv);
}

bool WritePicture(const std::string& path, int32_t width, int32_t height,
                  const std::function<void(Canvas&)>& paint, std::string& error) {
  if (IsJpegName(path)) return WriteJpeg(path, width, height, paint, error);
  return ExportMap(path, width, height, paint, &error);
}

// A table printout as PDF on A4 paper with a 5 mm margin (what a printer cannot print on),
// made in memory and written through a temporary file.
bool PrintTablePdf(const std::string& path, const GridContent& grid, const std::string& title,
                   std::string& error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
    TablePrintJob job;
    job.Title = title;
    job.Font = DefaultPrintFont();
    if (!PrintTableGrid(pdf, grid, job, &error)) return false;
  }
  return SavePictureBytes(path, bytes, &error);
}

const TablePrinter kTablePrinter{kTablePrinterVersion, &PrintTablePdf};

const PictureWriters kWriters{kPictureWritersVersion, &IsPictureName, &PictureNames, &StartDrawing,
                              &WritePicture};

}  // namespace
}  // namespace tervio::tool

extern "C" __attribute__((visibility("default"))) const tervio::tool::PictureWriters*
TervioPictureWriters() {
  return &tervio::tool::kWriters;
}

extern "C" __attribute__((visibility("default"))) const tervio::tool::TablePrinter*
TervioTablePrinter() {
  return &tervio::tool::kTablePrinter;
}
