/*
 * Builds radio groups whose button ids are item positions, puts the caption table's item texts on
 * them, and carries table texts through combo boxes. Each combo item shows the decoded text and
 * keeps the original bytes as item data. TableTextOf gives those bytes back when the shown text
 * matches an item exactly, else the typed text converted back.
 */
#include "ui/query/query_widgets.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

#include "core/captions/captions.h"
#include "core/text/encoding.h"
#include "qtgui/qt_platform.h"

namespace tervio {

RadioGroup::RadioGroup(const QString& title, const std::vector<const char*>& items, bool horizontal,
                       QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
  QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                  : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(horizontal ? 8 : 1);
  for (const char* text : items) {
    auto* button = new QRadioButton(QString::fromUtf8(text), this);
    // The id is the item's position in items_, so checkedId in ItemIndex and Item(index) share one
    // numbering; -1 means no button is checked.
    group_->addButton(button, static_cast<int>(items_.size()));
    layout->addWidget(button);
    items_.push_back(button);
  }
  if (horizontal) layout->addStretch(1);
  // With the first item checked at start, ItemIndex gives -1 only for a group built without items.
  if (!items_.empty()) items_.front()->setChecked(true);
  // idToggled fires for the button turned off as well as the one turned on; only the checked one
  // emits, so one pick sends one ItemChosen.
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) emit ItemChosen(id);
  });
}

int RadioGroup::ItemIndex() const {
  return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
  // An index out of range is ignored and the current choice stays.
  if (index >= 0 && index < ItemCount()) Item(index)->setChecked(true);
}

void ApplyRadioItemCaptions(QWidget* window, const CaptionTable& table, std::string_view windowName,
                            int language) {
  for (const ResolvedCaption& rc : table.ResolveWindow(windowName, language)) {
    const CaptionBinding& b = *rc.Binding;
    // Only item bindings are used; a missing group or an index outside the group is skipped.
    if (b.Target != CaptionTarget::Item) continue;
    auto* group = window->findChild<RadioGroup*>(ToQ(std::string(b.Control)));
    if (group && b.Index >= 0 && b.Index < group->ItemCount())
      group->Item(b.Index)->setText(ToQ(rc.Text));
  }
}

QString ScreenText(const std::string& bytes) {
  return ToQ(ToUtf8(DecodeCanvasText(bytes)));
}

void FillWithTableTexts(QComboBox* combo, const std::vector<std::string>& texts) {
  combo->clear();
  for (const std::string& t : texts)
    combo->addItem(ScreenText(t), QByteArray(t.data(), static_cast<qsizetype>(t.size())));
}

std::string TableTextOf(const QComboBox* combo) {
  const QString shown = combo->currentText();
  // An edited text that matches no item falls back to FromQ; when two items show the same text,
  // findText returns the first of them.
  const int index = combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) {
    const QVariant data = combo->itemData(index);
    if (data.isValid()) return data.toByteArray().toStdString();
  }
  return FromQ(shown);
}

}  // namespace tervio
