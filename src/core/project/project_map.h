// A project and the map: capturing the layer list (with its stored selections) into a
// project value, and building the map from one. Loading is all or
// nothing: every layer file is found and loaded before the old map goes, so a failure leaves
// the map as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/formats/project/project_file.h"
#include "core/map/layer_list.h"

namespace tervio {

// What the map window keeps of the project besides its layers.
struct ProjectSession {
  std::string Path;  // the current project file; empty: none yet
  // The stored selections' titles line ("a#b##"); empty: none. The selections themselves
  // are the map's (LayerList::StoredSelections).
  std::string Titles;
  std::string SelectionName;                         // the current selection name
  int32_t Top = 0, Left = 0, Width = 0, Height = 0;  // the map window's placement
  // The map window's code page: the tables' texts are converted from it for display (6, the
  // default, leaves them as they are).
  int32_t CodePage = 6;
};

// The titles line of a list of stored selections: each name followed by "#", then "#";
// empty for no selection.
std::string SelectionTitles(const std::vector<StoredSelection>& selections);

// The labels placed on the map: every object label that is not blank, layer by layer.
std::vector<ProjectMapLabel> PlacedLabels(const LayerList& map);

// A stored selection from the map as it is: `name`, the active selection lines and the
// placed labels.
StoredSelection CurrentSelectionOf(const LayerList& map, const std::string& name);

// The project of the map as it is.
ProjectFile CaptureProject(const LayerList& map, const ProjectSession& session);

struct ProjectLoadOptions {
  // Finds a file named in the project (kind 0 layer, 1 layer or table, 2 table): the path,
  // the file of that name in a data directory, or empty when there is none. Without it
  // files are taken as written.
  std::function<std::string(int32_t kind, const std::string& path)> Resolve;
  // Applies selection lines to the map (the attribute selection).
  std::function<void(LayerList& map, const std::vector<SelectionLine>& lines)> ApplySelection;
};

enum class ProjectLoadFault : uint8_t {
  None,
  FileMissing,  // a layer file is nowhere to be found (Name says which)
  LayerFailed,  // a layer file did not load (LayerError names it and says why)
};

struct ProjectLoadResult {
  ProjectLoadFault Fault = ProjectLoadFault::None;
  std::string Name;                           // the missing file, or the one that did not load
  Error LayerError;                           // the layer file (or table) that did not load
  std::vector<SelectionLine> SelectionLines;  // the selection applied (empty: none)
  bool ImagePlaced = false;                   // the picture was found and its extent set
  // Files that were not where the project names them, each with the file used in its place.
  struct FoundFile {
    std::string Named, Used;
  };
  std::vector<FoundFile> FoundElsewhere;
  bool Ok() const { return Fault == ProjectLoadFault::None; }
};

// Replaces the map by the project's layers with their styles, label fonts, joins, column
// settings, code pages and row actions; places the picture, the labels and the first stored
// selection; takes the project's stored selections and event settings into the map and fills
// `session` (but its Path) from the project. The map is fitted and shown.
// On failure the map and the session stay as they were.
ProjectLoadResult LoadProjectIntoMap(LayerList& map, ProjectSession& session,
                                     const ProjectFile& project, const ProjectLoadOptions& options);

// --- Layer files written by a project save ---

// A layer a project save writes before the project: one that has no file of its own (built
// from events, an import or digitizing), or the picture's outline, which is written beside
// the picture with every save so that the project names it and not the picture.
struct LayerFileSave {
  int32_t Layer = -1;
  std::string File;      // the native layer file
  std::string Table;     // its table beside it; empty when the layer has none
  bool Outline = false;  // the picture's outline (photo_jpg.tvo beside photo.jpg)
  std::string Picture;   // the outline's picture
  // A file of this name (or its table) is on disk and belongs to no layer of the map: it is
  // replaced only when the user says so.
  bool Replaces = false;
};

// The layer files a project saved into `directory` writes, in layer order. Each layer is
// named after its display name; names are unique among the layers (a second "Hydranty"
// becomes "Hydranty_2.tvo") and never those of a file a layer of the map was loaded from.
std::vector<LayerFileSave> PlanLayerFileSaves(const LayerList& map, const std::string& directory);
// Gives entry `k` the next name ("name_2.tvo", "name_3.tvo", ...) that no layer of the map,
// no other entry and no file on disk holds; its Replaces flag is cleared.
void MoveToFreeName(std::vector<LayerFileSave>& plan, size_t k, const LayerList& map);
// Writes one planned layer file with its table; the layer then names them. The outline is
// written as the picture's outline (white, hollow, its first field as label field).
Error SaveLayerFile(LayerList& map, const LayerFileSave& save);

}  // namespace tervio
