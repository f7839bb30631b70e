// The dialogs every window asks through: each title, message and prompt is shown in the
// chosen language. Windows pass their own texts already translated (caption entries); the
// English messages of the core that they add (a reader's reason, an importer's line) are
// translated here, at the edge, line by line through the message catalogue.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/platform/dialogs.h"

namespace tervio {

class LocalizedDialogs : public Dialogs {
 public:
  // `target` shows the dialogs; `language` gives the current language when one is shown.
  LocalizedDialogs(Dialogs* target, std::function<int()> language)
      : target_(target), language_(std::move(language)) {}

  void Message(MessageKind kind, const std::string& title, const std::string& text) override {
    target_->Message(kind, L(title), L(text));
  }
  bool OkCancel(const std::string& title, const std::string& text) override {
    return target_->OkCancel(L(title), L(text));
  }
  bool YesNo(const std::string& title, const std::string& text) override {
    return target_->YesNo(L(title), L(text));
  }
  // The value is the user's own text and stays as it is.
  std::optional<std::string> Input(const std::string& title, const std::string& prompt,
                                   const std::string& value) override {
    return target_->Input(L(title), L(prompt), value);
  }
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override {
    return target_->OpenFile(request);
  }
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override {
    return target_->SaveFile(request);
  }
  std::optional<Font> ChooseFont(const Font& current) override {
    return target_->ChooseFont(current);
  }
  // The items are names from the user's files and stay as they are.
  std::optional<std::vector<int32_t>> ChooseItems(const std::string& title,
                                                  const std::string& prompt,
                                                  const std::vector<std::string>& items) override {
    return target_->ChooseItems(L(title), L(prompt), items);
  }

 private:
  std::string L(const std::string& text) const;

  Dialogs* target_;
  std::function<int()> language_;
};

}  // namespace tervio
