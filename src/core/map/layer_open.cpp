#include "core/map/layer_open.h"

#include <filesystem>

#include "core/crs/crs.h"
#include "core/formats/native/native_file.h"
#include "core/formats/shape/shape_reader.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"

namespace tervio {

namespace fs = std::filesystem;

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
  const std::string ext = continuation ? ".shp" : LowerExtension(geoFile);
  if (ext != ".shp" && ext != ".tvo")
    return failed(Error::Fail("unknown layer file type \"" + ext + "\""));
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
