/*
 * Reads and writes the colour combos: named colours appear as items and any other colour as edit
 * text, so reading tries the item names before parsing the text as R:G:B.
 */
#include "ui/style/color_combo.h"

#include <QComboBox>

#include "core/base/named_colors.h"
#include "core/map/layer_list.h"  // PaletteColor
#include "qtgui/qt_platform.h"

namespace tervio {

void FillColorCombo(QComboBox& combo) {
  combo.setEditable(true);
  combo.setInsertPolicy(QComboBox::NoInsert);
  combo.clear();
  for (int32_t i = 0; i < kNamedColorCount; ++i) combo.addItem(ToQ(NamedColorItem(i)));
  // The combo starts with no item chosen.
  combo.setCurrentIndex(-1);
}

Color ComboColor(const QComboBox& combo) {
  const QString text = combo.currentText();
  if (!text.contains(':')) {
    // The items are padded names; a name typed without the blanks counts as well.
    const QString name = text.trimmed();
    // Item i stands for palette colour i, so the search stops at the shorter of the item list and
    // the named colours.
    for (int32_t i = 0; i < combo.count() && i < kNamedColorCount; ++i)
      if (!name.isEmpty() && combo.itemText(i).trimmed().compare(name, Qt::CaseInsensitive) == 0)
        return PaletteColor(i);
  }
  return ColorFromRgbText(FromQ(text));
}

void ShowComboColor(QComboBox& combo, Color color) {
  const int32_t index = NamedColorIndex(color);
  // A named colour whose index lies past the combo's items is written as R:G:B text instead.
  if (index >= 0 && index < combo.count()) {
    combo.setCurrentIndex(index);
    return;
  }
  combo.setCurrentIndex(-1);
  combo.setEditText(color == kNoColor ? QString() : ToQ(ColorToRgbText(color)));
}

void ClearComboColor(QComboBox& combo) {
  combo.setCurrentIndex(-1);
  combo.setEditText(QString());
}

}  // namespace tervio
