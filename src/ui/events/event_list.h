// The event list window "List Event": the lines the event monitor produces (messages of
// event files, the time stamp of each processed file, "Not found:" reports), bounded by
// "Max.lines:", with "Clear List" and "Save List".
#pragma once

#include <string>

#include "core/eventfile/event_list.h"
#include "ui/app/tool_window.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tervio {

class App;

class TListEv : public ToolWindow {
  Q_OBJECT
 public:
  explicit TListEv(App& app);

  // Adds a line (a "[#pattern#]" in it becomes the current time in that pattern); the
  // oldest line goes while the list holds more than the maximum.
  void AddLine(const std::string& text);
  // The caption while monitoring: the number and name of the event file last opened.
  void ShowFileName(const std::string& name);
  const EventList& List() const { return list_; }

  void MaxLinesEdited();  // "Max.lines:" left: the maximum and the setting follow it
  void ClearClicked();
  void SaveClicked();

  QPlainTextEdit* Memo1;
  QLabel* LMaxLines;
  QLineEdit* MaskEdit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The maximum from the settings, into the field and the list.
  void TakeMaxFromSettings();
  EventList list_;
};

}  // namespace tervio
