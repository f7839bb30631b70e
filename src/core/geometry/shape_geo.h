// A map layer as the rest of the program sees it: geometry, attribute table, file bounds,
// default style and the file that failed, if one did. Created from a shape file (.shp), a native
// layer file (.tvo) or a layer of a dataset read through GDAL (GeoPackage, GeoJSON, ...).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/geo_object.h"
#include "core/geometry/layer_fault.h"
#include "core/io/file_io.h"
#include "core/table/hde_file.h"

namespace tervio {

// Records read from one shape file before the layer is split into a continuation layer.
constexpr int32_t kMaxLayerRecords = 32759;

// What a split shape file leaves for its continuation layer.
struct ShapeSplitState {
  bool Pending = false;                         // more records follow than the layer took
  size_t Position = 0;                          // where the next record starts
  int32_t GeoType = 0;                          // geometry type of the first part
  int32_t TableNextRecord = 0;                  // first physical table record of the continuation
  std::shared_ptr<const FileBytes> TableBytes;  // the table file, read once for all parts
};

class TShapeGeo {
 public:
  // An empty layer that gets its objects from text (event commands, import, digitizing).
  TShapeGeo(const std::string& layerName, const LayerStyle& style);
  ~TShapeGeo();
  TShapeGeo(const TShapeGeo&) = delete;
  TShapeGeo& operator=(const TShapeGeo&) = delete;

  // True when the file held more records than one layer takes: a continuation follows.
  bool SplitPending() const { return Split.Pending; }

  // Forwarding queries and setters on one object.
  int32_t GetObjectCount() const { return Geo ? Geo->GetObjectCount() : 0; }
  Color GetLineColor(int32_t i) const { return Geo ? Geo->GetLineColor(i) : 0; }
  Color GetFillColor(int32_t i) const { return Geo ? Geo->GetFillColor(i) : 0; }
  int32_t GetStyleIndex(int32_t i) const { return Geo ? Geo->GetStyleIndex(i) : 0; }
  void SetColors(int32_t i, Color line, Color fill) {
    if (Geo) Geo->SetColors(i, line, fill);
  }
  void SetThick(int32_t i) {
    if (Geo) Geo->SetThick(i);
  }
  void ClearThick(int32_t i) {
    if (Geo) Geo->ClearThick(i);
  }
  bool IsVisible(int32_t i) const { return Geo && Geo->IsVisible(i); }
  void SetVisible(int32_t i, bool flag) {
    if (Geo) Geo->SetVisible(i, flag);
  }
  Bounds GetBounds(int32_t i) const { return Geo ? Geo->GetBounds(i) : Bounds{}; }
  Bounds LayerBounds() const { return Geo ? Geo->LayerBounds() : Bounds{}; }
  // Bounds as the map shows them: in the map's coordinate system (see TGObject's shown
  // coordinates). The extent of a layer without a transform is its file bounds.
  Bounds ShownBounds(int32_t i) const { return Geo ? Geo->ShownBounds(i) : Bounds{}; }
  Bounds ShownExtent() const;

  // Layer-wide operations.
  void ClearSelection();
  void LabelsFromField(const std::string& fieldName);
  void ClearLabels();
  bool SetObjectFromText(int32_t i, const std::string& text);
  bool AddObjectFromText(const std::string& text, int32_t geoType);
  void Rescale(double newMinX, double newMinY, double newMaxX, double newMaxY,
               const double coef[6]);
  void ToggleGeometry();
  // Joins table `tableName` on keyField (this layer) = joinKeyField (the other table); the
  // result says why a join did not happen, or that its keys cannot match.
  JoinResult Join(const std::string& tableName, const std::string& keyField,
                  const std::string& joinKeyField);
  void Unjoin();
  int32_t GeoType = 0;
  std::unique_ptr<TGObject> Geo;
  std::unique_ptr<THDEfile> Dbf;
  std::unique_ptr<THDEfile> JoinDbf;
  std::vector<std::string> Names;  // join entries "table|key|joinKey"
  std::vector<std::string> Lines;  // legend caption and class labels
  uint8_t HasDbf = 0;
  uint8_t JoinOk = 0, JoinDone = 0;
  uint8_t Loaded = 0, Shown = 0;
  uint8_t OutlineMode = 0, Flag2 = 0, Flag3 = 0;
  // Created from text (event commands, ASCII import): event commands find it by name.
  uint8_t FromText = 0;
  std::string LabelField;
  std::string LayerName;
  std::string FileName;
  double FileMinX = 0, FileMinY = 0, FileMaxX = 0, FileMaxY = 0;
  double RecMinX = 0, RecMinY = 0, RecMaxX = 0, RecMaxY = 0;
  // Which file of the layer could not be read (or, after a save, written); Warning says
  // why. None: the layer is whole.
  LayerFault Fault = LayerFault::None;
  std::string ExtProgram = "iexplore.exe";
  std::string ExtPath = "w:\\GisData\\m1\\m";
  std::string SelectName = "...selectData";
  std::string PageExt = ".htm";
  uint8_t ExtFlag1 = 1, ExtFlag2 = 0;
  LayerStyle Style;

  // Load diagnostics: a readable note when the file was damaged but partly read.
  std::string Warning;
  // The shape type in the header of the file the layer came from (13 for lines with Z
  // values, ...); 0 for layers from other sources.
  int32_t FileShapeType = 0;
  // The layer's coordinate system as its source gives it: the text of a .prj beside the
  // file (ESRI WKT) or the WKT a dataset read through GDAL holds; empty when it names none.
  std::string CrsText;
  // The layer names no coordinate system that could be read while the map has one: it is
  // taken to be in the map's, and the legend says so.
  uint8_t CrsUnknown = 0;
  // The layer of a dataset of several (a GeoPackage, ...) the layer was read from; empty
  // for a layer of a file of its own (a shape file, a native layer file).
  std::string DatasetLayer;
  // The part number of this layer within its shape file (1 for the first).
  int32_t PartNumber = 1;
  ShapeSplitState Split;

  // Attaches the attribute table after the geometry was read. With `sharedBytes`, the
  // table's file is read into it when it is still empty, and taken from it when not.
  void AttachTable(const std::string& tableFile, const std::string& labelField,
                   bool generateWhenMissing, int32_t firstRecord, int32_t maxRecords,
                   std::shared_ptr<const FileBytes>* sharedBytes = nullptr);
  void AttachGeneratedTable();
  // Stores the layer bounds as the file bounds and finishes the geometry container.
  void FinishGeometry();
};

}  // namespace tervio
