// Geometry of one map layer: the object records (TLayer) and the container that
// builds them (TGObject). Objects are identified by their zero-based index; index + 1
// is the record number in the layer's attribute table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/geo_types.h"
#include "core/base/numbers.h"

namespace tervio {

class Canvas;

// Default layer style passed at creation: line colour, fill colour, thick flag,
// style index, symbol size (in this order everywhere).
struct LayerStyle {
  Color LineColor = 0x00800000;
  Color FillColor = kNoColor;
  uint8_t Thick = 0;
  int32_t StyleIndex = 0;
  int32_t SymbolSize = 10;
};

// Default style of layers created from text, by geometry type.
LayerStyle DefaultTextLayerStyle(int32_t geoType);

// One geo object.
struct TObjectRec {
  Color FillColor = kNoColor;
  Color LineColor = 0;
  uint8_t Thick = 0;
  uint8_t Visible = 1;
  int32_t ObjType = 0;
  int32_t StyleIndex = 0;
  int32_t SymbolSize = 0;
  int32_t PartCount = 0;
  double LabelX = 0, LabelY = 0;
  int32_t PointCount = 0;
  double MinX = kEmptyMin, MinY = kEmptyMin, MaxX = kEmptyMax, MaxY = kEmptyMax;
  std::vector<double> PartStart;   // first vertex index of each part
  std::vector<double> PartLength;  // vertex count of each part
  std::vector<double> XArr, YArr;  // vertices (a point keeps its single vertex here)
  int32_t LinkCount = 0;
  std::vector<int32_t> LinkArr;  // neighbour list of polygons

  Bounds GetBounds() const { return {MinX, MinY, MaxX, MaxY}; }
  // A record without geometry (a null shape in the file): never drawn or hit.
  bool IsEmptyGeometry() const { return XArr.empty(); }
};

// The object store: one record and one label per object.
class TLayer {
 public:
  TLayer(int32_t geoType, int32_t initialCount);

  std::string GetLabel(int32_t index) const;
  void SetLabel(int32_t index, const std::string& text);

  int32_t GeoType;
  // Layer-wide copy of the style last written by FinishObject.
  Color DefFillColor = kNoColor;
  Color DefLineColor = 0;
  uint8_t DefThick = 0;
  int32_t DefStyleIndex = 0;
  int32_t DefSymbolSize = 0;
  std::vector<TObjectRec> Records;
  std::vector<std::string> Labels;
  int32_t Count = 0;
  uint8_t Flag = 0;
  int32_t Spare = 0;
};

// Geometry container of one layer: builds objects and answers queries about them.
class TGObject {
 public:
  TGObject(int32_t geoType, const LayerStyle& style);

  // Building, in this order per object.
  void BeginPoints(int32_t n);
  void BeginParts(int32_t n);
  void SetBounds(double minX, double minY, double maxX, double maxY);
  void AddPartStart(int32_t k);
  void AddPoint(double x, double y);
  void FinishObject();
  // Appends a record without geometry (a null shape), so later objects keep their index.
  void AddEmptyObject();
  // Rebuild the geometry of existing object i in place.
  void BeginPointsAt(int32_t i, int32_t n);
  void BeginPartsAt(int32_t i, int32_t n);
  void AddPointAt(int32_t i, double x, double y);
  void AddPartStartAt(int32_t i, int32_t k);
  void FinishObjectAt(int32_t i);
  // Called by the readers when the layer is complete: bounds, screen buffer, Building = 0.
  Bounds FinishLayer();

  // Queries and setters on one object.
  bool ValidIndex(int32_t i) const { return i >= 0 && i < ObjCount; }
  Color GetLineColor(int32_t i) const;
  Color GetFillColor(int32_t i) const;
  int32_t GetStyleIndex(int32_t i) const;
  void SetColors(int32_t i, Color lineColor, Color fillColor);
  void SetThick(int32_t i);
  void ClearThick(int32_t i);
  bool IsVisible(int32_t i) const;
  void SetVisible(int32_t i, bool flag);
  Bounds GetBounds(int32_t i) const;
  double GetX(int32_t i, int32_t part, int32_t k) const;
  double GetY(int32_t i, int32_t part, int32_t k) const;
  void SetX(int32_t i, int32_t part, int32_t k, double x);
  void SetY(int32_t i, int32_t part, int32_t k, double y);
  void GetLabelInfo(int32_t i, double& x, double& y, std::string& text) const;
  void SetLabelInfo(int32_t i, double x, double y, const std::string& text);
  void RecomputeBounds(int32_t i);
  void SetLinks(int32_t count);
  void SetLink(int32_t k, int32_t value);
  int32_t GetObjectCount() const { return ObjCount; }

  // Layer-wide operations.
  Bounds LayerBounds() const;
  void ApplyDefaultStyle();
  void SetStyleAll(Color lineColor, Color fillColor, uint8_t thick, int32_t styleIndex,
                   int32_t symbolSize, int32_t visibleMode);
  void HideAll();
  int32_t CountVisible();
  void ClearLabels();
  // Rebuilds object i from "x|y|" text; false (and nothing changed) on bad text.
  bool SetObjectFromText(int32_t i, const std::string& text);
  void SetGeoType(int32_t geoType);  // every record, the store and the container

  // --- Drawing and hit testing (geo_draw.cpp, geo_hit.cpp) ---
  // The view transform comes in a DrawParams (core/model/draw_params.h), the label font is a
  // canvas Font (core/platform/canvas.h). Objects without geometry are never drawn or hit.

  // Draws object index and remembers it as LastIndex. Highlight inverts what lies under the
  // object instead, so highlighting twice restores the picture.
  void DrawObject(int32_t index, Canvas& canvas, const struct DrawParams& dp, bool highlight);
  // Writes the label of object index in the layer's label font (font size 0: no labels).
  void DrawLabel(int32_t index, Canvas& canvas, const struct DrawParams& dp,
                 const struct Font& font);
  // Point symbol `code` of `size` pixels centred at (x, y), drawn with the canvas's pen and
  // brush colours and pen mode (also used by the legend and the style dialog).
  static void DrawSymbol(Canvas& canvas, int32_t x, int32_t y, bool thick, int32_t code,
                         int32_t size);
  // Screen points of one part into ScreenPts from position `first`; returns their count.
  int32_t TransformPart(int32_t index, int32_t part, const struct DrawParams& dp,
                        int32_t first = 0);
  // Screen points of all parts into ScreenPts, one ring each in RingSizes; returns the total,
  // which is also kept in PartPoints.
  int32_t TransformObject(int32_t index, const struct DrawParams& dp);
  // The bounds of object index map entirely into -3500 .. 3500 pixels on both axes.
  bool FullyOnScreen(int32_t index, const struct DrawParams& dp) const;
  // Is object index under the mouse (mx, my)? Mode 1: a line or polygon moves its label
  // anchor to the click, a point is redrawn highlighted; mode 2: the anchor becomes (0, 0).
  bool HitTest(int32_t index, Canvas& canvas, const struct DrawParams& dp, int32_t mx, int32_t my,
               uint8_t mode);
  // Redraws the object last hit, normally or inverted (inverting twice restores).
  void RedrawHit(Canvas& canvas, bool invert);
  // Does a segment of ScreenPts[first .. first + n) pass within 3 pixels of (mx, my)?
  bool SegmentNear(int32_t n, int32_t mx, int32_t my, int32_t first = 0) const;

  std::vector<int32_t> RingSizes;  // rings of ScreenPts after TransformObject
  uint8_t HitThick = 0;            // thick flag of the last point symbol hit
  // --- end of drawing and hit testing ---

  TObjectRec& Rec(int32_t i) { return Store.Records[static_cast<size_t>(i)]; }
  const TObjectRec& Rec(int32_t i) const { return Store.Records[static_cast<size_t>(i)]; }

  int32_t PartIndex = 0;
  uint8_t BoundsSet = 0;
  uint8_t Flag2 = 0;
  int32_t PointIndex = 0;
  int32_t GeoType;
  double CurMinX = kEmptyMin, CurMinY = kEmptyMin, CurMaxX = kEmptyMax, CurMaxY = kEmptyMax;
  Color StyLineColor, StyFillColor;
  uint8_t StyThick;
  int32_t StyStyleIndex, StySymbolSize;
  int32_t NumParts = 0;
  int32_t NumPoints = 0;
  int32_t ObjCount = 0;
  int32_t VisibleCount = 0;
  int32_t PartPoints = 0;
  int32_t MaxPoints = 0;
  uint8_t Building = 1;
  TLayer Store;
  std::vector<ScreenPoint> ScreenPts;
  int32_t HitX = 0, HitY = 0, HitStyle = 0, HitSize = 0;
  int32_t LastIndex = 0;
  // Text of the last object rebuilt from text ("x|y|...|").
  std::string LastObjectText;

 private:
  TObjectRec& Building_(int32_t i);
  void FinishInto(int32_t i, bool append);
  int32_t buildIndex_ = 0;  // object under construction
};

}  // namespace tervio
