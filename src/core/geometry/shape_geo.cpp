/*
 * Carries out the layer-wide work of TShapeGeo: attaching or generating its attribute table,
 * labelling objects from a field, adding and rebuilding objects from text, rescaling coordinates,
 * switching between polygon and line geometry, and joining another table. The geometry in Geo and
 * the table in Dbf may each be absent, so every method checks them before use. After geometry
 * changes, the file bounds are reset from LayerBounds so later extent queries see the new objects.
 * Join opens the other table in JoinDbf only for the merge and releases it afterwards.
 */
#include "core/geometry/shape_geo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/base/text.h"
#include "core/io/paths.h"

namespace tervio {

namespace fs = std::filesystem;

TShapeGeo::TShapeGeo(const std::string& layerName, const LayerStyle& style)
    : LayerName(layerName), Style(style) {}

TShapeGeo::~TShapeGeo() = default;

// Run once the reader has filled the container: FinishLayer ends building and returns the layer
// bounds, which become the file bounds.
void TShapeGeo::FinishGeometry() {
  const Bounds b = Geo->FinishLayer();
  FileMinX = b.MinX;
  FileMinY = b.MinY;
  FileMaxX = b.MaxX;
  FileMaxY = b.MaxY;
}

// Label field and HasDbf are cleared first, so a missing or invalid table leaves the layer without
// one. An invalid table sets Fault to Table and keeps any earlier warning. A valid one takes the
// label field cut to 30 characters and is sorted by it when it is not blank.
void TShapeGeo::AttachTable(const std::string& tableFile, const std::string& labelField,
                            bool generateWhenMissing, int32_t firstRecord, int32_t maxRecords,
                            std::shared_ptr<const FileBytes>* sharedBytes) {
  LabelField.clear();
  HasDbf = 0;
  std::error_code ec;
  std::string table = tableFile;
  if (!table.empty() && !fs::is_regular_file(table, ec)) {
    // Accept the table under another letter case of its extension.
    const std::string sibling = FindSiblingFile(table, ".dbf");
    if (!sibling.empty()) table = sibling;
  }
  if (!table.empty() && fs::is_regular_file(table, ec)) {
    const TableOpenOptions part = TableOpenOptions::LayerPart(firstRecord, maxRecords);
    if (sharedBytes) {
      // The parts of one shape file read its table once and share the bytes.
      if (!*sharedBytes) {
        auto bytes = std::make_shared<FileBytes>();
        // When the read fails the shared pointer stays empty, so the next part of the file tries
        // the read again.
        if (ReadWholeFile(table, *bytes).Ok()) *sharedBytes = std::move(bytes);
      }
      Dbf = std::make_unique<THDEfile>(*sharedBytes, table, part);
    } else {
      Dbf = std::make_unique<THDEfile>(table, part);
    }
    if (!Dbf->IsValid()) {
      HasDbf = 0;
      Fault = LayerFault::Table;
      if (Warning.empty()) Warning = "invalid attribute table: " + Dbf->OpenError().Reason();
      return;
    }
    if (!Dbf->OpenWarning.empty()) Warning += (Warning.empty() ? "" : "\n") + Dbf->OpenWarning;
    LabelField = labelField.substr(0, 30);
    HasDbf = 1;
    if (!Trim(LabelField).empty()) Dbf->SortBy(LabelField);
    return;
  }
  if (generateWhenMissing) AttachGeneratedTable();
}

// Object 1 comes with the creation text and objects 2 to the object count are appended, e.g. three
// objects add "Object 2|2|" and "Object 3|3|"; with one object or none the loop adds nothing.
void TShapeGeo::AttachGeneratedTable() {
  const std::string folder = fs::path(FileName).parent_path().string();
  Dbf = std::make_unique<THDEfile>("~" + folder + "|Object 1|0|1|");
  char buf[48];
  for (int32_t k = 2; k <= GetObjectCount(); ++k) {
    std::snprintf(buf, sizeof buf, "Object %d|%d|", k, k);
    Dbf->AppendObjectRecord(buf);
  }
  HasDbf = 1;
}

void TShapeGeo::ClearSelection() {
  if (Geo) Geo->HideAll();
  if (HasDbf && Dbf) Dbf->ResetView();
}

void TShapeGeo::LabelsFromField(const std::string& fieldName) {
  if (Trim(fieldName).empty() || !HasDbf || !Dbf || !Geo) return;
  const int32_t f = Dbf->GetFieldNum(fieldName);
  if (f < 0) return;
  // Object i takes the value of its own record, whatever the table's view shows.
  const int32_t n = std::min(GetObjectCount(), Dbf->GetRecordCount());
  for (int32_t i = 0; i < n; ++i) {
    const std::string v = std::string(Trim(Dbf->DisplayValue(i, f)));
    if (!v.empty()) Geo->Store.SetLabel(i, v);
  }
}

void TShapeGeo::ClearLabels() {
  if (Geo) Geo->ClearLabels();
}

bool TShapeGeo::SetObjectFromText(int32_t i, const std::string& text) {
  return Geo && Geo->SetObjectFromText(i, text);
}

bool TShapeGeo::AddObjectFromText(const std::string& text, int32_t geoType) {
  const bool fresh = !Geo;
  if (fresh) {
    // Only point, line and polygon layers can be started from text.
    if (geoType != kGeoPoint && geoType != kGeoPolyline && geoType != kGeoPolygon) return false;
    GeoType = geoType;
    Style = DefaultTextLayerStyle(geoType);
    Geo = std::make_unique<TGObject>(geoType, Style);
    // A container made here is not filled by a reader, so it starts in the finished state
    // FinishLayer would leave.
    Geo->Building = 0;
  }
  TGObject& g = *Geo;
  // Build an empty placeholder object, then fill it from the text like a rebuilt object.
  const int32_t i = g.ObjCount;
  g.AddEmptyObject();
  if (!g.SetObjectFromText(i, text)) {
    g.TruncateObjects(i);  // bad text adds nothing
    // A layer created by this call goes back to having no geometry.
    if (fresh) Geo.reset();
    return false;
  }
  if (fresh) {
    AttachGeneratedTable();
  } else if (HasDbf && Dbf && Dbf->GetRecordCount() < GetObjectCount()) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "Object %d|%d|", GetObjectCount(), GetObjectCount());
    Dbf->AppendObjectRecord(buf);
  }
  const Bounds b = LayerBounds();
  FileMinX = b.MinX;
  FileMinY = b.MinY;
  FileMaxX = b.MaxX;
  FileMaxY = b.MaxY;
  Loaded = Shown = 1;
  return true;
}

void TShapeGeo::Rescale(double newMinX, double newMinY, double newMaxX, double newMaxY,
                        const double coef[6]) {
  if (!Geo) return;
  // Each vertex becomes ((x - bx) / ax, (y - by) / ay).
  double ax = coef[0], bx = coef[1], ay = coef[2], by = coef[3];
  if (std::all_of(coef, coef + 6, [](double c) { return c == 0; })) {
    if (GeoType == kGeoPoint) {
      const Bounds b = LayerBounds();
      FileMinX = b.MinX;
      FileMinY = b.MinY;
      FileMaxX = b.MaxX;
      FileMaxY = b.MaxY;
    }
    // All-zero coefficients map the new extent onto the file extent: file X 0..100 and new X 0..10
    // give ax = 10, bx = 0, so a vertex at 50 moves to 5. A point layer first takes its file
    // bounds from its objects.
    ax = (FileMaxX - FileMinX) / (newMaxX - newMinX);
    bx = FileMinX - newMinX * ax;
    ay = (FileMaxY - FileMinY) / (newMaxY - newMinY);
    by = FileMinY - newMinY * ay;
  }
  if (ax == 0 || ay == 0) return;  // a degenerate extent would send every vertex to infinity
  TGObject& g = *Geo;
  for (int32_t i = 0; i < g.ObjCount; ++i) {
    TObjectRec& r = g.Rec(i);
    const std::span<Vertex> vertices = g.Store.VerticesOf(r);
    for (Vertex& v : vertices) {
      v.X = (v.X - bx) / ax;
      v.Y = (v.Y - by) / ay;
    }
    // An object without geometry keeps its bounds and label.
    if (vertices.empty()) continue;
    if (GeoType == kGeoPoint) {
      r.MinX = r.MaxX = r.LabelX = vertices[0].X;
      r.MinY = r.MaxY = r.LabelY = vertices[0].Y;
    } else {
      g.RecomputeBounds(i);
      r.LabelX = (r.MinX + r.MaxX) * 0.5;
      r.LabelY = (r.MinY + r.MaxY) * 0.5;
    }
  }
  // The shown copy and spatial index follow the changed vertices; then the file and Rec bounds
  // take the rescaled extent.
  g.RefreshAllShown();
  const Bounds b = LayerBounds();
  FileMinX = RecMinX = b.MinX;
  FileMinY = RecMinY = b.MinY;
  FileMaxX = RecMaxX = b.MaxX;
  FileMaxY = RecMaxY = b.MaxY;
}

Bounds TShapeGeo::ShownExtent() const {
  if (Geo && Geo->Mapper()) return Geo->ShownLayerBounds();
  return {FileMinX, FileMinY, FileMaxX, FileMaxY};
}

void TShapeGeo::ToggleGeometry() {
  if (!Geo || GeoType == kGeoPoint) return;
  // Point layers stay as they are; a second toggle restores the first geometry, and OutlineMode
  // flips with each toggle.
  const int32_t t = GeoType == kGeoPolygon ? kGeoPolyline : kGeoPolygon;
  GeoType = t;
  Geo->SetGeoType(t);
  OutlineMode ^= 1;
}

JoinResult TShapeGeo::Join(const std::string& tableName, const std::string& keyField,
                           const std::string& joinKeyField) {
  // Both flags are cleared first, so a failed join reports no join. JoinDone is set again whenever
  // the layer has a table, whether or not fields were added.
  JoinOk = JoinDone = 0;
  JoinResult result;
  std::error_code ec;
  if (!HasDbf || !Dbf) {
    result = {JoinOutcome::NoTable, "the layer has no attribute table"};
  } else if (!fs::exists(tableName, ec)) {
    result = {JoinOutcome::TableMissing, "the table \"" + tableName + "\" does not exist"};
  } else if (!fs::is_regular_file(tableName, ec)) {
    result = {JoinOutcome::TableUnreadable, "\"" + tableName + "\" is not a file"};
  } else {
    JoinDbf = std::make_unique<THDEfile>(tableName);
    if (!JoinDbf->IsValid()) {
      result = {JoinOutcome::TableUnreadable, JoinDbf->OpenError().Reason()};
    } else {
      result = Dbf->MergeJoin(*JoinDbf, keyField, joinKeyField);
      JoinOk = result.FieldsAdded() ? 1 : 0;
      // Only a join that added fields is recorded in Names and re-sorts the table by the label
      // field.
      if (JoinOk) {
        Names.push_back(tableName + "|" + keyField + "|" + joinKeyField);
        Dbf->SortBy(LabelField);
      }
    }
    JoinDbf.reset();
  }
  if (HasDbf && Dbf) JoinDone = 1;
  return result;
}

void TShapeGeo::Unjoin() {
  // Nothing is undone unless a join added fields.
  if (!JoinOk || !Dbf) return;
  Dbf->Unjoin();
  JoinOk = JoinDone = 0;
  Names.clear();
}

}  // namespace tervio
