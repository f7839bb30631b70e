// The message, input, file and font dialogs of the viewer, as Qt widgets.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "core/platform/dialogs.h"
#include "qtgui/qt_platform.h"

class QWidget;

namespace tervio {

// Dialogs belong to the window the user works in (the active window of the program), so they
// open centred on the window that raised them. With no window active (at start, while the
// command line's file opens) they belong to the map window when it is shown, else to the
// main window.
class QtDialogs : public Dialogs {
 public:
  // parent: the main window; map: the map window (may be null).
  void SetParent(QWidget* parent, QWidget* map = nullptr) {
    parent_ = parent;
    map_ = map;
  }
  // The window the next dialog belongs to.
  QWidget* Owner() const;

  void Message(MessageKind kind, const std::string& title, const std::string& text) override;
  bool OkCancel(const std::string& title, const std::string& text) override;
  bool YesNo(const std::string& title, const std::string& text) override;
  std::optional<std::string> Input(const std::string& title, const std::string& prompt,
                                   const std::string& value) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<Font> ChooseFont(const Font& current) override;
  std::optional<std::vector<int32_t>> ChooseItems(const std::string& title,
                                                  const std::string& prompt,
                                                  const std::vector<std::string>& items) override;

 private:
  QWidget* parent_ = nullptr;
  QWidget* map_ = nullptr;
};

// Moves `dialog` (at its present size) to the centre of `owner`'s window, kept on the screen;
// without a shown owner, to the centre of the screen.
void CentreOn(QWidget& dialog, const QWidget* owner);

// "caption|*.ext|caption|*.ext" as a Qt name filter list ("caption (*.ext);;...").
QString QtFilterOf(const std::string& filter);

}  // namespace tervio
