// Fuzzes the dBase table reader and the operations that walk its records: both ways of
// opening (a layer's table part keeping deleted records, a table on its own), every record
// by walking and by view position, a sort by each field, distinct values, the grids,
// appending, a join and writing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/table/hde_file.h"

using tervio::TableOpenOptions;
using tervio::THDEfile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte picks the part of a large table, as a layer part would, or (odd) the
  // whole table opened on its own.
  const int32_t first = size > 0 ? data[0] % 4 : 0;
  const TableOpenOptions options =
      first % 2 ? TableOpenOptions{}
                : TableOpenOptions::LayerPart(first, 1 + (size > 1 ? data[1] : 0));
  auto t = THDEfile::FromBytes(bytes, "fuzz.dbf", options);
  if (!t->IsValid()) return 0;
  t->SetCodePages(1, 4);
  for (t->First(); !t->Eof; t->Next())
    for (int32_t f = 0; f <= t->GetFieldCount(); ++f) t->GetFieldData(f);
  // Random access by view position, including positions and fields outside the table.
  auto readView = [&t] {
    for (int32_t pos = -1; pos <= t->GetViewCount(); ++pos) {
      const int32_t r = t->RecordAt(pos);
      t->IsDeleted(r);
      for (int32_t f = -1; f <= t->GetFieldCount(); ++f) {
        t->RawField(r, f);
        t->DisplayValue(r, f);
      }
    }
  };
  readView();
  for (int32_t f = 0; f < t->GetFieldCount() && f < 16; ++f) {
    const std::string name = t->GetFieldName(f);
    t->SortBy(name);
    t->FillDistinctValues(name);
    t->Find(name, "a", true);
    while (t->FindNext()) t->Next();
  }
  t->FillGrid(1);
  t->FillGrid(2);
  t->AppendRecordFromText("x|1|20240101|");
  readView();

  auto other = THDEfile::FromBytes(bytes, "other.dbf");
  if (t->GetFieldCount() > 0 && t->MergeJoin(*other, t->GetFieldName(0), other->GetFieldName(0))) {
    t->FillGrid(2);
    t->AppendRecordFromText("y|2|");
    readView();
    t->Unjoin();
    readView();
  }
  // Writing goes to a private temporary folder and is thrown away.
  static const std::string out =
      (std::filesystem::temp_directory_path() / ("fuzz_dbase_" + std::to_string(getpid()) + ".dbf"))
          .string();
  if (t->WriteTable(out, t->GetRecordCount(), true).Ok()) {
    for (int32_t k = 0; k <= t->GetRecordCount(); ++k) t->WriteRecord(k);
    (void)t->CloseTable();  // a failed write is no finding
  }
  return 0;
}
