// The project window: the stored selections of the project ("geoProjects"), one row each,
// numbered from 1 with their titles. "Add select" stores the current selection and labels
// under a name, "Update select" replaces the first stored selection by them, "Clear select"
// empties the list. The project itself is saved and opened from the main window.
#pragma once

#include <string>

#include "ui/app/tool_window.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tervio {

class TGProject : public ToolWindow {
  Q_OBJECT
 public:
  explicit TGProject(App& app);
  ~TGProject() override;

  // Asks for a name (default "noName"; cancel does nothing), then the list holds only the
  // current selection under that name.
  void AddSelectClicked();
  // Asks whether to clear; on OK the list and the titles are emptied.
  void ClearSelectClicked();
  // Asks for a name (default: the chosen row's title), then the first stored selection is
  // the current selection under that name.
  void UpdateSelectClicked();
  // Shows the stored selections and the current project again.
  void Refresh();

  QLabel *Label1, *LProject;
  QTableWidget* SG;
  QPushButton *BAdd, *BClear, *BUpdate;

 private:
  void LayerListChanged(const MapNotice& notice) override;
  // The title of the chosen row ("" when none is chosen).
  std::string ChosenTitle() const;
  // The list changed: the titles line follows it and the grid shows it.
  void SelectionsChanged(const std::string& name);
};

}  // namespace tervio
