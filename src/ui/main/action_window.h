// The main window: a small control panel with the File and Options menus, the zoom and
// label buttons, one button per tool window and the Exit button. It keeps no map state of
// its own; every command works on the map window and its layer list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/app/main_window.h"

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QGroupBox;

namespace tervio {

class App;
class ToolWindowCore;

class TAction : public MainWindow {
  Q_OBJECT
 public:
  explicit TAction(App& app);
  ~TAction() override;

  // --- File commands ---
  void OpenLayerClicked();    // open layer, replacing all
  void AddLayerClicked();     // add layer (or place a JPEG picture)
  void DeleteLayerClicked();  // delete the current layer
  void SaveLayerClicked();    // save the current layer as a native layer file
  void CopyMapClicked();      // copy the map to the clipboard
  void ExportMapClicked();    // write the map to a picture file
  // --- Options ---
  void LanguageChosen(int language);
  void DefaultCaptionsChosen();
  void HelpChosen(int key);  // help keys 1..3
  // The web package of the map (the map window's SBApl and SBAplS): with askPath a save
  // dialog chooses the configuration file, else it goes where the last one went (the
  // project's applet settings). The Export page's settings apply; true when it was written.
  bool SaveWebPackageClicked(bool askPath);
  // --- Buttons ---
  void LabelModeClicked();
  void ClearLabelsClicked();
  void ExitClicked();

  // The window button of the window named windowName, or null when it has none.
  QPushButton* WindowButtonFor(std::string_view windowName) const override;
  // Gives a registered window its button: enabled, toggling the window, red while the window
  // is shown and grey while it is hidden. Windows without a button are left alone.
  void AttachWindowButton(ToolWindowCore& window) override;

  // The one place that enables the main window's commands (menu entries, their shortcuts
  // and the buttons that share them) from the map's state; also done on every activation.
  void UpdateMenuState() override;
  // Caption language; also puts the check mark on the current language.
  void ApplyCaptions() override;
  // Widens the window so that no button's caption is cut off (its design width at least).
  void FitWidthToCaptions();
  // Label button caption and colour for the map window's label mode.
  void ShowLabelMode() override;
  // Colours a window button: red while its window is shown, grey while hidden.
  static void ColorWindowButton(QPushButton* button, bool shown);

  // The save-layer dialog's proposed name for a layer file: lower-cased, ".shp" and the
  // extensions of the formats read through GDAL (".gpkg", ...) replaced by ".tvo", which a
  // name without one gets.
  static std::string ProposedLayerName(const std::string& layerFile);

  // Menu entries (object names are the control names of the caption table).
  QMenu *FileMenu, *OptionsMenu, *LanguageMenu;
  QAction *AddMM, *DeleteMM, *OpenMM, *Savesig1, *Openhpf, *Savehpf, *CopyMM, *ExportMM,
      *ImportAsciiMM, *ExportAsciiMM, *EnglishMM, *CzechMM, *DefaultMM, *HelpF1MM, *HelpCtrlF1MM,
      *HelpShiftF1MM, *PropertiesMM, *AboutMM;
  // The buttons' commands: the zoom buttons show their actions, the push buttons trigger
  // theirs and are enabled with them. A window button's action toggles its window.
  QAction *ZoomInAction, *ZoomOutAction, *ResetAction, *LabelModeAction, *ClearLabelsAction,
      *ExitAction;
  QToolButton *ZoomIn, *ZoomOut, *Reset;
  QPushButton *BLabel, *BLabelX;
  QGroupBox* GBWindows;
  QPushButton *CBMap, *CBData, *CBFind, *CBSelOb, *CBLay, *CBleg, *CBProj, *CBLProj, *ChBMonitor,
      *Button1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Opens a layer file into the map: replacing all layers or added on top; false when it
  // did not load (the map stays as it was).
  bool OpenLayerFile(const std::string& path, bool add);
  // Open and Add: the layer file dialog (starting where the last layer file was opened),
  // then the file chosen is opened; of a dataset of several layers, the layers the user
  // picks in a list.
  void ChooseLayerFile(const char* title, const char* defaultExtension, bool add);
  // The action of window button `button`, or null.
  QAction* WindowAction(const QPushButton* button) const;
  // Places a JPEG picture under the map and saves its outline beside it.
  void AddImage(const std::string& path);
  // The layer file dialogs' filter: every layer file the viewer reads, then each kind alone;
  // for saving, the native layer file alone.
  std::string LayerFilter(bool forSave) const;
  App& app_;
  bool shownOnce_ = false;
  // The window buttons, the windows they toggle and their actions.
  struct WindowCommand {
    QPushButton* Button;
    const char* Window;
    QAction* Action;
  };
  std::vector<WindowCommand> windowCommands_;
};

}  // namespace tervio
