/*
 * Turns a GDAL layer's attributes into the bytes of a dBase table in memory and opens them as a
 * THDEfile. The constructor maps each field to a column and leaves out those past the field limit
 * or the record length. Add is called once per feature, in order; it appends one text per column
 * and widens each column to its longest value. Build, called last, keeps the columns that still
 * fit and lays out the header, the field descriptors and the records.
 */
#include "core/formats/ogr/vector_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/base/text.h"
#include "core/text/hde_text.h"
#include "core/text/table_encoding.h"

namespace tervio::ogr {

namespace {

constexpr int kMaxNameBytes = 10;
constexpr int kMaxFieldWidth = 254;     // the longest text a field holds
constexpr int kMaxRecordLength = 9999;  // the longest record the table engine reads

// The first `n` bytes of `text`, shortened to the start of a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t n) {
  // Backs up while text[n] is a continuation byte: "aé" (61 C3 A9) cut at 2 lands on A9, backs up
  // to 1 and gives "a".
  if (text.size() <= n) return text;
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

std::string FormatReal(double v, int decimals) {
  // Infinities and NaN give an empty text.
  if (!std::isfinite(v)) return {};
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  // Too long in fixed notation, a value falls back to exponent form with at least one decimal:
  // 1e300 with 15 decimals becomes 1.000000000000000e+300.
  if (std::string_view(buf).size() > static_cast<size_t>(kMaxFieldWidth))
    std::snprintf(buf, sizeof buf, "%.*e", std::max(decimals, 1), v);
  return buf;
}

}  // namespace

std::vector<std::string> ShortFieldNames(const std::vector<std::string>& names) {
  std::vector<std::string> result;
  std::vector<std::string> taken;  // upper-cased
  auto isTaken = [&](const std::string& name) {
    return std::find(taken.begin(), taken.end(), AsciiUpper(name)) != taken.end();
  };
  for (const std::string& original : names) {
    // Names compare by upper case: after population_total, Population_male cuts to Population,
    // which is taken, so it becomes Populati_1.
    std::string name = CutUtf8(original.empty() ? std::string("FIELD") : original, kMaxNameBytes);
    const std::string stem = CutUtf8(name, 8);
    for (int n = 1; isTaken(name) && n < 100; ++n) {
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, n < 10 ? "_%d" : "%02d", n);
      name = stem + suffix;
    }
    taken.push_back(AsciiUpper(name));
    result.push_back(name);
  }
  return result;
}

TableBuilder::TableBuilder(OGRFeatureDefnH definition) {
  const int count = OGR_FD_GetFieldCount(definition);
  std::vector<std::string> names;
  // Starts at 1 for the byte each record opens with.
  int recordLength = 1;
  for (int i = 0; i < count; ++i) {
    OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
    Column c;
    c.Source = i;
    c.SourceType = OGR_Fld_GetType(field);
    const int width = std::clamp(OGR_Fld_GetWidth(field), 0, kMaxFieldWidth);
    switch (c.SourceType) {
      case OFTInteger:
        c.Type = 'N';
        // Booleans take one digit; without a source width, integers get 9, 64-bit integers 18, and
        // reals 24 with 15 decimals.
        c.Width = OGR_Fld_GetSubType(field) == OFSTBoolean ? 1 : width > 0 ? width : 9;
        break;
      case OFTInteger64:
        c.Type = 'N';
        c.Width = width > 0 ? width : 18;
        break;
      case OFTReal:
        c.Type = 'N';
        c.Width = width > 0 ? width : 24;
        c.Decimals = width > 0 ? std::clamp(OGR_Fld_GetPrecision(field), 0, 15) : 15;
        break;
      case OFTDate:
        c.Type = 'D';
        c.Width = 8;
        break;
      default:  // texts, date-times, times, lists, binary: as text
        c.Type = 'C';
        c.Width = std::max(width, 1);
        break;
    }
    // Numbers reserve their full width now; texts reserve one byte, since Add widens them. A
    // left-out field is only named in leftOut_ and gets no values.
    const int minimum = c.Type == 'N' ? c.Width : 1;
    if (static_cast<int>(columns_.size()) >= kMaxFields ||
        recordLength + std::max(minimum, 1) > kMaxRecordLength) {
      leftOut_ += (leftOut_.empty() ? "" : ", ") + std::string(OGR_Fld_GetNameRef(field));
      continue;
    }
    recordLength += minimum;
    names.push_back(OGR_Fld_GetNameRef(field));
    columns_.push_back(std::move(c));
  }
  const std::vector<std::string> shortNames = ShortFieldNames(names);
  for (size_t k = 0; k < columns_.size(); ++k) columns_[k].Name = shortNames[k];
}

void TableBuilder::Add(OGRFeatureH feature) {
  ++records_;
  for (Column& c : columns_) {
    std::string value;
    // An unset or null field gives an empty text, keeping one text per column in each row.
    if (feature && OGR_F_IsFieldSetAndNotNull(feature, c.Source)) {
      switch (c.SourceType) {
        case OFTInteger:
        case OFTInteger64:
          value = std::to_string(OGR_F_GetFieldAsInteger64(feature, c.Source));
          break;
        case OFTReal:
          value = FormatReal(OGR_F_GetFieldAsDouble(feature, c.Source), c.Decimals);
          break;
        case OFTDate: {
          int y = 0, m = 0, d = 0, h = 0, mi = 0, tz = 0;
          float s = 0;
          // A date GDAL cannot give, or with a year outside 0 to 9999, stays empty: YYYYMMDD has
          // four year digits.
          if (OGR_F_GetFieldAsDateTimeEx(feature, c.Source, &y, &m, &d, &h, &mi, &s, &tz) &&
              y >= 0 && y <= 9999) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
            value = buf;
          }
          break;
        }
        default:
          value = OGR_F_GetFieldAsString(feature, c.Source);
          if (value.size() > static_cast<size_t>(kMaxFieldWidth)) {
            value = CutUtf8(value, kMaxFieldWidth);
            ++c.Cut;
          }
          break;
      }
      // Numbers widen too, up to 254: an integer column of width 9 holding 12345678901 becomes 11
      // wide.
      c.Width = std::min(std::max(c.Width, static_cast<int>(value.size())), kMaxFieldWidth);
    }
    values_.push_back(std::move(value));
  }
}

std::unique_ptr<THDEfile> TableBuilder::Build(const std::string& tableName,
                                              std::string& warning) const {
  auto note = [&](const std::string& text) { warning += (warning.empty() ? "" : "\n") + text; };
  // Widths grown by long values may no longer fit into one record: the last fields go.
  size_t kept = 0;
  int recordLength = 1;
  // Only a prefix is kept: the first column that does not fit ends the table, even if a later
  // narrower one would fit.
  for (; kept < columns_.size() && recordLength + columns_[kept].Width <= kMaxRecordLength; ++kept)
    recordLength += columns_[kept].Width;
  std::string leftOut = leftOut_;
  for (size_t k = kept; k < columns_.size(); ++k)
    leftOut += (leftOut.empty() ? "" : ", ") + columns_[k].Name;
  if (!leftOut.empty()) note("fields left out (a table record holds no more): " + leftOut);
  for (size_t k = 0; k < kept; ++k) {
    if (columns_[k].Cut > 0)
      note(std::to_string(columns_[k].Cut) + " texts of field " + columns_[k].Name +
           " were cut to 254 bytes");
  }

  const auto fields = static_cast<uint32_t>(kept);
  // 32 header bytes, 32 per field and the 0x0D ending the descriptors: two fields give 97.
  const uint32_t headerLength = 32 * fields + 33;
  std::string bytes(32, '\0');
  bytes.reserve(headerLength + static_cast<size_t>(recordLength) * records_ + 1);
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  // Version 3 marker, then today's date as year mod 100, month and day, then the little-endian
  // record count, header length and record length.
  bytes[0] = 0x03;
  bytes[1] = static_cast<char>(today.tm_year % 100);
  bytes[2] = static_cast<char>(today.tm_mon + 1);
  bytes[3] = static_cast<char>(today.tm_mday);
  const auto count = static_cast<uint32_t>(records_);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  bytes[8] = static_cast<char>(headerLength & 0xFF);
  bytes[9] = static_cast<char>(headerLength >> 8);
  bytes[10] = static_cast<char>(recordLength & 0xFF);
  bytes[11] = static_cast<char>(recordLength >> 8);
  // The language byte stays 0: the text is UTF-8, shown as stored.
  for (size_t k = 0; k < kept; ++k) {
    const Column& c = columns_[k];
    char d[32] = {};
    // The name fills bytes 0 to 10, zero-padded; type at 11, width at 16, decimals at 17.
    std::copy(c.Name.begin(), c.Name.end(), d);
    d[11] = c.Type;
    d[16] = static_cast<char>(c.Width);
    d[17] = static_cast<char>(c.Decimals);
    bytes.append(d, 32);
  }
  bytes.push_back(0x0D);
  for (int32_t r = 0; r < records_; ++r) {
    // A leading space marks a record as not deleted.
    bytes.push_back(' ');
    // The row stride is every column, kept or not, since values_ holds them all.
    const std::string* row = values_.data() + static_cast<size_t>(r) * columns_.size();
    for (size_t k = 0; k < kept; ++k)
      bytes += hde::FormatField(row[k], columns_[k].Width, columns_[k].Type != 'N');
  }
  bytes.push_back(0x1A);
  auto table = THDEfile::FromBytes(bytes, tableName, {DeletedRecords::KeepInPlace, 0, kAllRecords});
  // GDAL hands every text over in UTF-8: the table says so as a ".cpg" would, so the map
  // window's code page (also one a project sets) never converts its texts, and a copy of it
  // is written with a "UTF-8" .cpg.
  if (table->IsValid()) table->SetEncoding(TableEncoding::Utf8, true);
  return table;
}

}  // namespace tervio::ogr
