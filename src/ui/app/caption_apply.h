// Puts the texts of the caption table on a window's controls: each binding names a control
// (a child widget, menu or menu entry found by its object name) and what the text becomes.
#pragma once

#include <string_view>

class QWidget;

namespace tervio {

class CaptionTable;

void ApplyWindowCaptions(QWidget* window, const CaptionTable& table, std::string_view windowName,
                         int language);

}  // namespace tervio
