/*
 * Loads a map layer from a shapefile (.shp) or native (.tvo) file along with its attribute table,
 * and edits it afterwards. The constructor reads the whole geometry file into a shared byte buffer
 * and hands it to the reader. It then attaches the .dbf table or, for a shapefile without one, a
 * generated table with one record per object. When the reader leaves a split pending,
 * OpenLayerParts builds further parts in order, each resuming from the previous part's stream
 * position, geometry type and next table record. Later calls relabel, rescale, switch polygon and
 * line display, join tables and write the native format.
 */
#include "core/model/shape_geo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/formats/byte_reader.h"
#include "core/formats/native_file.h"
#include "core/formats/shape_reader.h"

namespace tervio {

namespace fs = std::filesystem;

// Strips spaces, tabs, CR and LF at both ends; empty or all-whitespace input gives an empty
// string.
std::string TrimText(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The unsigned char cast keeps bytes above 127 from reaching toupper as negative values.
std::string UpperText(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Keeps the dot, so "roads.SHP" gives ".shp"; a path without an extension gives "".
std::string LowerExtension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Looks for a file with path's stem and the given extension: the exact spelling first, then any
// file in the same folder whose extension matches ignoring case, so "a.shp" with "dbf" can find
// "a.DBF". The stem must match exactly. Gives "" when nothing matches or the folder cannot be
// read.
std::string FindSiblingFile(const std::string& path, const std::string& extension) {
  // Accept the extension with or without its dot ("dbf" or ".dbf").
  const std::string ext = !extension.empty() && extension[0] != '.' ? "." + extension : extension;
  fs::path p(path);
  fs::path exact = p;
  exact.replace_extension(ext);
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  // Files copied from other systems often carry upper-case extensions.
  const std::string stem = p.stem().string();
  const std::string wanted = UpperText(ext);
  // A bare file name has no parent path, so the current folder is searched.
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  // The error_code overloads end the scan on an error instead of throwing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& q = it->path();
    if (q.stem().string() == stem && UpperText(q.extension().string()) == wanted &&
        fs::is_regular_file(q, ec)) {
      return q.string();
    }
  }
  return {};
}

TShapeGeo::TShapeGeo(const std::string& geoFile, const std::string& tableFile,
                     const std::string& labelField, const LayerStyle& style,
                     const TShapeGeo* previous)
    : Style(style) {
  FileName = geoFile;
  // A continuation is always read as a shapefile, whatever geoFile's extension is.
  const bool continuation = previous && previous->SplitPending();
  const std::string ext = continuation ? ".shp" : LowerExtension(geoFile);
  // Failure is reported through Status and Warning; the object still exists but is not loaded.
  if (ext != ".shp" && ext != ".tvo") {
    Status = kStatusBadGeometry;
    Warning = "unknown layer file type \"" + ext + "\"";
    return;
  }
  std::shared_ptr<const std::vector<uint8_t>> stream;
  if (continuation) {
    // Shares the previous part's buffer instead of reading the file again.
    stream = previous->Split.Stream;
    FileName = previous->FileName;
    PartNumber = previous->PartNumber + 1;
  } else {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    std::string error;
    if (!ReadWholeFile(geoFile, *bytes, &error)) {
      Status = kStatusBadGeometry;
      Warning = error;
      return;
    }
    stream = std::move(bytes);
  }

  // Table record to start from: 0 for a first part, otherwise where the previous part stopped.
  int32_t firstRecord = 0;
  if (ext == ".tvo") {
    ReadNativeGeometry(*this, *stream);
  } else {
    if (continuation) firstRecord = previous->Split.TableNextRecord;
    // A continuation resumes at the previous part's byte position with its geometry type; a first
    // part starts at byte 0 with type 0.
    ReadShapeGeometry(*this, stream, continuation ? previous->Split.Position : 0,
                      continuation ? previous->Split.GeoType : 0);
  }
  // A geometry failure leaves Loaded and Shown unset and attaches no table.
  if (Status == kStatusBadGeometry) return;
  Loaded = Shown = 1;
  // A split layer takes exactly the table records of its own objects.
  const int32_t maxRecords = SplitPending() ? GetObjectCount() : kMaxTableRecords;
  // Only shapefiles get a generated table when the .dbf is missing.
  AttachTable(tableFile, labelField, ext == ".shp", firstRecord, maxRecords);
  if (SplitPending()) {
    // The continuation reads the table on from where this part stopped (a generated table
    // is made afresh for it).
    Split.TableNextRecord = Dbf ? Dbf->NextPhysicalRecord : 0;
  }
}

std::vector<std::unique_ptr<TShapeGeo>> OpenLayerParts(const std::string& geoFile,
                                                       const std::string& labelField,
                                                       const LayerStyle& style) {
  std::vector<std::unique_ptr<TShapeGeo>> parts;
  std::string table = FindSiblingFile(geoFile, ".dbf");
  // Without a sibling table the expected .dbf path is still passed on, so AttachTable falls back
  // to a generated table.
  if (table.empty()) table = fs::path(geoFile).replace_extension(".dbf").string();
  parts.push_back(std::make_unique<TShapeGeo>(geoFile, table, labelField, style));
  while (parts.back()->SplitPending()) {
    const TShapeGeo* prev = parts.back().get();
    parts.push_back(std::make_unique<TShapeGeo>(geoFile, table, labelField, style, prev));
    // The previous part no longer needs the file in memory once its successor has read on.
    parts[parts.size() - 2]->Split = ShapeSplitState{};
  }
  return parts;
}

TShapeGeo::TShapeGeo(const std::string& layerName, const LayerStyle& style)
    : LayerName(layerName), Style(style) {}

TShapeGeo::~TShapeGeo() = default;

void TShapeGeo::FinishGeometry() {
  const Bounds b = Geo->FinishLayer();
  FileMinX = b.MinX;
  FileMinY = b.MinY;
  FileMaxX = b.MaxX;
  FileMaxY = b.MaxY;
}

// Clears the label field and HasDbf first, so a failed attach leaves the layer without a table. An
// invalid table sets kStatusBadTable but keeps any earlier warning. The label field is cut to 30
// characters and, when not blank, sorts the table's view.
void TShapeGeo::AttachTable(const std::string& tableFile, const std::string& labelField,
                            bool generateWhenMissing, int32_t firstRecord, int32_t maxRecords) {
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
    Dbf = std::make_unique<THDEfile>(table, firstRecord, maxRecords);
    if (!Dbf->IsValid()) {
      HasDbf = 0;
      Status = kStatusBadTable;
      if (Warning.empty()) Warning = "invalid attribute table " + table + ": " + Dbf->ErrorText;
      return;
    }
    LabelField = labelField.substr(0, 30);
    HasDbf = 1;
    if (!TrimText(LabelField).empty()) Dbf->SortBy(LabelField);
    return;
  }
  if (generateWhenMissing) AttachGeneratedTable();
}

// Record 1 comes from the constructor text and the loop appends records 2 through the object
// count, so an empty layer still gets one record.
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

// Copies each record's trimmed field value into the object whose index equals the record number.
// Blank values keep the old label, and records without a matching object are skipped; the table
// cursor is restored afterwards.
void TShapeGeo::LabelsFromField(const std::string& fieldName) {
  if (TrimText(fieldName).empty() || !HasDbf || !Dbf || !Geo) return;
  const int32_t f = Dbf->GetFieldNum(fieldName);
  if (f < 0) return;
  // One walk over the view reaches every record once, whatever the sort order.
  const int32_t cursor = Dbf->Cursor;
  for (int32_t pos = 0; pos < Dbf->ViewCount; ++pos) {
    Dbf->GoTo(pos);
    const int32_t i = Dbf->CurRecord;
    if (i < 0 || i >= GetObjectCount()) continue;
    const std::string v = TrimText(Dbf->GetFieldData(f));
    if (!v.empty()) Geo->Store.SetLabel(i, v);
  }
  Dbf->GoTo(cursor);
}

void TShapeGeo::ClearLabels() {
  if (Geo) Geo->ClearLabels();
}

bool TShapeGeo::SetObjectFromText(int32_t i, const std::string& text) {
  return Geo && Geo->SetObjectFromText(i, text);
}

// On an empty layer only a point, polyline or polygon type creates the store, with that type's
// default style. Otherwise the call fails with no change. The object starts as a one-point
// placeholder that is then overwritten from the text, so parsing uses the same path as editing an
// existing object.
bool TShapeGeo::AddObjectFromText(const std::string& text, int32_t geoType) {
  const bool fresh = !Geo;
  if (fresh) {
    if (geoType != kGeoPoint && geoType != kGeoPolyline && geoType != kGeoPolygon) return false;
    GeoType = geoType;
    Style = DefaultTextLayerStyle(geoType);
    Geo = std::make_unique<TGObject>(geoType, Style);
    Geo->Building = 0;
  }
  TGObject& g = *Geo;
  // Build a placeholder object, then fill it from the text like a rebuilt object.
  const int32_t i = g.ObjCount;
  g.BeginPoints(1);
  g.BeginParts(1);
  g.AddPartStart(0);
  g.AddPoint(0, 0);
  g.FinishObject();
  if (!g.SetObjectFromText(i, text)) {
    // Undo the placeholder: bad text adds nothing.
    g.ObjCount -= 1;
    g.Store.Records.resize(static_cast<size_t>(g.ObjCount));
    g.Store.Labels.resize(static_cast<size_t>(g.ObjCount));
    g.Store.Count = g.ObjCount;
    if (fresh) Geo.reset();
    return false;
  }
  // The screen point buffer must hold the largest object's points, and at least one.
  if (g.ScreenPts.size() < static_cast<size_t>(std::max(g.MaxPoints, 1))) {
    g.ScreenPts.resize(static_cast<size_t>(std::max(g.MaxPoints, 1)));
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

// Maps each vertex through x' = (x - bx) / ax and y' = (y - by) / ay. When all six coefficients
// are zero, they are derived so that the file extent lands on the new extent. For example, file X
// 100..300 onto 0..10 gives ax = 20 and bx = 100, so 300 maps to 10.
void TShapeGeo::Rescale(double newMinX, double newMinY, double newMaxX, double newMaxY,
                        const double coef[6]) {
  if (!Geo) return;
  double ax = coef[0], bx = coef[1], ay = coef[2], by = coef[3];
  if (std::all_of(coef, coef + 6, [](double c) { return c == 0; })) {
    // For points, the file extent is first refreshed from the objects.
    if (GeoType == kGeoPoint) {
      const Bounds b = LayerBounds();
      FileMinX = b.MinX;
      FileMinY = b.MinY;
      FileMaxX = b.MaxX;
      FileMaxY = b.MaxY;
    }
    ax = (FileMaxX - FileMinX) / (newMaxX - newMinX);
    bx = FileMinX - newMinX * ax;
    ay = (FileMaxY - FileMinY) / (newMaxY - newMinY);
    by = FileMinY - newMinY * ay;
  }
  if (ax == 0 || ay == 0) return;  // a degenerate extent would send every vertex to infinity
  TGObject& g = *Geo;
  for (int32_t i = 0; i < g.ObjCount; ++i) {
    TObjectRec& r = g.Rec(i);
    for (size_t k = 0; k < r.XArr.size(); ++k) {
      r.XArr[k] = (r.XArr[k] - bx) / ax;
      r.YArr[k] = (r.YArr[k] - by) / ay;
    }
    if (r.XArr.empty()) continue;
    // A point keeps its bounds and label on its single vertex; other types get recomputed bounds
    // and a label at their centre.
    if (GeoType == kGeoPoint) {
      r.MinX = r.MaxX = r.LabelX = r.XArr[0];
      r.MinY = r.MaxY = r.LabelY = r.YArr[0];
    } else {
      g.RecomputeBounds(i);
      r.LabelX = (r.MinX + r.MaxX) * 0.5;
      r.LabelY = (r.MinY + r.MaxY) * 0.5;
    }
  }
  const Bounds b = LayerBounds();
  FileMinX = RecMinX = b.MinX;
  FileMinY = RecMinY = b.MinY;
  FileMaxX = RecMaxX = b.MaxX;
  FileMaxY = RecMaxY = b.MaxY;
}

// Swaps polygon and polyline display and flips OutlineMode each time; point layers are left alone.
void TShapeGeo::ToggleGeometry() {
  if (!Geo || GeoType == kGeoPoint) return;
  const int32_t t = GeoType == kGeoPolygon ? kGeoPolyline : kGeoPolygon;
  GeoType = t;
  Geo->SetGeoType(t);
  OutlineMode ^= 1;
}

// JoinDone is set even when the file is missing or invalid, and JoinOk only when the merge
// succeeds. A combined field count over 1023 refuses the join. On success, "table|key|joinkey" is
// added to Names and the view is re-sorted by the label field; the join table is released either
// way.
bool TShapeGeo::Join(const std::string& tableName, const std::string& keyField,
                     const std::string& joinKeyField) {
  JoinOk = JoinDone = 0;
  if (!HasDbf || !Dbf) return false;
  std::error_code ec;
  if (fs::is_regular_file(tableName, ec)) {
    JoinDbf = std::make_unique<THDEfile>(tableName);
    if (JoinDbf->IsValid() && Dbf->GetFieldCount() + JoinDbf->GetFieldCount() <= 1023) {
      JoinOk = Dbf->MergeJoin(*JoinDbf, keyField, joinKeyField) ? 1 : 0;
      if (JoinOk) {
        Names.push_back(tableName + "|" + keyField + "|" + joinKeyField);
        Dbf->SortBy(LabelField);
      }
    }
    JoinDbf.reset();
  }
  JoinDone = 1;
  return JoinOk == 1;
}

// Acts only after a successful join and clears every recorded join name.
void TShapeGeo::Unjoin() {
  if (!JoinOk || !Dbf) return;
  Dbf->Unjoin();
  JoinOk = JoinDone = 0;
  Names.clear();
}

bool TShapeGeo::SaveNative(bool visibleOnly, const std::string& fileName,
                           const std::string& tableName, bool useFieldSelection) {
  return WriteNativeFile(*this, visibleOnly, fileName, tableName, useFieldSelection);
}

}  // namespace tervio
