/*
 * Implements the geometry store and object builder behind TGObject. Objects are records in
 * Store.Records that point into shared vertex, part and link buffers by a first index and a count.
 * Building runs BeginPoints or BeginPointsAt, then BeginParts or BeginPartsAt, AddPartStart,
 * AddPoint for each vertex, and finally FinishObject to append or FinishObjectAt to rebuild an
 * existing record. A rebuilt object reuses its slice when it shrinks and otherwise moves to the
 * buffer end; the abandoned space is counted in UnusedVertices and UnusedParts until
 * CompactIfWasteful repacks both buffers. When a mapper is set, a ShownCopy holds every vertex and
 * label anchor mapped forward; it is kept in step by RefreshShown, and the spatial index and
 * cached extent are told whenever shown bounds change.
 */
#include "core/geometry/geo_object.h"

#include <algorithm>
#include <cmath>

#include "core/base/text.h"

namespace tervio {

LayerStyle DefaultTextLayerStyle(int32_t geoType) {
  if (geoType == kGeoPoint) return {0x000000FF, 0x00FF0000, 0, 33, 10};
  if (geoType == kGeoPolygon) return {0x00800000, kNoColor, 0, 1, 10};
  return {0x00800000, kNoColor, 0, 0, 10};
}

// ---------------------------------------------------------------- labels

const std::string& LabelColumn::Blank() {
  static const std::string blank;
  return blank;
}

// Texts are allocated lazily. While no label is set, texts_ stays empty and setting an empty text
// does nothing; the first non-empty text sizes texts_ to count_. Indexes at or past count_ are
// ignored.
void LabelColumn::Set(size_t i, std::string text) {
  if (i >= count_) return;
  if (texts_.empty()) {
    if (text.empty()) return;
    texts_.resize(count_);
  }
  texts_[i] = std::move(text);
}

// count_ always follows, but texts_ is resized only once allocated, so a column that never held a
// label stays unallocated.
void LabelColumn::resize(size_t n) {
  count_ = n;
  if (!texts_.empty()) texts_.resize(n);
}

// ---------------------------------------------------------------- TLayer

TLayer::TLayer(int32_t geoType, int32_t initialCount) : GeoType(geoType) {
  // At least one slot is reserved, even for a zero or negative count.
  Records.reserve(static_cast<size_t>(std::max(initialCount, 1)));
}

std::string TLayer::GetLabel(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= Labels.size()) return {};
  return Labels[static_cast<size_t>(index)];
}

void TLayer::SetLabel(int32_t index, const std::string& text) {
  if (index < 0) return;
  Labels.Set(static_cast<size_t>(index), text);
}

// ---------------------------------------------------------------- building

TGObject::TGObject(int32_t geoType, const LayerStyle& style)
    : GeoType(geoType), Sty(style), Store(geoType, 1) {}

// Takes the prebuilt buffers by move, then gives every record the layer style and marks it
// visible. Only point layers get a symbol size, and the labels are sized to give each record one
// entry.
TGObject::TGObject(const LayerStyle& style, LayerGeometry&& geometry)
    : TGObject(geometry.GeoType, style) {
  Store.Records = std::move(geometry.Records);
  Store.Vertices = std::move(geometry.Vertices);
  Store.Parts = std::move(geometry.Parts);
  Store.Links = std::move(geometry.Links);
  ObjCount = Store.Count = static_cast<int32_t>(Store.Records.size());
  MaxPoints = geometry.MaxPoints;
  Store.Labels.resize(Store.Records.size());
  for (TObjectRec& r : Store.Records) {
    r.ObjType = GeoType;
    r.LineColor = Sty.LineColor;
    r.FillColor = Sty.FillColor;
    r.StyleIndex = Sty.StyleIndex;
    r.Thick = Sty.Thick;
    r.Visible = 1;
    r.SymbolSize = GeoType == kGeoPoint ? Sty.SymbolSize : 0;
  }
  Store.Def = Sty;
}

TObjectRec& TGObject::BuildRecord(int32_t i) {
  // The append variant builds into the slot just past the last finished object.
  if (static_cast<size_t>(i) >= Store.Records.size())
    Store.Records.resize(static_cast<size_t>(i) + 1);
  // Any index past the end grows Records to i+1, so appending at ObjCount leaves Records one entry
  // longer than ObjCount until FinishInto counts the object.
  return Store.Records[static_cast<size_t>(i)];
}

// A buffer is repacked only when its unused count is both above 65536 and more than half its size:
// 100000 unused in 150000 triggers it, while 100000 in 300000 does not.
void TGObject::CompactIfWasteful() {
  // Objects rebuilt again and again (an event file moving them every few seconds) would
  // otherwise leave the buffers growing for the whole run.
  constexpr int64_t kMinWaste = 1 << 16;
  const bool vertices = Store.UnusedVertices > kMinWaste &&
                        Store.UnusedVertices * 2 > static_cast<int64_t>(Store.Vertices.size());
  const bool parts = Store.UnusedParts > kMinWaste &&
                     Store.UnusedParts * 2 > static_cast<int64_t>(Store.Parts.size());
  if (!vertices && !parts) return;
  VertexBuffer v;
  PartBuffer p;
  v.reserve(Store.Vertices.size() - static_cast<size_t>(Store.UnusedVertices));
  p.reserve(Store.Parts.size() - static_cast<size_t>(Store.UnusedParts));
  // Copies the first ObjCount objects' slices, in order, into fresh buffers and repoints
  // FirstVertex and FirstPart to their new places.
  for (int32_t i = 0; i < ObjCount; ++i) {
    TObjectRec& r = Rec(i);
    const auto verts = Store.VerticesOf(r);
    const auto spans = Store.PartsOf(r);
    r.FirstVertex = static_cast<int64_t>(v.size());
    v.insert(v.end(), verts.begin(), verts.end());
    r.FirstPart = static_cast<int64_t>(p.size());
    p.insert(p.end(), spans.begin(), spans.end());
  }
  Store.Vertices = std::move(v);
  Store.Parts = std::move(p);
  Store.UnusedVertices = Store.UnusedParts = 0;
  // Every object moved, so the shown copy, the index and the extent are rebuilt whole.
  RefreshAllShown();
}

void TGObject::BeginPointsAt(int32_t i, int32_t n) {
  if (i < 0) return;
  // Compaction runs before this record's offsets are read, so the offsets taken below refer to the
  // repacked buffers.
  CompactIfWasteful();
  buildIndex_ = i;
  NumPoints = std::max(n, 0);
  NumParts = 0;
  TObjectRec& r = BuildRecord(i);
  const bool rebuild = i < ObjCount;
  // A new object starts from a blank record; a rebuilt one keeps its style, label and links until
  // FinishInto.
  if (!rebuild) r = TObjectRec{};
  // A rebuild that needs no more vertices reuses its slice: rebuilding a 10-vertex object with 4
  // adds 6 to UnusedVertices. Rebuilding it with 12 counts all 10 as unused and appends 12 new
  // vertices.
  if (rebuild && NumPoints <= r.VertexCount) {
    Store.UnusedVertices += r.VertexCount - NumPoints;  // the object shrinks in place
  } else {
    if (rebuild) Store.UnusedVertices += r.VertexCount;
    r.FirstVertex = static_cast<int64_t>(Store.Vertices.size());
    Store.Vertices.resize(Store.Vertices.size() + static_cast<size_t>(NumPoints));
  }
  r.VertexCount = NumPoints;
  // The object's vertices are zeroed, so points never added stay at 0, 0.
  std::fill_n(Store.Vertices.begin() + r.FirstVertex, NumPoints, Vertex{0, 0});
  r.LinkCount = 0;
  PointIndex = 0;
  // The bounds are reset to the empty values that AddPointAt then widens.
  CurMinX = CurMinY = kEmptyMin;
  CurMaxX = CurMaxY = kEmptyMax;
}

void TGObject::BeginPoints(int32_t n) {
  BeginPointsAt(ObjCount, n);
}

void TGObject::BeginPartsAt(int32_t i, int32_t n) {
  // buildIndex_ and PartIndex are set even for point layers and negative indexes, which get no
  // part slice.
  buildIndex_ = i;
  PartIndex = 0;
  if (GeoType == kGeoPoint || i < 0) return;
  NumParts = std::max(n, 0);
  TObjectRec& r = BuildRecord(i);
  // Parts follow the same reuse rule as vertices in BeginPointsAt.
  if (i < ObjCount && NumParts <= r.PartCount) {
    Store.UnusedParts += r.PartCount - NumParts;
  } else {
    if (i < ObjCount) Store.UnusedParts += r.PartCount;
    r.FirstPart = static_cast<int64_t>(Store.Parts.size());
    Store.Parts.resize(Store.Parts.size() + static_cast<size_t>(NumParts));
  }
  // The record's part count is the finished object's; until then it tells the room the
  // object holds.
  r.PartCount = NumParts;
  std::fill_n(Store.Parts.begin() + r.FirstPart, NumParts, PartSpan{});
}

void TGObject::BeginParts(int32_t n) {
  BeginPartsAt(ObjCount, n);
}

void TGObject::SetBounds(double minX, double minY, double maxX, double maxY) {
  CurMinX = minX;
  CurMinY = minY;
  CurMaxX = maxX;
  CurMaxY = maxY;
  BoundsSet = 1;
}

void TGObject::AddPartStartAt(int32_t i, int32_t k) {
  // Part starts beyond the count given to BeginParts are dropped. A start is a vertex offset
  // within the object, not within the buffer.
  if (PartIndex >= NumParts || i < 0) return;
  Store.Parts[static_cast<size_t>(BuildRecord(i).FirstPart + PartIndex)].Start = k;
  ++PartIndex;
}

void TGObject::AddPartStart(int32_t k) {
  AddPartStartAt(buildIndex_, k);
}

void TGObject::AddPointAt(int32_t i, double x, double y) {
  // Points beyond the count given to BeginPoints are dropped.
  if (PointIndex >= NumPoints || i < 0) return;
  TObjectRec& r = BuildRecord(i);
  Store.Vertices[static_cast<size_t>(r.FirstVertex + PointIndex)] = {x, y};
  // On point layers the bounds and label collapse onto the latest point instead of widening.
  if (GeoType == kGeoPoint) {
    CurMinX = CurMaxX = x;
    CurMinY = CurMaxY = y;
    r.LabelX = x;
    r.LabelY = y;
  } else {
    if (x < CurMinX) CurMinX = x;
    if (y < CurMinY) CurMinY = y;
    if (x > CurMaxX) CurMaxX = x;
    if (y > CurMaxY) CurMaxY = y;
  }
  ++PointIndex;
}

void TGObject::AddPoint(double x, double y) {
  AddPointAt(buildIndex_, x, y);
}

void TGObject::FinishInto(int32_t i, bool append) {
  TObjectRec& r = BuildRecord(i);
  r.ObjType = GeoType;
  // An appended object takes the current style Sty, which then becomes Store.Def. A rebuilt object
  // takes Store.Def, the style of the last append or of construction.
  if (append) {
    r.LineColor = Sty.LineColor;
    r.FillColor = Sty.FillColor;
    r.StyleIndex = Sty.StyleIndex;
    r.Thick = Sty.Thick;
  } else {
    r.LineColor = Store.Def.LineColor;
    r.FillColor = Store.Def.FillColor;
    r.StyleIndex = Store.Def.StyleIndex;
    r.Thick = Store.Def.Thick;
  }
  r.PointCount = NumPoints;
  // One label slot is added per finish; FinishObjectAt removes it again.
  Store.Labels.emplace_back();
  r.Visible = 1;
  r.MinX = CurMinX;
  r.MinY = CurMinY;
  r.MaxX = CurMaxX;
  r.MaxY = CurMaxY;
  // Point objects record no point or part counts; their vertex stays reachable through
  // VertexCount.
  if (GeoType == kGeoPoint) {
    r.PointCount = 0;
    r.PartCount = 0;
    r.SymbolSize = Sty.SymbolSize;
  } else {
    r.SymbolSize = 0;
    r.PartCount = NumParts;
    // The label anchor defaults to the centre of the object's box.
    r.LabelX = (CurMinX + CurMaxX) * 0.5;
    r.LabelY = (CurMinY + CurMaxY) * 0.5;
    PartSpan* parts = Store.Parts.data() + r.FirstPart;
    for (int32_t p = 0; p < NumParts; ++p) {
      // Lengths come from consecutive starts, and the last part runs to NumPoints: starts 0 and 4
      // in a 10-point object give lengths 4 and 6.
      const int32_t next = p + 1 < NumParts ? parts[p + 1].Start : NumPoints;
      parts[p].Length = next - parts[p].Start;
    }
  }
  if (append) Store.Def = Sty;
  if (MaxPoints < NumPoints) MaxPoints = NumPoints;
  if (append) {
    ++ObjCount;
    // When appending, i was ObjCount before the increment, so this keeps Records at exactly
    // ObjCount entries.
    Store.Records.resize(static_cast<size_t>(ObjCount));
    Store.Count = ObjCount;
  }
  BoundsSet = 0;
  Flag2 = 0;
  // Runs after ObjCount is raised, so the new index counts as valid here.
  RefreshShown(i);
}

void TGObject::FinishObject() {
  FinishInto(ObjCount, true);
}

void TGObject::FinishObjectAt(int32_t i) {
  // Only an existing object can be rebuilt; any other index does nothing.
  if (!ValidIndex(i)) return;
  FinishInto(i, false);
  // The rebuild variant appends a label like the append variant; the object keeps its own.
  Store.Labels.pop_back();
}

void TGObject::AddEmptyObject() {
  BeginPoints(0);
  BeginParts(0);
  // BeginPartsAt leaves NumParts untouched on point layers, so it is cleared here for every type.
  NumParts = 0;
  FinishObject();
  TObjectRec& r = Rec(ObjCount - 1);
  // The empty object's box holds only the empty sentinel values, so its label is set to 0, 0, the
  // cleared anchor, instead of their midpoint.
  r.LabelX = r.LabelY = 0;
  RefreshShown(ObjCount - 1);
}

void TGObject::TruncateObjects(int32_t count) {
  // A negative count, or one that removes nothing, does nothing.
  if (count < 0 || count >= ObjCount) return;
  // Whatever lies past the last vertex and part the kept objects use is theirs no longer.
  int64_t vertexEnd = 0, partEnd = 0, vertices = 0, parts = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TObjectRec& r = Rec(i);
    // The buffers are cut at the highest end of any kept slice rather than at the sum of counts,
    // because rebuilt slices can lie anywhere. Kept slices at [0,10) and [30,35) give an end of
    // 35, 15 used vertices and 20 unused.
    vertexEnd = std::max(vertexEnd, r.FirstVertex + r.VertexCount);
    partEnd = std::max(partEnd, r.FirstPart + r.PartCount);
    vertices += r.VertexCount;
    parts += r.PartCount;
  }
  Store.Vertices.resize(static_cast<size_t>(vertexEnd));
  Store.Parts.resize(static_cast<size_t>(partEnd));
  Store.UnusedVertices = vertexEnd - vertices;
  Store.UnusedParts = partEnd - parts;
  ObjCount = Store.Count = count;
  Store.Records.resize(static_cast<size_t>(count));
  Store.Labels.resize(static_cast<size_t>(count));
  // Kept objects keep their offsets, so trimming the shown copy leaves its remaining entries
  // valid.
  if (shown_) {
    shown_->Vertices.resize(Store.Vertices.size());
    shown_->Objects.resize(static_cast<size_t>(count));
  }
  // The index and the cached extent are dropped whole, since the extent cannot shrink by widening.
  AllShownBoundsChanged();
}

Bounds TGObject::FinishLayer() {
  const Bounds b = LayerBounds();
  // The layer's box replaces the build-time bounds, and Building is cleared.
  CurMinX = b.MinX;
  CurMinY = b.MinY;
  CurMaxX = b.MaxX;
  CurMaxY = b.MaxY;
  Building = 0;
  return b;
}

// ---------------------------------------------------------------- one object

Color TGObject::GetLineColor(int32_t i) const {
  // The getters return 0 for an invalid index rather than failing.
  return ValidIndex(i) ? Rec(i).LineColor : 0;
}
Color TGObject::GetFillColor(int32_t i) const {
  return ValidIndex(i) ? Rec(i).FillColor : 0;
}
int32_t TGObject::GetStyleIndex(int32_t i) const {
  return ValidIndex(i) ? Rec(i).StyleIndex : 0;
}

void TGObject::SetColors(int32_t i, Color lineColor, Color fillColor) {
  if (!ValidIndex(i)) return;
  Rec(i).LineColor = lineColor;
  Rec(i).FillColor = fillColor;
}

void TGObject::SetThick(int32_t i) {
  if (ValidIndex(i)) Rec(i).Thick = 1;
}
void TGObject::ClearThick(int32_t i) {
  if (ValidIndex(i)) Rec(i).Thick = 0;
}
bool TGObject::IsVisible(int32_t i) const {
  return ValidIndex(i) && Rec(i).Visible == 1;
}
void TGObject::SetVisible(int32_t i, bool flag) {
  if (ValidIndex(i)) Rec(i).Visible = flag ? 1 : 0;
}

Bounds TGObject::GetBounds(int32_t i) const {
  return ValidIndex(i) ? Rec(i).GetBounds() : Bounds{};
}

std::span<const Vertex> TGObject::Vertices(int32_t i) const {
  return ValidIndex(i) ? Store.VerticesOf(Rec(i)) : std::span<const Vertex>{};
}
std::span<Vertex> TGObject::Vertices(int32_t i) {
  return ValidIndex(i) ? Store.VerticesOf(Rec(i)) : std::span<Vertex>{};
}
std::span<const PartSpan> TGObject::Parts(int32_t i) const {
  return ValidIndex(i) ? Store.PartsOf(Rec(i)) : std::span<const PartSpan>{};
}
std::span<const int32_t> TGObject::Links(int32_t i) const {
  return ValidIndex(i) ? Store.LinksOf(Rec(i)) : std::span<const int32_t>{};
}

// k counts from the start of the part. Part 0, and any part of a point object, starts at the
// object's first vertex. The result is -1 when the position falls outside the object's vertices.
// With parts starting at 0 and 4, part 1 with k 2 gives FirstVertex + 6.
int64_t TGObject::VertexPosition(int32_t i, int32_t part, int32_t k) const {
  if (!ValidIndex(i)) return -1;
  const TObjectRec& r = Rec(i);
  int64_t idx = k;
  if (r.ObjType != kGeoPoint && part > 0) {
    if (part >= r.PartCount) return -1;
    idx += Store.PartsOf(r)[static_cast<size_t>(part)].Start;
  }
  if (idx < 0 || idx >= r.VertexCount) return -1;
  return r.FirstVertex + idx;
}

double TGObject::GetX(int32_t i, int32_t part, int32_t k) const {
  const int64_t v = VertexPosition(i, part, k);
  // An invalid position reads as 0.
  return v < 0 ? 0 : Store.Vertices[static_cast<size_t>(v)].X;
}

double TGObject::GetY(int32_t i, int32_t part, int32_t k) const {
  const int64_t v = VertexPosition(i, part, k);
  return v < 0 ? 0 : Store.Vertices[static_cast<size_t>(v)].Y;
}

void TGObject::SetX(int32_t i, int32_t part, int32_t k, double x) {
  const int64_t v = VertexPosition(i, part, k);
  if (v < 0) return;
  Store.Vertices[static_cast<size_t>(v)].X = x;
  // A point object's bounds and label follow its vertex; for other types the stored bounds are not
  // updated here.
  if (TObjectRec& r = Rec(i); r.ObjType == kGeoPoint) r.MinX = r.MaxX = r.LabelX = x;
  RefreshShown(i);
}

void TGObject::SetY(int32_t i, int32_t part, int32_t k, double y) {
  const int64_t v = VertexPosition(i, part, k);
  if (v < 0) return;
  Store.Vertices[static_cast<size_t>(v)].Y = y;
  if (TObjectRec& r = Rec(i); r.ObjType == kGeoPoint) r.MinY = r.MaxY = r.LabelY = y;
  RefreshShown(i);
}

void TGObject::GetLabelInfo(int32_t i, double& x, double& y, std::string& text) const {
  if (!ValidIndex(i)) {
    x = y = 0;
    text.clear();
    return;
  }
  x = Rec(i).LabelX;
  y = Rec(i).LabelY;
  // Labels are returned with surrounding whitespace trimmed.
  text = std::string(Trim(Store.Labels[static_cast<size_t>(i)]));
}

void TGObject::SetLabelInfo(int32_t i, double x, double y, const std::string& text) {
  if (!ValidIndex(i)) return;
  Rec(i).LabelX = x;
  Rec(i).LabelY = y;
  Store.SetLabel(i, text);
  RefreshShown(i);
}

void TGObject::RecomputeBounds(int32_t i) {
  if (!ValidIndex(i)) return;
  TObjectRec& r = Rec(i);
  Bounds b;
  // Starts from an empty box, so an object with no vertices keeps empty bounds.
  for (const Vertex& v : Store.VerticesOf(r)) b.Widen(v.X, v.Y);
  r.MinX = b.MinX;
  r.MinY = b.MinY;
  r.MaxX = b.MaxX;
  r.MaxY = b.MaxY;
  // Only the bounds changed here, so the index is told without remapping the shown vertices.
  ShownBoundsChanged(i);
}

void TGObject::SetLinks(int32_t count) {
  // Acts on the record being appended at ObjCount. BeginPointsAt resets LinkCount on a new record,
  // so links must be set after it and before FinishObject.
  TObjectRec& r = BuildRecord(ObjCount);
  r.LinkCount = std::max(count, 0);
  r.FirstLink = static_cast<int64_t>(Store.Links.size());
  // Links always go at the end of the buffer, zero-filled until SetLink.
  Store.Links.resize(Store.Links.size() + static_cast<size_t>(r.LinkCount), 0);
}

void TGObject::SetLink(int32_t k, int32_t value) {
  TObjectRec& r = BuildRecord(ObjCount);
  if (k >= 0 && k < r.LinkCount) Store.Links[static_cast<size_t>(r.FirstLink + k)] = value;
}

// ---------------------------------------------------------------- shown coordinates

namespace {
bool Finite(const Vertex& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y);
}
// A label anchor at 0, 0 is a cleared one: it stays cleared in the map's system.
bool ClearedLabel(const TObjectRec& r) {
  return r.LabelX == 0 && r.LabelY == 0;
}
}  // namespace

// A null mapper drops the shown copy; shown queries then fall back to stored coordinates.
void TGObject::SetMapper(std::shared_ptr<const CoordinateMapper> mapper) {
  if (!mapper) {
    shown_.reset();
    AllShownBoundsChanged();
    return;
  }
  if (!shown_) shown_ = std::make_unique<ShownCopy>();
  shown_->Mapper = std::move(mapper);
  RefreshAllShown();
}

void TGObject::ShownObjectFromVertices(int32_t i) {
  const TObjectRec& r = Rec(i);
  ShownObject& o = shown_->Objects[static_cast<size_t>(i)];
  // Vertices that did not map to finite values are left out of the shown box.
  o.Box = Bounds{};
  const std::span<const Vertex> shown(shown_->Vertices.data() + r.FirstVertex,
                                      static_cast<size_t>(r.VertexCount));
  for (const Vertex& v : shown)
    if (Finite(v)) o.Box.Widen(v.X, v.Y);
}

void TGObject::RefreshAllShown() {
  AllShownBoundsChanged();
  if (!shown_) return;
  // One pass over the whole buffer: the mapper works fastest on many points at once.
  shown_->Vertices.assign(Store.Vertices.begin(), Store.Vertices.end());
  shown_->Mapper->Forward(shown_->Vertices);
  shown_->Objects.resize(static_cast<size_t>(ObjCount));
  // Label anchors are mapped in a single batch as well.
  std::vector<Vertex> labels(static_cast<size_t>(ObjCount));
  for (int32_t i = 0; i < ObjCount; ++i)
    labels[static_cast<size_t>(i)] = {Rec(i).LabelX, Rec(i).LabelY};
  shown_->Mapper->Forward(labels);
  for (int32_t i = 0; i < ObjCount; ++i) {
    ShownObjectFromVertices(i);
    ShownObject& o = shown_->Objects[static_cast<size_t>(i)];
    // A cleared anchor stays at 0, 0 whatever the mapper would make of it.
    const Vertex l = ClearedLabel(Rec(i)) ? Vertex{0, 0} : labels[static_cast<size_t>(i)];
    o.LabelX = l.X;
    o.LabelY = l.Y;
  }
}

void TGObject::RefreshShown(int32_t i) {
  // Without a shown copy, only the index and extent are told.
  if (!shown_ || !ValidIndex(i)) return ShownBoundsChanged(i);
  // Appends and rebuilds grow Store.Vertices and ObjCount, so the shown arrays are resized before
  // this object's slice is written.
  if (shown_->Vertices.size() != Store.Vertices.size())
    shown_->Vertices.resize(Store.Vertices.size());
  if (shown_->Objects.size() != static_cast<size_t>(ObjCount))
    shown_->Objects.resize(static_cast<size_t>(ObjCount));
  const TObjectRec& r = Rec(i);
  const std::span<Vertex> shown(shown_->Vertices.data() + r.FirstVertex,
                                static_cast<size_t>(r.VertexCount));
  const auto stored = Store.VerticesOf(r);
  std::copy(stored.begin(), stored.end(), shown.begin());
  shown_->Mapper->Forward(shown);
  ShownObjectFromVertices(i);
  Vertex label{r.LabelX, r.LabelY};
  // A cleared anchor is stored as 0, 0 without mapping.
  if (!ClearedLabel(r)) shown_->Mapper->Forward({&label, 1});
  shown_->Objects[static_cast<size_t>(i)].LabelX = label.X;
  shown_->Objects[static_cast<size_t>(i)].LabelY = label.Y;
  ShownBoundsChanged(i);
}

void TGObject::ShownBoundsChanged(int32_t i) {
  if (!ValidIndex(i)) return;
  index_.Changed(i);
  // A known extent is widened by the object's new box rather than recomputed.
  if (extentKnown_) extent_.Widen(ShownBounds(i));
}

void TGObject::AllShownBoundsChanged() {
  index_.Invalidate();
  extentKnown_ = false;
}

void TGObject::ObjectsInBox(const Bounds& box, std::vector<int32_t>& out) const {
  // The index reads each object's shown box through the callback.
  index_.Query(
      box, ObjCount, [this](int32_t i) { return ShownBounds(i); }, out);
}

bool TGObject::BoxHoldsAll(const Bounds& box) const {
  // The extent is computed only on first use after being dropped.
  if (!extentKnown_) {
    extent_ = ShownLayerBounds();
    extentKnown_ = true;
  }
  // An empty layer counts as held by any box.
  return extent_.IsEmpty() || (box.MinX <= extent_.MinX && box.MinY <= extent_.MinY &&
                               box.MaxX >= extent_.MaxX && box.MaxY >= extent_.MaxY);
}

std::span<const Vertex> TGObject::ShownVertices(int32_t i) const {
  // Without a mapper, or for an invalid index, the stored vertices are returned.
  if (!shown_ || !ValidIndex(i)) return Vertices(i);
  const TObjectRec& r = Rec(i);
  return {shown_->Vertices.data() + r.FirstVertex, static_cast<size_t>(r.VertexCount)};
}

Bounds TGObject::ShownBounds(int32_t i) const {
  if (!shown_) return GetBounds(i);
  return ValidIndex(i) ? shown_->Objects[static_cast<size_t>(i)].Box : Bounds{};
}

Bounds TGObject::ShownLayerBounds() const {
  if (!shown_) return LayerBounds();
  Bounds b;
  for (const ShownObject& o : shown_->Objects) b.Widen(o.Box);
  return b;
}

void TGObject::ShownLabel(int32_t i, double& x, double& y) const {
  x = y = 0;
  if (!ValidIndex(i)) return;
  if (!shown_) {
    x = Rec(i).LabelX;
    y = Rec(i).LabelY;
    return;
  }
  x = shown_->Objects[static_cast<size_t>(i)].LabelX;
  y = shown_->Objects[static_cast<size_t>(i)].LabelY;
}

void TGObject::ToStored(std::span<Vertex> points) const {
  // Without a mapper, stored and shown coordinates are the same, so the points are left unchanged.
  if (shown_) shown_->Mapper->Inverse(points);
}

void TGObject::SetLabelPointShown(int32_t i, double x, double y) {
  if (!ValidIndex(i)) return;
  Vertex v{x, y};
  ToStored({&v, 1});
  // A point that does not map back leaves the label where it was.
  if (!Finite(v)) return;
  Rec(i).LabelX = v.X;
  Rec(i).LabelY = v.Y;
  RefreshShown(i);
}

// ---------------------------------------------------------------- layer-wide

Bounds TGObject::LayerBounds() const {
  Bounds b;
  for (int32_t i = 0; i < ObjCount; ++i) b.Widen(Rec(i).GetBounds());
  return b;
}

void TGObject::ApplyDefaultStyle() {
  // Mode 1 makes every object visible.
  SetStyleAll(Sty, 1);
}

void TGObject::SetStyleAll(const LayerStyle& style, int32_t visibleMode) {
  for (int32_t i = 0; i < ObjCount; ++i) {
    TObjectRec& r = Rec(i);
    r.LineColor = style.LineColor;
    r.FillColor = style.FillColor;
    r.Thick = style.Thick;
    r.StyleIndex = style.StyleIndex;
    if (GeoType == kGeoPoint) r.SymbolSize = style.SymbolSize;
    // visibleMode 0 hides, 1 shows, and any other value leaves visibility unchanged.
    if (visibleMode == 0) r.Visible = 0;
    if (visibleMode == 1) r.Visible = 1;
  }
}

void TGObject::HideAll() {
  for (int32_t i = 0; i < ObjCount; ++i) Rec(i).Visible = 0;
  // CountVisible recomputes this count from the records.
  VisibleCount = 0;
}

int32_t TGObject::CountVisible() {
  VisibleCount = 0;
  for (int32_t i = 0; i < ObjCount; ++i) VisibleCount += Rec(i).Visible == 1 ? 1 : 0;
  return VisibleCount;
}

void TGObject::ClearLabels() {
  Store.Labels.ClearAll();
}

void TGObject::SetGeoType(int32_t geoType) {
  GeoType = geoType;
  Store.GeoType = geoType;
  for (int32_t i = 0; i < ObjCount; ++i) Rec(i).ObjType = geoType;
}

// ---------------------------------------------------------------- object text

namespace {
// Takes the next value up to the separator from a shared token position.
std::string_view NextToken(std::string_view text, size_t& pos, char sep = '|') {
  // Returns the text up to the next separator and moves pos past it. At the end it returns an
  // empty token, so missing values parse as empty.
  if (pos >= text.size()) return {};
  const size_t end = text.find(sep, pos);
  std::string_view tok = text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  return tok;
}
}  // namespace

bool TGObject::SetObjectFromText(int32_t i, const std::string& text) {
  if (!ValidIndex(i)) return false;
  if (GeoType == kGeoPoint) {
    size_t pos = 0;
    double x = 0, y = 0;
    if (!ParseDecimal(NextToken(text, pos), x)) return false;
    if (!ParseDecimal(NextToken(text, pos), y)) return false;
    TObjectRec& r = Rec(i);
    // A point object with no vertex gets one appended at the end of the buffer.
    if (r.VertexCount == 0) {
      r.FirstVertex = static_cast<int64_t>(Store.Vertices.size());
      Store.Vertices.push_back({0, 0});
      r.VertexCount = 1;
    }
    Store.VerticesOf(r)[0] = {x, y};
    r.MinX = r.MaxX = r.LabelX = x;
    r.MinY = r.MaxY = r.LabelY = y;
    RefreshShown(i);
    return true;
  }
  // Append the closing separator, then collapse every run of separators to one.
  std::string t;
  t.reserve(text.size() + 1);
  // Runs of separators collapse to one, and the appended separator closes the last value:
  // "1|2||3|4" becomes "1|2|3|4|". A leading separator is kept.
  for (char c : text + "|") {
    if (c == '|' && !t.empty() && t.back() == '|') continue;
    t += c;
  }
  LastObjectText = t;
  // m separators mark m values and n is the number of x, y pairs: "1|2|3|4|" has m = 4 and gives n
  // = 2, while m = 3 gives round(1.5) = 2, minus 1, so 1 under the default rounding mode.
  const auto m = static_cast<int64_t>(std::count(t.begin(), t.end(), '|'));
  int64_t n = static_cast<int64_t>(std::nearbyint(static_cast<double>(m) * 0.5));
  if (m % 2 != 0) n -= 1;
  // Fewer than two points is rejected and leaves the object untouched.
  if (n < 2) return false;
  // The object is rebuilt in place as a single part starting at its first vertex.
  BeginPointsAt(i, static_cast<int32_t>(n));
  BeginPartsAt(i, 1);
  AddPartStartAt(i, 0);
  size_t pos = 0;
  for (int64_t k = 0; k < n; ++k) {
    double x = 0, y = 0;
    // A coordinate that does not parse becomes 0 instead of failing the call.
    if (!ParseDecimal(NextToken(t, pos), x)) x = 0;
    if (!ParseDecimal(NextToken(t, pos), y)) y = 0;
    AddPointAt(i, x, y);
  }
  Rec(i).LinkCount = 0;
  // FinishObjectAt restyles the object with Store.Def, keeps its label and refreshes its shown
  // copy.
  FinishObjectAt(i);
  return true;
}

}  // namespace tervio
