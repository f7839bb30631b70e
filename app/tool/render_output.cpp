#include "render_output.h"

#include "core/io/paths.h"

#ifdef TERVIO_TOOL_CORE_ONLY
#include "core/formats/metafile/emf_writer.h"
#include "core/formats/metafile/wmf_writer.h"
#else
#include <QGuiApplication>

#include <cstdlib>

#include "qtgui/map_export.h"
#endif

namespace tervio::tool {

#ifdef TERVIO_TOOL_CORE_ONLY

// Without Qt only our own metafile writers are at hand; their text is measured approximately.
bool IsPictureName(const std::string& path) {
  const std::string ext = AsciiLower(ExtensionOf(path));
  return ext == ".emf" || ext == ".wmf";
}

const char* PictureNames() {
  return ".emf .wmf";
}

std::shared_ptr<void> StartDrawing() {
  return nullptr;
}

bool WritePicture(const std::string& path, int32_t width, int32_t height,
                  const std::function<void(Canvas&)>& paint, std::string& error) {
  std::unique_ptr<MetafileCanvas> canvas;
  if (AsciiLower(ExtensionOf(path)) == ".emf")
    canvas = std::make_unique<EmfCanvas>(width, height);
  else
    canvas = std::make_unique<WmfCanvas>(width, height);
  paint(*canvas);
  return canvas->SaveToFile(path, &error);
}

#else

bool IsPictureName(const std::string& path) {
  return MapFileFormatOf(path) != MapFileFormat::Unknown;
}

const char* PictureNames() {
  return ".png .svg .pdf .emf .wmf";
}

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Passes Qt's messages on, except the note about a missing runtime directory that the
// offscreen platform prints on machines without a desktop session.
void QtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("QStandardPaths: ")) return;
  if (qtDefaultHandler) qtDefaultHandler(type, context, message);
}

}  // namespace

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
  return ExportMap(path, width, height, paint, &error);
}

#endif

}  // namespace tervio::tool
