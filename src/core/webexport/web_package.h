// The web package of a map: "Make All" writes the layers as native layer files with their
// tables into the data folder, packs them into the archive named after the configuration
// file, and writes the configuration file, the HTML page that loads the applet and the log.
// Opening a configuration file unpacks its archive into the temporary folder and rebuilds the
// map from the records as a project load does.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/map/layer_list.h"
#include "core/project/project_map.h"
#include "core/webexport/web_config.h"
#include "core/zip/zip_package.h"

namespace tervio {

struct WebExportSettings {
  std::string ExportDir;  // absolute folder; created with its parents when missing
  std::string ConfigName = "tervapp.cfg";
  std::string DataPath = "Data";
  bool Zip = true;
  AppletKind Applet = AppletKind::Map;
  bool SelectedObjectsOnly = false;  // only the objects the selection shows
  bool SelectedFieldsOnly = false;   // only the fields the table's column settings show
  std::string FontChange = "+12";
  std::string Captions;  // AppletCaptions(...)
  // The export file name of each layer ("Rename files"); an empty or missing name takes the
  // layer's file name with ".shp" made ".tvo".
  std::vector<std::string> ExportNames;
  // The table file name of each layer; an empty or missing name takes the export name's.
  std::vector<std::string> TableNames;
  // The four row-action columns of each layer ("Rename files" grid); all empty or missing:
  // the layer's own row action.
  std::vector<std::array<std::string, 4>> RowActions;
  std::string SelectionName = "noName";
  int32_t CodePage = 6;
  // The event settings the event applet takes: an applet settings line ("^*~A#..."); empty:
  // the default line.
  std::string EventSettings;
};

enum class WebExportFault : uint8_t {
  None,
  NoLayers,      // nothing is written
  SourceLayer,   // a layer from event commands or an import (Name)
  DataPath,      // the data path is no plain relative path (Name; Reason says so)
  Directory,     // a folder cannot be created (Name; Reason: the system's reason)
  WriteFailed,   // a file cannot be written (Reason)
  FieldsHidden,  // only the shown fields are wanted, and a layer's table shows none (Name)
};

struct WebExportResult {
  WebExportFault Fault = WebExportFault::None;
  std::string Name, Reason;
  std::string ConfigPath, PagePath, LogPath, ArchivePath;  // ArchivePath empty: not packed
  std::vector<std::string> DataFiles;                      // written into the data folder
  bool Ok() const { return Fault == WebExportFault::None; }
};

// Called before each step: the caption ("ExportApplet:", "Export Layer:") and what it works on.
using WebExportProgress = std::function<void(const std::string& caption, const std::string& item)>;

// The export name a layer gets by default: its file name, ".shp" made ".tvo".
std::string DefaultExportName(const TShapeGeo& layer);

// The export directory of the dialog made absolute: relative to `programDir` unless it holds
// ":\" (or starts with "/"), "\\" reduced to "\", native separators, trailing separator.
std::string ResolveExportDir(const std::string& programDir, const std::string& exportDir);

// Why `dataPath` cannot be a package's data folder ("the data path "../x" is not a plain
// relative path"); empty when it can.
std::string DataPathProblem(const std::string& dataPath);

WebExportResult ExportWebPackage(const LayerList& map, const WebExportSettings& settings,
                                 const WebExportProgress& progress = {});

enum class WebImportFault : uint8_t {
  None,
  NoTempDir,     // "Temp directory is not defined." (Reason: why it cannot be made, if set)
  CannotRead,    // "Cannot open file:"
  NotValid,      // "Config file is not valid:" (Reason says why)
  Refused,       // the archive was refused (Reason names the entry)
  WriteFailed,   // an entry passed its checks but cannot be written (Reason says why)
  CannotDelete,  // the last unpack could not be cleared (Reason: "Could not delete ...")
  FileMissing,   // a file the records name is not in the package (Name)
  LayerFailed,   // a layer did not load (Name: its file, Reason: why)
};

struct WebImportResult {
  WebImportFault Fault = WebImportFault::None;
  std::string Name, Reason;
  bool Unpacked = false;  // the data came from the temporary folder
  AppletConfig Config;
  bool Ok() const { return Fault == WebImportFault::None; }
};

// The project the records describe, its files in `dataDir`.
ProjectFile ProjectOfConfig(const AppletConfig& config, const std::string& dataDir);

// Reads the configuration file, unpacks its archive into `tempDir` (clearing what the last
// unpack wrote there first, once the archive's entries passed their checks) and rebuilds the
// map. On any failure the map stays as it was and nothing of a refused archive is written.
WebImportResult ImportWebPackage(LayerList& map, ProjectSession& session,
                                 const std::string& configPath, const std::string& tempDir,
                                 const ProjectLoadOptions& options,
                                 const UnpackLimits& limits = {});

}  // namespace tervio
