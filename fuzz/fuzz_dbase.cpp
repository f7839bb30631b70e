// Fuzzes the dBase table reader and the operations that walk its records: every
// record, a sort by each field, distinct values, the grids, a self-join and writing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/table/hde_file.h"

using tervio::THDEfile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte also picks the part of a large table, as a layer part would.
  const int32_t first = size > 0 ? data[0] % 4 : 0;
  auto t = THDEfile::FromBytes(bytes, "fuzz.dbf", first, 1 + (size > 1 ? data[1] : 0));
  if (!t->IsValid()) return 0;
  t->SetCodePages(1, 4);
  for (t->First(); !t->Eof; t->Next())
    for (int32_t f = 0; f <= t->GetFieldCount(); ++f) t->GetFieldData(f);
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

  auto other = THDEfile::FromBytes(bytes, "other.dbf");
  if (t->GetFieldCount() > 0 && t->MergeJoin(*other, t->GetFieldName(0), other->GetFieldName(0))) {
    t->FillGrid(2);
    t->Unjoin();
  }
  // Writing goes to a private temporary folder and is thrown away.
  static const std::string out =
      (std::filesystem::temp_directory_path() / ("fuzz_dbase_" + std::to_string(getpid()) + ".dbf"))
          .string();
  if (t->WriteTable(out, t->GetRecordCount(), true)) {
    for (int32_t k = 0; k <= t->GetRecordCount(); ++k) t->WriteRecord(k);
    t->CloseTable();
  }
  return 0;
}
