// The demo town's project: the three layers styled, the parcels coloured by their area on a
// colour ramp (a stored selection), the owners' table joined to the parcels, the street
// names as labels. It is built the way a user would build it in the viewer, on a map loaded
// from the demo files, and saved as Data/Project/lipova.hgf.
#include <algorithm>
#include <filesystem>

#include "core/formats/project/project_file.h"
#include "core/map/layer_list.h"
#include "core/project/project_map.h"
#include "core/query/selection.h"
#include "core/text/encoding.h"
#include "core/text/hde_text.h"
#include "demo/demo_town.h"

namespace tervio {

namespace fs = std::filesystem;

namespace {

std::string Czech(const char* utf8) {
  return ToWindows1250(DecodeCanvasText(utf8));
}

LayerOpenRequest DemoLayer(const fs::path& vector, const char* file, const std::string& title,
                           const std::string& labelField, const LayerStyle& style) {
  LayerOpenRequest r;
  r.FilePath = (vector / file).string();
  fs::path table = vector / file;
  r.TablePath = table.replace_extension(".dbf").string();
  r.DisplayName = title;
  r.LabelField = labelField;
  r.Style = style;
  return r;
}

}  // namespace

bool MakeDemoProject(const std::string& dir, DemoReport& report) {
  const fs::path root(dir);
  const fs::path vector = root / "Data" / "Vector";
  LayerList map;
  map.SetWindowSize(1000, 800);
  // Colours are 0xBBGGRR.
  const std::vector<LayerOpenRequest> requests = {
      DemoLayer(vector, "parcely.shp", Czech("Parcely"), "PARCELA", {0x707070, 0xD8EEF4, 0, 0, 10}),
      DemoLayer(vector, "ulice.shp", Czech("Ulice"), "NAZEV", {0x303030, kNoColor, 1, 0, 10}),
      DemoLayer(vector, "hydranty.shp", Czech("Hydranty"), "CISLO", {0x0000C0, 0x0000FF, 0, 0, 7}),
  };
  if (const Error e = map.NewMap(requests, 1, true); e.Failed()) {
    report.Error = "cannot open the demo layers for the project: " + e.File() + " " + e.Reason();
    return false;
  }
  map.LabelFonts[0] = Font{"Arial", 0, false, false, false, false, 0};
  map.LabelFonts[1] = Font{"Arial", 9, true, false, false, false, 0x202020};
  map.LabelFonts[2] = Font{"Arial", 0, false, false, false, false, 0x0000C0};

  // The owners' table joined to the parcels; the parcel table shows Czech column titles and
  // hides the record number.
  TShapeGeo& parcels = map.Layer(0);
  const std::string owners = (root / "Data" / "Table" / "vlastnici.dbf").string();
  (void)parcels.Join(owners, "VLASTNIK", "VLASTNIK");
  if (parcels.Dbf) {
    auto& grid = parcels.Dbf->setGridList;
    // The parcel table's own fields come first; the owners' table follows.
    const size_t own = std::min<size_t>(grid.size(), 7);
    for (size_t k = 1; k < own; ++k) {
      const hde::GridLine line = hde::ParseGridLine(grid[k]);
      std::string title = line.Title;
      bool shown = line.Visible;
      if (line.Name == "PARCELA") title = Czech("Číslo parcely");
      if (line.Name == "VLASTNIK") title = Czech("Vlastník");
      if (line.Name == "VYMERA") title = Czech("Výměra (m2)");
      if (line.Name == "ID") shown = false;
      grid[k] = hde::MakeGridLine(line.Name, title, shown);
    }
  }
  // Street names on the map.
  map.Layer(1).LabelsFromField("NAZEV");
  map.ShowLabels = 1;

  // The parcels coloured from yellow (small) to red (large), the town square in its own
  // colour; streets and hydrants all shown.
  ApplySelection(map, SelectionLinesFromText(
                          {"0#0#VYMERA#N#<#20000#||#0#0#VYMERA#255:255:0#200:0:0#0#",
                           "0#0#VYMERA#N#>#19999#--#-1#-1# # # #0#",
                           "1#0#ID#N#>#0#--#-1#-1# # # #0#", "2#0#DN#N#>#0#--#-1#-1# # # #0#"}));
  ProjectSession session;
  session.Top = 1;
  session.Left = 122;
  session.Width = 1000;
  session.Height = 800;
  map.StoredSelections = {CurrentSelectionOf(map, Czech("Výměra parcel"))};
  session.Titles = SelectionTitles(map.StoredSelections);
  const fs::path path = root / "Data" / "Project" / "lipova.hgf";
  if (Error e = WriteProjectFile(CaptureProject(map, session), path.string()); e.Failed()) {
    report.Error = "cannot write " + path.string() + ": " + e.Reason();
    return false;
  }
  report.Files.push_back(path.string());

  // The events project: the monitor runs the demo's numbered series every second.
  if (!MakeDemoEvents(dir, map, report)) return false;
  EventsLineValues events;
  events.SingleFile = false;
  events.FileCount = std::to_string(kDemoEventFiles);
  events.RunProcess = true;
  events.Placements = {{0, 1, 1, 316, 112}, {1, 1, 122, 800, 1000}, {2, 330, 1, 253, 112}};
  map.EventsLine = FormatEventsLine(events);
  AppletLineValues applet;
  applet.Interval = 1;
  applet.MultipleFiles = true;
  map.AppletLine = FormatAppletLine(applet);
  const fs::path hge = root / "Data" / "Project" / kDemoEventsProject;
  if (Error e = WriteProjectFile(CaptureProject(map, session), hge.string()); e.Failed()) {
    report.Error = "cannot write " + hge.string() + ": " + e.Reason();
    return false;
  }
  report.Files.push_back(hge.string());
  return true;
}

}  // namespace tervio
