// Puts the texts of the caption table on a window's controls: each binding names a control
// (a child widget, menu or menu entry found by its object name) and what the text becomes.
#pragma once

#include <string_view>

class QWidget;

namespace tervio {

class CaptionTable;

void ApplyWindowCaptions(QWidget* window, const CaptionTable& table, std::string_view windowName,
                         int language);

// Qt's own texts (file and message dialogs, standard buttons) in the caption language: Qt's
// Czech translations are installed for the second language and removed for the first.
// Returns true when Qt speaks Czech afterwards (false also when the translations are not
// installed on the system).
bool UseQtTranslations(int language);

}  // namespace tervio
