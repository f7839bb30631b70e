// Digitizing: new points, lines and polygons clicked on the map collect in a point list
// (object number, vertex number, x, y). The list is drawn on the map, edited by
// coordinates, saved as text, turned into a new layer through the ASCII import or appended
// to a loaded layer of the same geometry type. It becomes text, one line
// "object|vertex|x|y|" per point (always with "." as the decimal separator), only where it
// is shown or written: the list window, the coordinate editor, the saved text file, the
// import text and the clipboard.
//
// The list itself is the map painter's DigitizedPoints (List and Kind); the Digitizer keeps
// the counters that number the next point and works on that one list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/render/scene_painter.h"

namespace tervio {

class TShapeGeo;

// The geometry kinds of the digitizing window, in the order of its radio group.
enum : int32_t { kDigitizePoint = 0, kDigitizeLine = 1, kDigitizePolygon = 2 };

// The layer geometry type of a kind: 51 point, 53 line, 55 polygon.
int32_t DigitizeGeoType(int32_t kind);

// One list line: "object|vertex|x|y|", numbers written the same in every locale.
std::string PointLine(int32_t object, int32_t vertex, double x, double y);
// The line of a point; the closing point of a polygon ends in CR LF.
std::string PointLine(const DigitizedPoint& point);

// One point list line, "object|vertex|x|y|", read: false (point unchanged) when the object
// number, the vertex number, X or Y does not convert (by the whole-number and decimal rules
// of numbers.h) or a field's "|" is missing. The one reading of a list line.
bool ParseDigitizedPoint(std::string_view line, DigitizedPoint& point);

// The points of a text of list lines (CR, LF or CR LF ended), in order. Blank lines and
// lines that do not read are dropped; `dropped` (when given) counts the latter.
std::vector<DigitizedPoint> ReadPointList(std::string_view text, int32_t* dropped = nullptr);

// A clicked world coordinate rounded to a tenth of a pixel at `scale` pixels per map unit:
// the list shows -742019.35, not the binary noise of the pixel conversion.
double RoundToClick(double value, double scale);

// The native layer file a shape layer that got digitized objects is saved as, beside it:
// the shape file's name with "_shp.tvo" ("roads.shp" -> "roads_shp.tvo", its table
// "roads_shp.dbf"), so neither the shape file nor its own table is touched, and no other
// file either: while that .tvo or its .dbf exists, "_shp_2", "_shp_3", ... are tried. A layer
// of a dataset read through GDAL goes the same way ("roads.gpkg" -> "roads_gpkg.tvo"). A
// native file's name is returned as it is (the layer saves over its own files).
std::string NativeLayerName(const std::string& fileName);

class Digitizer {
 public:
  explicit Digitizer(DigitizedPoints& points) : Points(points) {}

  DigitizedPoints& Points;  // the list and the geometry kind
  uint8_t Digitizing = 0;
  int32_t ObjectNo = 0;           // object number of the next point
  int32_t VertexNo = 0;           // vertex number of the next point of the open line or polygon
  int32_t LastVertexNo = 0;       // vertex number of the last point placed
  double FirstX = 0, FirstY = 0;  // vertex 0 of the open object
  int32_t EditLayer = 0;          // the layer last created or appended to
  int32_t FirstNewRecord = -1;    // -1 after a new layer; else the table's records before appending

  int32_t Kind() const { return Points.Kind; }
  // A line or polygon is being digitized and its first vertex is not placed yet.
  bool WaitsForFirstVertex() const { return Kind() != kDigitizePoint && VertexNo == 0; }

  // Appends world point (x, y) and returns its index.
  size_t AddPoint(double x, double y);
  // Ends the open line or polygon; a polygon gets its first point repeated, carrying the
  // vertex number of the last point placed. False when no vertex was placed since the last
  // close (nothing to close: nothing is added).
  bool CloseObject();
  // Numbers the objects 0, 1, 2, ... and their vertices from 0 (a new object where the
  // object number changes); the next point starts a new object.
  void Renumber();
  // Empties the list and starts numbering again.
  void Clear();
  // Digitizing off, counters and list cleared (all layers were closed).
  void Reset();

  // The ".d01" import text that makes a layer of the list: "Layer=" + name, the type line,
  // then the list lines.
  std::string ImportText(const std::string& layerName) const;
  // The list as a text file: one line per item, CR LF after each.
  std::string SaveText() const;
};

struct AppendResult {
  int32_t Added = 0;    // objects appended
  int32_t Skipped = 0;  // objects whose coordinates did not make one (too few points)
};

// Appends the objects of the list to the layer: consecutive lines with the same object
// number make one object (built from their coordinates), each with a blank table record
// when the layer has a table. The new objects take the style of the layer's first object;
// the objects already there keep their own. All objects are made visible.
AppendResult AppendPointsToLayer(TShapeGeo& layer, const std::vector<DigitizedPoint>& points);

}  // namespace tervio
