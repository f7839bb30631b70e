// The row action of a layer: what a double click on a row of the attribute table does. It
// can find the row's object on the map and open a document named by a field value with a
// chosen program. The definition travels as one text, "#" after each value:
// program#prefix#field#extension#find#run# with "true"/"false" for the two switches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/dialogs.h"

namespace tervio {

struct RowAction {
  std::string Program;    // program path; empty: the desktop's program for the document
  std::string Prefix;     // put before the field value
  std::string Field;      // the field whose value names the document
  std::string Extension;  // put after the field value
  bool Find = true;       // zoom to the row's object and blink it
  bool Run = false;       // open the document
};

// The definition text (each value trimmed).
std::string FormatRowAction(const RowAction& action);
// Reads a definition text; missing values keep the defaults of RowAction. False when the
// text has fewer than six values.
bool ParseRowAction(const std::string& text, RowAction& action);

// Which document a row opens and whether it may be opened.
struct RowDocument {
  std::string Document;  // the text handed to the program
  bool Exists = false;   // a file of that name exists, or the text is a mail address
};

// The document of field value `value`: prefix + value + extension; when no such file exists
// and the text is no "mailto:" address, the same below `projectDir`. Paths written with "\"
// are taken with either separator.
RowDocument RowDocumentFor(const RowAction& action, const std::string& value,
                           const std::string& projectDir);

// The argument list the program gets: the document as one argument, whatever characters it
// holds. A document starting with "-" is a relative path and gets "./" before it, so the
// program cannot take it for an option.
std::vector<std::string> RowProgramArguments(const std::string& document);

// Starts the program with the document (or, without a program, opens the document with the
// desktop's program). Returns 0 on success or the shell's error code (2 file not found, 3
// path not found, 5 access denied, 8 out of memory, 32 dll not found).
int32_t StartRowAction(Shell& shell, const RowAction& action, const std::string& document);

}  // namespace tervio
