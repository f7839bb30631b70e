#include "core/project/project_map.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/formats/native/native_file.h"
#include "core/io/file_stem.h"
#include "core/io/paths.h"
#include "core/map/layer_open.h"
#include "core/project/underlay.h"
#include "core/text/hde_text.h"

namespace tervio {

namespace {

constexpr int32_t kPlainCodePage = 6;
constexpr int32_t kDisplayCodePage = 10;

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
  if (layer.Geo) style = layer.Geo->Store.Def;
  p.LineColor = style.LineColor;
  p.FillColor = style.FillColor;
  p.Thick = style.Thick ? 1 : 0;
  p.Switched = layer.OutlineMode ? 1 : 0;
  p.StyleIndex = style.StyleIndex;
  p.SymbolSize = style.SymbolSize;
  p.LayerFile = LayerSourceOf(layer);
  p.Lines = layer.Lines;
  if (layer.HasDbf && layer.Dbf) {
    p.HasTable = true;
    p.LabelField = layer.LabelField;
    p.TableFile = layer.Dbf->FileName;
    const auto& grid = layer.Dbf->setGridList;
    if (grid.size() > 1) p.Columns.assign(grid.begin() + 1, grid.end());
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
  std::vector<std::string> list{"0"};
  std::vector<bool> named(table.Fields.size(), false);
  const auto fieldName = [&](size_t f) { return std::string(Trim(table.Fields[f].Name())); };
  for (const std::string& c : columns) {
    const hde::GridLine line = hde::ParseGridLine(c);
    for (size_t f = 0; f < named.size(); ++f) {
      if (named[f] || !EqualsIgnoringAsciiCase(fieldName(f), Trim(line.Name))) continue;
      named[f] = true;
      list.push_back(hde::MakeGridLine(line.Name, line.Title, line.Visible));
      break;
    }
  }
  for (size_t f = 0; f < named.size(); ++f)
    if (!named[f]) list.push_back(hde::MakeGridLine(fieldName(f), fieldName(f), true));
  list[0] = std::to_string(list.size() - 1);
  return list;
}

// Notes a file found elsewhere than the project names it.
void NoteFound(ProjectLoadResult& result, const std::string& named, const std::string& used) {
  if (!used.empty() && used != NativePath(named)) result.FoundElsewhere.push_back({named, used});
}

void RestoreLayerSettings(TShapeGeo& layer, const ProjectLayer& p, int32_t codePage,
                          const ProjectLoadOptions& options, ProjectLoadResult& result) {
  for (const std::string& join : p.Joins) {
    const auto parts = SplitAt(join, "|");
    if (parts.size() < 3 || !layer.HasDbf || !layer.Dbf) continue;
    std::string table = parts[0];
    if (!FileExists(NativePath(table))) {
      table = options.Resolve ? options.Resolve(2, table) : std::string();
      NoteFound(result, parts[0], table);
    } else {
      table = NativePath(table);
    }
    // A join whose table is nowhere to be found is left out.
    if (!table.empty()) (void)layer.Join(table, parts[1], parts[2]);
  }
  if (layer.HasDbf && layer.Dbf) {
    if (!p.Columns.empty()) layer.Dbf->setGridList = ColumnSettings(*layer.Dbf, p.Columns);
    // A table whose ".cpg" names its encoding keeps it whatever the map's code page is.
    if (!layer.Dbf->EncodingFromCpg)
      layer.Dbf->SetCodePages(codePage,
                              codePage == kPlainCodePage ? kPlainCodePage : kDisplayCodePage);
  }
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
    if (!map.ValidLayer(l.Layer)) continue;
    TShapeGeo& layer = map.Layer(l.Layer);
    if (!layer.Geo || !layer.Geo->ValidIndex(l.Object)) continue;
    layer.Geo->SetLabelInfo(l.Object, l.X, l.Y, l.Text);
    placed = true;
  }
  return placed;
}

// The picture whose outline layer `index` is (the first outline layer of the map): the
// placed picture, or the picture the layer was made from; empty for any other layer.
std::string OutlinePicture(const LayerList& map, int32_t index) {
  if (FindOutlineLayer(map) != index) return {};
  const TShapeGeo& layer = map.Layer(index);
  if (map.ImageLoaded && !map.ImageFile.empty()) return map.ImageFile;
  const std::string ext = LowerExtension(layer.FileName);
  return ext == ".jpg" || ext == ".jpeg" ? layer.FileName : std::string();
}

// File names compared as the layers' own files: native form, any letter case (files copied
// from Windows change case).
std::string FileKey(const std::string& path) {
  return AsciiLower(NativePath(path));
}

std::string TableBeside(const std::string& layerFile) {
  return layerFile.substr(0, layerFile.size() - 4) + ".dbf";
}

bool TakenBy(const std::vector<std::string>& taken, const std::string& path) {
  return std::find(taken.begin(), taken.end(), FileKey(path)) != taken.end();
}

// The files the map's layers were loaded from and the files already planned, but entry
// `except`.
std::vector<std::string> TakenFiles(const LayerList& map, const std::vector<LayerFileSave>& plan,
                                    size_t except) {
  std::vector<std::string> taken;
  for (int32_t i = 0; i < map.LayerCount(); ++i) {
    const TShapeGeo& layer = map.Layer(i);
    if (!layer.FileName.empty() && FileExists(layer.FileName))
      taken.push_back(FileKey(layer.FileName));
    if (layer.Dbf && !layer.Dbf->FileName.empty() && FileExists(layer.Dbf->FileName))
      taken.push_back(FileKey(layer.Dbf->FileName));
  }
  for (size_t k = 0; k < plan.size(); ++k) {
    if (k == except) continue;
    taken.push_back(FileKey(plan[k].File));
    if (!plan[k].Table.empty()) taken.push_back(FileKey(plan[k].Table));
  }
  return taken;
}

// A file name from a layer's display name: separators and control characters become "_".
std::string LayerFileStem(const TShapeGeo& layer, int32_t index) {
  std::string name = FileStemOfName(layer.LayerName);
  if (name.empty() || name == "." || name == "..") name = "layer" + std::to_string(index + 1);
  return name;
}

// Sets the entry's file (and table) to directory + stem + suffix + ".tvo" for the first
// suffix ("", "_2", "_3", ...) not in `taken` and, when `free` is set, not on disk.
void NameEntry(LayerFileSave& save, const std::string& directory, const std::string& stem,
               const std::vector<std::string>& taken, bool hasTable, bool free) {
  for (int n = 1;; ++n) {
    const std::string file =
        directory + stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".tvo";
    const std::string table = hasTable ? TableBeside(file) : std::string();
    if (TakenBy(taken, file) || (hasTable && TakenBy(taken, table))) continue;
    const bool onDisk = FileExists(file) || (hasTable && FileExists(table));
    if (free && onDisk) continue;
    save.File = file;
    save.Table = table;
    save.Replaces = onDisk;
    return;
  }
}

}  // namespace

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
  for (const SelectionLine& line : map.ActiveSelection)
    if (!line.Empty()) s.Lines.push_back(line);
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
  p.Selections = map.StoredSelections;
  const bool selecting = !map.ActiveSelection.empty();
  if (p.Selections.empty() && selecting) {
    // The current selection takes the stored selections' place, the labels with it.
    p.CurrentSelection = CurrentSelectionOf(map, "noName");
  } else if (p.Selections.empty() && map.ShowLabels) {
    p.MapLabels = PlacedLabels(map);
  }
  p.Titles = session.Titles;
  p.EventsLine = map.EventsLine;
  p.AppletLine = map.AppletLine;
  if (const Crs& crs = map.MapCrs(); !crs.Empty())
    p.MapCrs = crs.Epsg() != 0 ? "EPSG:" + std::to_string(crs.Epsg()) : crs.Text();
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
  requests.reserve(project.Layers.size());
  for (const ProjectLayer& p : project.Layers) {
    LayerOpenRequest r;
    // A project saved by an earlier version may name the picture itself as the file of its
    // outline layer: the outline is the file beside the picture ("photo_jpg.tvo").
    const std::string ext = LowerExtension(p.LayerFile);
    const bool picture = ext == ".jpg" || ext == ".jpeg";
    // A layer of a dataset of several is its file and the layer's name ("x.gpkg|roads"):
    // the file is looked for, the name kept.
    const bool dataset = !picture && IsDatasetFile(p.LayerFile);
    const LayerSource source =
        dataset ? SplitLayerSource(NativePath(p.LayerFile)) : LayerSource{p.LayerFile, {}};
    const std::string named = picture ? OutlineFileName(p.LayerFile) : source.File;
    r.FilePath = resolve(0, named);
    if (r.FilePath.empty() || !FileExists(r.FilePath)) {
      result.Fault = ProjectLoadFault::FileMissing;
      result.Name = named;
      return result;
    }
    NoteFound(result, named, r.FilePath);
    r.FilePath = JoinLayerSource(r.FilePath, source.Layer);
    if (dataset) {
      // The dataset brings its own table.
    } else if (picture) {
      r.TablePath = TableBeside(r.FilePath);
    } else if (p.HasTable && !Trim(p.TableFile).empty()) {
      r.TablePath = NativePath(p.TableFile);
      if (!FileExists(r.TablePath)) {
        r.TablePath = resolve(1, p.TableFile);
        NoteFound(result, p.TableFile, r.TablePath);
      }
    }
    r.LabelField = p.HasTable ? p.LabelField : std::string();
    std::string name;
    for (const std::string& line : p.Lines) name += (name.empty() ? "" : "~") + line;
    r.DisplayName = p.Lines.empty() ? FileNameOf(r.FilePath) : name;
    r.Style = {p.LineColor, p.FillColor, p.Thick, p.StyleIndex, p.SymbolSize};
    r.GeometrySwitched = p.Switched;
    requests.push_back(std::move(r));
  }
  map.DefaultStyleWanted = 0;
  if (Error e = map.NewMap(requests, 0, true); e.Failed()) {
    result.Fault = ProjectLoadFault::LayerFailed;
    result.Name = e.File();
    result.LayerError = std::move(e);
    return result;
  }

  const size_t n = std::min(project.Layers.size(), static_cast<size_t>(map.LayerCount()));
  for (size_t i = 0; i < n; ++i) {
    const ProjectLayer& p = project.Layers[i];
    if (i < map.LabelFonts.size()) map.LabelFonts[i] = FontOf(p.LabelFont);
    RestoreLayerSettings(map.Layer(static_cast<int32_t>(i)), p, project.CodePage, options, result);
  }

  if (project.HasImage) {
    const std::string image = resolve(0, project.ImageFile);
    NoteFound(result, project.ImageFile, image);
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
  const std::vector<ProjectMapLabel>& labels =
      project.MapLabels.empty() ? first.Labels : project.MapLabels;
  map.ShowLabels = PlaceLabels(map, labels) ? 1 : 0;
  for (const SelectionLine& line : first.Lines)
    if (!line.Empty()) result.SelectionLines.push_back(line);
  if (!result.SelectionLines.empty() && options.ApplySelection)
    options.ApplySelection(map, result.SelectionLines);

  map.StoredSelections = project.Selections;
  session.Titles = project.Titles;
  session.SelectionName = first.Name;
  map.EventsLine = project.EventsLine;
  map.AppletLine = project.AppletLine;
  // The map's system as saved; a project without one (or with one that does not read) keeps
  // the system of its first layer.
  if (Crs crs; !project.MapCrs.empty() && Crs::FromText(project.MapCrs, crs).Ok())
    map.SetMapCrs(crs);
  session.Top = project.Top;
  session.Left = project.Left;
  session.Width = project.Width;
  session.Height = project.Height;
  session.CodePage = project.CodePage;

  map.Busy = 0;
  map.FullMap(0);
  return result;
}

std::vector<LayerFileSave> PlanLayerFileSaves(const LayerList& map, const std::string& directory) {
  const std::string dir = directory.empty() ? std::string("./") : WithTrailingSeparator(directory);
  std::vector<LayerFileSave> plan;
  for (int32_t i = 0; i < map.LayerCount(); ++i) {
    const TShapeGeo& layer = map.Layer(i);
    LayerFileSave save;
    save.Layer = i;
    if (const std::string picture = OutlinePicture(map, i); !picture.empty()) {
      save.Outline = true;
      save.Picture = picture;
      save.File = OutlineFileName(picture);
      save.Table = TableBeside(save.File);
      plan.push_back(std::move(save));
      continue;
    }
    if (!layer.FileName.empty() && FileExists(layer.FileName)) continue;
    const bool hasTable = layer.HasDbf && layer.Dbf;
    NameEntry(save, dir, LayerFileStem(layer, i), TakenFiles(map, plan, plan.size()), hasTable,
              false);
    plan.push_back(std::move(save));
  }
  return plan;
}

void MoveToFreeName(std::vector<LayerFileSave>& plan, size_t k, const LayerList& map) {
  if (k >= plan.size() || plan[k].Outline) return;
  LayerFileSave& save = plan[k];
  std::string stem = FileNameOf(save.File);
  stem.resize(stem.size() - 4);  // ".tvo"
  NameEntry(save, DirectoryOf(save.File), stem, TakenFiles(map, plan, k), !save.Table.empty(),
            true);
}

Error SaveLayerFile(LayerList& map, const LayerFileSave& save) {
  if (!map.ValidLayer(save.Layer)) return Error::Fail("no such layer");
  if (save.Outline) {
    return SaveOutline(map, save.Picture);
  }
  TShapeGeo& layer = map.Layer(save.Layer);
  NativeWriteReport report;
  if (Error e = WriteNativeFile(layer, false, save.File, save.Table, false, report); e.Failed())
    return e;
  layer.FileName = save.File;
  if (!save.Table.empty() && layer.Dbf) layer.Dbf->FileName = save.Table;
  return {};
}

}  // namespace tervio
