// dBase table engine: generated tables, appending records, joining a second table.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/table/hde_file.h"
#include "core/text/code_page.h"
#include "core/text/hde_text.h"

namespace tervio {

namespace {

TFieldDesc MakeField(const char* name, char type, int32_t length) {
  TFieldDesc d;
  std::memcpy(d.Bytes.data(), name, std::min<size_t>(std::strlen(name), 10));
  d.Bytes[11] = static_cast<uint8_t>(type);
  d.Bytes[16] = static_cast<uint8_t>(length);
  return d;
}

constexpr int32_t kMaxJoinedFields = kMaxFields - 1;

}  // namespace

template <typename Fill>
void THDEfile::RebuildRecords(int32_t newStride, int32_t keep, Fill fill) {
  const size_t stride = static_cast<size_t>(newStride);
  std::vector<char> rebuilt(static_cast<size_t>(storedRecords_) * stride);
  for (int32_t r = 0; r < storedRecords_; ++r) {
    char* dest = rebuilt.data() + static_cast<size_t>(r) * stride;
    std::memcpy(dest, RecordBytes(r), static_cast<size_t>(keep));
    fill(r, dest + keep);
  }
  ownRecords_ = std::move(rebuilt);
  recordBase_ = ownRecords_.data();
  fileBytes_.reset();
  stride_ = newStride;
}

void THDEfile::CreateGenerated(const std::string& text) {
  const std::vector<std::string_view> values = SplitFields(std::string_view(text).substr(1), "|");
  auto value = [&](size_t i) { return i < values.size() ? std::string(values[i]) : std::string(); };
  Reset(std::string(Trim(value(0) + ".dbf")));

  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  Header[0] = 3;
  Header[1] = static_cast<uint8_t>(today.tm_year);
  Header[2] = static_cast<uint8_t>(today.tm_mon + 1);
  Header[3] = static_cast<uint8_t>(today.tm_mday);
  Header[4] = 1;
  Header[8] = 129;  // 32 * 3 fields + 33
  Header[10] = 41;  // deletion flag + 20 + 10 + 10
  // Labels come from event files, imports and digitizing: Windows-1250 text.
  Header[hde::kLanguageByte] = hde::kLanguageWindows1250;

  Fields = {MakeField("Label", 'C', 20), MakeField("ID", 'N', 10), MakeField("ID_", 'N', 10)};
  FieldCount = 3;
  slots_ = {{1, 20}, {21, 10}, {31, 10}};
  stride_ = 41;
  recordBase_ = ownRecords_.data();
  AppendRecord({value(1), value(2), "1"});
  Cursor = 0;
  Loaded = 1;
}

void THDEfile::AppendRecord(std::vector<std::string> values) {
  if (RecordCount < 0) return;
  // A filtered view first takes back the hidden records behind the shown ones, so the
  // view holds every record again and the new one comes last.
  if (ViewCount != RecordCount || static_cast<int32_t>(Order.size()) != RecordCount) {
    const int32_t shown = std::clamp<int32_t>(ViewCount, 0, static_cast<int32_t>(Order.size()));
    std::vector<uint8_t> inView(static_cast<size_t>(RecordCount), 0);
    std::vector<TViewEntry> order;
    order.reserve(static_cast<size_t>(RecordCount) + 1);
    for (int32_t k = 0; k < shown; ++k) {
      const int32_t r = Order[k].Record;
      if (r >= 0 && r < RecordCount && !inView[r]) {
        inView[r] = 1;
        order.push_back(Order[k]);
      }
    }
    for (int32_t r = 0; r < RecordCount; ++r)
      if (!inView[r]) order.push_back({r, 0.0});
    Order = std::move(order);
  }
  // The new record: live flag, then each value formatted to the room its field has.
  OwnRecords();
  const size_t at = ownRecords_.size();
  ownRecords_.resize(at + static_cast<size_t>(stride_), ' ');
  recordBase_ = ownRecords_.data();
  values.resize(static_cast<size_t>(FieldCount));
  for (int32_t f = 0; f < FieldCount; ++f) {
    const FieldSlot slot = slots_[f];
    // A text (Windows-1250 or UTF-8, from an event file or typed) in the table's encoding.
    const bool isText = Fields[f].Type() == 'C';
    const std::string text =
        hde::FormatField(isText ? StoredText(values[f], Encoding) : values[f], slot.Length, isText);
    std::memcpy(ownRecords_.data() + at + slot.Offset, text.data(), text.size());
  }
  for (JoinedBlock& block : joins_) block.HasValues.push_back(1);
  const int32_t r = storedRecords_;
  storedRecords_ = r + 1;
  Order.push_back({r, 0.0});
  Stored.push_back({r, 0.0});
  RecordCount = r + 1;
  ViewCount = RecordCount;
  headerRecords_ = std::max(headerRecords_, RecordCount);
  if (setGridList.empty()) BuildGridList();
}

void THDEfile::AppendObjectRecord(const std::string& text) {
  const std::vector<std::string_view> values = SplitFields(text, "|");
  const int32_t number = RecordCount + 1;  // one-based number of the new record
  AppendRecord({values.empty() ? std::string() : std::string(values[0]), std::to_string(number - 1),
                std::to_string(number)});
}

void THDEfile::AppendRecordFromText(const std::string& text) {
  const std::vector<std::string_view> values = SplitFields(text, "|");
  AppendRecord({values.begin(), values.end()});
}

// ---------------------------------------------------------------------------
// Joins

namespace {

// Key of a record for the join: numbers and dates as values, texts trimmed.
struct JoinKey {
  double Number = 0.0;
  std::string_view Text;
};

bool KeyLess(const JoinKey& a, const JoinKey& b, bool text) {
  return text ? a.Text < b.Text : a.Number < b.Number;
}

std::vector<JoinKey> JoinKeys(const THDEfile& table, int32_t f, char type) {
  std::vector<JoinKey> keys(static_cast<size_t>(std::max(table.GetRecordCount(), 0)));
  for (size_t r = 0; r < keys.size(); ++r) {
    const std::string_view raw = table.RawField(static_cast<int32_t>(r), f);
    if (type == 'C')
      keys[r].Text = Trim(raw);
    else
      keys[r].Number = type == 'D' ? hde::DateKey(raw) : hde::NumberKey(raw);
  }
  return keys;
}

}  // namespace

JoinResult THDEfile::MergeJoin(THDEfile& other, const std::string& keyField,
                               const std::string& joinKeyField) {
  if (&other == this) return {JoinOutcome::SameTable, "a table cannot be joined with itself"};
  if (RecordCount < 0 || other.RecordCount < 0) {
    if (RecordCount < 0) return {JoinOutcome::NoTable, "the layer's table is invalid"};
    return {JoinOutcome::TableUnreadable, "the table \"" + other.FileName + "\" is invalid"};
  }
  if (FieldCount + other.FieldCount > kMaxJoinedFields) {
    return {JoinOutcome::TooManyFields,
            "the two tables together would have " + std::to_string(FieldCount + other.FieldCount) +
                " fields, more than " + std::to_string(kMaxJoinedFields)};
  }
  const int32_t key = GetFieldNum(keyField);
  if (key < 0)
    return {JoinOutcome::KeyFieldMissing,
            "no field \"" + keyField + "\" in the table \"" + FileName + "\""};
  const int32_t joinKey = other.GetFieldNum(joinKeyField);
  if (joinKey < 0)
    return {JoinOutcome::JoinKeyFieldMissing,
            "no field \"" + joinKeyField + "\" in the table \"" + other.FileName + "\""};

  SortBy(keyField);
  other.ResetView();
  other.SortBy(joinKeyField);

  // match[r]: the record of the other table whose values record r receives, -1 for none.
  // Every record takes the first record (in stored order) of the other table with an
  // equal key, so several records with one key all get the same values.
  std::vector<int32_t> match(static_cast<size_t>(storedRecords_), -1);
  const char type = GetFieldType(key);
  const bool keyed = type == other.GetFieldType(joinKey) &&
                     (type == 'C' || type == 'D' || type == 'F' || type == 'N');
  if (keyed && other.storedRecords_ > 0) {
    const bool text = type == 'C';
    const std::vector<JoinKey> mine = JoinKeys(*this, key, type);
    const std::vector<JoinKey> theirs = JoinKeys(other, joinKey, type);
    std::vector<int32_t> sorted(theirs.size());
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<int32_t>(i);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int32_t a, int32_t b) { return KeyLess(theirs[a], theirs[b], text); });
    for (size_t r = 0; r < mine.size(); ++r) {
      auto it = std::lower_bound(
          sorted.begin(), sorted.end(), mine[r],
          [&](int32_t o, const JoinKey& k) { return KeyLess(theirs[o], k, text); });
      if (it != sorted.end() && !KeyLess(mine[r], theirs[*it], text)) match[r] = *it;
    }
  }

  // Every record grows by the bytes of the added fields: the matched record's values, or
  // nothing (blanks, marked as no values) without a match.
  const int32_t oldStride = stride_;
  int32_t offset = oldStride;
  for (int32_t f = 0; f < other.FieldCount; ++f) {
    const int32_t length = other.slots_[f].Length;
    slots_.push_back({offset, length});
    offset += length;
  }
  RebuildRecords(offset, oldStride, [&](int32_t r, char* dest) {
    std::memset(dest, ' ', static_cast<size_t>(offset - oldStride));
    if (match[r] < 0) return;
    for (int32_t f = 0; f < other.FieldCount; ++f) {
      const std::string_view value = other.RawField(match[r], f);
      std::memcpy(dest + slots_[FieldCount + f].Offset - oldStride, value.data(), value.size());
    }
  });
  JoinedBlock& block = joins_.emplace_back();
  block.FirstField = FieldCount;
  block.Offset = oldStride;
  block.OwnCodePages = other.EncodingFromCpg || EncodingFromCpg;
  block.CodeFrom = other.CodeFrom;
  block.CodeTo = other.CodeTo;
  block.HasValues.resize(match.size());
  for (size_t r = 0; r < match.size(); ++r) block.HasValues[r] = match[r] >= 0 ? 1 : 0;

  for (int32_t f = 0; f < other.FieldCount; ++f) {
    TFieldDesc d = other.Fields[f];
    d.Bytes[12] = d.Bytes[13] = 1;
    Fields.push_back(d);
  }
  if (setGridList.empty()) setGridList.push_back("0");
  if (other.setGridList.size() > 1) {
    for (size_t i = 1; i < other.setGridList.size(); ++i)
      if (other.setGridList[i] != other.setGridList[0]) setGridList.push_back(other.setGridList[i]);
  } else {
    // A second table without records has no settings lines of its own.
    for (int32_t f = 0; f < other.FieldCount; ++f) {
      const std::string name = other.Fields[f].Name();
      if (!Trim(name).empty()) setGridList.push_back(hde::MakeGridLine(name, name, true));
    }
  }
  FieldCount += other.FieldCount;
  setGridList[0] = std::to_string(FieldCount);
  if (type != other.GetFieldType(joinKey)) {
    // Keys of different types never match: the fields are there, every value empty.
    return {JoinOutcome::KeyTypesDiffer, "the key types differ: \"" + GetFieldName(key) + "\" is " +
                                             std::string(1, type) + ", \"" +
                                             other.GetFieldName(joinKey) + "\" is " +
                                             std::string(1, other.GetFieldType(joinKey))};
  }
  return {};
}

void THDEfile::Unjoin() {
  int32_t keep = 0;
  while (keep < FieldCount && !Fields[keep].Joined()) ++keep;
  if (keep == FieldCount) return;
  FieldCount = keep;
  Fields.resize(static_cast<size_t>(keep));
  slots_.resize(std::min(slots_.size(), static_cast<size_t>(keep)));
  // The records lose the bytes of the joined fields.
  int32_t ownStride = stride_;
  while (!joins_.empty() && joins_.back().FirstField >= keep) {
    ownStride = joins_.back().Offset;
    joins_.pop_back();
  }
  if (ownStride != stride_) RebuildRecords(ownStride, ownStride, [](int32_t, char*) {});
  if (Export.size() > static_cast<size_t>(keep)) std::fill(Export.begin() + keep, Export.end(), 0);
  if (SortField >= keep) {
    SortField = -1;
    SortType = ' ';
  }
  if (FoundField >= keep) {
    FoundField = -1;
    FindValue.clear();
  }
  BuildGridList();
}

}  // namespace tervio
