// tervio-tool print-table: prints the attribute table of a layer file (.shp, .tvo: the
// table beside it) or a dBase table to PDF, laid out as the viewer's printing window does
// (title and column titles on every page, numbers right-aligned, page numbers), on A4.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/io/paths.h"
#include "core/table/hde_file.h"
#include "picture_module.h"
#include "render_output.h"
#include "tool.h"

namespace tervio::tool {

namespace {

// HasTitle separates an explicit title from no title, so --title "" prints an empty title instead
// of the default.
struct PrintOptions {
  std::string File, Out, SortField, Title;
  bool HasTitle = false;
};

// Returns an empty string on success, otherwise the message for UsageError. A lone "-" counts as
// the table name rather than an option, and the output name must end in .pdf in any letter case.
std::string ParseOptions(const Args& args, PrintOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--sort" || a == "--title") {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "-o") {
        o.Out = v;
      } else if (a == "--sort") {
        o.SortField = v;
      } else {
        o.Title = v;
        o.HasTitle = true;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else if (o.File.empty()) {
      o.File = a;
    } else {
      return "print-table takes one table";
    }
  }
  if (o.File.empty()) return "print-table needs a table or layer file";
  if (o.Out.empty()) return "print-table needs -o OUT.pdf";
  if (AsciiLower(ExtensionOf(o.Out)) != ".pdf") return "print-table writes .pdf files only";
  return {};
}

// Gives null when the picture module lacks the entry symbol, the entry returns null, or the
// printer's Version differs from kTablePrinterVersion, so a printer of another version is never
// used.
const TablePrinter* Printer() {
  const auto entry = reinterpret_cast<TablePrinterEntry>(PictureModuleSymbol(kTablePrinterEntry));
  const TablePrinter* p = entry ? entry() : nullptr;
  return p && p->Version == kTablePrinterVersion ? p : nullptr;
}

}  // namespace

int CmdPrintTable(const Args& args) {
  PrintOptions o;
  if (const std::string error = ParseOptions(args, o); !error.empty()) return UsageError(error);
  if (const std::string missing = MissingFileReason(o.File); !missing.empty()) {
    FileError(o.File, missing);
    return 1;
  }
  // A layer's table is the dBase file beside it; its deleted records keep their rows, as
  // in the viewer's table window.
  std::string tableFile = o.File;
  TableOpenOptions options;
  const std::string ext = AsciiLower(ExtensionOf(o.File));
  // A .shp or .tvo layer is printed from the .dbf beside it, opened with the options for layer
  // part 0 and kAllRecords. A layer without that file is an error, and so is any extension other
  // than .dbf.
  if (ext == ".shp" || ext == ".tvo") {
    tableFile = FindSiblingFile(o.File, ".dbf");
    if (tableFile.empty()) {
      FileError(o.File, "the layer has no attribute table (.dbf)");
      return 1;
    }
    options = TableOpenOptions::LayerPart(0, kAllRecords);
  } else if (ext != ".dbf") {
    FileError(o.File, "not a table or layer file (.dbf, .shp, .tvo)");
    return 1;
  }
  THDEfile table(tableFile, options);
  if (!table.IsValid()) {
    FileError(tableFile, table.OpenError().Reason());
    return 1;
  }
  if (!o.SortField.empty()) {
    if (table.GetFieldNum(o.SortField) < 0) {
      std::fprintf(stderr, "tervio-tool: %s: no field \"%s\"\n", tableFile.c_str(),
                   o.SortField.c_str());
      return 1;
    }
    // A field that exists can still fail to sort, and that failure is reported here with exit 1.
    if (!table.SortBy(o.SortField)) {
      std::fprintf(stderr, "tervio-tool: %s: cannot sort by \"%s\"\n", tableFile.c_str(),
                   o.SortField.c_str());
      return 1;
    }
  }
  // Without --title, the title is "GeoDatabase: " followed by the file name of the given path, not
  // of the .dbf.
  const std::string title = o.HasTitle ? o.Title : "GeoDatabase: " + FileNameOf(o.File);

  // The value StartDrawing returns is kept until the command ends, and it is created before the
  // printer is looked up.
  const auto drawing = StartDrawing();
  const TablePrinter* printer = Printer();
  if (!printer) {
    std::fprintf(stderr, "tervio-tool: printing needs the Qt picture module (%s)\n",
                 kPictureModuleName);
    return 1;
  }
  std::string error;
  if (!printer->PrintTablePdf(o.Out, table.FillGrid(2), title, error)) {
    // The printer's message may span several lines; it is printed as one line.
    std::replace(error.begin(), error.end(), '\n', ' ');
    std::fprintf(stderr, "tervio-tool: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tervio::tool
