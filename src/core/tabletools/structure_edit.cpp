// The dBase structure editor: working descriptors, column conversions, the typing rules and
// the write-back of the edited table.
#include "core/tabletools/structure_edit.h"
#include "core/base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/io/atomic_file.h"
#include "core/io/paths.h"
#include "core/text/hde_text.h"

namespace tervio {

namespace {

// SaveStructure refuses a table when its record length plus one exceeds this value.
constexpr int32_t kMaxRecordLength = 10000;  // the reader refuses records from this length on

// The cap that ClampLength, ProposedLength, ModifyField and AddField put on a typed length; any
// index not listed gets 255.
int32_t LengthLimit(int32_t typeIndex) {
  switch (typeIndex) {
    case kTypeChar:
      return 127;
    case kTypeDecimal:
    case kTypeFloat:
      return 15;
    case kTypeDate:
      return 8;
    case kTypeBoolean:
      return 1;
    default:
      return 255;  // what a descriptor's length byte holds
  }
}

// The name bytes are zeroed first, so a shorter new name keeps no letters of the old one; a name
// longer than kMaxFieldNameBytes is cut.
void SetName(TFieldDesc& d, std::string_view name) {
  std::fill(d.Bytes.begin(), d.Bytes.begin() + kMaxFieldNameBytes, 0);
  std::memcpy(d.Bytes.data(), name.data(),
              std::min<size_t>(name.size(), static_cast<size_t>(kMaxFieldNameBytes)));
}

// Uses printf width `length` and `places` decimals, and a decimal comma becomes a dot. For
// example, (3.14159, 7, 2) gives "   3.14"; a width of 0 adds no padding.
std::string FloatText(double value, int32_t length, int32_t places) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%*.*f", length, places, value);
  std::string text = buf;
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

// True for a value that ParseDecimal reads as exactly 1, or for one of the listed words once it is
// trimmed, compared in any ASCII letter case.
bool IsTrue(std::string_view value) {
  double number = 0;
  if (ParseDecimal(value, number) && number == 1.0) return true;
  const std::string upper = AsciiUpper(Trim(value));
  return upper == "T" || upper == "TRUE" || upper == "YES" || upper == "Y" || upper == "ANO" ||
         upper == "A";
}

// The mirror of IsTrue: a number exactly 0 or one of the listed words. A value that is neither
// true nor false is what ConvertColumn reports as changed.
bool IsFalse(std::string_view value) {
  double number = 0;
  if (ParseDecimal(value, number) && number == 0.0) return true;
  const std::string upper = AsciiUpper(Trim(value));
  return upper == "F" || upper == "FALSE" || upper == "NO" || upper == "N" || upper == "NE";
}

// Uses the Gregorian leap rule: a year divisible by 100 but not by 400 has no 29 February, while a
// year divisible by 400 does.
bool ValidDay(int32_t day, int32_t month, int32_t year) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || year < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

// This and TypeIndexOf are inverses only while kTypeChar to kTypeBoolean are 0 to 4 in the order
// C, N, F, D, L; an index out of range gives a blank.
char TypeLetterOf(int32_t typeIndex) {
  static constexpr char kLetters[] = {'C', 'N', 'F', 'D', 'L'};
  return typeIndex >= 0 && typeIndex < 5 ? kLetters[typeIndex] : ' ';
}

// Any other letter, lower case included, gives kTypeNone, which callers read as keeping the stored
// type.
int32_t TypeIndexOf(char letter) {
  switch (letter) {
    case 'C':
      return kTypeChar;
    case 'N':
      return kTypeDecimal;
    case 'F':
      return kTypeFloat;
    case 'D':
      return kTypeDate;
    case 'L':
      return kTypeBoolean;
    default:
      return kTypeNone;
  }
}

// The places box shows these hints for date and boolean fields; they are not numbers, and callers
// take them as no places given.
bool IsPlacesHint(std::string_view text) {
  return text == kDateHint || text == kBooleanHint;
}

// Every other byte becomes "_", including each byte of a multi-byte letter.
char FilterNameChar(char c) {
  const bool ok =
      (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return ok ? c : '_';
}

// For example, "A-B 1" becomes "A_B_1".
std::string FilterName(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FilterNameChar(c);
  return out;
}

// A text that is not a whole number of at least 1 falls back to the stored length. For example, a
// Char field stored at 200 keeps "200" but turns "250" into "127". Date and Boolean are always
// capped at 8 and 1.
std::string ClampLength(std::string_view text, int32_t typeIndex, int32_t storedLength) {
  int64_t n = 0;
  if (!ParseWhole(text, n) || n < 1) n = storedLength;
  // The stored length stays (a wide number field of another program keeps its width).
  if (n == storedLength && typeIndex != kTypeDate && typeIndex != kTypeBoolean)
    return std::to_string(n);
  return std::to_string(std::min<int64_t>(n, LengthLimit(typeIndex)));
}

// Date and Boolean keep their hint text. Otherwise an invalid or negative entry falls back to the
// stored decimals, and the limit is 15 for Float, 255 for kTypeNone and 0 for every other type, so
// Decimal "3" gives "0".
std::string ClampPlaces(std::string_view text, int32_t typeIndex, int32_t storedDecimals) {
  if ((typeIndex == kTypeDate || typeIndex == kTypeBoolean) && IsPlacesHint(text))
    return std::string(text);
  int64_t n = 0;
  if (!ParseWhole(text, n) || n < 0) n = storedDecimals;
  const int64_t limit = typeIndex == kTypeFloat ? 15 : typeIndex == kTypeNone ? 255 : 0;
  return std::to_string(std::min(n, limit));
}

// Turns a shown day.month.year into the stored YYYYMMDD form, with the day and month zero-padded.
// Anything else gives an empty string.
std::string StoreDate(std::string_view shown) {
  const std::string_view text = Trim(shown);
  if (text.empty()) return {};
  int64_t whole = 0;
  double number = 0;
  // A text that ParseWhole or ParseDecimal accepts is refused, so a bare number is never taken for
  // a date.
  if (ParseWhole(text, whole) || ParseDecimal(text, number)) return {};
  if (text.find_first_not_of("0123456789.") != std::string_view::npos) return {};
  // Day.month.year: one or two digits for the day and the month, four for the year.
  int32_t parts[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  size_t part = 0;
  for (char c : text) {
    if (c == '.') {
      // A third dot would mean a fourth part.
      if (++part > 2) return {};
      continue;
    }
    parts[part] = parts[part] * 10 + (c - '0');
    // No part may have more than four digits, which also keeps the int32 sum small.
    if (++digits[part] > 4) return {};
  }
  // Exactly two dots, one or two digits for the day and the month and four for the year; ValidDay
  // then checks the calendar.
  if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 ||
      digits[2] != 4 || !ValidDay(parts[0], parts[1], parts[2]))
    return {};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", parts[2], parts[1], parts[0]);
  return buf;
}

// Builds one output value for each input value. Changed collects the indices whose value was
// altered or lost, and TooLong the numbers whose text exceeds `length`. A length of 0 or less
// means no limit.
ColumnConversion ConvertColumn(const std::vector<std::string>& values, int32_t typeIndex,
                               int32_t length, int32_t places) {
  ColumnConversion out;
  out.Values.reserve(values.size());
  places = std::clamp(places, 0, 255);
  const size_t limit = length > 0 ? static_cast<size_t>(length) : std::string::npos;
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string& v = values[i];
    const std::string_view text = Trim(v);
    const auto index = static_cast<int32_t>(i);
    // A blank value stays as it is (with its spaces) for Char and becomes empty for the other
    // types; it is never reported as changed.
    if (text.empty()) {
      out.Values.push_back(typeIndex == kTypeChar ? v : std::string());
      continue;
    }
    switch (typeIndex) {
      case kTypeChar:
        // A value that fits is kept with its blanks. Otherwise it is trimmed and cut, and it
        // counts as changed only when the trimmed text itself was too long: with a limit of 3, "ab
        // " becomes "ab" unflagged.
        if (v.size() <= limit) {
          out.Values.push_back(v);
        } else {
          out.Values.emplace_back(text.substr(0, std::min(text.size(), limit)));
          if (text.size() > limit) out.Changed.push_back(index);
        }
        break;
      case kTypeDecimal:
      case kTypeFloat: {
        double number = 0;
        const bool isNumber = ParseDecimal(text, number);
        // The number is rewritten with `places` decimals and no padding; a non-number becomes 0.
        // Either a non-number or lost precision counts as changed: with 1 place, "2.345" becomes
        // "2.3", which reads back as a different number.
        const std::string shown = FloatText(isNumber ? number : 0.0, 0, places);
        double back = 0;
        ParseDecimal(shown, back);
        if (!isNumber || back != number) out.Changed.push_back(index);
        // The unpadded text is the one measured against the length.
        if (shown.size() > limit) out.TooLong.push_back(index);
        // A Float with a length is padded to that width; a Decimal gets the unpadded text.
        if (isNumber && shown == text)
          out.Values.push_back(v);  // unchanged, with its blanks
        else
          out.Values.push_back(typeIndex == kTypeFloat && length > 0
                                   ? FloatText(isNumber ? number : 0.0, length, places)
                                   : shown);
        break;
      }
      case kTypeDate: {
        // A valid date comes back in the shown form, day.month.year with two-digit day and month,
        // by cutting the stored YYYYMMDD apart; an invalid one becomes empty and counts as
        // changed.
        const std::string stored = StoreDate(text);
        if (stored.empty()) {
          out.Changed.push_back(index);
          out.Values.emplace_back();
        } else {
          out.Values.push_back(stored.substr(6, 2) + "." + stored.substr(4, 2) + "." +
                               stored.substr(0, 4));
        }
        break;
      }
      case kTypeBoolean:
        // Anything that is not true becomes "F"; a value that is neither true nor false is also
        // reported.
        if (IsTrue(text)) {
          out.Values.emplace_back("T");
        } else {
          if (!IsFalse(text)) out.Changed.push_back(index);
          out.Values.emplace_back("F");
        }
        break;
      default:
        out.Values.push_back(v);
        break;
    }
  }
  return out;
}

// A Float needs both boxes to hold whole numbers from 0 to 255; otherwise the result is false and
// `values` is left untouched. A Char uses its length when it parses, else 0 (no limit). Every
// other type passes length 0 and places 0, so Decimal values are written with no decimals.
bool ConvertValues(std::vector<std::string>& values, int32_t typeIndex, std::string_view lengthText,
                   std::string_view placesText) {
  int64_t length = 0, places = 0;
  if (typeIndex == kTypeFloat) {
    if (!ParseWhole(lengthText, length) || !ParseWhole(placesText, places) || length < 0 ||
        places < 0 || length > 255 || places > 255)
      return false;
  } else if (typeIndex == kTypeChar && !ParseWhole(lengthText, length)) {
    length = 0;
  }
  values =
      ConvertColumn(values, typeIndex, static_cast<int32_t>(length), static_cast<int32_t>(places))
          .Values;
  return true;
}

// The cell text after a key is pressed in a column of type letter `type`. For N, and for F with
// Dot added, any key other than navigation or a digit resets the text to a zero. The text is then
// cut: to `length` for C and N, and to length + places + 1 for F.
std::string CellTextAfterKey(char type, CellKey key, char keyChar, std::string text, int32_t length,
                             int32_t places) {
  const bool allowed = key == CellKey::Navigation || key == CellKey::Digit;
  auto cut = [&](int32_t n) {
    if (n >= 0 && text.size() > static_cast<size_t>(n)) text.resize(static_cast<size_t>(n));
  };
  switch (type) {
    case 'C':
      cut(length);
      break;
    case 'N':
      if (!allowed) text = "0";
      cut(length);
      break;
    case 'F':
      if (!allowed && key != CellKey::Dot) text = "0.0";
      cut(length + places + 1);
      break;
    case 'D':
      // Ten characters is the length of dd.mm.yyyy.
      if ((!allowed && key != CellKey::Dot) || text.size() > 10) text = std::string(kDateHint);
      break;
    case 'L': {
      // Moving through the column leaves its values as they are.
      if (key == CellKey::Navigation || key == CellKey::Other) break;
      // The key is upper-cased in ASCII: "1", "A", "T" and "Y" give "T", and any other key gives
      // "F", so "n" gives "F".
      const char c = static_cast<char>(keyChar >= 'a' && keyChar <= 'z' ? keyChar - 32 : keyChar);
      text = c == '1' || c == 'A' || c == 'T' || c == 'Y' ? "T" : "F";
      break;
    }
    default:
      break;
  }
  return text;
}

// Row 0 holds "RcNo" and the field names, and each further row holds a row number followed by the
// display values. Only the leading fields before the first Joined() one are taken. Bytes 12–15 and
// 18–20 of each working descriptor are zeroed.
StructureGrid LoadStructure(THDEfile& table) {
  StructureGrid grid;
  int32_t fields = 0;
  while (fields < table.GetFieldCount() && !table.Fields[fields].Joined()) ++fields;
  grid.Fields.assign(table.Fields.begin(), table.Fields.begin() + fields);
  std::vector<std::string>& names = grid.Cells.emplace_back();
  names.push_back("RcNo");
  for (TFieldDesc& d : grid.Fields) {
    std::fill(d.Bytes.begin() + 12, d.Bytes.begin() + 16, 0);
    std::fill(d.Bytes.begin() + 18, d.Bytes.begin() + 21, 0);
    names.push_back(d.Name());
  }
  // An invalid table gives a grid with only the name row.
  if (!table.IsValid()) return grid;

  // The view first, then any record the view leaves out.
  const int32_t records = table.GetRecordCount();
  // The records come in view order without repeats, then the rest in file order. grid.Records[row]
  // is the record shown on grid row row + 1.
  std::vector<uint8_t> listed(static_cast<size_t>(records), 0);
  for (int32_t pos = 0; pos < table.GetViewCount(); ++pos) {
    const int32_t r = table.RecordAt(pos);
    if (r >= 0 && r < records && !listed[r]) {
      listed[r] = 1;
      grid.Records.push_back(r);
    }
  }
  for (int32_t r = 0; r < records; ++r)
    if (!listed[r]) grid.Records.push_back(r);

  char number[32];
  for (size_t row = 0; row < grid.Records.size(); ++row) {
    const int32_t r = grid.Records[row];
    std::vector<std::string>& cells = grid.Cells.emplace_back();
    cells.reserve(static_cast<size_t>(fields) + 1);
    // For example, the first row gets "    1 ".
    std::snprintf(number, sizeof number, "%5d ", static_cast<int>(row + 1));
    cells.emplace_back(number);
    for (int32_t f = 0; f < fields; ++f) {
      std::string text = table.DisplayValue(r, f);
      const char type = grid.Fields[f].Type();
      const size_t length = static_cast<size_t>(grid.Fields[f].Length());
      // F and N values are padded on the left to the field length: with length 6, "12.5" becomes "
      // 12.5".
      if ((type == 'F' || type == 'N') && text.size() < length)
        text.insert(0, length - text.size(), ' ');
      cells.push_back(std::move(text));
    }
  }
  return grid;
}

// Compares the first kMaxFieldNameBytes bytes, trimmed and in any ASCII letter case, with each
// field name. `except` is a 1-based column (field index + 1) that is skipped, so a field may keep
// its own name.
bool NameTaken(const StructureGrid& grid, std::string_view name, int32_t except) {
  const std::string_view wanted =
      Trim(name.substr(0, std::min<size_t>(name.size(), kMaxFieldNameBytes)));
  for (int32_t f = 0; f < grid.FieldCount(); ++f)
    if (f + 1 != except && EqualsIgnoringAsciiCase(Trim(grid.Fields[f].Name()), wanted))
      return true;
  return false;
}

// Joins at most `named` numbers and adds ", ..." when there are more: {3, 7, 9} with named 2 gives
// "3, 7, ...".
std::string RowList(const std::vector<int32_t>& rows, size_t named) {
  std::string list;
  for (size_t i = 0; i < rows.size() && i < named; ++i)
    list += (i ? ", " : "") + std::to_string(rows[i]);
  if (rows.size() > named) list += ", ...";
  return list;
}

// `k` is a 1-based column. Keeping the type keeps the stored length; a new type gets the longest
// trimmed value (at least 1), capped by LengthLimit. For example, dates 10 long proposed for Date
// give 8.
int32_t ProposedLength(const StructureGrid& grid, int32_t k, int32_t typeIndex) {
  if (k < 1 || k > grid.FieldCount()) return 1;
  const TFieldDesc& d = grid.Fields[k - 1];
  if (TypeIndexOf(d.Type()) == typeIndex) return d.Length();
  size_t longest = 1;
  for (size_t r = 1; r < grid.Cells.size(); ++r)
    if (static_cast<size_t>(k) < grid.Cells[r].size())
      longest = std::max(longest, Trim(grid.Cells[r][k]).size());
  return std::min(static_cast<int32_t>(longest), LengthLimit(typeIndex));
}

// Checks every input first and changes the grid only when all checks pass. On a failure, stop()
// puts the stored type, length and places into the outcome, so the boxes show the field as it is.
// NeedsConsent and ValuesTooLong list 1-based grid rows.
ModifyOutcome ModifyField(StructureGrid& grid, int32_t k, std::string_view name, int32_t typeIndex,
                          std::string_view lengthText, std::string_view placesText, bool consent) {
  ModifyOutcome out;
  out.TypeIndex = typeIndex;
  out.LengthText = std::string(lengthText);
  out.PlacesText = std::string(placesText);
  if (k < 1 || k > grid.FieldCount()) {
    out.Result = ModifyResult::BadNumber;
    return out;
  }
  const TFieldDesc& d = grid.Fields[k - 1];
  const int32_t storedType = TypeIndexOf(d.Type());
  auto stop = [&](ModifyResult result) {
    out.Result = result;
    out.TypeIndex = storedType;
    out.LengthText = std::to_string(d.Length());
    out.PlacesText = storedType == kTypeDate      ? std::string(kDateHint)
                     : storedType == kTypeBoolean ? std::string(kBooleanHint)
                                                  : std::to_string(d.Decimals());
    return out;
  };

  // The new descriptor: the empty type item keeps the stored type.
  TFieldDesc nd = d;
  const int32_t type = typeIndex == kTypeNone ? storedType : typeIndex;
  const bool sameType = type == storedType;
  const bool numeric = storedType == kTypeDecimal || storedType == kTypeFloat;
  // With an empty length box and the same type, the stored length stays.
  int64_t length = d.Length(), places = 0;
  if (type == kTypeDate) {
    length = 8;
  } else if (type == kTypeBoolean) {
    length = 1;
  } else if (type != kTypeNone) {
    // Char, Decimal and Float take their length from the box; a new type needs one.
    if (!Trim(lengthText).empty() || !sameType) {
      if (!ParseWhole(lengthText, length) || length < 1) return stop(ModifyResult::BadNumber);
      // A length equal to the stored one is kept even above the limit, as in ClampLength: a stored
      // N of 20 stays 20 when 20 is typed, and 30 gives 15.
      if (length != d.Length()) length = std::min<int64_t>(length, LengthLimit(type));
    }
    const std::string_view p = Trim(placesText);
    const bool placesGiven = !p.empty() && !IsPlacesHint(p);
    if (placesGiven && (!ParseWhole(p, places) || places < 0)) return stop(ModifyResult::BadNumber);
    // Turning a non-numeric field into Float needs places to be typed.
    if (type == kTypeFloat && !placesGiven && !numeric) return stop(ModifyResult::BadNumber);
    if (!placesGiven) places = numeric ? d.Decimals() : 0;
    if (type == kTypeChar) places = 0;
    places = std::min<int64_t>(places, 15);
  }
  // When both the stored and the chosen type are kTypeNone, the type, length and places bytes stay
  // as they were.
  if (type != kTypeNone) {
    // Bytes 11, 16 and 17 of the descriptor hold the type letter, the length and the decimals.
    nd.Bytes[11] = static_cast<uint8_t>(TypeLetterOf(type));
    nd.Bytes[16] = static_cast<uint8_t>(length);
    nd.Bytes[17] = static_cast<uint8_t>(places);
  }

  // The name, when it is more than a change of letter case (an empty name is kept).
  const bool rename = !Trim(name).empty() && AsciiUpper(name) != AsciiUpper(d.Name());
  if (rename) {
    if (NameTaken(grid, name, k)) return stop(ModifyResult::NameTaken);
    SetName(nd, name);
  }

  // The values, unless type, length and places all stay.
  std::vector<std::string> column;
  const bool convert = type != kTypeNone &&
                       (!sameType || nd.Length() != d.Length() || nd.Decimals() != d.Decimals());
  if (convert) {
    column.reserve(grid.Cells.size());
    for (size_t r = 1; r < grid.Cells.size(); ++r) column.push_back(grid.Cells[r][k]);
    ColumnConversion c = ConvertColumn(column, type, nd.Length(), nd.Decimals());
    // Values too long refuse the change even with consent; values that would change need consent.
    if (!c.TooLong.empty()) {
      for (int32_t i : c.TooLong) out.Rows.push_back(i + 1);
      return stop(ModifyResult::ValuesTooLong);
    }
    if (!c.Changed.empty() && !consent) {
      for (int32_t i : c.Changed) out.Rows.push_back(i + 1);
      return stop(ModifyResult::NeedsConsent);
    }
    column = std::move(c.Values);
  }

  grid.Fields[k - 1] = nd;
  grid.Cells[0][k] = nd.Name();
  // The column's converted values replace the old ones only after the descriptor has been stored.
  if (convert)
    for (size_t r = 1; r < grid.Cells.size(); ++r) grid.Cells[r][k] = std::move(column[r - 1]);

  out.Result = ModifyResult::Applied;
  out.TypeIndex = TypeIndexOf(nd.Type());
  out.LengthText = std::to_string(nd.Length());
  // A Char field shows an empty places box.
  out.PlacesText = out.TypeIndex == kTypeDate      ? std::string(kDateHint)
                   : out.TypeIndex == kTypeBoolean ? std::string(kBooleanHint)
                   : out.TypeIndex == kTypeChar    ? std::string()
                                                   : std::to_string(nd.Decimals());
  return out;
}

// Appends the field as the last column, with an empty cell in each record row. The checks run in
// this order: missing input, field count, name, then numbers. The length is capped by LengthLimit
// and the places at 15, and places are kept only for Float.
NewFieldOutcome AddField(StructureGrid& grid, std::string_view name, int32_t typeIndex,
                         std::string_view lengthText, std::string_view placesText) {
  if (typeIndex < 0 || typeIndex > kTypeBoolean || Trim(name).empty() || Trim(lengthText).empty())
    return NewFieldOutcome::Incomplete;
  if (grid.FieldCount() + 1 > kMaxFields) return NewFieldOutcome::TooManyFields;
  if (NameTaken(grid, name)) return NewFieldOutcome::NameTaken;
  int64_t length = 0, places = 0;
  if (!ParseWhole(lengthText, length) || length < 1) return NewFieldOutcome::BadNumber;
  const std::string_view p = Trim(placesText);
  if (!p.empty() && !IsPlacesHint(p) && (!ParseWhole(p, places) || places < 0))
    return NewFieldOutcome::BadNumber;
  if (typeIndex != kTypeFloat) places = 0;

  TFieldDesc d;
  SetName(d, name);
  d.Bytes[11] = static_cast<uint8_t>(TypeLetterOf(typeIndex));
  d.Bytes[16] = static_cast<uint8_t>(std::min<int64_t>(length, LengthLimit(typeIndex)));
  d.Bytes[17] = static_cast<uint8_t>(std::min<int64_t>(places, 15));
  grid.Fields.push_back(d);
  grid.Cells[0].push_back(d.Name());
  for (size_t r = 1; r < grid.Cells.size(); ++r) grid.Cells[r].emplace_back();
  return NewFieldOutcome::Added;
}

bool DeleteField(StructureGrid& grid, int32_t k) {
  // `k` must be at least 2 and CanDelete() must allow it. The cell k of every row, the name row
  // included, goes with descriptor k − 1.
  if (k <= 1 || k > grid.FieldCount() || !grid.CanDelete()) return false;
  for (std::vector<std::string>& row : grid.Cells)
    if (static_cast<int32_t>(row.size()) > k) row.erase(row.begin() + k);
  grid.Fields.erase(grid.Fields.begin() + (k - 1));
  return true;
}

// Rebuilds the whole file from the grid: the header, the descriptors, 0x0D, the records and 0x1A.
// The file is written together with its ".cpg", then `reloaded` is built from the same bytes. For
// example, fields of 10, 8 and 1 bytes give a record length of 20 and a header length of 129.
Error SaveStructure(const THDEfile& table, const StructureGrid& grid,
                    const TableOpenOptions& options, std::unique_ptr<THDEfile>& reloaded) {
  const int32_t fields = grid.FieldCount();
  if (fields < 1) return Error::Fail("a table needs at least one field");
  if (!table.IsValid()) return table.OpenError();
  // A table read from a dataset through GDAL is named "dataset|layer" and has no file of its
  // own: a file written under that name would stand in for the dataset's layer when the
  // layer is opened again, and the edit would never reach the dataset.
  if (const size_t bar = table.FileName.rfind('|');
      bar != std::string::npos && FileExists(table.FileName.substr(0, bar)))
    return Error::Fail("the table of " + table.FileName +
                       " is read from its dataset: save the layer as a layer file first");
  // The 1 is the deletion flag.
  int32_t recordLength = 1;
  for (const TFieldDesc& d : grid.Fields) recordLength += d.Length();
  // Fields that total 9998 bytes pass (a record of 9999), but 9999 bytes are refused.
  if (recordLength + 1 > kMaxRecordLength)
    return Error::Fail("the fields together are longer than a record holds (" +
                       std::to_string(recordLength) + " bytes)");

  // Which grid row holds each record.
  const int32_t records = table.GetRecordCount();
  // A record that has no grid row keeps -1 and is written with empty fields.
  std::vector<int32_t> rowOf(static_cast<size_t>(records), -1);
  for (size_t row = 0; row < grid.Records.size(); ++row) {
    const int32_t r = grid.Records[row];
    if (r >= 0 && r < records && row + 1 < grid.Cells.size())
      rowOf[r] = static_cast<int32_t>(row + 1);
  }

  std::array<uint8_t, 32> header = table.Header;
  const uint32_t count = static_cast<uint32_t>(records);
  // The record count goes into bytes 4–7, least significant byte first; the header and record
  // lengths follow in 8–9 and 10–11.
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>((count >> (8 * i)) & 0xFF);
  const uint32_t headerLength = static_cast<uint32_t>(32 * fields + 33);
  header[8] = static_cast<uint8_t>(headerLength & 0xFF);
  header[9] = static_cast<uint8_t>(headerLength >> 8);
  header[10] = static_cast<uint8_t>(recordLength & 0xFF);
  header[11] = static_cast<uint8_t>(recordLength >> 8);
  header[28] = 0;
  const TableEncoding encoding = table.WrittenEncoding();
  // The language byte follows the encoding the texts are written in, which also decides the ".cpg"
  // text.
  header[hde::kLanguageByte] = LanguageByteOf(encoding);

  std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
  bytes.reserve(headerLength + static_cast<size_t>(recordLength) * count + 1);
  for (const TFieldDesc& d : grid.Fields) {
    std::array<uint8_t, 32> b = d.Bytes;
    // Bytes 21–31 of each descriptor are written as zeros.
    std::fill(b.begin() + 21, b.end(), 0);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  bytes.push_back(0x0D);
  for (int32_t r = 0; r < records; ++r) {
    // The deletion flag comes from the table, not from the grid.
    bytes.push_back(table.IsDeleted(r) ? '*' : ' ');
    const int32_t row = rowOf[r];
    for (int32_t f = 0; f < fields; ++f) {
      const TFieldDesc& d = grid.Fields[f];
      std::string value;
      if (row >= 0 && static_cast<size_t>(f + 1) < grid.Cells[row].size()) {
        value = std::string(Trim(grid.Cells[row][f + 1]));
        // A date goes back to its stored form and a Char text to the bytes of the written
        // encoding; other values go in as trimmed text.
        if (d.Type() == 'D') value = StoreDate(value);
        if (d.Type() == 'C') value = StoredText(value, encoding);
      }
      bytes += hde::FormatField(value, d.Length(), d.Type() == 'C');
    }
  }
  bytes.push_back(0x1A);

  // The table and the ".cpg" naming its encoding replace the old pair together.
  AtomicFile dbf(table.FileName), cpg(CodePageFileBeside(table.FileName));
  const std::string_view cpgText = CodePageFileText(encoding);
  if (Error e = dbf.Write(bytes.data(), bytes.size()); e.Failed()) return e;
  if (Error e = cpg.Write(cpgText.data(), cpgText.size()); e.Failed()) return e;
  if (Error e = CommitTogether({&dbf, &cpg}); e.Failed()) return e;
  // The reload reads the bytes just written from memory rather than from the file.
  reloaded = THDEfile::FromBytes(bytes, table.FileName, options);
  // The texts read as before the save.
  reloaded->CodeFrom = table.CodeFrom;
  reloaded->CodeTo = table.CodeTo;
  reloaded->Encoding = table.Encoding;
  reloaded->EncodingFromCpg = table.EncodingFromCpg;
  // The grid list starts with the field count, followed by one line for each field built from its
  // trimmed name.
  reloaded->setGridList = {std::to_string(fields)};
  for (const TFieldDesc& d : grid.Fields) {
    const std::string name(Trim(d.Name()));
    reloaded->setGridList.push_back(hde::MakeGridLine(name, name, true));
  }
  return {};
}

}  // namespace tervio
