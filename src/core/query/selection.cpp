#include "core/query/selection.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "core/base/named_colors.h"
#include "core/base/numbers.h"
#include "core/base/text.h"

namespace tervio {

namespace {

enum class Op : uint8_t { Equal, Differ, Greater, Less, In, Unknown };

Op ReadOp(std::string_view op) {
  if (op == "=") return Op::Equal;
  if (op == "<>") return Op::Differ;
  if (op == ">") return Op::Greater;
  if (op == "<") return Op::Less;
  if (op == "in") return Op::In;
  return Op::Unknown;
}

// Days from 1.1.1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Day number of a calendar date counted from 30.12.1899 (day 0; 25569 days lie between it
// and 1.1.1970); 0 for a date that does not exist.
int64_t DayNumber(int64_t y, int64_t m, int64_t d) {
  static constexpr int32_t kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kMonthDays[m - 1]) return 0;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) return 0;
  return DaysFromCivil(y, m, d) + 25569;
}

// Splits "low..high" at its first "..".
bool SplitRange(std::string_view data, std::string_view& low, std::string_view& high) {
  const size_t dots = data.find("..");
  if (dots == std::string_view::npos) return false;
  low = Trim(data.substr(0, dots));
  high = Trim(data.substr(dots + 2));
  return true;
}

// One condition prepared once per line: the operator and the data read for the field type,
// so that testing a record costs no parsing of the data and no allocation.
class Condition {
 public:
  Condition(char type, std::string_view data, std::string_view op) : type_(type), op_(ReadOp(op)) {
    std::string_view low = data, high = data;
    if (op_ == Op::In && !SplitRange(data, low, high)) op_ = Op::Unknown;
    low_ = low;
    high_ = high;
    if (type_ == 'N' || type_ == 'F') {
      // Data that is no number makes the condition false for every value.
      numeric_ = ParseDecimal(low, lowNumber_) && ParseDecimal(high, highNumber_);
    } else if (type_ == 'D') {
      lowNumber_ = static_cast<double>(DateDayNumber(low));
      highNumber_ = static_cast<double>(DateDayNumber(high));
      numeric_ = true;
    }
  }

  // `value` as the table delivers it. Text values are compared without the blanks a dBase
  // field is padded with (the data is trimmed too, so a padded "Oak" equals "Oak").
  bool Test(std::string_view value) const {
    if (op_ == Op::Unknown) return false;
    switch (type_) {
      case 'C':
        return Holds(Trim(value), std::string_view(low_), std::string_view(high_));
      case 'N':
      case 'F': {
        double v = 0;
        // A value that is no number (a blank field) satisfies no numeric condition.
        if (!numeric_ || !ParseDecimal(value, v)) return false;
        return Holds(v, lowNumber_, highNumber_);
      }
      case 'D':
        return TestDay(DateDayNumber(value));
      default:
        return false;
    }
  }
  bool IsDate() const { return type_ == 'D'; }
  // A date condition on a day number read already.
  bool TestDay(int64_t day) const {
    return op_ != Op::Unknown && Holds(static_cast<double>(day), lowNumber_, highNumber_);
  }

 private:
  template <typename T>
  bool Holds(const T& v, const T& low, const T& high) const {
    switch (op_) {
      case Op::Equal:
        return v == low;
      case Op::Differ:
        return v != low;
      case Op::Greater:
        return v > low;
      case Op::Less:
        return v < low;
      case Op::In:
        return low <= v && v <= high;
      default:
        return false;
    }
  }

  char type_;
  Op op_;
  std::string low_, high_;
  double lowNumber_ = 0, highNumber_ = 0;
  bool numeric_ = false;
};

enum class Join : uint8_t { Or, And, Replace };

Join ReadJoin(std::string_view connector) {
  connector = Trim(connector);
  if (connector == kConnectorAnd) return Join::And;
  if (connector == kConnectorOr) return Join::Or;
  return Join::Replace;
}

bool CombineJoin(Join join, bool prev, bool cond) {
  switch (join) {
    case Join::And:
      return prev && cond;
    case Join::Or:
      return prev || cond;
    default:
      return cond;
  }
}

// The value of field f of record r as the table delivers it. Fields shown as stored are
// read in place; the others (dates, text converted between code pages) go through
// `scratch`.
class FieldReader {
 public:
  FieldReader(const THDEfile* table, int32_t f) : table_(table), f_(f) {
    if (!table_ || f_ < 0) return;
    const char type = table_->GetFieldType(f_);
    // A joined text field may be shown from its own table's code pages.
    direct_ = type != 'D' &&
              !(type == 'C' && (table_->CodeFrom != table_->CodeTo || table_->Fields[f_].Joined()));
  }
  bool Valid() const { return table_ && f_ >= 0; }
  char Type() const { return Valid() ? table_->GetFieldType(f_) : ' '; }
  std::string_view Value(int32_t r) {
    if (!Valid()) return {};
    if (direct_) return table_->RawField(r, f_);
    scratch_ = table_->DisplayValue(r, f_);
    return scratch_;
  }
  bool IsDate() const { return Type() == 'D'; }
  // The day number of a date field, read from the stored YYYYMMDD without making its text;
  // 0 when it is no date.
  int64_t Day(int32_t r) const {
    const std::string_view t = Trim(table_->RawField(r, f_));
    if (t.size() != 8) return 0;
    int64_t v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t at = 0;
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < widths[k]; ++i, ++at) {
        const char c = t[at];
        if (c < '0' || c > '9') return 0;
        v[k] = v[k] * 10 + (c - '0');
      }
    }
    return DayNumber(v[0], v[1], v[2]);
  }

 private:
  const THDEfile* table_;
  int32_t f_;
  bool direct_ = false;
  std::string scratch_;
};

bool IsRasterOutlineLayer(const TShapeGeo& layer) {
  const std::string name = AsciiLower(layer.FileName);
  return name.find("_jpg.tvo") != std::string::npos || name.find(".jpg") != std::string::npos;
}

// The number a ramp reads from a record: a decimal number, or for a date field the date's
// day number, so that a ramp over dates runs from the earliest to the latest.
bool ReadRampValue(FieldReader& field, int32_t r, double& v) {
  if (!field.Valid()) return false;
  if (field.IsDate()) {
    const int64_t day = field.Day(r);
    if (day == 0) return false;
    v = static_cast<double>(day);
    return true;
  }
  return ParseDecimal(field.Value(r), v);
}

// Hides every object and evaluates the active selection's lines in order.
void RunSelection(LayerList& map) {
  for (auto& layer : map.Layers) layer->ClearSelection();
  std::string previous(kConnectorOr);
  map.RasterSelected = 0;
  for (const SelectionLine& line : map.ActiveSelection)
    previous = EvaluateSelectionLine(map, line, previous);
  for (auto& layer : map.Layers)
    if (layer->Geo) layer->Geo->CountVisible();
}

}  // namespace

int64_t DateDayNumber(std::string_view text) {
  text = Trim(text);
  int64_t parts[3] = {0, 0, 0};
  size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    const size_t dot = text.find('.', start);
    if ((k < 2) != (dot != std::string_view::npos)) return 0;
    const size_t end = dot == std::string_view::npos ? text.size() : dot;
    const std::string_view piece = text.substr(start, end - start);
    if (piece.empty() || piece.size() > (k < 2 ? 2u : 4u)) return 0;
    const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), parts[k]);
    if (ec != std::errc() || ptr != piece.data() + piece.size()) return 0;
    start = end + 1;
  }
  return DayNumber(parts[2], parts[1], parts[0]);
}

bool Compare(char type, std::string_view value, std::string_view data, std::string_view op) {
  return Condition(type, data, op).Test(value);
}

bool Combine(std::string_view connector, bool prev, bool cond) {
  return CombineJoin(ReadJoin(connector), prev, cond);
}

// The percentage as a 6-byte real holds it: 40 significant bits (39 stored and the hidden
// one), rounded to nearest with ties to even; magnitudes below its smallest value 2^-128
// become 0. Done on the bits of the double, which has 13 bits more.
static double ToReal48(double p) {
  if (!std::isfinite(p) || std::fabs(p) < 0x1p-128) return 0;
  constexpr int kDrop = 52 - 39;
  uint64_t bits = std::bit_cast<uint64_t>(p);
  const uint64_t lowest = (bits >> kDrop) & 1;
  bits += (uint64_t{1} << (kDrop - 1)) - 1 + lowest;
  bits &= ~((uint64_t{1} << kDrop) - 1);
  return std::bit_cast<double>(bits);
}

Color Ramp(Color begin, Color end, double min, double max, double v) {
  const double p = max - min > 0 ? ToReal48((v - min) * 100 / (max - min)) : 0;
  const auto channel = [&](int32_t b, int32_t e) {
    const double c = RoundHalfEven((e * p + b * (100 - p)) * 0.01);
    return static_cast<int32_t>(std::clamp(c, 0.0, 255.0));
  };
  return MakeColor(channel(RedOf(begin), RedOf(end)), channel(GreenOf(begin), GreenOf(end)),
                   channel(BlueOf(begin), BlueOf(end)));
}

std::string EvaluateSelectionLine(LayerList& map, const SelectionLine& line,
                                  std::string_view previousConnector) {
  const std::string& connector = line.Field(SelectionLine::kConnector);
  const int32_t li = line.Layer();
  if (!map.ValidLayer(li) || !map.Layer(li).Geo) return connector;
  TShapeGeo& layer = map.Layer(li);
  TGObject& geo = *layer.Geo;
  const THDEfile* table =
      layer.HasDbf && layer.Dbf && layer.Dbf->IsValid() ? layer.Dbf.get() : nullptr;
  const int32_t n = table ? std::min(table->GetRecordCount(), geo.GetObjectCount()) : 0;

  const bool colourOn = line.ColourOn();
  const bool ramp = colourOn && line.HasRamp();
  const bool dbl = line.Double();
  const Color begin = ColorFromText(line.Field(SelectionLine::kBeginColour));
  const Color end = ColorFromText(line.Field(SelectionLine::kEndColour));
  const std::string_view typeText = Trim(line.Field(SelectionLine::kFieldType));
  const Condition condition(typeText.size() == 1 ? typeText[0] : ' ',
                            Trim(line.Field(SelectionLine::kData)),
                            Trim(line.Field(SelectionLine::kOperator)));
  const Join join = ReadJoin(previousConnector);
  // A field the table lacks delivers an empty value for every record.
  FieldReader field(
      table,
      table ? table->GetFieldNum(std::string(Trim(line.Field(SelectionLine::kFieldName)))) : -1);
  FieldReader rampField(
      table, ramp && table
                 ? table->GetFieldNum(std::string(Trim(line.Field(SelectionLine::kRampField))))
                 : -1);
  // Dates compared as dates are read straight from the stored digits.
  const bool dayField = condition.IsDate() && field.Valid() && field.IsDate();
  const bool rasterLayer = map.ImageLoaded && IsRasterOutlineLayer(layer);

  std::vector<uint8_t> marked;
  std::vector<double> values;
  if (ramp) {
    marked.assign(static_cast<size_t>(n), 0);
    values.assign(static_cast<size_t>(n), 0.0);
  }
  double min = 0, max = 0;
  bool first = true;
  for (int32_t r = 0; r < n; ++r) {
    TObjectRec& rec = geo.Rec(r);
    const bool prev = rec.Visible != 0;
    const bool cond = dayField ? condition.TestDay(field.Day(r)) : condition.Test(field.Value(r));
    const bool now = CombineJoin(join, prev, cond);
    rec.Visible = now ? 1 : 0;
    if (rasterLayer && !map.RasterSelected && now) map.RasterSelected = 1;
    if (!colourOn || !now || prev) continue;
    // Newly selected by this line.
    rec.Thick = dbl ? 1 : 0;
    if (!ramp) {
      rec.LineColor = begin;
      rec.FillColor = end;
      continue;
    }
    double v = 0;
    if (!ReadRampValue(rampField, r, v)) continue;
    marked[static_cast<size_t>(r)] = 1;
    values[static_cast<size_t>(r)] = v;
    if (first || v < min) min = v;
    if (first || v > max) max = v;
    first = false;
  }
  if (ramp) {
    const int32_t type = geo.GeoType;
    for (int32_t r = 0; r < n; ++r) {
      if (!marked[static_cast<size_t>(r)]) continue;
      TObjectRec& rec = geo.Rec(r);
      // A clear brush would hide the ramp colour: ramped polygons are filled solid.
      if (type == kGeoPolygon && rec.StyleIndex == 1) rec.StyleIndex = 0;
      const Color c = Ramp(begin, end, min, max, values[static_cast<size_t>(r)]);
      if (type == kGeoPolyline)
        rec.LineColor = c;
      else
        rec.FillColor = c;
    }
  }
  return connector;
}

void ApplySelection(LayerList& map, const std::vector<SelectionLine>& lines) {
  map.ActiveSelection.clear();
  for (int32_t i = map.LayerCount() - 1; i >= 0; --i) {
    TGObject* geo = map.Layer(i).Geo.get();
    if (!geo) continue;
    const TLayer& s = geo->Store;
    geo->SetStyleAll(s.Def, 1);
    geo->CountVisible();
  }
  for (const SelectionLine& line : lines)
    if (!line.Empty()) map.ActiveSelection.push_back(line);
  if (!map.ActiveSelection.empty()) RunSelection(map);
}

void ReapplySelection(LayerList& map) {
  if (!map.ActiveSelection.empty()) RunSelection(map);
}

void ReapplySelectionAndShow(LayerList& map) {
  if (map.ActiveSelection.empty()) return;
  RunSelection(map);
  map.Notify(MapNoticeKind::LegendChanged);
  map.Notify(MapNoticeKind::RepaintRequested);
}

}  // namespace tervio
