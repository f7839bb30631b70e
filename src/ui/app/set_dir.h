// The directory chooser: a box of places to start from (the file system's root, the home
// folder and mounted volumes), the list of directories of the current directory and an edit
// box that follows the chosen directory. It remembers the edit box that opened it; "OK"
// writes the edit box's text back into it.
#pragma once

#include <QPointer>

#include <string>

#include "ui/app/tool_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tervio {

class App;

class TFSetDir : public ToolDialog {
  Q_OBJECT
 public:
  explicit TFSetDir(App& app);

  // Opens the chooser for `opener`: starts in the directory the opener names when it
  // exists, else where the chooser was last; the edit box takes the current directory. The
  // dialog is shown (modal in the program; `modal` false leaves it open for tests).
  void ChooseFor(QLineEdit* opener, bool modal = true);

  // The directory the list shows.
  const std::string& CurrentDirectory() const { return current_; }
  // Shows the directories of `dir` (false, nothing changed, when it cannot be read); the
  // edit box follows.
  bool ChangeDirectory(const std::string& dir);
  // "OK": hides the dialog and writes the edit box's text into the opener.
  void OkClicked();

  QComboBox* DriveBox;
  QListWidget* DirList;
  QLineEdit* Edit1;
  QPushButton *BOk, *BCancel;

 private:
  void FillPlaces();
  void ItemChosen(QListWidgetItem* item);
  void ItemEntered(QListWidgetItem* item);
  std::string ItemPath(const QListWidgetItem* item) const;

  std::string current_;
  QPointer<QLineEdit> opener_;
};

}  // namespace tervio
