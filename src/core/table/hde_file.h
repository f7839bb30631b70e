// The attribute table of a layer: a dBase III table held in memory with a sortable
// view of its records. Field values are kept as the bytes stored in the file.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tervio {

constexpr int32_t kMaxFields = 1024;
constexpr int32_t kMaxTableRecords = 32760;  // records kept by one table part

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

// One grid cell table produced by FillGrid for the attribute table window.
struct GridContent {
  std::vector<std::string> Titles;             // column titles
  std::vector<int32_t> Widths;                 // column widths in pixels
  std::vector<std::vector<std::string>> Rows;  // cells, row by row
  std::vector<uint8_t> RightAligned;           // per column: 1 = right-aligned
};

class THDEfile {
 public:
  // Opens a table file. A name starting with "~" creates a generated table instead.
  // firstRecord/maxRecords select the part of a large table that belongs to one layer
  // part (physical record positions in the file).
  explicit THDEfile(const std::string& fileName, int32_t firstRecord = 0,
                    int32_t maxRecords = kMaxTableRecords);
  ~THDEfile();
  // Opens a table from bytes already in memory (as if they were the file `fileName`).
  static std::unique_ptr<THDEfile> FromBytes(std::string_view bytes, const std::string& fileName,
                                             int32_t firstRecord = 0,
                                             int32_t maxRecords = kMaxTableRecords);
  THDEfile(const THDEfile&) = delete;
  THDEfile& operator=(const THDEfile&) = delete;

  bool IsValid() const { return RecordCount >= 0; }
  int32_t GetFieldCount() const { return FieldCount; }
  int32_t GetRecordCount() const { return RecordCount; }
  int32_t GetCursor() const { return Cursor; }
  // Number of records the file header announces (all parts together).
  int32_t GetHeaderRecordCount() const;

  std::string GetFieldName(int32_t f) const;
  char GetFieldType(int32_t f) const;
  int32_t GetFieldLength(int32_t f) const;
  int32_t GetFieldDecimals(int32_t f) const;
  int32_t GetFieldNum(const std::string& name);

  void GoTo(int32_t pos);
  void First() { GoTo(0); }
  void Next() { GoTo(Cursor + 1); }
  void Last() { GoTo(RecordCount - 1); }
  void GoToRecord(int32_t r);

  std::string GetFieldData(int32_t f);
  std::string GetFieldDataByName(const std::string& name);
  // Raw stored text of field f of record r (stored order), untrimmed.
  const std::string& RawField(int32_t r, int32_t f) const;
  void SetCodePages(int32_t from, int32_t to);

  bool Find(const std::string& fieldName, const std::string& value, bool partial);
  bool FindNext();
  void ResetView();

  bool WriteTable(const std::string& fileName, int32_t recordCount, bool useSelection);
  void WriteRecord(int32_t k);
  // Writes the current record (ActualRecordField) in view order, for "save as".
  void WriteCurrentRecord();
  bool CloseTable();
  // "Save as": the whole view, in view order, to a new file.
  bool SaveAs(const std::string& fileName);

  std::string FieldByTitle(const std::string& title) const;
  // mode 1: current record as field/value rows; mode 2: the whole view.
  GridContent FillGrid(int32_t mode);

  // Generated tables and appending.
  void AppendObjectRecord(const std::string& text);
  void AppendRecordFromText(const std::string& text);
  bool SortBy(const std::string& fieldName);
  std::vector<std::string> FillDistinctValues(const std::string& fieldName);
  // Merges table `other` into this one on the key fields (the join's merge step).
  bool MergeJoin(THDEfile& other, const std::string& keyField, const std::string& joinKeyField);
  // Removes every joined field again.
  void Unjoin();

  int32_t FieldCount = 0;
  std::array<uint8_t, 32> Header{};
  std::vector<TFieldDesc> Fields;
  std::array<uint8_t, kMaxFields> Export{};
  int32_t LastRead = 0;
  std::string FileName;
  std::vector<std::vector<std::string>> Records;
  std::vector<TViewEntry> Order;
  std::vector<TViewEntry> Stored;
  std::vector<std::string> ActualRecordField;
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
  std::string ErrorText;
  int32_t RecordCount = 0;
  // Physical records of the file consumed up to the end of this part (for continuation).
  int32_t NextPhysicalRecord = 0;
  // Program-wide column alignment flags of the last whole-view FillGrid.
  static std::array<uint8_t, 1023> ColumnRightAligned;

 private:
  struct BytesTag {};
  THDEfile(BytesTag, std::string_view bytes, const std::string& fileName, int32_t firstRecord,
           int32_t maxRecords);
  void Reset(const std::string& fileName);
  void Load(std::string_view bytes, int32_t firstRecord, int32_t maxRecords);
  void Invalidate(const std::string& message);
  bool ValidField(int32_t f) const;
  void CreateGenerated(const std::string& text);
  void BuildGridList();
  void AppendRecord(std::vector<std::string> values);
  // Stored text `raw` of field f as shown: "C" converted between the code pages,
  // "D" as DD.MM.YYYY, others unchanged.
  std::string DisplayText(const std::string& raw, int32_t f) const;
  bool FindMatch(int32_t pos, int32_t f, const std::string& needle, bool partial) const;
  void WriteTexts(const std::vector<std::string>& texts);
  void SortView(const std::vector<double>& numKeys, const std::vector<std::string>* textKeys);

  std::unique_ptr<std::ofstream> hgg;
  int32_t headerRecords_ = 0;  // announced record count, clamped to the file's bytes
  bool findPartial_ = false;   // match mode of the last successful Find
  std::string writeTarget_;    // file being written; the data goes to writeTarget_ + ".tmp"
  int32_t writeRecordLength_ = 0;
};

}  // namespace tervio
