// tervio-tool web-export / web-import: the web package of a project as the viewer's "Make
// All" writes it, and opening one again as the viewer does: the archive unpacked into a
// folder (refused, with the entry named, when an entry would land outside it, is a link or
// would unpack beyond the size limits) and the map rebuilt, optionally drawn as a picture.
#include <cstdio>
#include <optional>
#include <string>

#include "core/map/layer_list.h"
#include "core/project/project_map.h"
#include "core/query/selection.h"
#include "core/webexport/web_package.h"
#include "render_output.h"
#include "tool.h"

namespace tervio::tool {

namespace {

// The options both commands share with their positional arguments.
struct WebOptions {
  // Positional arguments in the order given. Parsing accepts exactly two: PROJECT and DIR for
  // web-export, or CONFIG and DIR for web-import.
  std::vector<std::string> Files;
  // Picture name from web-import's -o. When it is empty, no picture is drawn.
  std::string Out;
  WebExportSettings Export;
};

// Returns the first error message, or nullopt when the arguments are usable. `exporting` decides
// which options are recognised. An export-only flag given to web-import fails every earlier test
// and is reported by the "-" branch, so "web-import --event a b" returns "unknown option --event".
std::optional<std::string> ParseWebOptions(const Args& args, WebOptions& o, bool exporting) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (exporting && a == "--event") {
      o.Export.Applet = AppletKind::Event;
    } else if (exporting && a == "--no-zip") {
      o.Export.Zip = false;
    } else if (exporting && a == "--selected-objects") {
      o.Export.SelectedObjectsOnly = true;
    } else if (exporting && a == "--selected-fields") {
      o.Export.SelectedFieldsOnly = true;
    } else if ((exporting && (a == "--config" || a == "--data")) || (!exporting && a == "-o")) {
      if (i + 1 >= args.size()) return a + " needs a value";
      // The pre-increment consumes the value, so the loop never treats it as a positional file.
      const std::string& v = args[++i];
      if (a == "--config") o.Export.ConfigName = v;
      if (a == "--data") o.Export.DataPath = v;
      if (a == "-o") o.Out = v;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else {
      o.Files.push_back(a);
    }
  }
  // The count is checked after the loop, so files and options may be mixed in any order.
  if (o.Files.size() != 2)
    return exporting ? std::string("web-export needs PROJECT and DIR")
                     : std::string("web-import needs CONFIG and DIR");
  // Only web-import fills Out, so this picture-type check only applies there.
  if (!o.Out.empty() && !IsPictureName(o.Out))
    return "unknown picture type \"" + o.Out + "\" (" + PictureNames() + ")";
  return std::nullopt;
}

}  // namespace

int CmdWebExport(const Args& args) {
  WebOptions o;
  if (auto error = ParseWebOptions(args, o, true)) return UsageError(*error);
  LayerList map;
  map.SetWindowSize(1024, 768);
  // A failed open ends the command with status 1 and no message from this function.
  if (!OpenProjectIntoMap(map, o.Files[0])) return 1;
  o.Export.ExportDir = o.Files[1];
  // The event applet line is built from the defaults plus the export directory, font change,
  // config name and data path. All of these must already be parsed into o.Export.
  o.Export.EventSettings = WithAppletLineExport(
      DefaultAppletLine(),
      {o.Files[1], o.Export.FontChange, o.Export.ConfigName, o.Export.DataPath});
  const WebExportResult r = ExportWebPackage(map, o.Export);
  // Each fault prints its own message and exits with 1. Only None falls through to the success
  // report.
  switch (r.Fault) {
    case WebExportFault::None:
      break;
    case WebExportFault::NoLayers:
      FileError(o.Files[0], "the project has no layer");
      return 1;
    case WebExportFault::SourceLayer:
      std::fprintf(stderr, "tervio-tool: Project contents EventLayer - importLayer: %s\n",
                   r.Name.c_str());
      return 1;
    case WebExportFault::DataPath:
      std::fprintf(stderr, "tervio-tool: --data: %s\n", r.Reason.c_str());
      return 1;
    case WebExportFault::Directory:
      std::fprintf(stderr, "tervio-tool: Can't create directory: %s (%s)\n", r.Name.c_str(),
                   r.Reason.c_str());
      return 1;
    case WebExportFault::WriteFailed:
      FileError(r.Name, r.Reason);
      return 1;
    case WebExportFault::FieldsHidden:
      std::fprintf(stderr,
                   "tervio-tool: --selected-fields: every field of the table of layer \"%s\" is "
                   "hidden; nothing written\n",
                   r.Name.c_str());
      return 1;
  }
  std::printf("web package written to %s\n", o.Files[1].c_str());
  // Paths the result leaves empty are not listed.
  for (const std::string& f : {r.ConfigPath, r.PagePath, r.LogPath, r.ArchivePath})
    if (!f.empty()) std::printf("  %s\n", f.c_str());
  return 0;
}

int CmdWebImport(const Args& args) {
  WebOptions o;
  if (auto error = ParseWebOptions(args, o, false)) return UsageError(*error);
  // Drawing is started only when a picture was asked for, and the result is kept until the command
  // returns.
  const auto drawing = o.Out.empty() ? nullptr : StartDrawing();
  // The same size is used for the window, for the ScreenW/ScreenH fields and for WriteMapPicture
  // below, so the picture matches the rebuilt map.
  const int32_t w = 1024, h = 768;
  LayerList map;
  map.SetWindowSize(w, h);
  map.ScreenW = w;
  map.ScreenH = h;
  ProjectSession session;
  ProjectLoadOptions options;
  // The package's selection lines reach the map through this callback, which forwards them to
  // ApplySelection.
  options.ApplySelection = [](LayerList& m, const std::vector<SelectionLine>& lines) {
    ApplySelection(m, lines);
  };
  const WebImportResult r = ImportWebPackage(map, session, o.Files[0], o.Files[1], options);
  switch (r.Fault) {
    case WebImportFault::None:
      break;
    case WebImportFault::NoTempDir:
      FileError(o.Files[1], "the folder cannot be created: " + r.Reason);
      return 1;
    case WebImportFault::CannotRead:
      std::fprintf(stderr, "tervio-tool: Cannot open file: %s (%s)\n", r.Name.c_str(),
                   r.Reason.c_str());
      return 1;
    case WebImportFault::NotValid:
      std::fprintf(stderr, "tervio-tool: Config file is not valid: %s! (%s)\n", r.Name.c_str(),
                   r.Reason.c_str());
      return 1;
    // These three faults carry their whole message in Reason, which is printed unchanged.
    case WebImportFault::Refused:
    case WebImportFault::WriteFailed:
    case WebImportFault::CannotDelete:
      std::fprintf(stderr, "tervio-tool: %s\n", r.Reason.c_str());
      return 1;
    case WebImportFault::FileMissing:
      std::fprintf(stderr, "tervio-tool: the package has no file \"%s\"\n", r.Name.c_str());
      return 1;
    case WebImportFault::LayerFailed:
      // When the fault has no reason attached, a generic text stands in.
      FileError(r.Name, r.Reason.empty() ? std::string("invalid layer file") : r.Reason);
      return 1;
  }
  std::printf("%d layers rebuilt from %s\n", map.LayerCount(), o.Files[0].c_str());
  // Without -o the command succeeds once the layer count is printed.
  if (o.Out.empty()) return 0;
  // The exit status is 0 only when the picture was written.
  return WriteMapPicture(map, o.Out, w, h) ? 0 : 1;
}

}  // namespace tervio::tool
