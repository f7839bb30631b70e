// The dBase structure editor: working descriptors, column conversions, the typing rules and
// the write-back of the edited table.
#include "core/table/structure_edit.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/io/atomic_file.h"
#include "core/table/hde_text.h"

namespace tervio {

namespace {

// The smallest column width in pixels. It is also the width of the RcNo column.
constexpr int32_t kMinColumnWidth = 35;
constexpr int32_t kPixelsPerCharacter = 7;
constexpr int32_t kMaxRecordLength = 10000;  // the reader refuses records from this length on

// A whole number (optional sign, digits only), blanks around it ignored.
bool WholeNumber(std::string_view text, int64_t& value) {
  // The whole trimmed text must parse, so "12a" fails and " 7 " gives 7. The '+' is dropped
  // because from_chars rejects it. A value out of int64 range also fails.
  text = Trim(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A decimal number with "." as separator ("3,5" is none), blanks around it ignored.
bool DecimalNumber(std::string_view text, double& value) {
  text = Trim(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // "3,5" stops parsing at the comma, so the end check rejects it.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The largest length each type index may take. kTypeNone and any unknown index fall through to
// 255.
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

// For example, length 10 with 2 decimals gives 84, and length 1 gives 7, raised to 35.
int32_t ColumnWidth(int32_t length, int32_t decimals) {
  return std::max(kMinColumnWidth, (length + decimals) * kPixelsPerCharacter);
}

void SetName(TFieldDesc& d, std::string_view name) {
  // Clears the whole name area first, so a shorter new name leaves no bytes of the old one. Names
  // longer than kMaxFieldNameBytes are cut.
  std::fill(d.Bytes.begin(), d.Bytes.begin() + kMaxFieldNameBytes, 0);
  std::memcpy(d.Bytes.data(), name.data(),
              std::min<size_t>(name.size(), static_cast<size_t>(kMaxFieldNameBytes)));
}

std::string FloatText(double value, int32_t length, int32_t places) {
  char buf[400];
  // The text is padded to length with places digits: 3.14159 with length 8 and places 2 gives "
  // 3.14". Commas are replaced because the C locale in use may print a comma separator.
  std::snprintf(buf, sizeof buf, "%*.*f", length, places, value);
  std::string text = buf;
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

// True for any number equal to 1 ("1.0" counts) or one of the words in any letter case. "2" and
// empty text are false.
bool IsTrue(std::string_view value) {
  double number = 0;
  if (DecimalNumber(value, number) && number == 1.0) return true;
  const std::string upper = AsciiUpper(Trim(value));
  return upper == "T" || upper == "TRUE" || upper == "YES" || upper == "ANO";
}

bool ValidDay(int32_t day, int32_t month, int32_t year) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || year < 1) return false;
  // Gregorian rule: 29 February is valid in 2000 but not in 1900.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

char TypeLetterOf(int32_t typeIndex) {
  static constexpr char kLetters[] = {'C', 'N', 'F', 'D', 'L'};
  // Index 0 to 4 maps to C, N, F, D, L. Any other index gives a blank.
  return typeIndex >= 0 && typeIndex < 5 ? kLetters[typeIndex] : ' ';
}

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

bool IsPlacesHint(std::string_view text) {
  // The places box may show one of these hint texts instead of a number. They count as "no places
  // given".
  return text == kDateHint || text == kBooleanHint;
}

char FilterNameChar(char c) {
  const bool ok =
      (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  // Any byte outside ASCII letters, digits and '_' becomes '_'. FilterName therefore keeps the
  // length, so "A-1" becomes "A_1".
  return ok ? c : '_';
}

std::string FilterName(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FilterNameChar(c);
  return out;
}

std::string ClampLength(std::string_view text, int32_t typeIndex, int32_t storedLength) {
  int64_t n = 0;
  // Unreadable text or a value below 1 falls back to the stored length, which is then capped too.
  // For example, "300" for Char gives "127", and "abc" with stored 10 gives "10".
  if (!WholeNumber(text, n) || n < 1) n = storedLength;
  return std::to_string(std::min<int64_t>(n, LengthLimit(typeIndex)));
}

std::string ClampPlaces(std::string_view text, int32_t typeIndex, int32_t storedDecimals) {
  if ((typeIndex == kTypeDate || typeIndex == kTypeBoolean) && IsPlacesHint(text))
    return std::string(text);
  int64_t n = 0;
  if (!WholeNumber(text, n) || n < 0) n = storedDecimals;
  // Only Float may keep places (up to 15), and kTypeNone up to 255. Every other type is forced to
  // 0, so "4" on Decimal gives "0".
  const int64_t limit = typeIndex == kTypeFloat ? 15 : typeIndex == kTypeNone ? 255 : 0;
  return std::to_string(std::min(n, limit));
}

// Turns a shown day.month.year into the stored year-month-day text of eight digits. Anything else
// gives an empty string.
std::string StoreDate(std::string_view shown) {
  const std::string_view text = Trim(shown);
  if (text.empty()) return {};
  int64_t whole = 0;
  double number = 0;
  // Plain numbers are refused, so neither digits alone nor a single-dot decimal can pass as a
  // date.
  if (WholeNumber(text, whole) || DecimalNumber(text, number)) return {};
  if (text.find_first_not_of("0123456789.") != std::string_view::npos) return {};
  // Day.month.year: one or two digits for the day and the month, four for the year.
  int32_t parts[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  size_t part = 0;
  for (char c : text) {
    if (c == '.') {
      // A third dot means more than three parts.
      if (++part > 2) return {};
      continue;
    }
    parts[part] = parts[part] * 10 + (c - '0');
    // Each part stops at four digits, so parts never grow past 9999 and cannot overflow.
    if (++digits[part] > 4) return {};
  }
  // Exactly two dots are needed. The day and month have one or two digits and the year four, and
  // the calendar check runs last.
  if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 ||
      digits[2] != 4 || !ValidDay(parts[0], parts[1], parts[2]))
    return {};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", parts[2], parts[1], parts[0]);
  return buf;
}

// Rewrites a column for typeIndex. Only Float can fail, and only through its length and places
// boxes. Decimal keeps whole numbers as typed ("007" stays) and turns anything else into "0". Date
// normalizes to two-digit day and month, or empty. Boolean gives "T" or "F".
bool ConvertValues(std::vector<std::string>& values, int32_t typeIndex, std::string_view lengthText,
                   std::string_view placesText) {
  // Everything is converted into a copy first: a failure leaves no column half converted.
  std::vector<std::string> out = values;
  switch (typeIndex) {
    case kTypeDecimal:
      for (std::string& v : out) {
        int64_t n = 0;
        if (!WholeNumber(v, n)) v = "0";
      }
      break;
    case kTypeFloat: {
      int64_t length = 0, places = 0;
      // Both boxes must hold whole numbers from 0 to 255, because they feed the printf width and
      // precision.
      if (!WholeNumber(lengthText, length) || !WholeNumber(placesText, places) || length < 0 ||
          places < 0 || length > 255 || places > 255)
        return false;
      for (std::string& v : out) {
        double number = 0;
        if (!DecimalNumber(v, number)) number = 0;
        v = FloatText(number, static_cast<int32_t>(length), static_cast<int32_t>(places));
      }
      break;
    }
    case kTypeDate:
      for (std::string& v : out) {
        const std::string stored = StoreDate(v);
        // Positions 6, 4 and 0 of the stored text are day, month and year. A day typed with one
        // digit therefore comes back with two.
        v = stored.empty()
                ? std::string()
                : stored.substr(6, 2) + "." + stored.substr(4, 2) + "." + stored.substr(0, 4);
      }
      break;
    case kTypeBoolean:
      for (std::string& v : out) v = IsTrue(v) ? "T" : "F";
      break;
    default:
      break;  // Char: the values stay
  }
  values = std::move(out);
  return true;
}

std::string CellTextAfterKey(char type, CellKey key, char keyChar, std::string text, int32_t length,
                             int32_t places) {
  // Called after a key in a cell of the given type letter. Navigation and digit keys keep numeric
  // text, and any other key resets it.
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
      // The room is length + places + 1 for the dot. Length 8 with 2 places allows 11 characters.
      cut(length + places + 1);
      break;
    case 'D':
      // Ten characters is the size of dd.mm.yyyy. A longer text, or a key other than navigation,
      // digit or dot, shows the hint.
      if ((!allowed && key != CellKey::Dot) || text.size() > 10) text = std::string(kDateHint);
      break;
    case 'L': {
      // Moving through the column leaves its values as they are.
      if (key == CellKey::Navigation || key == CellKey::Other) break;
      // Lower-case ASCII letters are shifted to upper case. Then '1', 'A', 'T' and 'Y' mean "T"
      // and every other key means "F".
      const char c = static_cast<char>(keyChar >= 'a' && keyChar <= 'z' ? keyChar - 32 : keyChar);
      text = c == '1' || c == 'A' || c == 'T' || c == 'Y' ? "T" : "F";
      break;
    }
    default:
      break;
  }
  return text;
}

// Builds the editor grid. Cells row 0 holds the names after "RcNo", and each later row holds one
// record. Records[row] names the record shown in Cells row + 1. Numeric cells are left-padded as
// in the attribute grid.
StructureGrid LoadStructure(THDEfile& table) {
  StructureGrid grid;
  const int32_t fields = std::max(table.GetFieldCount(), 0);
  grid.Fields.assign(table.Fields.begin(), table.Fields.begin() + fields);
  std::vector<std::string>& names = grid.Cells.emplace_back();
  names.push_back("RcNo");
  grid.Widths.push_back(kMinColumnWidth);
  for (TFieldDesc& d : grid.Fields) {
    // Only the grid's copies are changed. These bytes are cleared before editing, and the table's
    // own descriptors stay as they are.
    std::fill(d.Bytes.begin() + 12, d.Bytes.begin() + 16, 0);
    std::fill(d.Bytes.begin() + 18, d.Bytes.begin() + 21, 0);
    names.push_back(d.Name());
    grid.Widths.push_back(ColumnWidth(d.Length(), d.Decimals()));
  }
  // An invalid table gives a grid of names and widths with no record rows.
  if (!table.IsValid()) return grid;

  // The view first, then any record the view leaves out.
  const int32_t records = table.GetRecordCount();
  // Marks records already placed. A record the view lists twice, or a position outside the record
  // range, is taken at most once.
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
    std::snprintf(number, sizeof number, "%5d ", static_cast<int>(row + 1));
    cells.emplace_back(number);
    for (int32_t f = 0; f < fields; ++f) {
      std::string text = table.DisplayValue(r, f);
      const char type = grid.Fields[f].Type();
      const size_t length = static_cast<size_t>(grid.Fields[f].Length());
      if ((type == 'F' || type == 'N') && text.size() < length)
        text.insert(0, length - text.size(), ' ');
      cells.push_back(std::move(text));
    }
  }
  return grid;
}

// k counts grid columns, so field k sits at Fields[k - 1] and column 0 is RcNo. The outcome tells
// the boxes what to show. On refusal they show the stored type, length and places, and the grid is
// left unchanged.
ModifyOutcome ModifyField(StructureGrid& grid, int32_t k, std::string_view name, int32_t typeIndex,
                          std::string_view lengthText, std::string_view placesText) {
  ModifyOutcome out;
  out.TypeIndex = typeIndex;
  out.LengthText = std::string(lengthText);
  out.PlacesText = std::string(placesText);
  if (k < 1 || k > grid.FieldCount()) {
    out.Converted = false;
    return out;
  }
  TFieldDesc& d = grid.Fields[k - 1];
  const int32_t storedType = TypeIndexOf(d.Type());
  auto refuse = [&] {
    out.Converted = false;
    out.TypeIndex = storedType;
    out.LengthText = std::to_string(d.Length());
    out.PlacesText = std::to_string(d.Decimals());
    return out;
  };

  // A length the new type takes from the box must be a number (dates and booleans have
  // their own).
  int64_t length = d.Length();
  const bool lengthGiven = !Trim(lengthText).empty();
  // A length is parsed when one is typed, or when the type changes to an index from 0 to
  // kTypeFloat. An empty box in that case is refused. Dates and booleans use fixed lengths. For
  // example, "200" for Float is cut to 15.
  if ((lengthGiven || (typeIndex != storedType && typeIndex <= kTypeFloat && typeIndex >= 0)) &&
      typeIndex != kTypeDate && typeIndex != kTypeBoolean) {
    if (!WholeNumber(lengthText, length) || length < 1) return refuse();
    length = std::min<int64_t>(length, LengthLimit(typeIndex));
  }

  std::vector<std::string> column;
  column.reserve(grid.Cells.size());
  for (size_t r = 1; r < grid.Cells.size(); ++r) column.push_back(grid.Cells[r][k]);
  // kTypeNone converts nothing. A failed conversion returns before any cell, name or descriptor
  // has changed.
  if (typeIndex != kTypeNone && !ConvertValues(column, typeIndex, lengthText, placesText))
    return refuse();
  for (size_t r = 1; r < grid.Cells.size(); ++r) grid.Cells[r][k] = std::move(column[r - 1]);

  // The name, when it is more than a change of letter case (an empty name is kept).
  if (!Trim(name).empty() && AsciiUpper(name) != AsciiUpper(d.Name())) {
    SetName(d, name);
    grid.Cells[0][k] = d.Name();
  }

  if (typeIndex != kTypeNone && typeIndex != storedType) {
    // Byte 11 holds the type letter, byte 16 the length and byte 17 the decimal places, as
    // AddField also writes them.
    d.Bytes[11] = static_cast<uint8_t>(TypeLetterOf(typeIndex));
    switch (typeIndex) {
      case kTypeChar:
      case kTypeDecimal:
        d.Bytes[16] = static_cast<uint8_t>(length);
        d.Bytes[17] = 0;
        out.PlacesText = "0";
        break;
      case kTypeFloat: {
        int64_t places = 0;
        // The result is ignored because ConvertValues has already refused places that are not a
        // whole number from 0 to 255.
        WholeNumber(placesText, places);  // checked by the conversion
        d.Bytes[16] = static_cast<uint8_t>(length);
        d.Bytes[17] = static_cast<uint8_t>(std::clamp<int64_t>(places, 0, 15));
        break;
      }
      case kTypeDate:
        d.Bytes[16] = 8;
        d.Bytes[17] = 0;
        out.LengthText = "8";
        out.PlacesText = std::string(kDateHint);
        break;
      case kTypeBoolean:
        d.Bytes[16] = 1;
        d.Bytes[17] = 0;
        out.LengthText = "1";
        out.PlacesText = std::string(kBooleanHint);
        break;
      default:
        break;
    }
  }
  // The length as the box says (dates and booleans keep theirs).
  if (typeIndex != kTypeDate && typeIndex != kTypeBoolean && lengthGiven && length != d.Length())
    d.Bytes[16] = static_cast<uint8_t>(length);

  // Decimal places and the column width.
  const std::string_view places = Trim(out.PlacesText);
  int64_t count = 0;
  int32_t& width = grid.Widths[k];
  // Hint or empty places size the column as length + 2 characters, so a date of length 8 gets 70
  // pixels. A changed places count resets the decimals, nonzero only for Float, and resizes the
  // column. An unchanged count keeps the width.
  if (places.empty() || IsPlacesHint(places)) {
    width = (d.Length() + 2) * kPixelsPerCharacter;
  } else if (WholeNumber(places, count) && count != d.Decimals()) {
    const bool float_ = d.Type() == 'F';
    d.Bytes[17] = static_cast<uint8_t>(float_ ? std::clamp<int64_t>(count, 0, 15) : 0);
    width = (d.Length() + d.Decimals()) * kPixelsPerCharacter;
  }
  width = std::max(width, kMinColumnWidth);
  out.TypeIndex = TypeIndexOf(d.Type());
  return out;
}

NewFieldOutcome AddField(StructureGrid& grid, std::string_view name, int32_t typeIndex,
                         std::string_view lengthText, std::string_view placesText) {
  // Checks run in order: missing input, field count, then numbers. The first failure decides the
  // outcome.
  if (typeIndex < 0 || typeIndex > kTypeBoolean || Trim(name).empty() || Trim(lengthText).empty())
    return NewFieldOutcome::Incomplete;
  if (grid.FieldCount() + 1 > kMaxFields) return NewFieldOutcome::TooManyFields;
  int64_t length = 0, places = 0;
  if (!WholeNumber(lengthText, length) || length < 1) return NewFieldOutcome::BadNumber;
  const std::string_view p = Trim(placesText);
  if (!p.empty() && !IsPlacesHint(p) && (!WholeNumber(p, places) || places < 0))
    return NewFieldOutcome::BadNumber;
  // Any places given for a type other than Float are dropped. Float places are capped at 15 below.
  if (typeIndex != kTypeFloat) places = 0;

  TFieldDesc d;
  SetName(d, name);
  d.Bytes[11] = static_cast<uint8_t>(TypeLetterOf(typeIndex));
  d.Bytes[16] = static_cast<uint8_t>(std::min<int64_t>(length, LengthLimit(typeIndex)));
  d.Bytes[17] = static_cast<uint8_t>(std::min<int64_t>(places, 15));
  grid.Fields.push_back(d);
  grid.Cells[0].push_back(d.Name());
  // Every record row gets an empty cell for the new column.
  for (size_t r = 1; r < grid.Cells.size(); ++r) grid.Cells[r].emplace_back();
  grid.Widths.push_back(ColumnWidth(d.Length(), d.Decimals()));
  return NewFieldOutcome::Added;
}

bool DeleteField(StructureGrid& grid, int32_t k) {
  // Values of k at or below 1 are refused, so the first field's column is never deleted.
  if (k <= 1 || k > grid.FieldCount() || !grid.CanDelete()) return false;
  for (std::vector<std::string>& row : grid.Cells)
    if (static_cast<int32_t>(row.size()) > k) row.erase(row.begin() + k);
  grid.Fields.erase(grid.Fields.begin() + (k - 1));
  grid.Widths.erase(grid.Widths.begin() + k);
  return true;
}

Error SaveStructure(const THDEfile& table, const StructureGrid& grid,
                    const TableOpenOptions& options, std::unique_ptr<THDEfile>& reloaded) {
  const int32_t fields = grid.FieldCount();
  if (fields < 1) return Error::Fail("a table needs at least one field");
  if (!table.IsValid()) return Error::Fail(table.OpenFailure);
  // The 1 is the deletion flag byte that starts each record.
  int32_t recordLength = 1;
  for (const TFieldDesc& d : grid.Fields) recordLength += d.Length();
  // A record of 9999 bytes passes, and one of 10000 fails.
  if (recordLength + 1 > kMaxRecordLength)
    return Error::Fail("the fields together are longer than a record holds (" +
                       std::to_string(recordLength) + " bytes)");

  // Which grid row holds each record.
  const int32_t records = table.GetRecordCount();
  // Holds -1 for a record with no grid row. Such a record is written with every field empty.
  std::vector<int32_t> rowOf(static_cast<size_t>(records), -1);
  for (size_t row = 0; row < grid.Records.size(); ++row) {
    const int32_t r = grid.Records[row];
    if (r >= 0 && r < records && row + 1 < grid.Cells.size())
      rowOf[r] = static_cast<int32_t>(row + 1);
  }

  std::array<uint8_t, 32> header = table.Header;
  const uint32_t count = static_cast<uint32_t>(records);
  // The record count goes into header bytes 4 to 7, least significant byte first.
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>((count >> (8 * i)) & 0xFF);
  // 32 bytes per descriptor plus the 32-byte header and the 0x0D terminator. Three fields give
  // 129.
  const uint32_t headerLength = static_cast<uint32_t>(32 * fields + 33);
  header[8] = static_cast<uint8_t>(headerLength & 0xFF);
  header[9] = static_cast<uint8_t>(headerLength >> 8);
  header[10] = static_cast<uint8_t>(recordLength & 0xFF);
  header[11] = static_cast<uint8_t>(recordLength >> 8);
  header[28] = 0;

  std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
  bytes.reserve(headerLength + static_cast<size_t>(recordLength) * count + 1);
  for (const TFieldDesc& d : grid.Fields) {
    std::array<uint8_t, 32> b = d.Bytes;
    // Clears bytes 21 to 31, which the editor never sets.
    std::fill(b.begin() + 21, b.end(), 0);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  // 0x0D ends the descriptor array and 0x1A ends the file.
  bytes.push_back(0x0D);
  for (int32_t r = 0; r < records; ++r) {
    // Each record keeps its deletion flag from the open table.
    bytes.push_back(table.IsDeleted(r) ? '*' : ' ');
    const int32_t row = rowOf[r];
    for (int32_t f = 0; f < fields; ++f) {
      const TFieldDesc& d = grid.Fields[f];
      std::string value;
      if (row >= 0 && static_cast<size_t>(f + 1) < grid.Cells[row].size()) {
        value = std::string(Trim(grid.Cells[row][f + 1]));
        // Shown dates go back to eight-digit stored form. An invalid date is stored empty.
        if (d.Type() == 'D') value = StoreDate(value);
      }
      bytes += hde::FormatField(value, d.Length(), d.Type() == 'C');
    }
  }
  bytes.push_back(0x1A);

  // The file is written in full before any reload. On failure, reloaded is left untouched.
  if (const Error e = WriteFileAtomically(table.FileName, bytes.data(), bytes.size()); e.Failed())
    return e;
  reloaded = THDEfile::FromBytes(bytes, table.FileName, options);
  reloaded->SetCodePages(table.CodeFrom, table.CodeTo);
  // The new grid settings hold the count, then one visible line per field, with the trimmed name
  // used as both name and title.
  reloaded->setGridList = {std::to_string(fields)};
  for (const TFieldDesc& d : grid.Fields) {
    const std::string name(Trim(d.Name()));
    reloaded->setGridList.push_back(hde::MakeGridLine(name, name, true));
  }
  return {};
}

}  // namespace tervio
