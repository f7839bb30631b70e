/*
 * Edits the action that a double click on a layer's table row performs. RowActionOf and
 * StoreRowAction map between the layer's own fields and a RowAction, storing the two flags as 1 or
 * 0. Load copies one layer's action into the controls and remembers that layer's address.
 * OkClicked formats the controls as definition text, parses it back, and stores the result into
 * the layer found again at that address. Without a successful Load, or once that layer has left
 * the map, OK stores nothing.
 */
#include "ui/table/action_dbf.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/geometry/shape_geo.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/table/table_model.h"

namespace tervio {

RowAction RowActionOf(const TShapeGeo& layer) {
  // Any nonzero flag reads as true.
  return {layer.ExtProgram, layer.ExtPath,       layer.SelectName,
          layer.PageExt,    layer.ExtFlag1 != 0, layer.ExtFlag2 != 0};
}

void StoreRowAction(TShapeGeo& layer, const RowAction& action) {
  layer.ExtProgram = action.Program;
  layer.ExtPath = action.Prefix;
  layer.SelectName = action.Field;
  layer.PageExt = action.Extension;
  layer.ExtFlag1 = action.Find ? 1 : 0;
  layer.ExtFlag2 = action.Run ? 1 : 0;
}

TActionDbf::TActionDbf(App& app) : ToolDialog(app, "TActionDbf") {
  setWindowTitle("Action - dbl.click on tableRow");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto label = [this](const char* name, const char* text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  // These defaults show only until Load replaces them.
  Edit1 = new QLineEdit("iexpolore.exe", this);
  Edit1->setObjectName("Edit1");
  SpeedButton1 = new QPushButton("...", this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setAutoDefault(false);
  SpeedButton1->setFixedWidth(32);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(Edit1, 1);
  pathRow->addWidget(SpeedButton1);
  form->addRow(label("LPath", "Path:"), pathRow);
  Edit2 = new QLineEdit("-nohome c:\\Gis Data\\a1\\", this);
  Edit2->setObjectName("Edit2");
  form->addRow(label("LParameter", "Parameter:"), Edit2);
  CBData = new QComboBox(this);
  CBData->setObjectName("CBData");
  CBData->setEditable(true);
  CBData->setEditText("...selectData");
  form->addRow(label("LData", "Data field:"), CBData);
  Edit3 = new QLineEdit(".html", this);
  Edit3->setObjectName("Edit3");
  form->addRow(label("LExt", "Extension:"), Edit3);
  outer->addLayout(form);
  CBFind = new QCheckBox("Dbl. click - Find geoObject", this);
  CBFind->setObjectName("CBFind");
  CBFind->setChecked(true);
  CBRun = new QCheckBox("Dbl. click - Run program", this);
  CBRun->setObjectName("CBRun");
  outer->addWidget(CBFind);
  outer->addWidget(CBRun);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton("cancel", this);
  Button2->setObjectName("Button2");
  Button2->setAutoDefault(false);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  outer->addLayout(buttons);

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { ProgramBrowseClicked(); });
  connect(Button1, &QPushButton::clicked, this, [this] { OkClicked(); });
  // Cancel only hides the dialog; the layer is left unchanged.
  connect(Button2, &QPushButton::clicked, this, [this] { hide(); });
  resize(380, 220);
}

void TActionDbf::Load(int32_t layer) {
  layer_ = layer;
  // shape_ is cleared first, so an invalid index leaves OK with no layer to store into while the
  // controls keep their previous text.
  shape_ = nullptr;
  if (!app_.Map.ValidLayer(layer)) return;
  const TShapeGeo& shape = app_.Map.Layer(layer);
  shape_ = &shape;
  const RowAction action = RowActionOf(shape);
  Edit1->setText(ToQ(action.Program));
  Edit2->setText(TableText(action.Prefix));
  Edit3->setText(ToQ(action.Extension));
  CBData->clear();
  // Fields are listed only for a table that is present and valid.
  if (shape.Dbf && shape.Dbf->IsValid())
    for (int32_t f = 0; f < shape.Dbf->GetFieldCount(); ++f)
      CBData->addItem(TableText(shape.Dbf->GetFieldName(f)));
  // The edit text is set after the items, so the stored field shows even when the table does not
  // list it.
  CBData->setEditText(TableText(action.Field));
  CBFind->setChecked(action.Find);
  CBRun->setChecked(action.Run);
}

void TActionDbf::ProgramBrowseClicked() {
  FileDialogRequest request;
  // The title and filter come from the app's message table; the filter is written as pairs of name
  // and pattern joined with '|'.
  request.Title = app_.Message(Name(), "FilterPrograms");
  request.DefaultExtension = "exe";
  request.Filter =
      app_.Message(Name(), "FilterPrograms") + "|*|" + app_.Message(Name(), "FilterAll") + "|*.*";
  const auto path = app_.Dialog().OpenFile(request);
  if (path) Edit1->setText(ToQ(*path));
}

std::string TActionDbf::DefinitionText() const {
  RowAction action;
  action.Program = FromQ(Edit1->text());
  action.Prefix = FromQ(Edit2->text());
  action.Field = FromQ(CBData->currentText());
  action.Extension = FromQ(Edit3->text());
  action.Find = CBFind->isChecked();
  action.Run = CBRun->isChecked();
  return FormatRowAction(action);
}

void TActionDbf::OkClicked() {
  // The dialog hides before storing, whatever the outcome.
  hide();
  // The layer list may have changed while the dialog was open: the layer is found again.
  for (int32_t i = 0; i < app_.Map.LayerCount(); ++i) {
    // The layer is matched by address rather than index, so a layer that moved is still found and
    // a removed one gets nothing.
    if (&app_.Map.Layer(i) != shape_) continue;
    RowAction action;
    // If ParseRowAction rejects the text, the layer keeps its previous action.
    if (ParseRowAction(DefinitionText(), action)) StoreRowAction(app_.Map.Layer(i), action);
  }
}

}  // namespace tervio
