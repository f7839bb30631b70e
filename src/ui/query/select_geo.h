// The selection window: edits the attribute selection one condition per line (layer, field,
// operator, data, how the next line combines, and how the objects a line newly selects are
// coloured: two fixed colours or a colour ramp over a numeric field) and hands the lines to
// the map, which hides every object the lines do not select and colours the rest.
//
// The lines live in App::SelectionLines, line r shown in data row r of the grid (which keeps
// one empty row while there is no line). The legend reads them there.
#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

#include "core/query/selection_input.h"
#include "ui/app/tool_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tervio {

class RadioGroup;

class TSelectGeo : public ToolWindow {
  Q_OBJECT
 public:
  explicit TSelectGeo(App& app);
  ~TSelectGeo() override;

  void ApplyCaptions() override;

  // A layer was chosen: its fields fill the field box and the ramp-field box.
  void LayerChosen(int index);
  // A field was chosen: its type is remembered and the data box lists its distinct values.
  void FieldChosen();
  // The preview: field, operator and data, or "***" while no layer or field is chosen.
  void UpdatePreview();
  // "default" (0) disables the colour controls and unchecks the double outline.
  void ColoredChosen(int index);
  // A colour combo changed: it takes the colour as its background and the window caption
  // shows the colour's "[r:g:b]".
  void ColorChosen(QComboBox* combo);
  // The line the controls describe; false (and nothing changes) while the layer, the field
  // or the data is not given.
  bool BuildLine(SelectionLine& line);

  void AddSelectLineClicked();
  // Replaces the line of the current grid row and selects at once.
  void UpdateLineClicked();
  // Asks, then removes the line of the current grid row.
  void DeleteLineClicked();
  // Hands the lines to the map, which hides and colours its objects; repaints.
  void SelectClicked();
  // Empties the grid and the list; the map keeps its selection until the next Select.
  void ClearAllClicked();
  // Loads the line of grid row `row` back into the controls.
  void RowDoubleClicked(int row);

  const std::vector<SelectionLine>& Lines() const;
  // Shows App::SelectionLines again after another window replaced them (a project opened).
  void ReloadLines() { RebuildGrid(); }

  QLabel *Label1, *Label2, *Label3, *PSel;
  QComboBox *CBLayer, *CBDbfField, *CBData, *CBdatF, *CBBcolor, *CBEcolor;
  RadioGroup *RGLog, *RGColored, *RGNext;
  QCheckBox* CBDbl;
  QPushButton *Button1, *Button2, *Button5, *Button3, *Button6;
  QTableWidget* SG;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayerListChanged(const MapNotice& notice) override;
  void RebuildLayerList();
  // Forgets the chosen layer: the layer box shows "..." and the field boxes are emptied.
  void ResetLayerChoice();
  // Rebuilds the grid from the list.
  void RebuildGrid();
  void ShowRow(int row, const SelectionLine* line);  // nullptr: the empty row
  // Renumbers the layers named by the window's lines (the map renumbers its active selection
  // itself); `newIndex` gives the new number of a layer, or -1 to drop its lines.
  template <class F>
  void RenumberLayers(F newIndex);
  // After the layers or their styles changed: the active selection again, legend, repaint.
  void Reapply();
  std::string Placeholder(const char* name) const;
  void SetComboText(QComboBox* combo, const QString& text);

  int32_t layer_ = -1;     // the chosen layer, -1 none
  char fieldType_ = 'C';   // dBase type of the chosen field
  bool gridEmpty_ = true;  // the grid holds no line
  QString title_ = "Select GeoObjects";
};

}  // namespace tervio
