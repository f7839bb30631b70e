/*
 * Implements the structure editor window. Open checks that the layer has a valid, single-part
 * table; Load reads its structure into grid_ with LoadStructure, and ShowGrid fills the widget,
 * keeping in shown_ the text each cell got. Texts typed into cells reach grid_ only through
 * ReadGrid, which each field button and Ok call before anything else. The buttons pass the boxes'
 * texts to ModifyField, AddField or DeleteField and then redraw the grid. OkClicked writes with
 * SaveStructure, swaps the reloaded table into the layer and makes its joins again.
 */
#include "ui/tableforms/new_dbf.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "core/captions/captions.h"
#include "core/text/encoding.h"
#include "core/text/hde_text.h"
#include "qtgui/qpainter_canvas.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/map/view_map.h"

namespace tervio {

namespace {

constexpr int kRowHeight = 18;
// The window's name, used for the tool window and for its caption and message lookups.
constexpr const char* kWindow = "TFNewDbf";

QString Shown(const std::string& bytes) {
  return QPainterCanvas::ToQString(bytes);
}

// A typed text as table bytes: Windows-1250 like the tables' own texts when every character
// has a byte there, else UTF-8.
std::string Stored(const QString& text) {
  const std::u32string points(reinterpret_cast<const char32_t*>(text.toUcs4().constData()),
                              static_cast<size_t>(text.toUcs4().size()));
  const std::string cp1250 = ToWindows1250(points);
  // A '?' in the Windows-1250 text is taken as a character with no byte there, and the UTF-8 form
  // is stored instead, unless the typed text itself holds a '?'.
  return cp1250.find('?') == std::string::npos || text.contains('?') ? cp1250 : ToUtf8(points);
}

// Sorts a released key for CellTextAfterKey: Enter, Shift, paging and arrow keys navigate, the
// period key is Dot, the digit keys are Digit, any other key with printable text is Character, and
// the rest are Other.
CellKey KeyKind(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return CellKey::Navigation;
    case Qt::Key_Period:
      return CellKey::Dot;
    default:
      break;
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return CellKey::Digit;
  if (!text.isEmpty() && text.at(0).isPrint()) return CellKey::Character;
  return CellKey::Other;
}

// Cell editors report their key releases to the window, which applies the typing rules.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(QObject* window, QObject* parent) : QStyledItemDelegate(parent), window_(window) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Each editor gets the window as its event filter, so its key releases reach
    // TFNewDbf::eventFilter.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) editor->installEventFilter(window_);
    return editor;
  }

 private:
  QObject* window_;
};

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

TFNewDbf::TFNewDbf(App& app) : ToolWindow(app, kWindow) {
  setWindowTitle("New Database");
  LName = Label(this, "LName", "FieldName:");
  LType = Label(this, "LType", "FieldType:");
  LLen = Label(this, "LLen", "Length:");
  LPlaces = Label(this, "LPlaces", "Places:");
  EName = new QLineEdit(this);
  EName->setObjectName("EName");
  EName->setMaxLength(kMaxFieldNameBytes);
  CBType = new QComboBox(this);
  CBType->setObjectName("CBType");
  // The items' order is the one that the kType indices used in CellClicked, TypeChanged and
  // ApplyCaptions refer to.
  CBType->addItems({"Char", "Decimal", "Float", "Date", "Boolean", ""});
  ELen = new QLineEdit(this);
  ELen->setObjectName("ELen");
  Eplaces = new QLineEdit(this);
  Eplaces->setObjectName("Eplaces");
  LName->setBuddy(EName);
  LType->setBuddy(CBType);
  LLen->setBuddy(ELen);
  LPlaces->setBuddy(Eplaces);
  Button0 = Button(this, "Button0", "Modify field");
  Button1 = Button(this, "Button1", "New field");
  Button2 = Button(this, "Button2", "Delete field");
  Button3 = Button(this, "Button3", "Default");
  BOk = Button(this, "BOk", "Ok");
  SG = new QTableWidget(this);
  SG->setObjectName("SG");
  SG->verticalHeader()->hide();
  SG->verticalHeader()->setDefaultSectionSize(kRowHeight);
  SG->setSelectionMode(QAbstractItemView::SingleSelection);
  // The delegate belongs to SG; the window is passed only as the target for its editors' key
  // events.
  SG->setItemDelegate(new CellDelegate(this, SG));

  auto* boxes = new QGridLayout;
  boxes->addWidget(LName, 0, 0);
  boxes->addWidget(EName, 1, 0);
  boxes->addWidget(LType, 0, 1);
  boxes->addWidget(CBType, 1, 1);
  boxes->addWidget(LLen, 0, 2);
  boxes->addWidget(ELen, 1, 2);
  boxes->addWidget(LPlaces, 0, 3);
  boxes->addWidget(Eplaces, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button0, Button1, Button2, Button3}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(BOk);
  auto* layout = new QGridLayout(this);
  layout->addLayout(boxes, 0, 0);
  layout->addLayout(buttons, 1, 0);
  layout->addWidget(SG, 2, 0);
  resize(720, 480);

  connect(SG, &QTableWidget::cellClicked, this, [this](int r, int c) { CellClicked(r, c); });
  connect(SG, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { CellDoubleClicked(r); });
  connect(CBType, &QComboBox::activated, this, [this](int i) { TypeChanged(i); });
  connect(EName, &QLineEdit::textEdited, this, [this](const QString& t) { NameEdited(t); });
  connect(ELen, &QLineEdit::editingFinished, this, [this] { LengthExit(); });
  connect(Eplaces, &QLineEdit::editingFinished, this, [this] { PlacesExit(); });
  connect(Button0, &QPushButton::clicked, this, [this] { ModifyClicked(); });
  connect(Button1, &QPushButton::clicked, this, [this] { NewClicked(); });
  connect(Button2, &QPushButton::clicked, this, [this] { DeleteClicked(); });
  connect(Button3, &QPushButton::clicked, this, [this] { DefaultClicked(); });
  connect(BOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  // Other windows open the editor through this hook of the app.
  app.EditTableStructure = [this](int32_t layer, int32_t position) { Open(layer, position); };
}

void TFNewDbf::ApplyCaptions() {
  ToolWindowCore::ApplyCaptions();
  const CaptionTable& captions = app_.Settings.Captions;
  // Only items with a caption found are replaced; the others keep their English text.
  for (int i = 0; i <= kTypeBoolean; ++i)
    if (auto text = captions.Lookup(kWindow, "CBType", CaptionTarget::Item, app_.Language(), i))
      CBType->setItemText(i, ToQ(*text));
  // The table's file name is appended to the title.
  if (THDEfile* table = Table()) setWindowTitle(windowTitle() + ": " + ToQ(table->FileName));
}

THDEfile* TFNewDbf::Table() const {
  if (!app_.Map.ValidLayer(layer_)) return nullptr;
  TShapeGeo& layer = app_.Map.Layer(layer_);
  // Null unless the layer exists and has a valid table; callers take null as "no table".
  return layer.HasDbf && layer.Dbf && layer.Dbf->IsValid() ? layer.Dbf.get() : nullptr;
}

bool TFNewDbf::Open(int32_t layer, int32_t position) {
  if (!app_.Map.ValidLayer(layer) || !app_.Map.Layer(layer).HasDbf || !app_.Map.Layer(layer).Dbf ||
      !app_.Map.Layer(layer).Dbf->IsValid()) {
    Warn("NoTable");
    return false;
  }
  // A shape file of more than one part keeps its records in one file: one part's table
  // written alone would lose the others.
  const TShapeGeo& l = app_.Map.Layer(layer);
  if (l.PartNumber > 1 || l.SplitPending()) {
    Warn("SplitTable");
    return false;
  }
  layer_ = layer;
  // Kept so that Load can make the row of this view position current once the grid is filled.
  startRow_ = position;
  Load();
  ApplyCaptions();
  ShowAndRaise();
  return true;
}

void TFNewDbf::Load() {
  EName->clear();
  ELen->clear();
  Eplaces->clear();
  // Index -1 leaves the type box empty until a field cell is clicked.
  CBType->setCurrentIndex(-1);
  ELen->setEnabled(false);
  Eplaces->setEnabled(false);
  // Reset first, so a layer that has lost its table shows an empty grid.
  grid_ = {};
  if (THDEfile* table = Table()) grid_ = LoadStructure(*table);
  ShowGrid();
  // Column 1 is the first field; column 0 is the read-only numbered column.
  if (startRow_ >= 0 && startRow_ < SG->rowCount()) SG->setCurrentCell(startRow_, 1);
  // The field buttons stay off until CellClicked enables them for a field cell.
  for (QPushButton* b : {Button0, Button1, Button2, Button3}) b->setEnabled(false);
}

void TFNewDbf::ShowGrid() {
  const int columns = grid_.Cells.empty() ? 0 : static_cast<int>(grid_.Cells[0].size());
  // Row 0 of grid_.Cells holds the titles, so the widget has one row fewer; max keeps an empty
  // grid at 0 rows.
  const int rows = std::max(grid_.RowCount() - 1, 0);
  SG->clear();
  SG->setColumnCount(columns);
  SG->setRowCount(rows);
  // One list per row, filled below, which ReadGrid compares against to find the cells that were
  // edited.
  shown_.assign(static_cast<size_t>(rows), {});
  QStringList titles;
  for (int c = 0; c < columns; ++c) titles << Shown(grid_.Cells[0][c]);
  SG->setHorizontalHeaderLabels(titles);
  // Values are shown without the blanks that pad them (numbers right-aligned instead); a
  // column is as wide as its title and its longest value, up to kMaxShownChars characters,
  // and a longer value ends in an ellipsis.
  constexpr size_t kMaxShownChars = 40;
  std::vector<QString> longest(static_cast<size_t>(columns));
  for (int r = 0; r < rows; ++r) {
    const std::vector<std::string>& cells = grid_.Cells[r + 1];
    for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c) {
      const QString text = Shown(std::string(Trim(cells[c])));
      auto* item = new QTableWidgetItem(text);
      // Column 0 can't be edited and is aligned like a number.
      if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      const char type = c == 0 ? 'N' : grid_.Fields[c - 1].Type();
      if (type == 'N' || type == 'F') item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      SG->setItem(r, c, item);
      shown_[r].push_back(text);
      if (text.size() > longest[c].size()) longest[c] = text;
    }
  }
  const QFontMetrics metrics = SG->fontMetrics();
  const QFontMetrics header = SG->horizontalHeader()->fontMetrics();
  // At least the width of a '0', so a column of digits is never too narrow for them.
  const int digitWidth = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance('0'));
  for (int c = 0; c < columns; ++c) {
    // The longest value measured, and room for as many digits.
    const QString widest = longest[c].left(static_cast<qsizetype>(kMaxShownChars));
    // For example, a widest value of "12345" with digits 7 pixels wide gives at least 5 × 7 + 12 =
    // 47 pixels; the title's width plus 20 wins if larger.
    const int values =
        std::max(metrics.horizontalAdvance(widest), static_cast<int>(widest.size()) * digitWidth) +
        12;
    const int title = header.horizontalAdvance(titles[c]) + 20;
    SG->setColumnWidth(c, std::max(values, title));
  }
}

void TFNewDbf::ReadGrid() {
  // Widget row r is grid_ row r + 1, because grid_ row 0 holds the titles.
  for (int r = 0; r < SG->rowCount() && r + 1 < grid_.RowCount(); ++r) {
    std::vector<std::string>& cells = grid_.Cells[r + 1];
    for (int c = 1; c < SG->columnCount() && c < static_cast<int>(cells.size()); ++c) {
      const QTableWidgetItem* item = SG->item(r, c);
      const QString text = item ? item->text() : QString();
      // An unchanged cell keeps its stored bytes, padding included; only edited texts are encoded
      // again by Stored.
      if (c < static_cast<int>(shown_[r].size()) && text == shown_[r][c]) continue;
      cells[c] = Stored(text);
    }
  }
}

int32_t TFNewDbf::CurrentField() const {
  const int c = SG->currentColumn();
  // 0 for column 0 or any column beyond the fields, which callers take as "no field".
  return c >= 1 && c <= grid_.FieldCount() ? c : 0;
}

int32_t TFNewDbf::BoxNumber(const QLineEdit* box, int32_t fallback) const {
  bool ok = false;
  // A box that doesn't hold a whole number gives the fallback, such as the field's stored length.
  const int n = box->text().trimmed().toInt(&ok);
  return ok ? n : fallback;
}

void TFNewDbf::Warn(const char* message, const std::string& extra) {
  std::string text = app_.Message(kWindow, message);
  // The extra text, such as the taken name, follows the message after a blank.
  if (!extra.empty()) text += " " + extra;
  app_.Dialog().Message(MessageKind::Warning, FromQ(windowTitle()), text);
}

void TFNewDbf::CellClicked(int /*row*/, int column) {
  if (column < 1 || column > grid_.FieldCount()) return;
  for (QPushButton* b : {Button0, Button1, Button3}) b->setEnabled(true);
  // Delete is enabled only when grid_ allows a field to be removed.
  Button2->setEnabled(grid_.CanDelete());
  const TFieldDesc& d = grid_.Fields[column - 1];
  // The name box shows the column's title from the title row.
  EName->setText(Shown(grid_.Cells[0][column]));
  Eplaces->clear();
  Eplaces->setEnabled(false);
  ELen->setText(QString::number(d.Length()));
  ELen->setEnabled(false);
  // Char leaves only the length open; Decimal leaves neither box open; Float opens length and
  // places; Date and Boolean show a hint in the places box, which stays closed.
  switch (d.Type()) {
    case 'C':
      CBType->setCurrentIndex(kTypeChar);
      ELen->setEnabled(true);
      break;
    case 'N':
      CBType->setCurrentIndex(kTypeDecimal);
      break;
    case 'F':
      CBType->setCurrentIndex(kTypeFloat);
      Eplaces->setText(QString::number(d.Decimals()));
      ELen->setEnabled(true);
      Eplaces->setEnabled(true);
      break;
    case 'D':
      Eplaces->setText(QString::fromLatin1(kDateHint.data(), kDateHint.size()));
      CBType->setCurrentIndex(kTypeDate);
      break;
    case 'L':
      Eplaces->setText(QString::fromLatin1(kBooleanHint.data(), kBooleanHint.size()));
      CBType->setCurrentIndex(kTypeBoolean);
      break;
    default:
      CBType->setCurrentIndex(-1);
      break;
  }
}

void TFNewDbf::TypeChanged(int index) {
  ELen->setEnabled(false);
  Eplaces->setEnabled(false);
  switch (index) {
    case kTypeChar:
      // A length that holds every value of the column as it is shown (a date's ten
      // characters, a number's digits).
      if (const int32_t k = CurrentField())
        ELen->setText(QString::number(ProposedLength(grid_, k, kTypeChar)));
      Eplaces->clear();
      ELen->setEnabled(true);
      break;
    case kTypeDecimal:
      // Decimal means no places, so the places box reads 0 and only the length can be changed.
      Eplaces->setText("0");
      ELen->setEnabled(true);
      break;
    case kTypeFloat:
      ELen->setEnabled(true);
      Eplaces->setEnabled(true);
      break;
    case kTypeDate:
      // Date and Boolean have fixed lengths of 8 and 1, and both boxes stay closed.
      ELen->setText("8");
      Eplaces->setText(QString::fromLatin1(kDateHint.data(), kDateHint.size()));
      break;
    case kTypeBoolean:
      ELen->setText("1");
      Eplaces->setText(QString::fromLatin1(kBooleanHint.data(), kBooleanHint.size()));
      break;
    default:
      break;
  }
}

void TFNewDbf::NameEdited(const QString& text) {
  const std::string filtered = FilterName(text.toStdString());
  const QString shown = QString::fromStdString(filtered);
  // The box is rewritten only when the filter changed something, and the cursor is put back where
  // it was rather than at the end.
  if (shown == text) return;
  const int cursor = EName->cursorPosition();
  EName->setText(shown);
  EName->setCursorPosition(cursor);
}

void TFNewDbf::LengthExit() {
  const int32_t k = CurrentField();
  // The current field's stored length is the value ClampLength falls back on; with no field it is
  // 0.
  const int32_t stored = k ? grid_.Fields[k - 1].Length() : 0;
  ELen->setText(ToQ(ClampLength(FromQ(ELen->text()), CBType->currentIndex(), stored)));
}

void TFNewDbf::PlacesExit() {
  const int32_t k = CurrentField();
  const int32_t stored = k ? grid_.Fields[k - 1].Decimals() : 0;
  Eplaces->setText(ToQ(ClampPlaces(FromQ(Eplaces->text()), CBType->currentIndex(), stored)));
}

void TFNewDbf::ModifyClicked() {
  const int32_t k = CurrentField();
  if (!k) return;
  // The cells' edits are taken first, so the conversion works on what the user sees.
  ReadGrid();
  const int row = SG->currentRow();
  const std::string name = Stored(EName->text());
  const std::string length = FromQ(ELen->text()), places = FromQ(Eplaces->text());
  ModifyOutcome out = ModifyField(grid_, k, name, CBType->currentIndex(), length, places);
  // A conversion that changes values says how many and where, and the user decides.
  if (out.Result == ModifyResult::NeedsConsent &&
      app_.Dialog().YesNo(FromQ(windowTitle()), RowsMessage("ValuesChange", out.Rows)))
    out = ModifyField(grid_, k, name, CBType->currentIndex(), length, places, true);
  // The boxes and the type take whatever ModifyField settled on, even when it refused.
  ELen->setText(ToQ(out.LengthText));
  Eplaces->setText(ToQ(out.PlacesText));
  CBType->setCurrentIndex(out.TypeIndex);
  switch (out.Result) {
    case ModifyResult::Applied:
      break;
    case ModifyResult::BadNumber:
      return Warn("DataTransform");
    case ModifyResult::NameTaken:
      return Warn("NameTaken", name);
    case ModifyResult::ValuesTooLong:
      app_.Dialog().Message(MessageKind::Warning, FromQ(windowTitle()),
                            RowsMessage("ValuesTooLong", out.Rows));
      return;
    case ModifyResult::NeedsConsent:
      return;  // the user kept the values
  }
  // The grid and shown_ are rebuilt from grid_, and the same row and field are made current again.
  ShowGrid();
  SG->setCurrentCell(row, k);
}

std::string TFNewDbf::RowsMessage(const char* message, const std::vector<int32_t>& rows) const {
  const std::string list = RowList(rows);
  std::string text = app_.Message(kWindow, message);
  for (const auto& [mark, value] :
       {std::pair<std::string, std::string>{"%1", std::to_string(rows.size())}, {"%2", list}})
    if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

void TFNewDbf::NewClicked() {
  ReadGrid();
  const NewFieldOutcome out = AddField(grid_, Stored(EName->text()), CBType->currentIndex(),
                                       FromQ(ELen->text()), FromQ(Eplaces->text()));
  switch (out) {
    case NewFieldOutcome::Incomplete:
      return Warn("Incomplete");
    case NewFieldOutcome::TooManyFields:
      return Warn("MaxFields", std::to_string(kMaxFields));
    case NewFieldOutcome::BadNumber:
      return Warn("BadNumber");
    case NewFieldOutcome::NameTaken:
      return Warn("NameTaken", Stored(EName->text()));
    case NewFieldOutcome::Added:
      break;
  }
  // With no current row, row 0; the new field is the last column.
  const int row = std::max(SG->currentRow(), 0);
  ShowGrid();
  SG->setCurrentCell(row, grid_.FieldCount());
  Button2->setEnabled(grid_.CanDelete());
}

void TFNewDbf::DeleteClicked() {
  const int32_t k = CurrentField();
  // The button's state is checked too, so a field can't be deleted when grid_ allowed no deletion
  // at the last click.
  if (!k || !Button2->isEnabled()) return;
  ReadGrid();
  if (!DeleteField(grid_, k)) return;
  const int row = std::max(SG->currentRow(), 0);
  ShowGrid();
  // After deleting the last field, the new last field becomes current.
  SG->setCurrentCell(row, std::min(k, grid_.FieldCount()));
  Button2->setEnabled(grid_.CanDelete());
}

bool TFNewDbf::OkClicked() {
  THDEfile* table = Table();
  // With no table left there is nothing to write: the window just hides, with no message.
  if (!table) {
    hide();
    return false;
  }
  ReadGrid();
  std::unique_ptr<THDEfile> reloaded;
  Error saved;
  {
    WaitCursor wait;
    // reloaded receives the table read back from the written file, which replaces the layer's
    // table below.
    saved = SaveStructure(*table, grid_, TableOpenOptions::LayerPart(), reloaded);
  }
  if (saved.Failed()) {
    Warn("SaveFailed", saved.Reason());
    return false;
  }
  TShapeGeo& layer = app_.Map.Layer(layer_);
  retired_.push_back(std::move(layer.Dbf));
  layer.Dbf = std::move(reloaded);
  // The layer is marked as having a table again, now the reloaded one.
  layer.HasDbf = 1;
  // The file holds the layer's own fields only; the joins are made again on the new table.
  const std::vector<std::string> joins = std::move(layer.Names);
  layer.Names.clear();
  layer.JoinOk = layer.JoinDone = 0;
  for (const std::string& join : joins) {
    const std::vector<std::string_view> parts = SplitFields(join, "|");
    // An entry with fewer than three parts is dropped without a message.
    if (parts.size() < 3) continue;
    if (const JoinResult joined =
            layer.Join(std::string(parts[0]), std::string(parts[1]), std::string(parts[2]));
        !joined)
      Warn("JoinAgain", joined.Reason);
  }
  // Both hooks are optional and called only when set.
  if (app_.TableReloaded) app_.TableReloaded(layer_);
  if (app_.StopDigitizing) app_.StopDigitizing();
  hide();
  return true;
}

QString TFNewDbf::CellKeyReleased(int /*row*/, int column, int key, const QString& keyText,
                                  const QString& text) const {
  // Keys in column 0 or outside the fields leave the text as it is.
  if (column < 1 || column > grid_.FieldCount()) return text;
  const TFieldDesc& d = grid_.Fields[column - 1];
  const CellKey kind = KeyKind(key, keyText);
  // Only a character or digit key gives a character, upper-cased; a character with no Latin-1 form
  // becomes 0.
  const char keyChar = kind == CellKey::Character || kind == CellKey::Digit
                           ? static_cast<char>(keyText.at(0).toUpper().toLatin1())
                           : '\0';
  // The length and places come from the boxes, or from the field's stored values when a box holds
  // no number; the result is decoded back for the editor.
  const std::string after =
      CellTextAfterKey(d.Type(), kind, keyChar, Stored(text), BoxNumber(ELen, d.Length()),
                       BoxNumber(Eplaces, d.Decimals()));
  return Shown(after);
}

bool TFNewDbf::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    if (auto* editor = qobject_cast<QLineEdit*>(watched)) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const QString after = CellKeyReleased(SG->currentRow(), SG->currentColumn(), key->key(),
                                            key->text(), editor->text());
      // The text is set only when it changed, so an unchanged editor keeps its cursor where it
      // was.
      if (after != editor->text()) editor->setText(after);
    }
  }
  // The event is always passed on, never consumed here.
  return ToolWindow::eventFilter(watched, event);
}

void TFNewDbf::CellDoubleClicked(int row) {
  // A row without a record, or no map view, does nothing.
  if (row < 0 || row >= static_cast<int>(grid_.Records.size()) || !app_.ViewMap) return;
  // The record of the row is the object it belongs to, whatever the view's order.
  const int32_t object = grid_.Records[static_cast<size_t>(row)];
  app_.Map.ZoomToObject(layer_, object);
  app_.ViewMap->RepaintMap();
  app_.ViewMap->BlinkObject(layer_, object, 2, 150);
}

}  // namespace tervio
