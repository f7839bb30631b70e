#include "core/digitize/digitize.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/base/geo_types.h"
#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/geometry/shape_geo.h"
#include "core/io/paths.h"

namespace tervio {

int32_t DigitizeGeoType(int32_t kind) {
  return kind == kDigitizePoint ? kGeoPoint : kind == kDigitizeLine ? kGeoPolyline : kGeoPolygon;
}

std::string PointLine(int32_t object, int32_t vertex, double x, double y) {
  // FormatNumber writes "." in every locale and keeps national grid coordinates
  // (-1044703.72) whole, which six significant digits would round to tens of metres.
  return std::to_string(object) + "|" + std::to_string(vertex) + "|" + FormatNumber(x) + "|" +
         FormatNumber(y) + "|";
}

std::string PointLine(const DigitizedPoint& point) {
  const std::string line = PointLine(point.Object, point.Vertex, point.X, point.Y);
  return point.Closing ? line + "\r\n" : line;
}

bool ParseDigitizedPoint(std::string_view line, DigitizedPoint& point) {
  const std::vector<std::string_view> fields = SplitFields(line, "|");
  DigitizedPoint p;
  // Four fields, each ended by "|" (a fifth field, or none, may follow).
  if (fields.size() < 4 || (fields.size() == 4 && !line.ends_with('|'))) return false;
  if (!ParseWhole(fields[0], p.Object) || !ParseWhole(fields[1], p.Vertex) ||
      !ParseDecimal(fields[2], p.X) || !ParseDecimal(fields[3], p.Y))
    return false;
  point = p;
  return true;
}

std::vector<DigitizedPoint> ReadPointList(std::string_view text, int32_t* dropped) {
  std::vector<DigitizedPoint> points;
  int32_t bad = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    DigitizedPoint p;
    if (ParseDigitizedPoint(line, p))
      points.push_back(p);
    else if (!Trim(line).empty())
      ++bad;
    start = end + 1;
  }
  if (dropped) *dropped = bad;
  return points;
}

double RoundToClick(double value, double scale) {
  if (!std::isfinite(value) || !std::isfinite(scale) || scale <= 0) return value;
  const int decimals = std::clamp(static_cast<int>(std::ceil(std::log10(scale * 10))), 0, 12);
  const double factor = std::pow(10.0, decimals);
  const double rounded = std::round(value * factor) / factor;
  return std::isfinite(rounded) ? rounded : value;
}

std::string NativeLayerName(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  if (ext.empty() || ext == ".tvo") return fileName;
  // A native file named like the shape file ("roads.tvo") would pair with the shape file's
  // own table (roads.dbf) and write over it; a dataset read through GDAL ("roads.gpkg") has
  // no native file to save into.
  const std::string stem = fileName.substr(0, fileName.size() - ext.size()) + "_" + ext.substr(1);
  std::string name = stem;
  for (int k = 2;; ++k) {
    std::error_code ec;
    if (!std::filesystem::exists(name + ".tvo", ec) && !std::filesystem::exists(name + ".dbf", ec))
      return name + ".tvo";
    name = stem + "_" + std::to_string(k);
  }
}

size_t Digitizer::AddPoint(double x, double y) {
  const DigitizedPoint point{ObjectNo, VertexNo, x, y};
  LastVertexNo = VertexNo;
  if (VertexNo == 0) FirstX = x, FirstY = y;
  if (Kind() == kDigitizePoint)
    ++ObjectNo;
  else
    ++VertexNo;
  Points.List.push_back(point);
  return Points.List.size() - 1;
}

bool Digitizer::CloseObject() {
  // A close with no vertex placed since the last one would repeat the previous object's
  // first point as an object of its own.
  if (VertexNo == 0) return false;
  VertexNo = 0;
  if (Kind() == kDigitizePolygon) {
    // The first point again with the vertex number of the last one, CR LF ended.
    Points.List.push_back({ObjectNo, LastVertexNo, FirstX, FirstY, true});
  }
  if (Kind() != kDigitizePoint) ++ObjectNo;
  return true;
}

void Digitizer::Renumber() {
  std::vector<DigitizedPoint> points;
  points.reserve(Points.List.size());
  int32_t n = 0, vertex = 0, previous = 0;
  bool any = false;
  for (const DigitizedPoint& p : Points.List) {
    if (Kind() == kDigitizePoint) {
      points.push_back({n++, 0, p.X, p.Y});
      continue;
    }
    if (any && p.Object != previous) {
      ++n;
      vertex = 0;
    } else if (any) {
      ++vertex;
    }
    any = true;
    previous = p.Object;
    points.push_back({n, vertex, p.X, p.Y});
  }
  Points.List = std::move(points);
  // The next point starts a new object after the last one.
  ObjectNo = Kind() == kDigitizePoint ? n : any ? n + 1 : 0;
  VertexNo = 0;
}

void Digitizer::Clear() {
  Points.List.clear();
  ObjectNo = VertexNo = 0;
}

void Digitizer::Reset() {
  Clear();
  Digitizing = 0;
  LastVertexNo = 0;
  FirstX = FirstY = 0;
}

std::string Digitizer::ImportText(const std::string& layerName) const {
  static const char* const kTypes[] = {"Type=POINT", "Type=LINE", "Type=POLY"};
  const int32_t kind = Kind() >= kDigitizePoint && Kind() <= kDigitizePolygon ? Kind() : 0;
  return "Layer=" + layerName + "\r\n" + kTypes[kind] + "\r\n" + SaveText();
}

std::string Digitizer::SaveText() const {
  std::string text;
  for (const DigitizedPoint& p : Points.List) text += PointLine(p) + "\r\n";
  return text;
}

AppendResult AppendPointsToLayer(TShapeGeo& layer, const std::vector<DigitizedPoint>& points) {
  AppendResult result;
  if (!layer.Geo || points.empty()) return result;
  TGObject& geo = *layer.Geo;
  const int32_t before = geo.ObjCount;
  THDEfile* table = layer.HasDbf && layer.Dbf && layer.Dbf->IsValid() ? layer.Dbf.get() : nullptr;
  std::string blank;
  if (table) {
    table->First();
    for (int32_t f = 0; f < table->GetFieldCount(); ++f) blank += " |";
  }
  const auto flush = [&](std::string& text) {
    const std::string_view t = Trim(text);
    if (!t.empty() && t != "|" && t != "||") {
      const int32_t k = geo.ObjCount;
      geo.AddEmptyObject();
      if (geo.SetObjectFromText(k, std::string(t))) {
        if (table) table->AppendRecordFromText(blank);
        ++result.Added;
      } else {
        geo.TruncateObjects(k);
        ++result.Skipped;
      }
    }
    text.clear();
  };
  // Points are digitized on the map; a layer in another coordinate system stores them in
  // its own.
  std::vector<Vertex> stored;
  stored.reserve(points.size());
  for (const DigitizedPoint& p : points) stored.push_back({p.X, p.Y});
  geo.ToStored(stored);
  std::string text;
  int32_t previous = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].Object != previous) flush(text);
    previous = points[i].Object;
    // The object text: X and Y of every vertex, each followed by "|".
    text += FormatNumber(stored[i].X) + "|" + FormatNumber(stored[i].Y) + "|";
  }
  flush(text);
  if (geo.ObjCount > 0) {
    // Copied field by field: the first object may be one of the new ones.
    const TObjectRec first = geo.Rec(0);
    for (int32_t i = 0; i < geo.ObjCount; ++i) {
      TObjectRec& r = geo.Rec(i);
      if (i >= before) {
        r.LineColor = first.LineColor;
        r.FillColor = first.FillColor;
        r.Thick = first.Thick;
        r.StyleIndex = first.StyleIndex;
        r.SymbolSize = first.SymbolSize;
      }
      r.Visible = 1;
    }
    geo.CountVisible();
  }
  // The layer's bounds now take in the new objects.
  const Bounds b = layer.LayerBounds();
  if (result.Added > 0 && b.MinX <= b.MaxX && b.MinY <= b.MaxY) {
    layer.FileMinX = b.MinX, layer.FileMinY = b.MinY;
    layer.FileMaxX = b.MaxX, layer.FileMaxY = b.MaxY;
  }
  layer.Shown = 1;
  return result;
}

}  // namespace tervio
