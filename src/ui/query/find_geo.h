// The find window: finds the records whose field value equals or contains a search text, in
// one or all layers and one or all fields, and lists one line per hit ("0 rc: 17 :NAME =
// Oak Street"). "Show all.." shows exactly the found objects on the map, "Reset" puts back
// the active attribute selection; the list can be saved to and loaded from a .lsb file, and
// a double click on a line zooms the map to its object.
#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/app/tool_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tervio {

class RadioGroup;

class TfindGeo : public ToolWindow {
  Q_OBJECT
 public:
  explicit TfindGeo(App& app);
  ~TfindGeo() override;

  void ApplyCaptions() override;

  // A layer (not "...all...") was chosen: the field box lists "...all..." and its fields.
  void LayerChosen();
  // Runs the search and fills the result list.
  void FindClicked();
  // Shows exactly the objects of the result list, repaints the map and hides the window.
  void ShowAllClicked();
  // Puts back the map's active attribute selection (every object when none is active).
  void ResetClicked();
  void SaveClicked();
  void LoadClicked();
  void CloseClicked();
  // Removes the chosen line of the result list (the Delete key in the list).
  void DeleteResultLine();
  // Zooms the map to the object of result line `row` and blinks it.
  void ResultDoubleClicked(int row);

  // The result lines as the table gives them (what is saved and shown on the map).
  const std::vector<std::string>& ResultLines() const { return lines_; }

  QLabel *Label1, *Label2, *Label3;
  QComboBox *CBLayer, *CBField;
  QLineEdit* Edit1;
  RadioGroup* RG;
  QListWidget* lst;
  QPushButton *Button1, *Button2, *Button3, *Reset, *Button4, *Button5;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayerListChanged(const MapNotice& notice) override;
  // "...all..." followed by the names of the map's layers.
  void RebuildLayerList();
  void SetResultLines(std::vector<std::string> lines);

  std::vector<std::string> lines_;  // parallel to the rows of lst
};

}  // namespace tervio
