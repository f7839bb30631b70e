#include "core/map/layer_open.h"

#include <filesystem>

#include "core/base/text.h"
#include "core/crs/crs.h"
#include "core/formats/native/native_file.h"
#include "core/formats/ogr/vector_dataset.h"
#include "core/formats/shape/shape_reader.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"

namespace tervio {

namespace fs = std::filesystem;

LayerSource SplitLayerSource(const std::string& path) {
  const size_t bar = path.rfind('|');
  if (bar == std::string::npos || FileExists(path)) return {path, {}};
  return {path.substr(0, bar), path.substr(bar + 1)};
}

std::string JoinLayerSource(const std::string& file, const std::string& layer) {
  return layer.empty() ? file : file + "|" + layer;
}

std::string LayerSourceOf(const TShapeGeo& layer) {
  return JoinLayerSource(layer.FileName, layer.DatasetLayer);
}

bool IsDatasetFile(const std::string& path) {
  const std::string ext = LowerExtension(SplitLayerSource(path).File);
  return ext != ".shp" && ext != ".tvo";
}

const std::vector<std::string>& DatasetExtensions() {
  static const std::vector<std::string> extensions = {".gpkg", ".geojson", ".json", ".fgb", ".kml",
                                                      ".kmz",  ".gml",     ".gpx",  ".tab", ".mif",
                                                      ".csv",  ".sqlite",  ".dxf"};
  return extensions;
}

namespace {

// A layer of a dataset read through GDAL, with the table it brings.
void LoadDatasetLayer(TShapeGeo& l, const std::string& path, const std::string& labelField,
                      Error& failure) {
  const LayerSource source = SplitLayerSource(path);
  l.FileName = source.File;
  VectorReadResult read = ReadVectorLayer(source.File, source.Layer, path);
  if (read.Failure.Failed()) {
    failure = std::move(read.Failure);
    return;
  }
  l.DatasetLayer = read.LayerName;
  l.CrsText = std::move(read.CrsText);
  l.Warning = std::move(read.Warning);
  l.GeoType = read.Geometry.GeoType;
  l.Geo = std::make_unique<TGObject>(l.Style, std::move(read.Geometry));
  l.FinishGeometry();
  l.Loaded = l.Shown = 1;
  if (!read.Table) {
    l.AttachGeneratedTable();
    return;
  }
  // The table is named by the layer's path, which is no file: nothing writes over the
  // dataset in its place.
  read.Table->FileName = LayerSourceOf(l);
  l.Dbf = std::move(read.Table);
  l.HasDbf = 1;
  l.LabelField = labelField.substr(0, 30);
  if (!Trim(l.LabelField).empty()) l.Dbf->SortBy(l.LabelField);
}

}  // namespace

std::unique_ptr<TShapeGeo> LoadLayerFile(const std::string& geoFile, const std::string& tableFile,
                                         const std::string& labelField, const LayerStyle& style,
                                         const TShapeGeo* previous) {
  auto layer = std::make_unique<TShapeGeo>(std::string(), style);
  TShapeGeo& l = *layer;
  // A layer whose geometry cannot be read: the fault and the reader's reason.
  auto failed = [&](const Error& e) {
    l.Fault = LayerFault::Geometry;
    l.Warning = e.Reason();
    return std::move(layer);
  };
  l.FileName = geoFile;
  const bool continuation = previous && previous->SplitPending();
  if (!continuation && IsDatasetFile(geoFile)) {
    Error e;
    LoadDatasetLayer(l, geoFile, labelField, e);
    if (e.Failed()) return failed(e);
    return layer;
  }
  const std::string ext = continuation ? ".shp" : LowerExtension(geoFile);
  if (continuation) {
    l.FileName = previous->FileName;
    l.PartNumber = previous->PartNumber + 1;
  }

  int32_t firstRecord = 0;
  LayerGeometry geometry;
  if (ext == ".tvo") {
    FileBytes bytes;
    if (Error e = ReadWholeFile(geoFile, bytes); e.Failed()) return failed(e);
    NativeReadResult read = ReadNativeFile(bytes.Bytes());
    if (read.Failure.Failed()) return failed(read.Failure);
    geometry = std::move(read.Geometry);
  } else {
    if (continuation) firstRecord = previous->Split.TableNextRecord;
    // A continuation reads on from where the previous part of the same file stopped.
    ShapeReadResult read = ReadShapeFile(l.FileName, continuation ? previous->Split.Position : 0,
                                         continuation ? previous->Split.GeoType : 0);
    if (read.Failure.Failed()) return failed(read.Failure);
    l.FileShapeType = continuation ? previous->FileShapeType : read.FileShapeType;
    l.Warning = std::move(read.Warning);
    geometry = std::move(read.Geometry);
    if (read.SplitPending) {
      l.Split.Pending = true;
      l.Split.Position = read.NextPosition;
      l.Split.GeoType = geometry.GeoType;
    }
  }
  // The coordinate system of a .prj beside the file (the map reads it when the layer is
  // added); a file too large for one is not taken.
  if (const std::string prj = FindSiblingFile(l.FileName, ".prj"); !prj.empty()) {
    if (ReadWholeFile(prj, l.CrsText, kMaxCrsTextBytes).Failed()) l.CrsText.clear();
  }
  l.GeoType = geometry.GeoType;
  l.Geo = std::make_unique<TGObject>(l.Style, std::move(geometry));
  l.FinishGeometry();
  l.Loaded = l.Shown = 1;
  // A split layer takes exactly the table records of its own objects.
  const int32_t maxRecords = l.SplitPending() ? l.GetObjectCount() : kMaxTableRecords;
  // A split file's parts read the table once: the first part reads it, the others share it.
  std::shared_ptr<const FileBytes> tableBytes =
      continuation ? previous->Split.TableBytes : std::shared_ptr<const FileBytes>();
  const bool split = continuation || l.SplitPending();
  l.AttachTable(tableFile, labelField, ext == ".shp", firstRecord, maxRecords,
                split ? &tableBytes : nullptr);
  if (l.SplitPending()) {
    l.Split.TableBytes = std::move(tableBytes);
    // The continuation reads the table on from where this part stopped (a generated table
    // is made afresh for it).
    l.Split.TableNextRecord = l.Dbf ? l.Dbf->NextPhysicalRecord : 0;
  }
  return layer;
}

std::vector<std::unique_ptr<TShapeGeo>> OpenLayerParts(const std::string& geoFile,
                                                       const std::string& labelField,
                                                       const LayerStyle& style) {
  std::vector<std::unique_ptr<TShapeGeo>> parts;
  if (IsDatasetFile(geoFile)) {
    // Every vector layer of the dataset, or the one the path names.
    const LayerSource source = SplitLayerSource(geoFile);
    VectorListResult list;
    if (source.Layer.empty()) list = ListVectorLayers(source.File);
    if (source.Layer.empty() && list.Failure.Ok()) {
      for (const VectorLayerInfo& info : list.Layers)
        parts.push_back(
            LoadLayerFile(JoinLayerSource(source.File, info.Name), "", labelField, style));
    } else {
      parts.push_back(LoadLayerFile(geoFile, "", labelField, style));
    }
    return parts;
  }
  std::string table = FindSiblingFile(geoFile, ".dbf");
  if (table.empty()) table = fs::path(geoFile).replace_extension(".dbf").string();
  parts.push_back(LoadLayerFile(geoFile, table, labelField, style));
  while (parts.back()->SplitPending()) {
    const TShapeGeo* prev = parts.back().get();
    parts.push_back(LoadLayerFile(geoFile, table, labelField, style, prev));
    // The previous part no longer needs the file in memory once its successor has read on.
    parts[parts.size() - 2]->Split = ShapeSplitState{};
  }
  return parts;
}

}  // namespace tervio
