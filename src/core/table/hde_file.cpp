// dBase table engine: opening, record access, finding and writing.
#include "core/table/hde_file.h"
#include "core/base/numbers.h"

#include <algorithm>
#include <cstring>

#include "core/io/file_io.h"
#include "core/io/paths.h"
#include "core/text/code_page.h"
#include "core/text/encoding.h"
#include "core/text/hde_text.h"

namespace tervio {

namespace {

// Shared by Load and WriteTable, so the reading and writing limits stay the same.
constexpr int32_t kMaxRecordLength = 10000;  // record length + 1 must stay below this
// Byte that ends the field descriptor list after the header.
constexpr uint8_t kTerminator = 0x0D;
// Written once, after the last record, by FinishTable.
constexpr char kEndOfFile = 0x1A;

// Little-endian 16-bit value at `at`: bytes 0x29 0x00 give 41.
uint32_t U16(const std::array<uint8_t, 32>& b, size_t at) {
  return b[at] | (static_cast<uint32_t>(b[at + 1]) << 8);
}

// Inverse of U16, low byte first; bits above 16 are dropped.
void PutU16(std::array<uint8_t, 32>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

// An existing sibling .cpg is reused, so writing replaces it; only without one is a new name
// derived from the table path.
std::string CodePageFileBeside(const std::string& tablePath) {
  const std::string found = FindSiblingFile(tablePath, ".cpg");
  return found.empty() ? hde::CodePageFileName(tablePath) : found;
}

// A name ends at the first zero byte and takes at most 11 bytes.
std::string TFieldDesc::Name() const {
  size_t n = 0;
  while (n < 11 && Bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(Bytes.data()), n);
}

THDEfile::THDEfile(const std::string& fileName, const TableOpenOptions& options) {
  // A name starting with "~" is not a file; it describes a generated table, and no .cpg is looked
  // for.
  if (!fileName.empty() && fileName[0] == '~') {
    CreateGenerated(fileName);
    return;
  }
  Reset(fileName);
  auto bytes = std::make_shared<FileBytes>();
  // A read failure leaves an invalid table whose reason is the read error.
  if (const Error e = ReadWholeFile(fileName, *bytes); e.Failed()) {
    Invalidate("", e.Reason());
    return;
  }
  Load(std::move(bytes), options);
  // The .cpg is read after Load, so its encoding overrides what Load set; an invalid table skips
  // it.
  ReadCodePageFile();
}

THDEfile::THDEfile(std::shared_ptr<const FileBytes> bytes, const std::string& fileName,
                   const TableOpenOptions& options) {
  Reset(fileName);
  if (!bytes) {
    Invalidate("", "cannot read \"" + fileName + "\"");
    return;
  }
  // shared = true keeps the records inside the given bytes even when only a small part is read.
  Load(std::move(bytes), options, true);
  ReadCodePageFile();
}

// Problems in a .cpg never invalidate the table; they are added to OpenWarning, and a recognised
// encoding is still applied.
void THDEfile::ReadCodePageFile() {
  if (!IsValid()) return;
  const std::string cpg = FindSiblingFile(FileName, ".cpg");
  std::string text;
  // A code page name is a few bytes; anything larger is no such file.
  if (cpg.empty() || ReadWholeFile(cpg, text, 4096).Failed()) return;
  std::string problem;
  const TableEncoding encoding = ParseCodePageName(text, problem);
  if (encoding != TableEncoding::Unknown) SetEncoding(encoding, true);
  if (problem.empty()) return;
  OpenWarning += (OpenWarning.empty() ? "" : "\n") + problem + " in \"" + cpg +
                 "\": the texts are read as without it";
}

// Works on a private copy of the bytes and reads no .cpg.
THDEfile::THDEfile(BytesTag, std::string_view bytes, const std::string& fileName,
                   const TableOpenOptions& options) {
  Reset(fileName);
  Load(std::make_shared<const FileBytes>(FileBytes::Copy(bytes)), options);
}

std::unique_ptr<THDEfile> THDEfile::FromBytes(std::string_view bytes, const std::string& fileName,
                                              const TableOpenOptions& options) {
  return std::unique_ptr<THDEfile>(new THDEfile(BytesTag{}, bytes, fileName, options));
}

// An unfinished write is dropped with hgg, which never replaces the target.
THDEfile::~THDEfile() = default;

// Returns every member to an empty table with no records; the constructors and Invalidate start
// from it.
void THDEfile::Reset(const std::string& fileName) {
  Loaded = 0;
  CodeFrom = CodeTo = kDefaultCodePageRow;
  Encoding = TableEncoding::Unknown;
  EncodingFromCpg = false;
  FieldCount = 0;
  Cursor = 0;
  CurRecord = 0;
  ViewCount = 0;
  RecordCount = 0;
  NextPhysicalRecord = 0;
  headerRecords_ = 0;
  Eof = 0;
  FileName = fileName;
  Header.fill(0);
  Fields.clear();
  Order.clear();
  Stored.clear();
  setGridList.clear();
  fileBytes_.reset();
  ownRecords_.clear();
  recordBase_ = nullptr;
  stride_ = 0;
  storedRecords_ = 0;
  slots_.clear();
  joins_.clear();
  hasCurrent_ = false;
  openError_ = Error();
  OpenWarning.clear();
}

// Invalidity is marked by RecordCount -1 and Eof 1; without a reason, the message names the file
// and the words.
void THDEfile::Invalidate(const std::string& words, const std::string& reason) {
  Reset(std::string(FileName));
  RecordCount = -1;
  Eof = 1;
  openError_ =
      Error::Fail(reason.empty() ? "not a dBase table \"" + FileName + "\": " + words : reason);
}

void THDEfile::Load(std::shared_ptr<const FileBytes> bytes, const TableOpenOptions& options,
                    bool shared) {
  const std::string_view data = bytes->View();
  if (data.size() < 32) return Invalidate("file shorter than a dBase header");
  std::memcpy(Header.data(), data.data(), 32);

  // Field descriptors up to the terminator byte; room for as many as the header's length
  // announces (within the limit), so a table holds no spare room for them.
  const size_t fieldRoom = (size_t{Header[8]} | size_t{Header[9]} << 8) / 32;
  // Header bytes 8-9 give the header length in 32-byte units, one of which is the header itself: a
  // length of 129 reserves room for 3 fields.
  Fields.reserve(std::min(fieldRoom > 0 ? fieldRoom - 1 : 0, static_cast<size_t>(kMaxFields)));
  size_t pos = 32;
  for (;;) {
    if (pos >= data.size()) return Invalidate("field list without its end mark");
    if (static_cast<uint8_t>(data[pos]) == kTerminator) {
      ++pos;
      break;
    }
    if (data.size() - pos < 32) return Invalidate("field list cut off");
    if (static_cast<int32_t>(Fields.size()) >= kMaxFields)
      return Invalidate("more than " + std::to_string(kMaxFields) + " fields");
    TFieldDesc d;
    std::memcpy(d.Bytes.data(), data.data() + pos, 32);
    // MergeJoin writes 1 into these two bytes of the fields it adds; clearing them keeps loaded
    // descriptors free of such values.
    d.Bytes[12] = d.Bytes[13] = 0;
    Fields.push_back(d);
    pos += 32;
  }
  FieldCount = static_cast<int32_t>(Fields.size());

  // Records start after the terminator, or further on when the header length says so
  // (writers that keep extra bytes after the descriptors).
  const size_t headerLength = U16(Header, 8);
  // A header length beyond the descriptors moves the start: descriptors ending at 129 with a
  // length of 200 start records at 200; a shorter length or one past the file end is ignored.
  const size_t dataStart = (headerLength > pos && headerLength <= data.size()) ? headerLength : pos;

  const int32_t recordLength = static_cast<int32_t>(U16(Header, 10));
  // Zero would make the division by recordLength below invalid.
  if (recordLength == 0 || recordLength + 1 > kMaxRecordLength)
    return Invalidate("bad record length " + std::to_string(recordLength));

  // The count is an unsigned 32-bit number. Never trust it beyond the bytes really present:
  // the records that are there are read, and a count that claims more is reported.
  const int64_t announced = static_cast<int64_t>(Header[4] | (Header[5] << 8) | (Header[6] << 16) |
                                                 (static_cast<uint32_t>(Header[7]) << 24));
  // Only whole records after the data start count, capped at kAllRecords; a trailing partial
  // record is dropped.
  const int64_t present = std::min<int64_t>(
      static_cast<int64_t>((data.size() - dataStart) / recordLength), kAllRecords);
  // A header announcing 1000 records in a file holding 600 keeps 600.
  headerRecords_ = static_cast<int32_t>(std::min(announced, present));

  // FirstRecord and MaxRecords select a window: 100 and 50 in a 120-record table read records 100
  // to 119.
  const int64_t first = std::clamp<int64_t>(options.FirstRecord, 0, headerRecords_);
  const int64_t wanted = first + std::max<int32_t>(options.MaxRecords, 0);
  const int64_t end = std::min<int64_t>(headerRecords_, wanted);
  NextPhysicalRecord = static_cast<int32_t>(end);
  // Only the part whose records the shortage takes away says so.
  if (announced > present && wanted > present)
    OpenWarning = "the table header announces " + std::to_string(announced) +
                  " records, the file holds " + std::to_string(present);

  // Where each field lies in a record; fields reaching beyond the record are cut.
  slots_.resize(static_cast<size_t>(FieldCount));
  // Offsets start at 1 because byte 0 of each record is the deleted flag.
  int32_t offset = 1;
  for (int32_t f = 0; f < FieldCount; ++f) {
    // Fields reaching past the record are shortened, to zero when wholly outside, so RawField
    // stays within each record.
    const int32_t start = std::min(offset, recordLength);
    slots_[f] = {start, std::min(Fields[f].Length(), recordLength - start)};
    offset += Fields[f].Length();
  }
  stride_ = recordLength;

  const size_t stride = static_cast<size_t>(recordLength);
  const char* area = data.data() + dataStart + static_cast<size_t>(first) * stride;
  const int64_t count = end - first;
  int64_t kept = count;
  if (options.Deleted == DeletedRecords::LeaveOut) {
    kept = 0;
    for (int64_t p = 0; p < count; ++p) kept += area[p * recordLength] != '*';
  }
  // The records stay in the file's bytes when they are most of them, or when the bytes are
  // shared by the parts of a layer; a small part of a file read for it alone, or a table
  // without its deleted records, gets a copy of just the records it keeps.
  if (kept == count && (shared || static_cast<size_t>(count) * stride * 2 >= data.size())) {
    recordBase_ = area;
    fileBytes_ = std::move(bytes);
  } else {
    ownRecords_.reserve(static_cast<size_t>(kept) * stride);
    for (int64_t p = 0; p < count; ++p) {
      const char* rec = area + p * recordLength;
      if (kept == count || rec[0] != '*') ownRecords_.insert(ownRecords_.end(), rec, rec + stride);
    }
    recordBase_ = ownRecords_.data();
  }
  storedRecords_ = static_cast<int32_t>(kept);
  RecordCount = storedRecords_;
  // Stored keeps file order and Order starts as a copy; ResetView and WriteRecord rely on Stored
  // staying in that order.
  Stored.SetStoredOrder(static_cast<size_t>(RecordCount));
  Order = Stored;
  ViewCount = RecordCount;
  Loaded = 1;
  // An empty table gets no grid list here; AppendRecord builds one when the first record arrives.
  if (RecordCount > 0) BuildGridList();
}

// Records still pointing into the read-only file bytes are copied out, so they can be changed or
// extended.
void THDEfile::OwnRecords() {
  if (!fileBytes_) return;
  ownRecords_.assign(recordBase_, recordBase_ + static_cast<size_t>(storedRecords_) *
                                                    static_cast<size_t>(stride_));
  recordBase_ = ownRecords_.data();
  fileBytes_.reset();
}

void THDEfile::BuildGridList() {
  setGridList.clear();
  setGridList.push_back(std::to_string(FieldCount));
  for (int32_t f = 0; f < FieldCount; ++f) {
    const std::string name = Fields[f].Name();
    if (!Trim(name).empty()) setGridList.push_back(hde::MakeGridLine(name, name, true));
  }
}

int32_t THDEfile::GetHeaderRecordCount() const {
  return headerRecords_;
}

bool THDEfile::ValidField(int32_t f) const {
  return f >= 0 && f < FieldCount && f < static_cast<int32_t>(Fields.size());
}

std::string THDEfile::GetFieldName(int32_t f) const {
  if (!ValidField(f)) return "Wrong field number !";
  return Fields[f].Name();
}

char THDEfile::GetFieldType(int32_t f) const {
  // '#' for an invalid field sends DisplayText to its default case.
  return ValidField(f) ? Fields[f].Type() : '#';
}

int32_t THDEfile::GetFieldLength(int32_t f) const {
  return ValidField(f) ? Fields[f].Length() : 0;
}

int32_t THDEfile::GetFieldDecimals(int32_t f) const {
  return ValidField(f) ? Fields[f].Decimals() : 0;
}

int32_t THDEfile::GetFieldNum(const std::string& name) const {
  // Compared in place: wide tables look names up once per column.
  const std::string_view wanted = Trim(name);
  const int32_t n = std::min<int32_t>(FieldCount, static_cast<int32_t>(Fields.size()));
  for (int32_t f = 0; f < n; ++f) {
    const auto& b = Fields[f].Bytes;
    size_t len = 0;
    while (len < 11 && b[len] != 0) ++len;
    const std::string_view field = Trim({reinterpret_cast<const char*>(b.data()), len});
    // Names match trimmed and ignoring ASCII case, so "id " finds "ID"; the first match wins.
    if (EqualsIgnoringAsciiCase(field, wanted)) return f;
  }
  return -1;
}

// Repeated names get successive fields: with fields ID, NAME, ID, the names {ID, ID, ID} map to 0,
// 2, 0.
std::vector<int32_t> THDEfile::FieldsByName(const std::vector<std::string>& names) const {
  std::vector<int32_t> fields;
  fields.reserve(names.size());
  std::vector<uint8_t> taken(static_cast<size_t>(std::max(FieldCount, 0)), 0);
  for (const std::string& name : names) {
    const int32_t first = GetFieldNum(name);
    int32_t f = first;
    // The next field of this name not yet stood for.
    while (f >= 0 && taken[f]) {
      int32_t next = f + 1;
      while (next < FieldCount && !EqualsIgnoringAsciiCase(Trim(Fields[next].Name()), Trim(name)))
        ++next;
      f = next < FieldCount ? next : -1;
    }
    if (f < 0) f = first;  // a name listed more often than fields have it
    if (f >= 0) taken[f] = 1;
    fields.push_back(f);
  }
  return fields;
}

void THDEfile::GoTo(int32_t pos) {
  // An invalid position, or a record outside the stored ones, sets Eof and keeps the cursor and
  // current record.
  const int32_t r = RecordAt(pos);
  if (r < 0 || r >= storedRecords_) {
    Eof = 1;
    return;
  }
  Eof = 0;
  Cursor = pos;
  CurRecord = r;
  hasCurrent_ = true;
}

void THDEfile::GoToRecord(int32_t r) {
  if (r >= ViewCount) {
    Eof = 1;
    return;
  }
  const int32_t n = GetViewCount();
  // A record not in the view changes neither the position nor Eof.
  for (int32_t pos = 0; pos < n; ++pos) {
    if (Order[pos].Record == r) {
      GoTo(pos);
      return;
    }
  }
}

int32_t THDEfile::GetViewCount() const {
  // Clamped to Order's size, so a larger ViewCount never indexes past the list.
  return std::clamp<int32_t>(ViewCount, 0, static_cast<int32_t>(Order.size()));
}

int32_t THDEfile::RecordAt(int32_t viewPos) const {
  if (viewPos < 0 || viewPos >= GetViewCount()) return -1;
  return Order[viewPos].Record;
}

// Raw bytes, untrimmed and unconverted; any out-of-range record or field gives an empty view.
std::string_view THDEfile::RawField(int32_t r, int32_t f) const {
  if (r < 0 || r >= storedRecords_ || f < 0 || f >= FieldCount ||
      f >= static_cast<int32_t>(slots_.size()))
    return {};
  // A joined field of a record the join found no match for holds no value.
  for (auto block = joins_.rbegin(); block != joins_.rend(); ++block) {
    // Blocks are walked from the last join back, so f lands in the block with the highest
    // FirstField not above it; fields before every block are the table's own.
    if (f < block->FirstField) continue;
    if (!block->HasValues[r]) return {};
    break;
  }
  const FieldSlot slot = slots_[f];
  return {RecordBytes(r) + slot.Offset, static_cast<size_t>(slot.Length)};
}

bool THDEfile::IsDeleted(int32_t r) const {
  return r >= 0 && r < storedRecords_ && RecordBytes(r)[0] == '*';
}

std::string THDEfile::DisplayText(std::string_view raw, int32_t f) const {
  switch (GetFieldType(f)) {
    case 'C': {
      // Text fields use the table's code pages unless their join block brought its own.
      int32_t from = CodeFrom, to = CodeTo;
      for (auto block = joins_.rbegin(); block != joins_.rend(); ++block) {
        if (f < block->FirstField) continue;
        if (block->OwnCodePages) from = block->CodeFrom, to = block->CodeTo;
        break;
      }
      // UTF-8 text is only checked by ValidUtf8, and equal rows leave the bytes as stored.
      if (from == kUtf8CodePage) return ValidUtf8(raw);
      return from != to ? ConvertString(raw, from, to) : std::string(raw);
    }
    case 'D':
      return hde::DateText(raw);
    default:
      return std::string(raw);
  }
}

std::string THDEfile::DisplayValue(int32_t r, int32_t f) const {
  if (!ValidField(f)) return {};
  return DisplayText(RawField(r, f), f);
}

std::string THDEfile::GetFieldData(int32_t f) const {
  // Without a current record every field reads as empty; GoTo sets one.
  return hasCurrent_ ? DisplayValue(CurRecord, f) : std::string();
}

std::string THDEfile::GetFieldDataByName(const std::string& name) const {
  return GetFieldData(GetFieldNum(name));
}

void THDEfile::SetCodePages(int32_t from, int32_t to) {
  CodeFrom = CodeTo = kDefaultCodePageRow;
  // Any out-of-range or equal pair sets both rows to the default, meaning no conversion.
  if (from >= 0 && to >= 0 && from < kCodePageRows && to < kCodePageRows && from != to) {
    CodeFrom = from;
    CodeTo = to;
  }
}

void THDEfile::SetEncoding(TableEncoding encoding, bool fromCodePageFile) {
  Encoding = encoding;
  EncodingFromCpg = fromCodePageFile;
  const int32_t row = CodePageRowOf(encoding);
  // Windows-1250 and ASCII are shown as stored, as the viewer reads every 8-bit text.
  CodeFrom = CodeTo = kDefaultCodePageRow;
  // Only UTF-8, CP852 and ISO-8859-2 are converted for display, into kDisplayCodePageRow.
  if (row == kUtf8CodePage || EncodingOfRow(row) == TableEncoding::Cp852 ||
      EncodingOfRow(row) == TableEncoding::Iso88592) {
    CodeFrom = row;
    CodeTo = kDisplayCodePageRow;
  }
}

bool THDEfile::FindMatch(int32_t pos, int32_t f, const std::u32string& needle, bool partial) const {
  // The value is trimmed and folded like the needle, so both compare in one form.
  const std::u32string value = FoldForSearch(Trim(DisplayValue(Order[pos].Record, f)));
  return partial ? value.find(needle) != std::string::npos : value == needle;
}

bool THDEfile::Find(const std::string& fieldName, const std::string& value, bool partial) {
  // A failed search clears the previous one, so FindNext fails until Find succeeds again.
  FoundField = -1;
  FindValue.clear();
  const int32_t f = GetFieldNum(fieldName);
  if (f < 0) return false;
  const std::u32string needle = FoldForSearch(Trim(value));
  const int32_t n = GetViewCount();
  for (int32_t pos = 0; pos < n; ++pos) {
    if (FindMatch(pos, f, needle, partial)) {
      GoTo(pos);
      FoundField = f;
      FindValue = value;
      findPartial_ = partial;
      return true;
    }
  }
  return false;
}

bool THDEfile::FindNext() {
  if (FoundField < 0 || FoundField >= FieldCount || Eof || Cursor < 0) return false;
  const std::u32string needle = FoldForSearch(Trim(FindValue));
  const int32_t n = GetViewCount();
  // The scan starts at the cursor's own position, inclusive.
  for (int32_t pos = Cursor; pos < n; ++pos) {
    if (FindMatch(pos, FoundField, needle, findPartial_)) {
      GoTo(pos);
      return true;
    }
  }
  return false;
}

void THDEfile::ResetView() {
  if (RecordCount < 0) return;
  ViewCount = RecordCount;
  // Stored holds every record with no key: the view in stored order.
  Order = Stored;
  Cursor = 0;
}

// ---------------------------------------------------------------------------
// Writing

int32_t THDEfile::MarkFieldsToWrite(bool useSelection, bool withJoined,
                                    std::vector<uint8_t>& marks) const {
  // Sized to kMaxFields, so any field number can index it.
  marks.assign(kMaxFields, 0);
  const auto writable = [&](int32_t f) { return withJoined || !Fields[f].Joined(); };
  int32_t marked = 0;
  if (!useSelection) {
    for (int32_t f = 0; f < FieldCount; ++f) {
      marks[f] = writable(f) ? 1 : 0;
      marked += marks[f];
    }
    return marked;
  }
  int32_t n = 0;
  if (setGridList.empty() || !ParseWhole(setGridList[0], n) || n < 1) return -1;
  n = std::min<int32_t>({n, kMaxFields - 1, static_cast<int32_t>(setGridList.size()) - 1});
  std::vector<hde::GridLine> lines;
  std::vector<std::string> names;
  for (int32_t i = 1; i <= n; ++i) {
    lines.push_back(hde::ParseGridLine(setGridList[i]));
    names.push_back(lines.back().Name);
  }
  // Each line's field is found by name, so a joined field of the same name as one of the
  // table's own (VLASTNIK, ID) never stands in for it.
  const std::vector<int32_t> fields = FieldsByName(names);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].Visible) continue;
    const int32_t f = fields[i];
    // A field already marked is not counted again, so marked is the number of distinct fields.
    if (f >= 0 && writable(f) && !marks[f]) {
      marks[f] = 1;
      ++marked;
    }
  }
  return marked;
}

int32_t THDEfile::CountFieldsToWrite(bool useSelection, bool withJoined) const {
  std::vector<uint8_t> marks;
  return std::max(MarkFieldsToWrite(useSelection, withJoined, marks), 0);
}

Error THDEfile::WriteTable(const std::string& fileName, int32_t recordCount, bool useSelection,
                           bool withJoined) {
  hgg.reset();  // an unfinished earlier write is dropped
  // Export is reset before any check, so a failed call leaves no fields marked from an earlier
  // write.
  Export.assign(kMaxFields, 0);
  if (RecordCount < 0) return Error::Fail("Error: empty DBF file...:" + FileName);
  const int32_t marked = MarkFieldsToWrite(useSelection, withJoined, Export);
  if (marked < 0) return Error::Fail("Error: the table has no list of shown fields...:" + fileName);
  // Without a selection, zero fields is accepted; with one, a grid hiding every field is an error.
  if (useSelection && marked == 0) {
    return Error::Fail("Error: every field of the table is hidden, none is left to write...:" +
                       fileName);
  }

  // One byte for the deleted flag plus each exported field's length.
  int32_t recordLength = 1;
  for (int32_t f = 0; f < FieldCount; ++f)
    if (Export[f]) recordLength += Fields[f].Length();
  if (recordLength + 1 > kMaxRecordLength) {
    // The reader refuses such records; never write a table that cannot be read back.
    Export.assign(kMaxFields, 0);
    return Error::Fail("Error: DBF record too long...:" + fileName);
  }

  std::array<uint8_t, 32> header = Header;
  // The record count is written little-endian; a negative count becomes 0.
  const uint32_t count = static_cast<uint32_t>(std::max(recordCount, 0));
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>((count >> (8 * i)) & 0xFF);
  // 32 bytes for the header, 32 per exported field and 1 for the terminator: 3 fields give 129.
  PutU16(header, 8, static_cast<uint32_t>(32 * marked + 33));
  PutU16(header, 10, static_cast<uint32_t>(recordLength));
  header[28] = 0;
  // Kept in writeEncoding_ so FinishTable writes a .cpg that matches the language byte.
  writeEncoding_ = WrittenEncoding();
  header[hde::kLanguageByte] = LanguageByteOf(writeEncoding_);
  std::string head(reinterpret_cast<const char*>(header.data()), 32);
  for (int32_t f = 0; f < FieldCount; ++f) {
    if (!Export[f]) continue;
    std::array<uint8_t, 32> d = Fields[f].Bytes;
    std::fill(d.begin() + 21, d.end(), 0);
    head.append(reinterpret_cast<const char*>(d.data()), 32);
  }
  head.push_back(static_cast<char>(kTerminator));
  // The file becomes hgg only after the header append succeeds, so a failed start leaves nothing
  // being written.
  auto out = std::make_unique<AtomicFile>(fileName);
  if (Error e = out->Append(head.data(), head.size()); e.Failed()) return CannotWrite(fileName, e);
  hgg = std::move(out);
  writeFailed_ = false;
  writeRecordLength_ = recordLength;
  return {};
}

// Writes stored record r (or blanks when r is no record) with the exported fields, each
// formatted to its field length. A record keeps its deleted flag.
void THDEfile::WriteRecordBytes(int32_t r) {
  std::string rec;
  rec.reserve(static_cast<size_t>(writeRecordLength_));
  rec.push_back(IsDeleted(r) ? '*' : ' ');
  for (int32_t f = 0; f < FieldCount; ++f) {
    if (!Export[f]) continue;
    rec += hde::FormatField(RawField(r, f), Fields[f].Length(), Fields[f].Type() == 'C');
  }
  // A failed append only sets writeFailed_; the record loop continues and FinishTable sees the
  // flag.
  if (hgg->Append(rec.data(), rec.size()).Failed()) writeFailed_ = true;
}

void THDEfile::WriteRecord(int32_t k) {
  if (!hgg) return;
  // Record k of the stored order; a position past the records gives a blank record.
  const bool stored = k >= 0 && k < static_cast<int32_t>(Stored.size());
  WriteRecordBytes(stored ? Stored[k].Record : -1);
}

void THDEfile::WriteCurrentRecord() {
  if (hgg) WriteRecordBytes(hasCurrent_ ? CurRecord : -1);
}

Error THDEfile::CannotWrite(const std::string& fileName, const Error& why) {
  return Error::Fail("Error: cannot write DBF file...:" + fileName + " (" + why.Reason() + ")");
}

Error THDEfile::FinishTable(std::unique_ptr<AtomicFile>& finished,
                            std::unique_ptr<AtomicFile>& codePage) {
  // The out-parameters are cleared first, so a failure hands back no files.
  finished.reset();
  codePage.reset();
  if (!hgg) return Error::Fail("Error: the table is not being written...:" + FileName);
  // hgg is taken over, so a second call reports that no table is being written.
  std::unique_ptr<AtomicFile> out = std::move(hgg);
  const char end = kEndOfFile;
  // After a failed record append, an empty append is made instead of adding the end-of-file byte.
  Error e = writeFailed_ ? out->Append(nullptr, 0) : out->Append(&end, 1);
  if (e.Ok()) e = out->Finish();
  if (e.Failed()) return CannotWrite(out->Target(), e);
  // The code page of the texts for programs that read the ".cpg" rather than the byte.
  const std::string cpg = CodePageFileBeside(out->Target());
  const std::string_view name = CodePageFileText(writeEncoding_);
  auto cpgFile = std::make_unique<AtomicFile>(cpg);
  if (e = cpgFile->Write(name.data(), name.size()); e.Ok()) e = cpgFile->Finish();
  if (e.Failed()) {
    return Error::Fail("Error: cannot write the code page file...:" + cpg + " (" + e.Reason() +
                       ")");
  }
  // The finished files go to the caller for committing; CloseTable commits both in one
  // CommitTogether call.
  finished = std::move(out);
  codePage = std::move(cpgFile);
  return {};
}

Error THDEfile::CloseTable() {
  std::unique_ptr<AtomicFile> out, cpg;
  if (Error e = FinishTable(out, cpg); e.Failed()) return e;
  if (Error e = CommitTogether({out.get(), cpg.get()}); e.Failed())
    return CannotWrite(out->Target(), e);
  return {};
}

// Order of choice: an encoding already set, the source code page of a conversion, UTF-8 when every
// non-ASCII C text is valid UTF-8, the header's language byte, and Windows-1250 last.
TableEncoding THDEfile::WrittenEncoding() const {
  if (Encoding != TableEncoding::Unknown) return Encoding;
  if (CodeFrom != CodeTo && EncodingOfRow(CodeFrom) != TableEncoding::Unknown)
    return EncodingOfRow(CodeFrom);
  // Whether the 8-bit texts of the "C" fields are UTF-8: 0 there are none, -1 one is not.
  const int32_t utf8 = [&] {
    int32_t kind = 0;
    for (int32_t f = 0; f < FieldCount; ++f) {
      if (GetFieldType(f) != 'C') continue;
      for (int32_t r = 0; r < storedRecords_; ++r) {
        const std::string_view text = RawField(r, f);
        // Pure ASCII values say nothing about the encoding and are skipped.
        if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) continue;
        // One invalid sequence ends the scan: the texts are not UTF-8.
        if (!IsValidUtf8(text)) return -1;
        kind = 1;
      }
    }
    return kind;
  }();
  if (utf8 > 0) return TableEncoding::Utf8;
  const TableEncoding marked = EncodingOfLanguageByte(Header[hde::kLanguageByte]);
  return marked != TableEncoding::Unknown ? marked : TableEncoding::Windows1250;
}

Error THDEfile::SaveAs(const std::string& fileName) {
  // Writes ViewCount as the record count, with every field including joined ones and no grid
  // selection.
  if (Error e = WriteTable(fileName, ViewCount, false, true); e.Failed()) return e;
  for (First(); !Eof; Next()) WriteCurrentRecord();
  return CloseTable();
}

}  // namespace tervio
