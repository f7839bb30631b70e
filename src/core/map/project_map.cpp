/*
 * Converts between the layer list plus the window's session and a project value. CaptureProject
 * reads each layer's style, table, joins, columns, label font and row action, the picture, and
 * either the stored selections or the current selection and labels; LoadProjectIntoMap goes the
 * other way. Loading resolves every layer file first and returns before touching the map when one
 * is missing. It then hands all layers to NewMap at once, restores the per-layer settings, the
 * picture, the labels and the first selection, and only then overwrites the session. Font style
 * codes and column setting lists are encoded here so that capture and load read each other's
 * output.
 */
#include "core/map/project_map.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/io/paths.h"
#include "core/table/hde_text.h"

namespace tervio {

namespace {

constexpr int32_t kPlainCodePage = 6;
constexpr int32_t kDisplayCodePage = 10;

// Packs a font's four flags into one style code: bold 1, italic 2, underline 3, strikeout 4, bold
// with italic 12; no flag or any other mix gives 0, so bold with underline, for example, is stored
// as plain.
int32_t FontStyleCode(const Font& f) {
  const int bits =
      (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0) | (f.StrikeOut ? 8 : 0);
  switch (bits) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 4:
      return 3;
    case 8:
      return 4;
    case 3:
      return 12;
    default:
      return 0;
  }
}

// Reverses FontStyleCode for the codes it produces; a negative colour becomes 0.
Font FontOf(const ProjectFont& p) {
  Font f;
  f.Name = p.Name;
  f.Size = p.Size;
  f.Colour = p.Colour < 0 ? 0 : p.Colour;
  f.Bold = p.StyleCode == 1 || p.StyleCode == 12;
  f.Italic = p.StyleCode == 2 || p.StyleCode == 12;
  f.Underline = p.StyleCode == 3;
  f.StrikeOut = p.StyleCode == 4;
  return f;
}

ProjectLayer CaptureLayer(const TShapeGeo& layer, const Font& font) {
  ProjectLayer p;
  // The layer-wide style the layer style dialog set last.
  LayerStyle style = layer.Style;
  // When the layer has geometry, its store's default style replaces layer.Style.
  if (layer.Geo) {
    const TLayer& s = layer.Geo->Store;
    style = {s.DefLineColor, s.DefFillColor, s.DefThick, s.DefStyleIndex, s.DefSymbolSize};
  }
  p.LineColor = style.LineColor;
  p.FillColor = style.FillColor;
  // Any nonzero thickness is saved as 1.
  p.Thick = style.Thick ? 1 : 0;
  p.Switched = layer.OutlineMode ? 1 : 0;
  p.StyleIndex = style.StyleIndex;
  p.SymbolSize = style.SymbolSize;
  p.LayerFile = layer.FileName;
  p.Lines = layer.Lines;
  if (layer.HasDbf && layer.Dbf) {
    p.HasTable = true;
    p.LabelField = layer.LabelField;
    p.TableFile = layer.Dbf->FileName;
    const auto& grid = layer.Dbf->setGridList;
    // Entry 0 of the grid list holds the line count (ColumnSettings writes it), so only the lines
    // after it are saved; a list of one entry saves none.
    if (grid.size() > 1) p.Columns.assign(grid.begin() + 1, grid.end());
    // Joins are saved only when the join succeeded.
    if (layer.JoinOk) p.Joins = layer.Names;
  }
  p.LabelFont = {font.Name, font.Size, FontStyleCode(font), font.Colour};
  // A row action that runs a program is kept with the project; the find-only default is not.
  if (layer.ExtFlag2) {
    p.HasRowAction = true;
    p.RowAction = {layer.ExtProgram, layer.ExtPath, layer.SelectName, layer.PageExt};
  }
  return p;
}

// The settings list of a table from stored column lines: the lines that name a field of the
// table, in their order, then every field they left out (shown). A name the table holds twice
// (the key of a joined table) stands for its first field, then for its second.
std::vector<std::string> ColumnSettings(const THDEfile& table,
                                        const std::vector<std::string>& columns) {
  // Slot 0 is filled with the line count once the list is built.
  std::vector<std::string> list{"0"};
  std::vector<bool> named(table.Fields.size(), false);
  const auto fieldName = [&](size_t f) { return std::string(Trim(table.Fields[f].Name())); };
  for (const std::string& c : columns) {
    const hde::GridLine line = hde::ParseGridLine(c);
    // Each stored line takes the first field of its name not yet taken, so two lines naming a key
    // held twice take both fields; a line naming no field is dropped.
    for (size_t f = 0; f < named.size(); ++f) {
      if (named[f] || !EqualsIgnoringAsciiCase(fieldName(f), Trim(line.Name))) continue;
      named[f] = true;
      list.push_back(hde::MakeGridLine(line.Name, line.Title, line.Visible));
      break;
    }
  }
  for (size_t f = 0; f < named.size(); ++f)
    if (!named[f]) list.push_back(hde::MakeGridLine(fieldName(f), fieldName(f), true));
  // Example: fields A, B, C and stored lines for C, A and Z give "3", C, A, then B, shown with its
  // own name as title; Z matches nothing.
  list[0] = std::to_string(list.size() - 1);
  return list;
}

void RestoreLayerSettings(TShapeGeo& layer, const ProjectLayer& p, int32_t codePage,
                          const ProjectLoadOptions& options) {
  // Each join reads "table|x|y"; fewer than three parts, or a layer without a table, skips it. A
  // table path that does not exist goes to Resolve as kind 2; without Resolve it becomes empty and
  // the join is skipped.
  for (const std::string& join : p.Joins) {
    const auto parts = SplitAt(join, "|");
    if (parts.size() < 3 || !layer.HasDbf || !layer.Dbf) continue;
    std::string table = parts[0];
    if (!FileExists(NativePath(table)))
      table = options.Resolve ? options.Resolve(2, table) : std::string();
    else
      table = NativePath(table);
    // A join whose table is nowhere to be found is left out.
    if (!table.empty()) (void)layer.Join(table, parts[1], parts[2]);
  }
  if (layer.HasDbf && layer.Dbf) {
    // Stored columns replace the grid list only when there are some; otherwise the list loaded
    // with the table stays.
    if (!p.Columns.empty()) layer.Dbf->setGridList = ColumnSettings(*layer.Dbf, p.Columns);
    // The plain code page is passed for both sides; any other code page is passed with
    // kDisplayCodePage.
    if (codePage == kPlainCodePage)
      layer.Dbf->SetCodePages(kPlainCodePage, kPlainCodePage);
    else
      layer.Dbf->SetCodePages(codePage, kDisplayCodePage);
  }
  // A saved row action is restored and switched on through ExtFlag2; without one, the layer's
  // action settings are left alone.
  if (p.HasRowAction) {
    layer.ExtProgram = p.RowAction.Program;
    layer.ExtPath = p.RowAction.Prefix;
    layer.SelectName = p.RowAction.Field;
    layer.PageExt = p.RowAction.Extension;
    layer.ExtFlag2 = 1;
  }
}

// Places labels on the map; false when none could be placed.
bool PlaceLabels(LayerList& map, const std::vector<ProjectMapLabel>& labels) {
  bool placed = false;
  for (const ProjectMapLabel& l : labels) {
    // Labels naming a layer or object that does not exist are skipped rather than failing the
    // load.
    if (!map.ValidLayer(l.Layer)) continue;
    TShapeGeo& layer = map.Layer(l.Layer);
    if (!layer.Geo || !layer.Geo->ValidIndex(l.Object)) continue;
    layer.Geo->SetLabelInfo(l.Object, l.X, l.Y, l.Text);
    placed = true;
  }
  return placed;
}

}  // namespace

// Example: names "a" and "b" give "a#b##"; no selections give an empty string, not "#".
std::string SelectionTitles(const std::vector<StoredSelection>& selections) {
  if (selections.empty()) return {};
  std::string titles;
  for (const StoredSelection& s : selections) titles += s.Name + "#";
  return titles + "#";
}

std::vector<ProjectMapLabel> PlacedLabels(const LayerList& map) {
  std::vector<ProjectMapLabel> labels;
  for (int32_t i = 0; i < map.LayerCount(); ++i) {
    const TShapeGeo& layer = map.Layer(i);
    if (!layer.Geo) continue;
    for (int32_t j = 0; j < layer.GetObjectCount(); ++j) {
      ProjectMapLabel l;
      layer.Geo->GetLabelInfo(j, l.X, l.Y, l.Text);
      // Labels made only of blanks count as none.
      if (Trim(l.Text).empty()) continue;
      l.Layer = i;
      l.Object = j;
      labels.push_back(std::move(l));
    }
  }
  return labels;
}

StoredSelection CurrentSelectionOf(const LayerList& map, const std::string& name) {
  StoredSelection s;
  s.Name = name;
  // Blank selection lines are dropped; the labels go with the selection only while labels are
  // shown.
  for (const std::string& line : map.ActiveSelection)
    if (!Trim(line).empty()) s.Entries.push_back(line);
  if (map.ShowLabels) s.Labels = PlacedLabels(map);
  return s;
}

ProjectFile CaptureProject(const LayerList& map, const ProjectSession& session) {
  ProjectFile p;
  p.Top = session.Top;
  p.Left = session.Left;
  p.Width = session.Width;
  p.Height = session.Height;
  p.CodePage = session.CodePage;
  // The picture is saved only when it is loaded and named, with the map's current extent.
  if (map.ImageLoaded && !map.ImageFile.empty()) {
    p.HasImage = true;
    p.ImageFile = map.ImageFile;
    p.ImgMinX = map.ImgMinX;
    p.ImgMinY = map.ImgMinY;
    p.ImgMaxX = map.ImgMaxX;
    p.ImgMaxY = map.ImgMaxY;
  }
  for (int32_t i = 0; i < map.LayerCount(); ++i) {
    const size_t k = static_cast<size_t>(i);
    p.Layers.push_back(
        CaptureLayer(map.Layer(i), k < map.LabelFonts.size() ? map.LabelFonts[k] : Font{}));
  }
  p.Selections = session.Selections;
  const bool selecting = !map.ActiveSelection.empty();
  // Stored selections win: with any of them, neither the current selection nor the map labels are
  // captured. Without them, an active selection is saved as "noName" with its labels, else the
  // labels alone when shown.
  if (p.Selections.empty() && selecting) {
    // The current selection takes the stored selections' place, the labels with it.
    p.CurrentSelection = CurrentSelectionOf(map, "noName");
  } else if (p.Selections.empty() && map.ShowLabels) {
    p.MapLabels = PlacedLabels(map);
  }
  p.Titles = session.Titles;
  p.EventsLine = session.EventsLine;
  p.AppletLine = session.AppletLine;
  return p;
}

ProjectLoadResult LoadProjectIntoMap(LayerList& map, ProjectSession& session,
                                     const ProjectFile& project,
                                     const ProjectLoadOptions& options) {
  ProjectLoadResult result;
  const auto resolve = [&](int32_t kind, const std::string& path) {
    return options.Resolve ? options.Resolve(kind, path) : NativePath(path);
  };
  // Every file is found before anything changes.
  std::vector<LayerOpenRequest> requests;
  // All layer paths are resolved before the map changes; the first missing one returns FileMissing
  // with the name as written in the project, and neither the map nor the session has been touched.
  for (const ProjectLayer& p : project.Layers) {
    LayerOpenRequest r;
    r.FilePath = resolve(0, p.LayerFile);
    if (r.FilePath.empty() || !FileExists(r.FilePath)) {
      result.Fault = ProjectLoadFault::FileMissing;
      result.Name = p.LayerFile;
      return result;
    }
    // The table is looked for as written, then resolved as kind 1; it need not exist for the
    // request to be built.
    if (p.HasTable && !Trim(p.TableFile).empty()) {
      r.TablePath = NativePath(p.TableFile);
      if (!FileExists(r.TablePath)) r.TablePath = resolve(1, p.TableFile);
    }
    r.LabelField = p.HasTable ? p.LabelField : std::string();
    std::string name;
    // Stored title lines are joined with "~", e.g. "Roads" and "Main" give "Roads~Main"; with
    // none, the file's name is used.
    for (const std::string& line : p.Lines) name += (name.empty() ? "" : "~") + line;
    r.DisplayName = p.Lines.empty() ? FileNameOf(r.FilePath) : name;
    r.Style = {p.LineColor, p.FillColor, p.Thick, p.StyleIndex, p.SymbolSize};
    r.GeometrySwitched = p.Switched;
    requests.push_back(std::move(r));
  }
  map.DefaultStyleWanted = 0;
  // All layers are loaded in one call; on failure the session is still unchanged and LoadFailure
  // names the file.
  if (!map.NewMap(requests, 0, true)) {
    result.Fault = ProjectLoadFault::LayerFailed;
    result.Name = map.LoadFailure.File;
    return result;
  }

  // Settings are matched by position, only for layers both stored in the project and loaded.
  const size_t n = std::min(project.Layers.size(), static_cast<size_t>(map.LayerCount()));
  for (size_t i = 0; i < n; ++i) {
    const ProjectLayer& p = project.Layers[i];
    if (i < map.LabelFonts.size()) map.LabelFonts[i] = FontOf(p.LabelFont);
    RestoreLayerSettings(map.Layer(static_cast<int32_t>(i)), p, project.CodePage, options);
  }

  if (project.HasImage) {
    const std::string image = resolve(0, project.ImageFile);
    // An unresolvable picture leaves the image fields as NewMap left them and ImagePlaced false.
    if (!image.empty()) {
      map.ImageFile = image;
      map.ImgMinX = project.ImgMinX;
      map.ImgMinY = project.ImgMinY;
      map.ImgMaxX = project.ImgMaxX;
      map.ImgMaxY = project.ImgMaxY;
      map.ImageLoaded = map.ImageShown = 1;
      result.ImagePlaced = true;
    }
  }

  // The first stored selection (or, with none stored, the selection current when the project
  // was saved) is applied; its labels stand in when the map labels line holds none.
  const StoredSelection& first =
      project.Selections.empty() ? project.CurrentSelection : project.Selections.front();
  // Labels stored with the map take priority over the selection's own labels.
  const std::vector<ProjectMapLabel>& labels =
      project.MapLabels.empty() ? first.Labels : project.MapLabels;
  map.LabelEdit = 0;
  // Labels are switched on only if at least one was placed; label editing always ends.
  map.ShowLabels = PlaceLabels(map, labels) ? 1 : 0;
  // The "noSel" marker and blank entries are not selection lines; ApplySelection runs only when
  // some remain.
  for (const std::string& entry : first.Entries)
    if (entry != "noSel" && !Trim(entry).empty()) result.SelectionLines.push_back(entry);
  if (!result.SelectionLines.empty() && options.ApplySelection)
    options.ApplySelection(map, result.SelectionLines);

  // The session is overwritten only here, after the map has loaded; Path is left to the caller.
  session.Selections = project.Selections;
  session.Titles = project.Titles;
  session.SelectionName = first.Name;
  session.EventsLine = project.EventsLine;
  session.AppletLine = project.AppletLine;
  session.Top = project.Top;
  session.Left = project.Left;
  session.Width = project.Width;
  session.Height = project.Height;
  session.CodePage = project.CodePage;

  // Busy is cleared before FullMap fits and shows the map.
  map.Busy = 0;
  map.FullMap(0);
  return result;
}

}  // namespace tervio
