#include "render_output.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "core/formats/emf/emf_writer.h"
#include "core/formats/wmf/wmf_writer.h"
#include "core/io/paths.h"
#include "picture_module.h"

#ifndef TERVIO_PICTURE_MODULE_DIR
#define TERVIO_PICTURE_MODULE_DIR "."
#endif

namespace tervio::tool {

namespace {

std::string ExecutableDir() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  return DirectoryOf(std::string(buf, static_cast<size_t>(n)));
}

// The Qt picture module, looked for beside the tool (a build tree) and then in the
// installed module folder, named relative to the tool. Loaded once, on the first use; null
// when it is not there (a build without Qt).
void* PictureModule() {
  static void* module = [] {
    const std::string dir = ExecutableDir();
    for (const std::string& path :
         {dir + kPictureModuleName, dir + TERVIO_PICTURE_MODULE_DIR + "/" + kPictureModuleName}) {
      if (void* m = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return m;
    }
    return static_cast<void*>(nullptr);
  }();
  return module;
}

// The module's picture writers; null without the module, and the tool writes metafiles
// alone.
const PictureWriters* QtWriters() {
  static const PictureWriters* writers = [] {
    const auto entry =
        reinterpret_cast<PictureWritersEntry>(PictureModuleSymbol(kPictureWritersEntry));
    const PictureWriters* w = entry ? entry() : nullptr;
    return w && w->Version == kPictureWritersVersion ? w : nullptr;
  }();
  return writers;
}

bool IsMetafileName(const std::string& path) {
  const std::string ext = AsciiLower(ExtensionOf(path));
  return ext == ".emf" || ext == ".wmf";
}

}  // namespace

void* PictureModuleSymbol(const char* name) {
  void* module = PictureModule();
  return module ? ::dlsym(module, name) : nullptr;
}

bool IsPictureName(const std::string& path) {
  if (const PictureWriters* qt = QtWriters()) return qt->IsPictureName(path);
  return IsMetafileName(path);
}

const char* PictureNames() {
  if (const PictureWriters* qt = QtWriters()) return qt->PictureNames();
  return ".emf .wmf";
}

std::shared_ptr<void> StartDrawing() {
  if (const PictureWriters* qt = QtWriters()) return qt->StartDrawing();
  return nullptr;
}

bool WritePicture(const std::string& path, int32_t width, int32_t height,
                  const std::function<void(Canvas&)>& paint, std::string& error) {
  if (const PictureWriters* qt = QtWriters())
    return qt->WritePicture(path, width, height, paint, error);
  // Without Qt only our own metafile writers are at hand; their text is measured approximately.
  std::unique_ptr<MetafileCanvas> canvas;
  if (AsciiLower(ExtensionOf(path)) == ".emf")
    canvas = std::make_unique<EmfCanvas>(width, height);
  else
    canvas = std::make_unique<WmfCanvas>(width, height);
  paint(*canvas);
  const Error e = canvas->SaveToFile(path);
  error = e.Reason();
  return e.Ok();
}

}  // namespace tervio::tool
