/*
 * Translates a dialog text through the message catalogue in the current language; without a
 * language source it uses language 0.
 */
#include "ui/app/localized_dialogs.h"

#include "core/messages/messages.h"

namespace tervio {

std::string LocalizedDialogs::L(const std::string& text) const {
  return LocalizeMessage(text, language_ ? language_() : 0);
}

}  // namespace tervio
