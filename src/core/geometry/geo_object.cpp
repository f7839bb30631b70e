#include "core/geometry/geo_object.h"

#include "core/base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tervio {

LayerStyle DefaultTextLayerStyle(int32_t geoType) {
  if (geoType == kGeoPoint) return {0x000000FF, 0x00FF0000, 0, 33, 10};
  if (geoType == kGeoPolygon) return {0x00800000, kNoColor, 0, 1, 10};
  return {0x00800000, kNoColor, 0, 0, 10};
}

// ---------------------------------------------------------------- TLayer

TLayer::TLayer(int32_t geoType, int32_t initialCount) : GeoType(geoType) {
  Records.reserve(static_cast<size_t>(std::max(initialCount, 1)));
}

std::string TLayer::GetLabel(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= Labels.size()) return {};
  return Labels[static_cast<size_t>(index)];
}

void TLayer::SetLabel(int32_t index, const std::string& text) {
  if (index < 0 || static_cast<size_t>(index) >= Labels.size()) return;
  Labels[static_cast<size_t>(index)] = text;
}

// ---------------------------------------------------------------- building

TGObject::TGObject(int32_t geoType, const LayerStyle& style)
    : GeoType(geoType),
      StyLineColor(style.LineColor),
      StyFillColor(style.FillColor),
      StyThick(style.Thick),
      StyStyleIndex(style.StyleIndex),
      StySymbolSize(style.SymbolSize),
      Store(geoType, 1) {}

TObjectRec& TGObject::Building_(int32_t i) {
  // The append variant builds into the slot just past the last finished object.
  if (static_cast<size_t>(i) >= Store.Records.size())
    Store.Records.resize(static_cast<size_t>(i) + 1);
  return Store.Records[static_cast<size_t>(i)];
}

void TGObject::BeginPointsAt(int32_t i, int32_t n) {
  buildIndex_ = i;
  NumPoints = std::max(n, 0);
  TObjectRec& r = Building_(i);
  r.XArr.assign(static_cast<size_t>(NumPoints), 0.0);
  r.YArr.assign(static_cast<size_t>(NumPoints), 0.0);
  r.LinkCount = 0;
  r.LinkArr.clear();
  PointIndex = 0;
  CurMinX = CurMinY = kEmptyMin;
  CurMaxX = CurMaxY = kEmptyMax;
}

void TGObject::BeginPoints(int32_t n) {
  BeginPointsAt(ObjCount, n);
}

void TGObject::BeginPartsAt(int32_t i, int32_t n) {
  buildIndex_ = i;
  PartIndex = 0;
  if (GeoType == kGeoPoint) return;
  NumParts = std::max(n, 0);
  TObjectRec& r = Building_(i);
  r.PartStart.assign(static_cast<size_t>(NumParts), 0.0);
  r.PartLength.assign(static_cast<size_t>(NumParts), 0.0);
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
  if (PartIndex >= NumParts) return;
  Building_(i).PartStart[static_cast<size_t>(PartIndex)] = k;
  ++PartIndex;
}

void TGObject::AddPartStart(int32_t k) {
  AddPartStartAt(buildIndex_, k);
}

void TGObject::AddPointAt(int32_t i, double x, double y) {
  if (PointIndex >= NumPoints) return;
  TObjectRec& r = Building_(i);
  r.XArr[static_cast<size_t>(PointIndex)] = x;
  r.YArr[static_cast<size_t>(PointIndex)] = y;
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
  TObjectRec& r = Building_(i);
  r.ObjType = GeoType;
  if (append) {
    r.LineColor = StyLineColor;
    r.FillColor = StyFillColor;
    r.StyleIndex = StyStyleIndex;
    r.Thick = StyThick;
  } else {
    r.LineColor = Store.DefLineColor;
    r.FillColor = Store.DefFillColor;
    r.StyleIndex = Store.DefStyleIndex;
    r.Thick = Store.DefThick;
  }
  r.PointCount = NumPoints;
  Store.Labels.emplace_back();
  r.Visible = 1;
  r.MinX = CurMinX;
  r.MinY = CurMinY;
  r.MaxX = CurMaxX;
  r.MaxY = CurMaxY;
  if (GeoType == kGeoPoint) {
    r.PointCount = 0;
    r.PartCount = 0;
    r.SymbolSize = StySymbolSize;
    r.PartStart.clear();
    r.PartLength.clear();
  } else {
    r.SymbolSize = 0;
    r.PartCount = NumParts;
    r.LabelX = (CurMinX + CurMaxX) * 0.5;
    r.LabelY = (CurMinY + CurMaxY) * 0.5;
    for (int32_t p = 0; p < NumParts; ++p) {
      const double next = p + 1 < NumParts ? r.PartStart[static_cast<size_t>(p) + 1] : NumPoints;
      r.PartLength[static_cast<size_t>(p)] = next - r.PartStart[static_cast<size_t>(p)];
    }
  }
  if (append) {
    Store.DefFillColor = StyFillColor;
    Store.DefLineColor = StyLineColor;
    Store.DefThick = StyThick;
    Store.DefStyleIndex = StyStyleIndex;
    Store.DefSymbolSize = StySymbolSize;
  }
  if (MaxPoints < NumPoints) MaxPoints = NumPoints;
  if (!append && ScreenPts.size() < static_cast<size_t>(MaxPoints)) {
    ScreenPts.resize(static_cast<size_t>(MaxPoints));
  }
  if (append) {
    ++ObjCount;
    Store.Records.resize(static_cast<size_t>(ObjCount));
    Store.Count = ObjCount;
  }
  BoundsSet = 0;
  Flag2 = 0;
}

void TGObject::FinishObject() {
  FinishInto(ObjCount, true);
}

void TGObject::FinishObjectAt(int32_t i) {
  if (!ValidIndex(i)) return;
  FinishInto(i, false);
  // The rebuild variant appends a label like the append variant; the object keeps its own.
  Store.Labels.pop_back();
}

void TGObject::AddEmptyObject() {
  BeginPoints(0);
  BeginParts(0);
  NumParts = 0;
  FinishObject();
  TObjectRec& r = Rec(ObjCount - 1);
  r.LabelX = r.LabelY = 0;
}

Bounds TGObject::FinishLayer() {
  const Bounds b = LayerBounds();
  CurMinX = b.MinX;
  CurMinY = b.MinY;
  CurMaxX = b.MaxX;
  CurMaxY = b.MaxY;
  ScreenPts.assign(static_cast<size_t>(std::max(MaxPoints, 1)), ScreenPoint{0, 0});
  Building = 0;
  return b;
}

// ---------------------------------------------------------------- one object

Color TGObject::GetLineColor(int32_t i) const {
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

namespace {
// Index into the vertex arrays of vertex k of a part; -1 when out of range.
int64_t VertexIndex(const TObjectRec& r, int32_t part, int32_t k) {
  int64_t idx = k;
  if (r.ObjType != kGeoPoint && part > 0) {
    if (part >= static_cast<int32_t>(r.PartStart.size())) return -1;
    idx += static_cast<int64_t>(r.PartStart[static_cast<size_t>(part)]);
  }
  if (idx < 0 || idx >= static_cast<int64_t>(r.XArr.size())) return -1;
  return idx;
}
}  // namespace

double TGObject::GetX(int32_t i, int32_t part, int32_t k) const {
  if (!ValidIndex(i)) return 0;
  const int64_t v = VertexIndex(Rec(i), part, k);
  return v < 0 ? 0 : Rec(i).XArr[static_cast<size_t>(v)];
}

double TGObject::GetY(int32_t i, int32_t part, int32_t k) const {
  if (!ValidIndex(i)) return 0;
  const int64_t v = VertexIndex(Rec(i), part, k);
  return v < 0 ? 0 : Rec(i).YArr[static_cast<size_t>(v)];
}

void TGObject::SetX(int32_t i, int32_t part, int32_t k, double x) {
  if (!ValidIndex(i)) return;
  TObjectRec& r = Rec(i);
  const int64_t v = VertexIndex(r, part, k);
  if (v < 0) return;
  r.XArr[static_cast<size_t>(v)] = x;
  if (r.ObjType == kGeoPoint) r.MinX = r.MaxX = r.LabelX = x;
}

void TGObject::SetY(int32_t i, int32_t part, int32_t k, double y) {
  if (!ValidIndex(i)) return;
  TObjectRec& r = Rec(i);
  const int64_t v = VertexIndex(r, part, k);
  if (v < 0) return;
  r.YArr[static_cast<size_t>(v)] = y;
  if (r.ObjType == kGeoPoint) r.MinY = r.MaxY = r.LabelY = y;
}

void TGObject::GetLabelInfo(int32_t i, double& x, double& y, std::string& text) const {
  if (!ValidIndex(i)) {
    x = y = 0;
    text.clear();
    return;
  }
  x = Rec(i).LabelX;
  y = Rec(i).LabelY;
  text = std::string(Trim(Store.GetLabel(i)));
}

void TGObject::SetLabelInfo(int32_t i, double x, double y, const std::string& text) {
  if (!ValidIndex(i)) return;
  Rec(i).LabelX = x;
  Rec(i).LabelY = y;
  Store.SetLabel(i, text);
}

void TGObject::RecomputeBounds(int32_t i) {
  if (!ValidIndex(i)) return;
  TObjectRec& r = Rec(i);
  Bounds b;
  for (size_t k = 0; k < r.XArr.size(); ++k) b.Widen(r.XArr[k], r.YArr[k]);
  r.MinX = b.MinX;
  r.MinY = b.MinY;
  r.MaxX = b.MaxX;
  r.MaxY = b.MaxY;
}

void TGObject::SetLinks(int32_t count) {
  TObjectRec& r = Building_(ObjCount);
  r.LinkCount = std::max(count, 0);
  r.LinkArr.assign(static_cast<size_t>(r.LinkCount) + 1, 0);
}

void TGObject::SetLink(int32_t k, int32_t value) {
  TObjectRec& r = Building_(ObjCount);
  if (k >= 0 && k < r.LinkCount) r.LinkArr[static_cast<size_t>(k)] = value;
}

// ---------------------------------------------------------------- layer-wide

Bounds TGObject::LayerBounds() const {
  Bounds b;
  for (int32_t i = 0; i < ObjCount; ++i) b.Widen(Rec(i).GetBounds());
  return b;
}

void TGObject::ApplyDefaultStyle() {
  for (int32_t i = 0; i < ObjCount; ++i) {
    TObjectRec& r = Rec(i);
    r.FillColor = StyFillColor;
    r.LineColor = StyLineColor;
    r.Thick = StyThick;
    r.StyleIndex = StyStyleIndex;
    if (GeoType == kGeoPoint) r.SymbolSize = StySymbolSize;
    r.Visible = 1;
  }
}

void TGObject::SetStyleAll(Color lineColor, Color fillColor, uint8_t thick, int32_t styleIndex,
                           int32_t symbolSize, int32_t visibleMode) {
  for (int32_t i = 0; i < ObjCount; ++i) {
    TObjectRec& r = Rec(i);
    r.LineColor = lineColor;
    r.FillColor = fillColor;
    r.Thick = thick;
    r.StyleIndex = styleIndex;
    if (GeoType == kGeoPoint) r.SymbolSize = symbolSize;
    if (visibleMode == 0) r.Visible = 0;
    if (visibleMode == 1) r.Visible = 1;
  }
}

void TGObject::HideAll() {
  for (int32_t i = 0; i < ObjCount; ++i) Rec(i).Visible = 0;
  VisibleCount = 0;
}

int32_t TGObject::CountVisible() {
  VisibleCount = 0;
  for (int32_t i = 0; i < ObjCount; ++i) VisibleCount += Rec(i).Visible == 1 ? 1 : 0;
  return VisibleCount;
}

void TGObject::ClearLabels() {
  for (auto& l : Store.Labels) l.clear();
}

void TGObject::SetGeoType(int32_t geoType) {
  GeoType = geoType;
  Store.GeoType = geoType;
  for (int32_t i = 0; i < ObjCount; ++i) Rec(i).ObjType = geoType;
}

// ---------------------------------------------------------------- object text

namespace {
// Takes the next value up to the separator from a shared token position.
std::string NextToken(const std::string& text, size_t& pos, char sep = '|') {
  if (pos >= text.size()) return {};
  const size_t end = text.find(sep, pos);
  std::string tok = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  pos = end == std::string::npos ? text.size() : end + 1;
  return tok;
}
}  // namespace

bool TGObject::SetObjectFromText(int32_t i, const std::string& text) {
  if (!ValidIndex(i)) return false;
  if (GeoType == kGeoPoint) {
    size_t pos = 0;
    double x = 0, y = 0;
    if (!ParseTextNumber(NextToken(text, pos), x)) return false;
    if (!ParseTextNumber(NextToken(text, pos), y)) return false;
    TObjectRec& r = Rec(i);
    if (r.XArr.empty()) {
      r.XArr.assign(1, 0.0);
      r.YArr.assign(1, 0.0);
    }
    r.XArr[0] = r.MinX = r.MaxX = r.LabelX = x;
    r.YArr[0] = r.MinY = r.MaxY = r.LabelY = y;
    return true;
  }
  // Append the closing separator, then collapse every run of separators to one.
  std::string t;
  t.reserve(text.size() + 1);
  for (char c : text + "|") {
    if (c == '|' && !t.empty() && t.back() == '|') continue;
    t += c;
  }
  LastObjectText = t;
  const auto m = static_cast<int64_t>(std::count(t.begin(), t.end(), '|'));
  int64_t n = static_cast<int64_t>(std::nearbyint(static_cast<double>(m) * 0.5));
  if (m % 2 != 0) n -= 1;
  if (n < 2) return false;
  BeginPointsAt(i, static_cast<int32_t>(n));
  BeginPartsAt(i, 1);
  AddPartStartAt(i, 0);
  size_t pos = 0;
  for (int64_t k = 0; k < n; ++k) {
    double x = 0, y = 0;
    if (!ParseTextNumber(NextToken(t, pos), x)) x = 0;
    if (!ParseTextNumber(NextToken(t, pos), y)) y = 0;
    AddPointAt(i, x, y);
  }
  Rec(i).LinkCount = 0;
  FinishObjectAt(i);
  return true;
}

}  // namespace tervio
