// Geometry of one map layer: the object records and their coordinates (TLayer) and the
// container that builds them (TGObject). Objects are identified by their zero-based index;
// index + 1 is the record number in the layer's attribute table.
//
// Storage is sized to the data: all vertices of a layer lie in one buffer, all part spans
// in another, all neighbour lists in a third; a record holds where its own lie. Loading a
// file therefore costs a few large allocations and no per-object heap block. An object
// rebuilt with more vertices than it had (events, digitizing) takes fresh room at the end
// of the buffers; the space it left is reclaimed when enough has piled up.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/base/geo_types.h"
#include "core/base/numbers.h"
#include "core/geometry/spatial_index.h"
#include "core/io/large_block.h"

namespace tervio {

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

struct Vertex {
  double X, Y;
};

// One part of a line or polygon: its first vertex (counted from the object's first vertex)
// and its number of vertices.
struct PartSpan {
  int32_t Start = 0;
  int32_t Length = 0;
};

// A vector whose new elements are left uninitialised: buffers that a reader fills right
// away are not zero-filled first.
template <typename T>
struct UninitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  // Large buffers come from huge-page blocks (see large_block.h).
  T* allocate(size_t n) {
    if (n * sizeof(T) >= kLargeBlockBytes)
      return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) >= kLargeBlockBytes) return FreeLargeBlock(p);
    std::allocator<T>::deallocate(p, n);
  }
};
using VertexBuffer = std::vector<Vertex, UninitAllocator<Vertex>>;
using PartBuffer = std::vector<PartSpan, UninitAllocator<PartSpan>>;

// Maps coordinates between a layer's own coordinate system and the map's, in place (the
// coordinate system room implements it). A point that cannot be mapped becomes infinite or
// NaN.
class CoordinateMapper {
 public:
  virtual ~CoordinateMapper() = default;
  virtual void Forward(std::span<Vertex> points) const = 0;  // layer -> map
  virtual void Inverse(std::span<Vertex> points) const = 0;  // map -> layer
};

// One geo object. The fields lie widest first, so the record has no padding inside.
struct TObjectRec {
  double MinX = kEmptyMin, MinY = kEmptyMin, MaxX = kEmptyMax, MaxY = kEmptyMax;
  double LabelX = 0, LabelY = 0;
  // Where the object's coordinates lie in the layer's buffers. A point keeps its single
  // vertex there too; an object without geometry (a null shape) has no vertex.
  int64_t FirstVertex = 0;
  int64_t FirstPart = 0;
  int64_t FirstLink = 0;
  Color FillColor = kNoColor;
  Color LineColor = 0;
  int32_t ObjType = 0;
  int32_t StyleIndex = 0;
  int32_t SymbolSize = 0;
  int32_t PartCount = 0;
  int32_t PointCount = 0;  // vertices of a line or polygon; 0 for points
  int32_t LinkCount = 0;   // neighbour list of polygons
  int32_t VertexCount = 0;
  uint8_t Thick = 0;
  uint8_t Visible = 1;

  Bounds GetBounds() const { return {MinX, MinY, MaxX, MaxY}; }
  // Takes `b` as the object's bounds, its label point at their centre (as readers do).
  void SetBoundsAndLabel(const Bounds& b) {
    MinX = b.MinX;
    MinY = b.MinY;
    MaxX = b.MaxX;
    MaxY = b.MaxY;
    LabelX = (b.MinX + b.MaxX) * 0.5;
    LabelY = (b.MinY + b.MaxY) * 0.5;
  }
  // A record without geometry (a null shape in the file): never drawn or hit.
  bool IsEmptyGeometry() const { return VertexCount == 0; }
};

// The records of a layer; a large one takes huge pages like the coordinate buffers.
using RecordBuffer = std::vector<TObjectRec, UninitAllocator<TObjectRec>>;

// An object as the map shows it when its layer lies in another coordinate system: its
// bounds and label point in the map's system.
struct ShownObject {
  Bounds Box;
  double LabelX = 0, LabelY = 0;
};

// What a reader hands over: the records with their geometry fields set (bounds, counts,
// label point, where their coordinates lie) and the coordinate buffers they point into.
struct LayerGeometry {
  int32_t GeoType = 0;
  RecordBuffer Records;
  VertexBuffer Vertices;
  PartBuffer Parts;
  std::vector<int32_t> Links;
  int32_t MaxPoints = 0;  // largest vertex count of any object
};

// The label texts of a layer's objects, one per object. Most layers never get a label: the
// texts are made when the first one is set, so until then the column is only a count.
class LabelColumn {
 public:
  size_t size() const { return count_; }
  const std::string& operator[](size_t i) const { return texts_.empty() ? Blank() : texts_[i]; }
  void Set(size_t i, std::string text);
  void resize(size_t n);
  void emplace_back() { resize(count_ + 1); }
  void pop_back() { resize(count_ - 1); }
  // Every label becomes empty.
  void ClearAll() { texts_ = std::vector<std::string>(); }
  // Whether any text was made (no label was ever set: none).
  bool HasTexts() const { return !texts_.empty(); }

 private:
  static const std::string& Blank();
  size_t count_ = 0;
  std::vector<std::string> texts_;  // empty, or one per object
};

// The object store: one record and one label per object, and the coordinate buffers.
class TLayer {
 public:
  TLayer(int32_t geoType, int32_t initialCount);

  std::string GetLabel(int32_t index) const;
  void SetLabel(int32_t index, const std::string& text);

  std::span<const Vertex> VerticesOf(const TObjectRec& r) const {
    return {Vertices.data() + r.FirstVertex, static_cast<size_t>(r.VertexCount)};
  }
  std::span<Vertex> VerticesOf(const TObjectRec& r) {
    return {Vertices.data() + r.FirstVertex, static_cast<size_t>(r.VertexCount)};
  }
  std::span<const PartSpan> PartsOf(const TObjectRec& r) const {
    return {Parts.data() + r.FirstPart, static_cast<size_t>(r.PartCount)};
  }
  std::span<const int32_t> LinksOf(const TObjectRec& r) const {
    return {Links.data() + r.FirstLink, static_cast<size_t>(r.LinkCount)};
  }

  int32_t GeoType;
  // Layer-wide copy of the style last written by FinishObject.
  LayerStyle Def{0, kNoColor, 0, 0, 0};
  RecordBuffer Records;
  LabelColumn Labels;
  int32_t Count = 0;
  uint8_t Flag = 0;
  int32_t Spare = 0;
  VertexBuffer Vertices;
  PartBuffer Parts;
  std::vector<int32_t> Links;
  // Vertices and parts no object uses any more (left by rebuilt objects).
  int64_t UnusedVertices = 0, UnusedParts = 0;
};

// Geometry container of one layer: builds objects and answers queries about them.
class TGObject {
 public:
  TGObject(int32_t geoType, const LayerStyle& style);
  // Takes over the objects a reader built, each with the layer's default style.
  TGObject(const LayerStyle& style, LayerGeometry&& geometry);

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
  // Removes the objects from index `count` on (undoing objects just appended).
  void TruncateObjects(int32_t count);
  // Called by the readers when the layer is complete: bounds, Building = 0.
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

  // The coordinates of object i (empty for an invalid index or an object without geometry).
  std::span<const Vertex> Vertices(int32_t i) const;
  std::span<Vertex> Vertices(int32_t i);
  std::span<const PartSpan> Parts(int32_t i) const;
  std::span<const int32_t> Links(int32_t i) const;

  // --- Shown coordinates ---
  // A layer in another coordinate system than the map's is drawn, hit and zoomed to in the
  // map's: with a mapper the container keeps a copy of its vertices mapped into the map's
  // system (the same layout as the stored ones), with each object's bounds and label point.
  // Without one the shown coordinates are the stored ones. The copy follows objects added
  // and rebuilt through the building operations and the setters; code that changes stored
  // vertices directly calls RefreshShown. Writers and the table use the stored coordinates.
  void SetMapper(std::shared_ptr<const CoordinateMapper> mapper);
  const CoordinateMapper* Mapper() const { return shown_ ? shown_->Mapper.get() : nullptr; }
  std::span<const Vertex> ShownVertices(int32_t i) const;
  // Points that could not be mapped are left out of the bounds (an object none of whose
  // points maps has empty bounds and is neither drawn nor hit).
  Bounds ShownBounds(int32_t i) const;
  Bounds ShownLayerBounds() const;
  void ShownLabel(int32_t i, double& x, double& y) const;
  // Maps points given in the map's coordinate system into the layer's (clicks, digitized
  // points); unchanged without a mapper.
  void ToStored(std::span<Vertex> points) const;
  // Places object i's label at a point of the map.
  void SetLabelPointShown(int32_t i, double x, double y);
  // The stored coordinates of object i (or of all objects) changed.
  void RefreshShown(int32_t i);
  void RefreshAllShown();

  // --- Finding objects by place ---
  // The objects whose shown bounds meet `box` (map coordinates, closed), in ascending order,
  // into `out` (cleared first); objects without bounds are never found. The first query
  // builds a spatial index; the building operations, the setters, RecomputeBounds and
  // RefreshShown keep it in step (code that changes bounds any other way calls RefreshShown).
  // Queries change only that cache: a layer is queried from one thread at a time.
  void ObjectsInBox(const Bounds& box, std::vector<int32_t>& out) const;
  // True when `box` holds the shown bounds of every object (from a kept extent that grows as
  // objects change, so a true answer is always right).
  bool BoxHoldsAll(const Bounds& box) const;

  // Layer-wide operations.
  Bounds LayerBounds() const;
  void ApplyDefaultStyle();
  // Every object takes `style` (the symbol size only in a point layer); visibleMode 0 hides
  // them all, 1 shows them all, anything else leaves them as they are.
  void SetStyleAll(const LayerStyle& style, int32_t visibleMode);
  void HideAll();
  int32_t CountVisible();
  void ClearLabels();
  // Rebuilds object i from "x|y|" text; false (and nothing changed) on bad text.
  bool SetObjectFromText(int32_t i, const std::string& text);
  void SetGeoType(int32_t geoType);  // every record, the store and the container

  TObjectRec& Rec(int32_t i) { return Store.Records[static_cast<size_t>(i)]; }
  const TObjectRec& Rec(int32_t i) const { return Store.Records[static_cast<size_t>(i)]; }

  int32_t PartIndex = 0;
  uint8_t BoundsSet = 0;
  uint8_t Flag2 = 0;
  int32_t PointIndex = 0;
  int32_t GeoType;
  double CurMinX = kEmptyMin, CurMinY = kEmptyMin, CurMaxX = kEmptyMax, CurMaxY = kEmptyMax;
  LayerStyle Sty;
  int32_t NumParts = 0;
  int32_t NumPoints = 0;
  int32_t ObjCount = 0;
  int32_t VisibleCount = 0;
  int32_t MaxPoints = 0;
  uint8_t Building = 1;
  TLayer Store;
  // Text of the last object rebuilt from text ("x|y|...|").
  std::string LastObjectText;

 private:
  // Where vertex k of a part of object i lies in the vertex buffer; -1 when out of range.
  int64_t VertexPosition(int32_t i, int32_t part, int32_t k) const;
  TObjectRec& BuildRecord(int32_t i);
  void FinishInto(int32_t i, bool append);
  void CompactIfWasteful();
  void ShownObjectFromVertices(int32_t i);
  // Object i's shown bounds changed (or it was added); every object's.
  void ShownBoundsChanged(int32_t i);
  void AllShownBoundsChanged();
  int32_t buildIndex_ = 0;  // object under construction
  // The shown copy, only for a layer that needs a transform (most need none, and a map may
  // hold very many layers).
  struct ShownCopy {
    std::shared_ptr<const CoordinateMapper> Mapper;
    VertexBuffer Vertices;             // parallel to Store.Vertices
    std::vector<ShownObject> Objects;  // one per object
  };
  std::unique_ptr<ShownCopy> shown_;
  mutable SpatialIndex index_;
  mutable Bounds extent_;  // holds every object's shown bounds when extentKnown_
  mutable bool extentKnown_ = false;
};

}  // namespace tervio
