/*
 * Builds the directory chooser and keeps its three views in step. ChangeDirectory is the one place
 * that changes the directory: it reads the subdirectories into the list, puts the path in the edit
 * box and selects the place in the places box that holds it. A single click on the list only puts
 * a path in the edit box; a double click, Enter or a choice in the places box changes directory.
 * ChooseFor records the opener, and OkClicked writes the edit box back into it. The opener is held
 * in a QPointer, so an opener destroyed in the meantime reads as null and is skipped.
 */
#include "ui/app/set_dir.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/io/paths.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"

namespace tervio {

namespace fs = std::filesystem;

namespace {

// The parent directory's entry of the list.
constexpr const char* kParent = "..";

}  // namespace

// The places box must be filled before the first ChangeDirectory below, or no place could be
// selected for the start directory.
TFSetDir::TFSetDir(App& app) : ToolDialog(app, "TFSetDir") {
  setWindowTitle("Set directory");
  auto* grid = new QGridLayout(this);
  // Windows lists its drives ("Drive:"); elsewhere the box holds the places to start from.
#ifdef _WIN32
  auto* places = new QLabel("Drive:", this);
  places->setObjectName("LDrive");
#else
  auto* places = new QLabel("Places:", this);
  places->setObjectName("LPlaces");
#endif
  DriveBox = new QComboBox(this);
  DriveBox->setObjectName("DriveBox");
  places->setBuddy(DriveBox);
  auto* dirs = new QLabel("Directories:", this);
  dirs->setObjectName("LDirs");
  DirList = new QListWidget(this);
  DirList->setObjectName("DirList");
  dirs->setBuddy(DirList);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  BOk = new QPushButton("OK", this);
  BOk->setObjectName("BOk");
  BOk->setDefault(true);
  BCancel = new QPushButton("Cancel", this);
  BCancel->setObjectName("BCancel");
  grid->addWidget(places, 0, 0);
  grid->addWidget(DriveBox, 0, 1);
  grid->addWidget(Edit1, 1, 0, 1, 2);
  grid->addWidget(dirs, 2, 0, 1, 2);
  grid->addWidget(DirList, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BOk);
  buttons->addWidget(BCancel);
  grid->addLayout(buttons, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  resize(340, 380);

  FillPlaces();
  connect(DriveBox, &QComboBox::activated, this,
          [this](int index) { ChangeDirectory(FromQ(DriveBox->itemData(index).toString())); });
  connect(DirList, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ItemChosen(i); });
  connect(DirList, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* i) { ItemEntered(i); });
  // Enter in the edit box goes to the directory typed when it exists.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] {
    const std::string typed = FromQ(Edit1->text());
    if (DirectoryExists(typed)) ChangeDirectory(typed);
  });
  connect(BOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(BCancel, &QPushButton::clicked, this, [this] { reject(); });

  // The start is the program's working directory; when that cannot be listed the root is tried,
  // and if that fails too current_ stays empty.
  const std::string start = FromQ(QDir::currentPath());
  if (!ChangeDirectory(start)) ChangeDirectory("/");
}

// Lists the root, the home folder and the ready mounted volumes under /media/, /mnt/ or
// /run/media/, in that order.
void TFSetDir::FillPlaces() {
  DriveBox->clear();
  std::vector<std::string> places = {"/", FromQ(QDir::homePath())};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const std::string root = FromQ(volume.rootPath());
    // Removable and network volumes the user mounted, not the system's own mounts.
    if (volume.isValid() && volume.isReady() &&
        (root.starts_with("/media/") || root.starts_with("/mnt/") ||
         root.starts_with("/run/media/")))
      places.push_back(root);
  }
  // findData drops a path already listed, such as a volume reported twice, so each place appears
  // once.
  for (const std::string& p : places)
    if (DriveBox->findData(ToQ(p)) < 0) DriveBox->addItem(ToQ(p), ToQ(p));
}

// An empty or missing opener path leaves the chooser where it was last.
void TFSetDir::ChooseFor(QLineEdit* opener, bool modal) {
  opener_ = opener;
  if (opener) {
    const std::string named = NativePath(FromQ(opener->text()));
    if (!named.empty() && DirectoryExists(named)) ChangeDirectory(named);
  }
  // Resets the edit box, which a click in an earlier session may have left on another path.
  Edit1->setText(ToQ(current_));
  if (modal) {
    // exec() blocks until OK or Cancel; show() returns at once.
    exec();
  } else {
    show();
  }
}

// Example: "/home/u/../x/" becomes absolute, then normal "/home/x/", whose empty filename makes
// parent_path give "/home/x". The root "/" also has no filename but is kept because it equals its
// root path.
bool TFSetDir::ChangeDirectory(const std::string& dir) {
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(dir), ec);
  if (ec) return false;
  path = path.lexically_normal();
  if (path.has_filename() == false && path != path.root_path()) path = path.parent_path();
  std::vector<std::string> names;
  // Any failure before this point returns false with current_, the list and the edit box
  // untouched, which is what the header promises.
  fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
  if (ec) return false;
  // An error while stepping ends the loop, and the names read so far are still shown. An entry
  // whose type cannot be read counts as not a directory and is left out.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
  }
  // Sorted without regard to ASCII case, so "b", "A", "C" list as "A", "b", "C".
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return AsciiLower(a) < AsciiLower(b);
  });
  // The state changes only here, after the listing succeeded.
  current_ = path.string();
  DirList->clear();
  // The ".." entry is offered everywhere but at the root.
  if (path != path.root_path()) DirList->addItem(kParent);
  for (const std::string& n : names) DirList->addItem(ToQ(n));
  Edit1->setText(ToQ(current_));
  // The places box shows the place the directory lies in (the longest that contains it).
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < DriveBox->count(); ++i) {
    const std::string place = FromQ(DriveBox->itemData(i).toString());
    // Comparing against the place with a trailing separator keeps "/media/disk" from counting as
    // inside "/media/dis". With the places "/" and "/home/u", the directory "/home/u/docs" lies in
    // both, and the longer "/home/u" is chosen.
    const bool inside = current_ == place || current_.starts_with(WithTrailingSeparator(place));
    if (inside && place.size() >= bestLength) {
      best = i;
      bestLength = place.size();
    }
  }
  // With no place containing the directory, the box keeps its old selection.
  if (best >= 0) DriveBox->setCurrentIndex(best);
  return true;
}

// The ".." item maps to the parent of current_; any other item is joined to current_.
std::string TFSetDir::ItemPath(const QListWidgetItem* item) const {
  const fs::path here(current_);
  if (item->text() == kParent) return here.parent_path().string();
  return (here / FromQ(item->text())).string();
}

void TFSetDir::ItemChosen(QListWidgetItem* item) {
  // A click chooses the directory: the edit box shows it.
  if (item) Edit1->setText(ToQ(ItemPath(item)));
}

void TFSetDir::ItemEntered(QListWidgetItem* item) {
  // A double click or Enter opens the directory.
  if (item) ChangeDirectory(ItemPath(item));
}

void TFSetDir::OkClicked() {
  // With no opener, or one already destroyed, the dialog is only accepted.
  if (opener_) opener_->setText(Edit1->text());
  accept();
}

}  // namespace tervio
