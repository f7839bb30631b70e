// A project and the map window: capturing the layer list (with the project window's stored
// selections) into a project value, and building the map from one. Loading is all or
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
  std::string Path;                                  // the current project file; empty: none yet
  std::vector<StoredSelection> Selections;           // the project window's stored selections
  std::string Titles;                                // their titles line ("a#b##"); empty: none
  std::string SelectionName;                         // the current selection name
  std::string EventsLine;                            // event monitor settings, kept as read
  std::string AppletLine;                            // applet export settings, kept as read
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
  std::function<void(LayerList& map, const std::vector<std::string>& lines)> ApplySelection;
};

enum class ProjectLoadFault : uint8_t {
  None,
  FileMissing,  // a layer file is nowhere to be found (Name says which)
  LayerFailed,  // a layer file did not load (the map's LoadFailure says why)
};

struct ProjectLoadResult {
  ProjectLoadFault Fault = ProjectLoadFault::None;
  std::string Name;                         // the missing file
  std::vector<std::string> SelectionLines;  // the selection applied (empty: none)
  bool ImagePlaced = false;                 // the picture was found and its extent set
  bool Ok() const { return Fault == ProjectLoadFault::None; }
};

// Replaces the map by the project's layers with their styles, label fonts, joins, column
// settings, code pages and row actions; places the picture, the labels and the first stored
// selection; fills `session` (but its Path) from the project. The map is fitted and shown.
// On failure the map and the session stay as they were.
ProjectLoadResult LoadProjectIntoMap(LayerList& map, ProjectSession& session,
                                     const ProjectFile& project, const ProjectLoadOptions& options);

}  // namespace tervio
