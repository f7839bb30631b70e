/*
 * Writes, reads and uses the row action text, and finds and opens the document a row names.
 * FormatRowAction writes six trimmed values, each followed by "#". ParseRowAction splits the text
 * at "#" and needs at least six pieces. RowDocumentFor tries the built text as given and then
 * below the project directory. StartRowAction hands the document over as a single argument built
 * by RowProgramArguments.
 */
#include "core/tabletools/row_action.h"

#include "core/base/text.h"
#include "core/io/paths.h"

namespace tervio {

namespace {

const char* Bool(bool b) {
  return b ? "true" : "false";
}

bool IsMailAddress(const std::string& text) {
  return text.find("mailto:") != std::string::npos;
}

}  // namespace

std::string FormatRowAction(const RowAction& a) {
  std::string text;
  for (const std::string& value : {a.Program, a.Prefix, a.Field, a.Extension,
                                   std::string(Bool(a.Find)), std::string(Bool(a.Run))})
    text += std::string(Trim(value)) + "#";
  return text;
}

bool ParseRowAction(const std::string& text, RowAction& action) {
  std::vector<std::string> values;
  size_t start = 0;
  // The loop runs while start is at most the text's size, so a text that ends in "#" stops with
  // nothing added, while a last piece with no "#" after it is still kept: "a#b" gives "a" and "b".
  while (start <= text.size()) {
    const size_t end = text.find('#', start);
    if (end == std::string::npos) {
      if (start < text.size()) values.emplace_back(Trim(text.substr(start)));
      break;
    }
    values.emplace_back(Trim(text.substr(start, end - start)));
    start = end + 1;
  }
  if (values.size() < 6) return false;
  action.Program = values[0];
  action.Prefix = values[1];
  action.Field = values[2];
  action.Extension = values[3];
  action.Find = AsciiLower(values[4]) == "true";
  action.Run = AsciiLower(values[5]) == "true";
  return true;
}

RowDocument RowDocumentFor(const RowAction& action, const std::string& value,
                           const std::string& projectDir) {
  const std::string text = action.Prefix + std::string(Trim(value)) + action.Extension;
  // A "mailto:" text counts as existing with no file check and is not passed through NativePath.
  if (IsMailAddress(text)) return {text, true};
  if (FileExists(NativePath(text))) return {NativePath(text), true};
  if (projectDir.empty()) return {NativePath(text), false};
  const std::string inProject = NativePath(WithTrailingSeparator(projectDir) + text);
  return {inProject, FileExists(inProject)};
}

std::vector<std::string> RowProgramArguments(const std::string& document) {
  // For example, "-x.pdf" becomes "./-x.pdf".
  if (document.starts_with("-")) return {"./" + document};
  return {document};
}

int32_t StartRowAction(Shell& shell, const RowAction& action, const std::string& document) {
  const std::string program(Trim(action.Program));
  if (program.empty()) return shell.OpenDocument(RowProgramArguments(document).front());
  return shell.Start(NativePath(program), RowProgramArguments(document), "");
}

}  // namespace tervio
