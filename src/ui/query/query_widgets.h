// Small pieces the selection and find windows share: a radio group whose items the caption
// table names, and the bridge between the 8-bit texts of the tables and the screen.
#pragma once

#include <QGroupBox>

#include <string>
#include <string_view>
#include <vector>

class QButtonGroup;
class QComboBox;
class QRadioButton;

namespace tervio {

class CaptionTable;

// A titled group of radio buttons, laid out in one row or one column; exactly one item is
// chosen.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& title, const std::vector<const char*>& items, bool horizontal,
             QWidget* parent);
  int ItemIndex() const;
  void SetItemIndex(int index);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  QRadioButton* Item(int index) const { return items_[static_cast<size_t>(index)]; }

 signals:
  void ItemChosen(int index);

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
};

// Puts the caption table's item texts of `windowName` on its radio groups (found by their
// object names); items the table leaves empty keep their texts.
void ApplyRadioItemCaptions(QWidget* window, const CaptionTable& table, std::string_view windowName,
                            int language);

// A text of a table (UTF-8 or Windows-1250 bytes) for the screen.
QString ScreenText(const std::string& bytes);

// Fills a combo box with table texts, each item keeping its bytes, so that choosing an item
// gives back exactly the bytes of the table.
void FillWithTableTexts(QComboBox* combo, const std::vector<std::string>& texts);
// The combo's text as table bytes: the bytes of the item it shows, or the typed text.
std::string TableTextOf(const QComboBox* combo);

}  // namespace tervio
