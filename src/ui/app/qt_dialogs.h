// The message, input, file and font dialogs of the viewer, as Qt widgets.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "core/platform/dialogs.h"
#include "qtgui/qt_platform.h"

class QWidget;

namespace tervio {

class QtDialogs : public Dialogs {
 public:
  // parent: the window dialogs are centred on (may change while the program runs).
  void SetParent(QWidget* parent) { parent_ = parent; }

  void Message(MessageKind kind, const std::string& title, const std::string& text) override;
  bool OkCancel(const std::string& title, const std::string& text) override;
  bool YesNo(const std::string& title, const std::string& text) override;
  std::optional<std::string> Input(const std::string& title, const std::string& prompt,
                                   const std::string& value) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<Font> ChooseFont(const Font& current) override;

 private:
  QWidget* parent_ = nullptr;
};

// "caption|*.ext|caption|*.ext" as a Qt name filter list ("caption (*.ext);;...").
QString QtFilterOf(const std::string& filter);

}  // namespace tervio
