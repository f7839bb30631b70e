// tervio-tool edit-field: changes one field of a dBase table as the viewer's structure
// editor does ("Modify field"): a new name, type, length or number of decimal places, with
// the field's values converted. A conversion that would change values is made only with
// --yes; numbers that do not fit the length are refused. The table is replaced only when the
// whole new table was written.
#include <cstdio>
#include <memory>
#include <string>

#include "core/base/text.h"
#include "core/tabletools/structure_edit.h"
#include "tool.h"

namespace tervio::tool {

namespace {

struct EditOptions {
  std::string File, Field, Name, Length, Places;
  int32_t Type = kTypeNone;
  bool Yes = false;
};

int32_t TypeByWord(const std::string& word) {
  static const char* const kWords[] = {"char", "decimal", "float", "date", "boolean"};
  for (int32_t i = 0; i <= kTypeBoolean; ++i)
    if (AsciiLower(word) == kWords[i]) return i;
  return kTypeNone;
}

std::string ParseOptions(const Args& args, EditOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--yes") {
      o.Yes = true;
    } else if (a == "--name" || a == "--type" || a == "--length" || a == "--places") {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "--name") {
        o.Name = FilterName(v);
      } else if (a == "--type") {
        o.Type = TypeByWord(v);
        if (o.Type == kTypeNone) return "--type takes char, decimal, float, date or boolean";
      } else if (a == "--length") {
        o.Length = v;
      } else {
        o.Places = v;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else if (o.File.empty()) {
      o.File = a;
    } else if (o.Field.empty()) {
      o.Field = a;
    } else {
      return "edit-field takes one table and one field";
    }
  }
  if (o.File.empty() || o.Field.empty()) return "edit-field needs a table and a field";
  return {};
}

}  // namespace

int CmdEditField(const Args& args) {
  EditOptions o;
  if (const std::string error = ParseOptions(args, o); !error.empty()) return UsageError(error);
  if (const std::string missing = MissingFileReason(o.File); !missing.empty()) {
    FileError(o.File, missing);
    return 1;
  }
  // Deleted records keep their place, as in a layer's table.
  const TableOpenOptions options = TableOpenOptions::LayerPart(0, kAllRecords);
  THDEfile table(o.File, options);
  if (!table.IsValid()) {
    FileError(o.File, table.OpenError().Reason());
    return 1;
  }
  StructureGrid grid = LoadStructure(table);
  int32_t k = 0;
  for (int32_t c = 1; c <= grid.FieldCount() && !k; ++c)
    if (EqualsIgnoringAsciiCase(Trim(grid.Cells[0][c]), Trim(o.Field))) k = c;
  if (!k) {
    FileError(o.File, "no field \"" + o.Field + "\"");
    return 1;
  }
  // A new type without a length gets the length the editor proposes.
  if (o.Length.empty() && o.Type != kTypeNone)
    o.Length = std::to_string(ProposedLength(grid, k, o.Type));
  const ModifyOutcome m = ModifyField(grid, k, o.Name, o.Type, o.Length, o.Places, o.Yes);
  std::string why;
  switch (m.Result) {
    case ModifyResult::Applied:
      break;
    case ModifyResult::BadNumber:
      return UsageError("the length and places must be whole numbers");
    case ModifyResult::NameTaken:
      why = "another field is named \"" + o.Name + "\"";
      break;
    case ModifyResult::ValuesTooLong:
      why = std::to_string(m.Rows.size()) + " numbers do not fit the length (rows " +
            RowList(m.Rows) + ")";
      break;
    case ModifyResult::NeedsConsent:
      why = "the conversion changes " + std::to_string(m.Rows.size()) + " values (rows " +
            RowList(m.Rows) + "); --yes changes them";
      break;
  }
  if (!why.empty()) {
    FileError(o.File, why + "; nothing was changed");
    return 1;
  }
  std::unique_ptr<THDEfile> reloaded;
  if (const Error e = SaveStructure(table, grid, options, reloaded); e.Failed()) {
    FileError(o.File, e.Reason());
    return 1;
  }
  return 0;
}

}  // namespace tervio::tool
