// The attribute table of a layer: a dBase III table held in memory with a sortable
// view of its records. The records stay the bytes stored in the file, one after the other
// with their fixed length; a field is an offset and a length inside a record, and a value
// is cut out (and converted for showing) only when it is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "core/text/table_encoding.h"

namespace tervio {

constexpr int32_t kMaxFields = 1024;
constexpr int32_t kMaxTableRecords = 32760;  // records kept by one layer part of a big table
constexpr int32_t kAllRecords = std::numeric_limits<int32_t>::max();
constexpr int32_t kMaxGridColumns = 1023;

// What happens to records flagged "*" (deleted) when a table is opened.
enum class DeletedRecords : uint8_t {
  LeaveOut,     // a table on its own: deleted records are not part of it
  KeepInPlace,  // a layer's table: record i stays record i, so it still pairs with object i
};

// How a table file is opened: which physical records it takes and what becomes of deleted
// ones. The default is a table on its own: every record, deleted ones left out.
struct TableOpenOptions {
  DeletedRecords Deleted = DeletedRecords::LeaveOut;
  int32_t FirstRecord = 0;           // physical records skipped (a continuing layer part)
  int32_t MaxRecords = kAllRecords;  // physical records read at most

  // The table of one layer part of a shape file: deleted records keep their place.
  static TableOpenOptions LayerPart(int32_t firstRecord = 0,
                                    int32_t maxRecords = kMaxTableRecords) {
    return {DeletedRecords::KeepInPlace, firstRecord, maxRecords};
  }
};

struct TFieldDesc {
  std::array<uint8_t, 32> Bytes{};
  std::string Name() const;  // up to the first zero byte
  char Type() const { return static_cast<char>(Bytes[11]); }
  int32_t Length() const { return Bytes[16]; }
  int32_t Decimals() const { return Bytes[17]; }
  bool Joined() const { return Bytes[12] == 1 && Bytes[13] == 1; }
};

struct TViewEntry {
  int32_t Record = 0;
  double Key = 0;
};

// The records of a view in order, each with its sort key. A view in stored order (every
// table as opened, and after a reset) is kept as its length only: the entries are made when
// the view first differs, so a large table that is never sorted or filtered costs nothing
// for them. Read like a vector; changed through whole assignments and appends.
class ViewArray {
 public:
  size_t size() const { return made_ ? entries_.size() : length_; }
  bool empty() const { return size() == 0; }
  TViewEntry operator[](size_t k) const {
    return made_ ? entries_[k] : TViewEntry{static_cast<int32_t>(k), 0.0};
  }
  // Records 0 .. n - 1 in stored order, keys 0.
  void SetStoredOrder(size_t n) {
    entries_ = std::vector<TViewEntry>();
    made_ = false;
    length_ = n;
  }
  void clear() { SetStoredOrder(0); }
  bool InStoredOrder() const { return !made_; }
  void push_back(const TViewEntry& e) {
    if (!made_ && e.Record == static_cast<int64_t>(length_) && e.Key == 0) {
      ++length_;
      return;
    }
    Make();
    entries_.push_back(e);
  }
  void assign(size_t n, const TViewEntry& e) { *this = std::vector<TViewEntry>(n, e); }
  ViewArray& operator=(std::vector<TViewEntry> entries) {
    entries_ = std::move(entries);
    made_ = true;
    length_ = 0;
    return *this;
  }
  std::vector<TViewEntry> Entries() const {
    if (made_) return entries_;
    std::vector<TViewEntry> out(length_);
    for (size_t k = 0; k < length_; ++k) out[k] = {static_cast<int32_t>(k), 0.0};
    return out;
  }

 private:
  void Make() {
    if (made_) return;
    entries_ = Entries();
    made_ = true;
  }
  bool made_ = false;
  size_t length_ = 0;
  std::vector<TViewEntry> entries_;
};

// One grid cell table produced by FillGrid for the attribute table window.
struct GridContent {
  std::vector<std::string> Titles;             // column titles
  std::vector<int32_t> Widths;                 // column widths in pixels
  std::vector<std::vector<std::string>> Rows;  // cells, row by row
  std::vector<uint8_t> RightAligned;           // per column: 1 = right-aligned
};

// How a join of a second table ended.
enum class JoinOutcome : uint8_t {
  Joined,               // the fields were added; records with a matching key got values
  KeyTypesDiffer,       // the fields were added, but no key can match: every value is empty
  NoTable,              // the layer has no valid attribute table
  TableMissing,         // the second table's file does not exist
  TableUnreadable,      // the second table's file cannot be opened or is no valid table
  SameTable,            // a table cannot be joined with itself
  TooManyFields,        // both tables together would have more fields than a table holds
  KeyFieldMissing,      // the layer's table has no field of the key's name
  JoinKeyFieldMissing,  // the second table has no field of the other key's name
};

// The outcome of a join with its reason in words (empty when the keys matched in type).
// True when the second table's fields were added.
struct JoinResult {
  JoinOutcome Outcome = JoinOutcome::Joined;
  std::string Reason;
  bool FieldsAdded() const {
    return Outcome == JoinOutcome::Joined || Outcome == JoinOutcome::KeyTypesDiffer;
  }
  explicit operator bool() const { return FieldsAdded(); }
};

// An order of shown texts other than their bytes: a language's collation, for what a person
// reads (the window's column sort, value lists). Files and joins keep the byte order.
class TextOrder {
 public:
  virtual ~TextOrder() = default;
  // A rank for each text: equal texts get equal ranks, and a smaller rank comes first.
  virtual std::vector<int32_t> Ranks(const std::vector<std::string>& texts) const = 0;
};

// The ".cpg" a table written to `tablePath` goes with: the one already beside it (in any
// letter case of its extension, so no second one is made), else the table's name with ".cpg".
std::string CodePageFileBeside(const std::string& tablePath);

class THDEfile {
 public:
  // Opens a table file. A name starting with "~" creates a generated table instead.
  explicit THDEfile(const std::string& fileName, const TableOpenOptions& options = {});
  // Opens a table from the bytes of its file read once and shared: the layer parts of a big
  // shape file each take their records from the same bytes, without a copy.
  THDEfile(std::shared_ptr<const FileBytes> bytes, const std::string& fileName,
           const TableOpenOptions& options);
  ~THDEfile();
  // Opens a table from bytes already in memory (as if they were the file `fileName`).
  static std::unique_ptr<THDEfile> FromBytes(std::string_view bytes, const std::string& fileName,
                                             const TableOpenOptions& options = {});
  THDEfile(const THDEfile&) = delete;
  THDEfile& operator=(const THDEfile&) = delete;

  bool IsValid() const { return RecordCount >= 0; }
  // Why the table could not be opened, naming the file once ("cannot open \"/x/t.dbf\": No
  // such file or directory", "not a dBase table \"/x/t.dbf\": field list cut off"); Ok for a
  // valid table.
  const Error& OpenError() const { return openError_; }
  int32_t GetFieldCount() const { return FieldCount; }
  int32_t GetRecordCount() const { return RecordCount; }
  int32_t GetCursor() const { return Cursor; }
  // Number of records the file header announces (all parts together).
  int32_t GetHeaderRecordCount() const;

  std::string GetFieldName(int32_t f) const;
  char GetFieldType(int32_t f) const;
  int32_t GetFieldLength(int32_t f) const;
  int32_t GetFieldDecimals(int32_t f) const;
  int32_t GetFieldNum(const std::string& name) const;
  // The field each name stands for, -1 for a name no field has. A name several fields
  // share (a joined field named like one of the table's own) stands for the first of them
  // where it comes first, for the second where it comes again, and so on: the settings
  // lines of a join follow the table's own lines.
  std::vector<int32_t> FieldsByName(const std::vector<std::string>& names) const;

  void GoTo(int32_t pos);
  void First() { GoTo(0); }
  void Next() { GoTo(Cursor + 1); }
  void Last() { GoTo(RecordCount - 1); }
  void GoToRecord(int32_t r);

  // Text of field f of the current record as shown (see DisplayValue).
  std::string GetFieldData(int32_t f) const;
  std::string GetFieldDataByName(const std::string& name) const;
  void SetCodePages(int32_t from, int32_t to);
  // Takes the texts as being in `encoding` (as the ".cpg" beside the file says when
  // `fromCodePageFile`, which then decides over the map window's code page): sets Encoding
  // and the code pages that show such texts.
  void SetEncoding(TableEncoding encoding, bool fromCodePageFile);

  // Random access without moving the cursor, for the table window's item model.
  // Number of positions in the view (sorted, maybe filtered).
  int32_t GetViewCount() const;
  // Record (stored order) at view position pos; -1 outside the view.
  int32_t RecordAt(int32_t viewPos) const;
  // Raw stored text of field f of record r (stored order), untrimmed; empty out of range.
  // The text lives in the table and stays valid until records or fields change.
  std::string_view RawField(int32_t r, int32_t f) const;
  // Field f of record r as shown: "C" converted between the code pages, "D" as
  // DD.MM.YYYY, others as stored; empty out of range.
  std::string DisplayValue(int32_t r, int32_t f) const;
  // True when record r carries the deleted flag "*" (kept only in a layer's table).
  bool IsDeleted(int32_t r) const;

  bool Find(const std::string& fieldName, const std::string& value, bool partial);
  bool FindNext();
  void ResetView();

  // Starts writing the table to fileName: every field, or with useSelection the fields the
  // grid list shows. Fields a join added are left out unless withJoined: a layer's own table
  // is written without them, the join lives in the project. Fails, saying why, when no field
  // is left to write or the file cannot be created.
  Error WriteTable(const std::string& fileName, int32_t recordCount, bool useSelection,
                   bool withJoined = false);
  // How many fields WriteTable would write with these settings (0 when the selection list
  // does not read).
  int32_t CountFieldsToWrite(bool useSelection, bool withJoined = false) const;
  void WriteRecord(int32_t k);
  // Writes the current record in view order, for "save as".
  void WriteCurrentRecord();
  // Ends the table started by WriteTable and puts it in place with its ".cpg".
  Error CloseTable();
  // Ends the table as CloseTable does but leaves the file beside its target, written out,
  // in `finished` for the caller to commit with the files it belongs with, and its ".cpg"
  // (naming the encoding the language byte marks) in `codePage`; fails when the table could
  // not be written.
  Error FinishTable(std::unique_ptr<AtomicFile>& finished, std::unique_ptr<AtomicFile>& codePage);
  // The encoding a written copy of the table says its texts are in (language byte and
  // ".cpg"): the one its ".cpg" named, else the one of the code page it is shown from, else
  // UTF-8 when every 8-bit text is UTF-8, else what the language byte marks (852), else
  // Windows-1250, as the viewer reads 8-bit text.
  TableEncoding WrittenEncoding() const;
  // "Save as": the whole view, in view order, to a new file.
  Error SaveAs(const std::string& fileName);

  std::string FieldByTitle(const std::string& title) const;
  // mode 1: current record as field/value rows; mode 2: the whole view.
  GridContent FillGrid(int32_t mode);

  // Generated tables and appending.
  void AppendObjectRecord(const std::string& text);
  void AppendRecordFromText(const std::string& text);
  bool SortBy(const std::string& fieldName);
  // Sorts by field f (of several fields of one name, the one meant); texts in `order` when
  // given, else by their upper-cased bytes.
  bool SortByField(int32_t f, const TextOrder* order = nullptr);
  // The distinct shown values of a field in sort order (texts in `order` when given).
  std::vector<std::string> FillDistinctValues(const std::string& fieldName,
                                              const TextOrder* order = nullptr);
  // Merges table `other` into this one on the key fields (the join's merge step).
  JoinResult MergeJoin(THDEfile& other, const std::string& keyField,
                       const std::string& joinKeyField);
  // Removes every joined field again.
  void Unjoin();

  int32_t FieldCount = 0;
  std::array<uint8_t, 32> Header{};
  std::vector<TFieldDesc> Fields;
  // The fields the table write in progress takes (1 = written), by field number; empty until
  // a table is written, so a table that is never written costs nothing for it.
  std::vector<uint8_t> Export;
  int32_t LastRead = 0;
  std::string FileName;
  ViewArray Order;
  ViewArray Stored;
  std::vector<std::string> setGridList;
  uint8_t Eof = 0;
  uint8_t Loaded = 0;
  int32_t Cursor = 0;
  int32_t CurRecord = 0;
  int32_t ViewCount = 0;
  int32_t FoundField = -1;
  std::string FindValue;
  std::string SortName;
  char SortType = ' ';
  int32_t SortField = -1;
  int32_t CodeFrom = 6, CodeTo = 6;
  // The encoding of the texts when known; EncodingFromCpg when a ".cpg" beside the file said
  // so (the map window's code page then leaves the table alone).
  TableEncoding Encoding = TableEncoding::Unknown;
  bool EncodingFromCpg = false;
  // What a valid table's file claims but does not hold ("the table header announces 1000
  // records, the file holds 16"): the records there are read; empty when the file agrees.
  std::string OpenWarning;
  int32_t RecordCount = 0;
  // Physical records of the file consumed up to the end of this part (for continuation).
  int32_t NextPhysicalRecord = 0;
  // Column alignment flags of this table's last whole-view FillGrid (1 = right-aligned),
  // read by the table printing; kMaxGridColumns flags once a grid was filled, empty before.
  std::vector<uint8_t> ColumnRightAligned;

 private:
  // Where the bytes of one field lie inside a record (the flag byte is offset 0).
  struct FieldSlot {
    int32_t Offset = 0;
    int32_t Length = 0;
  };
  // The fields added by one join: records without a match hold no values there.
  struct JoinedBlock {
    int32_t FirstField = 0;          // first field of the block
    int32_t Offset = 0;              // where the block starts in a record
    std::vector<uint8_t> HasValues;  // per record: 1 = matched (or appended later)
    // The code pages its texts are shown from when either table's ".cpg" named its encoding
    // (a UTF-8 table joined to a Windows-1250 one); else the table's own, as for its fields.
    bool OwnCodePages = false;
    int32_t CodeFrom = 6, CodeTo = 6;
  };

  struct BytesTag {};
  THDEfile(BytesTag, std::string_view bytes, const std::string& fileName,
           const TableOpenOptions& options);
  void Reset(const std::string& fileName);
  // `shared`: the bytes serve other tables too (the parts of one layer file), so records
  // stay in them even when they are few.
  void Load(std::shared_ptr<const FileBytes> bytes, const TableOpenOptions& options,
            bool shared = false);
  // Makes the table invalid; OpenError gets the reason ("not a dBase table", the file's name
  // in quotes and `words` when no reason is given).
  void Invalidate(const std::string& words, const std::string& reason = {});
  // The failure of writing the table file `fileName`, with the system's reason.
  static Error CannotWrite(const std::string& fileName, const Error& why);
  bool ValidField(int32_t f) const;
  // Takes the encoding from the ".cpg" beside the table's file, if there is one; a name it
  // does not know goes into OpenWarning and leaves the texts read as without it.
  void ReadCodePageFile();
  void CreateGenerated(const std::string& text);
  void BuildGridList();
  void AppendRecord(std::vector<std::string> values);
  const char* RecordBytes(int32_t r) const {
    return recordBase_ + static_cast<size_t>(r) * static_cast<size_t>(stride_);
  }
  // Moves records still held in the file's bytes into the table's own buffer, which the
  // changing operations (appending, joins) then grow or rebuild.
  void OwnRecords();
  // Rebuilds the records with a new length: each old record's first `keep` bytes, then
  // `fill(r, dest)` writes the rest.
  template <typename Fill>
  void RebuildRecords(int32_t newStride, int32_t keep, Fill fill);
  // Stored text `raw` of field f as shown: "C" converted between the code pages,
  // "D" as DD.MM.YYYY, others unchanged.
  std::string DisplayText(std::string_view raw, int32_t f) const;
  // Whether the shown value of field f at view position pos equals (or, partial, holds) the
  // search text folded by FoldForSearch.
  bool FindMatch(int32_t pos, int32_t f, const std::u32string& needle, bool partial) const;
  void WriteRecordBytes(int32_t r);
  // Marks the fields WriteTable writes; their count, or -1 when the selection list does not
  // read.
  int32_t MarkFieldsToWrite(bool useSelection, bool withJoined, std::vector<uint8_t>& marks) const;
  void SortView(const std::vector<double>& numKeys, const std::vector<std::string>* textKeys);

  std::shared_ptr<const FileBytes> fileBytes_;  // the file as read, while it holds the records
  std::vector<char> ownRecords_;                // the records once the table owns them
  const char* recordBase_ = nullptr;            // first record, in fileBytes_ or ownRecords_
  int32_t stride_ = 0;                          // bytes per record, flag included
  int32_t storedRecords_ = 0;                   // records held (RecordCount may be -1 for invalid)
  std::vector<FieldSlot> slots_;                // per field
  std::vector<JoinedBlock> joins_;
  bool hasCurrent_ = false;  // a GoTo has chosen a current record

  std::unique_ptr<AtomicFile> hgg;  // output while writing; dropped unfinished, it leaves no file
  Error openError_;                 // why the table could not be opened
  bool writeFailed_ = false;
  int32_t writeRecordLength_ = 0;
  TableEncoding writeEncoding_ = TableEncoding::Unknown;
  int32_t headerRecords_ = 0;  // announced record count, clamped to the file's bytes
  bool findPartial_ = false;   // match mode of the last successful Find
};

}  // namespace tervio
