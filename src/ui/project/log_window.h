// The log window "Log:": one memo the export and the event monitor write their lines into.
#pragma once

#include <string>
#include <vector>

#include "ui/app/tool_window.h"

class QPlainTextEdit;

namespace tervio {

class App;

class TLogF : public ToolWindow {
  Q_OBJECT
 public:
  explicit TLogF(App& app);

  // Appends one line (a text with line breaks gives several) and keeps the last one in view.
  void AddLine(const std::string& line);
  void AddLines(const std::vector<std::string>& lines);
  void Clear();
  // The memo's lines.
  std::vector<std::string> Lines() const;
  // Shows the window on top of the others.
  void ShowLog() { ShowAndRaise(); }

  QPlainTextEdit* Memo1;
};

}  // namespace tervio
