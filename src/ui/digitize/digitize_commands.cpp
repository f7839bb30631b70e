#include "ui/digitize/digitize_commands.h"

#include <QCursor>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/text.h"
#include "core/digitize/digitize.h"
#include "core/formats/native/native_file.h"
#include "core/io/atomic_file.h"
#include "core/io/paths.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/digitize/ascii_commands.h"
#include "ui/digitize/clip_window.h"
#include "ui/map/view_map.h"
#include "ui/table/geo_database.h"

namespace tervio {

namespace {

namespace fs = std::filesystem;

void ShowError(App& app, const std::string& title, const char* message, const std::string& file,
               const std::string& reason) {
  app.Dialog().Message(MessageKind::Error, title,
                       app.Message("TFClip", message) + "\n" + file +
                           (reason.empty() ? std::string() : "\n" + reason));
}

std::string TableNameFor(const std::string& layerFile) {
  const std::string ext = ExtensionOf(layerFile);
  return layerFile.substr(0, layerFile.size() - ext.size()) + ".dbf";
}

// Saves layer `index` as a native layer file under its file name, with its table beside
// it; reports a failure and returns false.
bool SaveLayer(App& app, int32_t index, const std::string& title) {
  TShapeGeo& layer = app.Map.Layer(index);
  std::string table;
  if (layer.HasDbf && layer.Dbf)
    table = layer.Dbf->FileName.empty() || layer.Dbf->FileName[0] == '~'
                ? TableNameFor(layer.FileName)
                : layer.Dbf->FileName;
  NativeWriteReport report;
  Error e;
  {
    WaitCursor wait;
    e = WriteNativeFile(layer, false, layer.FileName, table, false, report);
  }
  if (e.Failed()) {
    ShowError(app, title, "LayerSaveFailed", layer.FileName, e.Reason());
    return false;
  }
  if (!table.empty()) layer.Dbf->FileName = table;
  return true;
}

// The structure editor on the layer's table, titled "<Editor> database:" and the file name.
void OpenStructureEditor(App& app, int32_t index, int32_t position) {
  TShapeGeo& layer = app.Map.Layer(index);
  if (!app.EditTableStructure || !layer.HasDbf || !layer.Dbf || !layer.Dbf->IsValid()) return;
  app.EditTableStructure(index, position);
  if (ToolWindowCore* editor = app.FindWindow("TFNewDbf"); editor && editor->Window().isVisible())
    editor->Window().setWindowTitle(
        ToQ(app.Message("TFClip", "EditorTitle") + FileNameOf(layer.Dbf->FileName)));
}

void ListEmptied(App& app) {
  if (auto* clip = app.FindWindow<TFClip>()) clip->ListChanged(-1);
}

}  // namespace

bool NewLayerFromPoints(App& app) {
  TViewMap& view = *app.ViewMap;
  Digitizer& digi = view.Digi;
  if (digi.Points.List.empty()) return false;
  FileDialogRequest r;
  r.Title = app.Message("TAction", "SaveLayerTitle");
  std::erase(r.Title, '&');
  r.Directory = app.Settings.VectorDir;
  r.DefaultExtension = "TVO";
  r.Filter = "Tervio (*.TVO)|*.tvo";
  r.ConfirmOverwrite = true;
  const auto file = app.Dialog().SaveFile(r);
  if (!file) return false;

  // The points go through the ASCII import as an import file in the temporary directory.
  const std::string dir = app.Settings.TempDir.empty() ? std::string(".") : app.Settings.TempDir;
  const std::string import = (fs::path(dir) / "~imp.d01").string();
  const std::string text = digi.ImportText(FileNameOf(*file));
  if (const Error e = WriteFileAtomically(import, text.data(), text.size()); e.Failed()) {
    ShowError(app, r.Title, "LayerFailed", import, e.Reason());
    return false;
  }
  const AsciiImportResult result = ImportAsciiFile(app, import);
  std::error_code ec;
  fs::remove(import, ec);
  if (!result.Ok) {
    ShowError(app, r.Title, "LayerFailed", *file, result.Message);
    return false;
  }

  LayerList& map = app.Map;
  const int32_t index = map.LayerCount() - 1;
  digi.EditLayer = index;
  map.SetCurrentLayer(index);
  TShapeGeo& layer = map.Layer(index);
  layer.HasDbf = 1;
  layer.FileName = *file;
  // From now on a layer of its own file, saved with the project like any other.
  layer.FromText = 0;
  if (layer.Dbf) layer.Dbf->FileName = TableNameFor(*file);
  if (layer.Dbf && layer.Dbf->GetFieldCount() > 0) layer.LabelField = layer.Dbf->GetFieldName(0);
  const bool saved = SaveLayer(app, index, r.Title);

  digi.Reset();
  view.ShowDigitizing();
  ListEmptied(app);
  map.FullMap(1);
  digi.FirstNewRecord = -1;
  if (saved) OpenStructureEditor(app, index, -1);
  return true;
}

bool AddToLayer(App& app, int32_t index) {
  TViewMap& view = *app.ViewMap;
  Digitizer& digi = view.Digi;
  LayerList& map = app.Map;
  if (digi.Points.List.empty() || !map.ValidLayer(index) || !map.Layer(index).Geo) return false;
  TShapeGeo& layer = map.Layer(index);
  const bool hasTable = layer.HasDbf && layer.Dbf && layer.Dbf->IsValid();
  digi.EditLayer = index;
  map.SetCurrentLayer(index);
  digi.FirstNewRecord = hasTable ? layer.Dbf->GetRecordCount() : 0;
  const AppendResult added = AppendPointsToLayer(layer, digi.Points.List);
  for (int32_t i = 0; i < map.LayerCount(); ++i) {
    const Bounds b = map.Layer(i).ShownExtent();
    map.View.ExtendMapExtent(b.MinX, b.MinY, b.MaxX, b.MaxY);
  }
  map.FullMap(0);
  const auto* clip = app.FindWindow<TFClip>();
  const std::string title = clip ? FromQ(clip->ButtonAdd->text()) : std::string();
  if (added.Skipped > 0)
    app.Dialog().Message(MessageKind::Warning, title,
                         WithCount(app.Message("TFClip", "ObjectsLeftOut"), added.Skipped));
  if (added.Added == 0) return false;

  digi.Clear();
  ListEmptied(app);
  // A layer made by event commands has no file of its own to save the objects in: they
  // stay on the map.
  if (layer.FileName.empty()) return true;
  // A shape layer goes to a native file and a table of its own beside the shape file, whose
  // files stay as they are.
  if (const std::string native = NativeLayerName(layer.FileName); native != layer.FileName) {
    layer.FileName = native;
    if (hasTable) layer.Dbf->FileName = TableNameFor(native);
  }
  if (!SaveLayer(app, index, title)) return true;
  if (!hasTable) return true;
  layer.Dbf->First();
  if (auto* table = app.FindWindow<TGeoDatabase>()) table->ShowTable(index, 2);
  OpenStructureEditor(app, index, digi.FirstNewRecord);
  return true;
}

}  // namespace tervio
