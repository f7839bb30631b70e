// Project files (.hgf, and .hge for events projects): the whole arrangement of the map window
// as 8-bit text, one record per line, CR LF line ends, fields separated by "#".
//
//   header          Top#Left#Width#Height#LayerCount#CodePage#[ImageFile#MinX#MinY#MaxX#MaxY#]
//   layer lines     one per layer: "Tervio(LMB)#" and the layer's files, style and settings
//   "Tervio(LME)#"
//   map labels      text#layer#object#x#y# per label, then "#"; or "noLab##"
//   selections      "k#" then k stored selections, one a line (Name#entries~#labels);
//                   or one line "0#" + the current selection
//   titles          the stored selections' titles (only when not empty)
//   events line     only in .hge files
//   applet line     "^*~A#..."
//   map CRS         "Tervio(CRS)#" and the map's coordinate system ("EPSG:n" or WKT on one
//                   line); only when the map has one. Written after the applet line, where
//                   readers that do not know it pass over it.
//
// The reader returns a value and never reads outside the text; the writer takes a const value.
// Reading the text a writer produced gives the same value back, and writing that value the
// same text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/base/geo_types.h"
#include "core/base/selection_line.h"

namespace tervio {

// The label font of a layer. Style codes: 1 bold, 2 italic, 3 underline, 4 strike-out,
// 12 bold and italic, 0 none (or any other combination).
struct ProjectFont {
  std::string Name = "Arial";  // up to 31 characters
  int32_t Size = 0;            // 0: the layer's labels are not drawn
  int32_t StyleCode = 0;
  Color Colour = 0;
  bool operator==(const ProjectFont&) const = default;
};

// The row action texts stored with a layer: program, parameter prefix, data field, extension.
struct ProjectRowAction {
  std::string Program, Prefix, Field, Extension;
  bool operator==(const ProjectRowAction&) const = default;
};

struct ProjectLayer {
  Color LineColor = 0;
  Color FillColor = kNoColor;
  uint8_t Thick = 0;
  uint8_t Switched = 0;  // drawn with its geometry switched between polygon and polyline
  int32_t StyleIndex = 0;
  int32_t SymbolSize = 0;
  std::string LayerFile;           // .shp or .tvo
  std::vector<std::string> Lines;  // legend caption and class labels
  bool HasTable = false;
  std::string LabelField;
  std::string TableFile;
  ProjectFont LabelFont;
  // The table's column settings ("field|title|1|"); empty: none stored.
  std::vector<std::string> Columns;
  // The join entries ("table|key|joinKey"); empty: none.
  std::vector<std::string> Joins;
  bool HasRowAction = false;
  ProjectRowAction RowAction;
  bool operator==(const ProjectLayer&) const = default;
};

// A label placed on the map: its text, the layer and object it belongs to, and where.
struct ProjectMapLabel {
  std::string Text;
  int32_t Layer = 0;
  int32_t Object = 0;
  double X = 0, Y = 0;
  bool operator==(const ProjectMapLabel&) const = default;
};

// A stored selection: its name, its selection lines and the labels placed with it.
struct StoredSelection {
  std::string Name = "noName";
  std::vector<SelectionLine> Lines;  // empty: none (the file's "noSel" placeholder)
  std::vector<ProjectMapLabel> Labels;
  bool operator==(const StoredSelection&) const = default;
};

struct ProjectFile {
  int32_t Top = 0, Left = 0, Width = 0, Height = 0;
  int32_t CodePage = 6;
  bool HasImage = false;
  std::string ImageFile;
  double ImgMinX = 0, ImgMinY = 0, ImgMaxX = 0, ImgMaxY = 0;
  std::vector<ProjectLayer> Layers;
  std::vector<ProjectMapLabel> MapLabels;  // empty: "noLab##"
  // The stored selections. With none, CurrentSelection is written in their place (count 0).
  std::vector<StoredSelection> Selections;
  StoredSelection CurrentSelection;
  std::string Titles;      // the titles line as kept; empty: no such line
  std::string EventsLine;  // written only to .hge files; kept as read
  std::string AppletLine;  // kept as read; a default one is written when empty
  std::string MapCrs;      // the map's coordinate system; empty: none stored
  bool operator==(const ProjectFile&) const = default;
};

// How a read failed: the kinds the map window names with their own messages.
enum class ProjectReadFault : uint8_t {
  None,
  Empty,      // fewer than two lines
  BadLayers,  // no layers, a "wrongLayer#" line or a missing layer marker
  Damaged,    // anything else that does not read (a count, a number, a cut-off file)
};

struct ProjectReadResult {
  ProjectReadFault Fault = ProjectReadFault::None;
  std::string Reason;  // in words, naming the line
  ProjectFile Project;
  bool Ok() const { return Fault == ProjectReadFault::None; }
};

// Reads a project from its text (CR LF or LF line ends).
ProjectReadResult ReadProject(std::string_view text);
// Reads a project file.
ProjectReadResult ReadProjectFile(const std::string& path);

// The project as text; the events line is written only when `eventsProject` is set.
std::string WriteProject(const ProjectFile& project, bool eventsProject);
// Writes the project to `path` atomically: a failed save leaves the old file. An events
// project is one whose name ends in ".hge" (any letter case).
Error WriteProjectFile(const ProjectFile& project, const std::string& path);
bool IsEventsProjectName(const std::string& path);

// The text of one stored selection (Name#entries~#labels) and back; false when it does not
// read. Each entry is a selection line's text; a selection without lines is written with
// no entry ("Name#~#labels"), and the entry "noSel" reads as none.
std::string FormatStoredSelection(const StoredSelection& selection);
// The line that stands for the stored selections when there are none: "0#" and the current
// selection, whose lines are written "noSel~" when it has none.
std::string FormatCurrentSelection(const StoredSelection& selection);
bool ParseStoredSelection(std::string_view text, StoredSelection& selection);

// The map labels line ("text#layer#object#x#y#" per label, then "#"; "noLab##" for none).
std::string FormatMapLabels(const std::vector<ProjectMapLabel>& labels);

// A colour as "r:g:b" ("-1:-1:-1" for none) and back; false when the text does not read.
std::string ProjectColorText(Color color);
bool ParseProjectColor(std::string_view text, Color& color);

// The settings line of the applet export as written when there is none yet.
std::string DefaultAppletLine();

// A window's place on the screen in the events line: code 0 main window, 1 map window,
// 2 event monitor, 3 attribute table, 4 legend, 5 event list.
struct WindowPlacement {
  int32_t Code = 0, Top = 0, Left = 0, Height = 0, Width = 0;
};

// What the events line of an events project holds: the event monitor's settings and the
// placements of the windows.
struct EventsLineValues {
  bool SingleFile = true;
  std::string FileCount;  // the count as typed ("_" are left out)
  bool RunProcess = false;
  std::string MaxRows = "100";
  std::vector<WindowPlacement> Placements;
  std::string EventDir;
  std::string EventFile = "event.mon";
};

// The events line: "~^E1#1#" (one event file) or "~^En#" and the count, the run flag, the
// list's row limit ("100" unless a positive number), the number of placements less one and
// the placements, the event directory and file; trimmed, "##" written as "# #".
std::string FormatEventsLine(const EventsLineValues& values);

// What the applet settings line holds, from the settings.
struct AppletLineValues {
  std::string EventDir, EventFile = "event.mon";
  int32_t Interval = 5;
  bool MultipleFiles = false, Repeat = false, ReloadProject = false;
  bool RunProcess = false, DefaultWindow = true;
  int32_t MaxRows = 100;
};
std::string FormatAppletLine(const AppletLineValues& values);

}  // namespace tervio
