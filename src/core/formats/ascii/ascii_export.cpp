/*
 * Turns a layer's geometry into the lines of a plain-text file and writes them out.
 * AsciiExportLines hands the events form to one builder and every other form to the import
 * builder. Each builder writes a fixed comment header, walks the objects in order, leaves out
 * objects without vertices and reports progress through AsciiProgressStep. ExportAscii takes the
 * form and the layer name from the target path, joins the lines with CR LF and passes the text to
 * WriteFileAtomically.
 */
#include "core/formats/ascii/ascii_export.h"

#include <cmath>
#include <cstdio>

#include "core/base/text.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/io/paths.h"
#include "core/table/hde_file.h"

namespace tervio {

namespace {

std::string Num(double v) {
  char buf[64];
  // Twenty significant digits are more than a double needs to read back unchanged, and %g avoids a
  // fixed number of decimals.
  std::snprintf(buf, sizeof buf, "%.20g", v);
  return buf;
}

std::string DataLine(int32_t record, int32_t point, double x, double y) {
  char buf[128];
  // Every field, the last one included, is followed by "|".
  std::snprintf(buf, sizeof buf, "%d|%d|%.20g|%.20g|", record, point, x, y);
  return buf;
}

const char* TypeName(int32_t geoType) {
  // Any type other than polyline or polygon is written as "point".
  return geoType == kGeoPolyline ? "line" : geoType == kGeoPolygon ? "poly" : "point";
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string WithoutExtension(const std::string& path, std::initializer_list<std::string_view> ext) {
  std::string name = AsciiLower(FileNameOf(path));
  // The name is lower-cased before the test, so ".E01" matches too. Only the first matching
  // extension is removed.
  for (std::string_view e : ext)
    if (EndsWith(name, e)) return name.substr(0, name.size() - e.size());
  return name;
}

// The label of object i: its label field value, or a blank without a label field or table.
std::string ObjectLabel(const TShapeGeo& layer, int32_t field, int32_t i) {
  if (field < 0) return " ";
  std::string v = std::string(Trim(layer.Dbf->DisplayValue(i, field)));
  // A "|" or line break inside a value would split the field or the line, so each one becomes a
  // space.
  for (char& c : v)
    if (c == '|' || c == '\r' || c == '\n') c = ' ';
  return v;
}

void EventLines(const TShapeGeo& layer, const std::string& name, std::vector<std::string>& out,
                const AsciiProgress& progress) {
  out.insert(out.end(),
             {"; ImportEventFormat Tervio: syntax",
              "; createLayer = LAYER_NAME|POINT/LINE/POLY|LABEL|x0|y0|...xX|yY",
              "; setLayerFont= "
              "LAYER_NAME|1/0{show/hide}|COLOR|SIZE|TYPE{0/1/2/3:normal/bold/italic/boldItalic}|",
              "; addObject   = LAYER_NAME|LABEL|x0|y0|...xX|yY",
              "; modifyObject= LAYER_NAME|RECORD|LABEL|x0|y0|...xX|yY", "[Dynamic]"});
  const TGObject& g = *layer.Geo;
  // -1 when the layer has no table or no label field name. Otherwise GetFieldNum's result is used
  // as it comes.
  const int32_t field = layer.HasDbf && layer.Dbf && !layer.LabelField.empty()
                            ? layer.Dbf->GetFieldNum(layer.LabelField)
                            : -1;
  bool created = false;
  for (int32_t i = 0; i < g.ObjCount; ++i) {
    // AsciiProgressStep is called twice for each reported object. The callback fires only at
    // multiples of 5 percent.
    if (progress && AsciiProgressStep(i + 1, g.ObjCount) >= 0)
      progress(AsciiProgressStep(i + 1, g.ObjCount));
    // An object without geometry has no command that could rebuild it: it is left out.
    const auto v = g.Vertices(i);
    if (v.empty()) continue;
    // The first object that has vertices creates the layer and names its type, and every later
    // object is added to it.
    std::string line = !created ? "createLayer = " + name + "|" + TypeName(layer.GeoType) + "|"
                                : "addObject   = " + name + "|";
    created = true;
    line += ObjectLabel(layer, field, i) + "|";
    if (layer.GeoType == kGeoPoint) {
      // A point writes only its first vertex and no trailing separator. Lines and polygons end
      // every coordinate pair with "|".
      line += Num(v[0].X) + "|" + Num(v[0].Y);
    } else {
      // All parts of a multi-part object run together in this one vertex list.
      for (const Vertex& p : v) line += Num(p.X) + "|" + Num(p.Y) + "|";
    }
    out.push_back(std::move(line));
  }
}

void ImportLines(const TShapeGeo& layer, AsciiForm form, const std::string& name,
                 std::vector<std::string>& out, const AsciiProgress& progress) {
  // A point layer in the import form writes one line per object, like the point form, but at its
  // first vertex rather than its label point.
  const bool points = form == AsciiForm::Point || layer.GeoType == kGeoPoint;
  out.insert(
      out.end(),
      {"; ImportFormat Tervio: syntax ( Separator = |)", "; ", "; Layer     = LAYER_NAME",
       "; Type      = POINT/LINE/POLY", "; NUM_RECORD0|NUM_POINT0|x0|y0",
       "; NUM_RECORD0|NUM_POINT1|x1|y1",
       ";       :    |     :    | :| :", "; NUM_RECORDX|NUM_POINTY|xZ|yZ", "", "Layer = " + name,
       std::string("Type  = ") + (form == AsciiForm::Point ? "point" : TypeName(layer.GeoType))});
  const TGObject& g = *layer.Geo;
  int32_t record = 0;
  for (int32_t i = 0; i < g.ObjCount; ++i) {
    if (progress && AsciiProgressStep(i + 1, g.ObjCount) >= 0)
      progress(AsciiProgressStep(i + 1, g.ObjCount));
    // An object without geometry has no place to write: it is left out (no point at 0, 0).
    const auto v = g.Vertices(i);
    if (v.empty()) continue;
    if (form == AsciiForm::Point) {
      // The record is the object index and the position is the label point, yet objects without
      // vertices are still left out.
      out.push_back(DataLine(i, 0, g.Rec(i).LabelX, g.Rec(i).LabelY));
    } else if (points) {
      out.push_back(DataLine(i, 0, v[0].X, v[0].Y));
    } else {
      // Every part is a record of its own, numbered over the whole layer.
      for (const PartSpan& part : g.Parts(i)) {
        for (int32_t k = 0; k < part.Length; ++k) {
          const Vertex& p = v[static_cast<size_t>(part.Start + k)];
          out.push_back(DataLine(record, k, p.X, p.Y));
        }
        ++record;
      }
    }
    // A blank line follows each object that was written.
    out.emplace_back();
  }
}

}  // namespace

AsciiForm AsciiFormOf(const std::string& path) {
  const std::string name = AsciiLower(FileNameOf(path));
  if (EndsWith(name, ".e01")) return AsciiForm::Events;
  if (EndsWith(name, ".d01")) return AsciiForm::Import;
  if (EndsWith(name, ".d02")) return AsciiForm::Point;
  return AsciiForm::None;
}

std::string AsciiLayerName(const std::string& path) {
  return WithoutExtension(path, {".e01", ".d01", ".d02"});
}

std::string AsciiProposedName(const std::string& layerFile) {
  return WithoutExtension(layerFile, {".shp", ".tvo"});
}

int32_t AsciiProgressStep(int32_t i, int32_t count) {
  // Fewer than two objects report nothing, which also keeps count - 1 from being zero.
  if (count < 2) return -1;
  // Rounded percent of i over count - 1: with 7 objects the divisor is 6, so i = 3 gives 50 and is
  // reported, while i = 1 gives 16.67, rounds to 17 and is not.
  const auto pct = static_cast<int32_t>(
      std::nearbyint(static_cast<double>(i) * 100.0 / static_cast<double>(count - 1)));
  return pct % 5 == 0 ? pct : -1;
}

std::vector<std::string> AsciiExportLines(const TShapeGeo& layer, AsciiForm form,
                                          const std::string& name, const AsciiProgress& progress) {
  std::vector<std::string> out;
  if (!layer.Geo) return out;
  if (form == AsciiForm::Events)
    EventLines(layer, name, out, progress);
  else
    ImportLines(layer, form == AsciiForm::Point ? form : AsciiForm::Import, name, out, progress);
  return out;
}

Error ExportAscii(const TShapeGeo& layer, const std::string& path, const AsciiProgress& progress) {
  // Missing geometry is an error here, whereas AsciiExportLines simply returns no lines.
  if (!layer.Geo) return Error::Fail("the layer holds no objects");
  const std::vector<std::string> lines =
      AsciiExportLines(layer, AsciiFormOf(path), AsciiLayerName(path), progress);
  std::string text;
  // Every line ends with CR LF, the last one included.
  for (const std::string& l : lines) text += l + "\r\n";
  return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace tervio
