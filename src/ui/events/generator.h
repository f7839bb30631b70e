// The "EventFile Generator" window: builds a mask of event lines from check boxes, lets the
// user edit it, and writes it as the monitor's event file, as its numbered series of files,
// or once per line of a source file whose fields fill the mask's "[...]" placeholders.
// Opened from the event page of the properties dialog with the monitor's event directory,
// file name and file count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/app/tool_window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tervio {

class App;
class RadioGroup;
struct GenerateResult;

class TGenerator : public ToolWindow {
  Q_OBJECT
 public:
  explicit TGenerator(App& app);

  // Takes the destination, the file name and the count (0: one file) and shows the window.
  void Open(const std::string& dir, const std::string& name, int32_t count);
  void MakeMaskClicked();  // "Make mask file": the mask from the ticked boxes
  void GenerateClicked();  // "Generate": writes the mask (or the source file's series)
  void ChooseSource();     // double-click on the source file: the file dialog

  void ApplyCaptions() override;

  // The mask as lines, one per line of the memo.
  std::vector<std::string> MaskLines() const;
  const std::string& FileName() const { return fileName_; }
  int32_t Count() const { return count_; }

  QLabel* PTitle;
  QLabel *LDest, *LSource, *LSeparator, *LStatus;
  QLineEdit *Edit1, *Edit2, *Edit3;
  QPlainTextEdit* Memo1;
  RadioGroup* RadioGroup1;
  QGroupBox *GBFile, *GBEvent;
  std::vector<QCheckBox*> Boxes;  // in the order of MaskBoxes()
  QPushButton *BMakeMask, *BGenerate, *BClose;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetMask(const std::vector<std::string>& lines);
  void ShowTitle();
  void SourceModeChanged();
  void Report(const GenerateResult& result);
  std::string Text(const char* name) const;

  std::string fileName_ = "event.mon";
  int32_t count_ = 0;
};

}  // namespace tervio
