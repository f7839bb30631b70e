// The creation of the viewer's windows and its first activation: they name every window, so
// they live above all window folders, with the main window.
#include "core/io/paths.h"
#include "ui/app/app.h"
#include "ui/app/set_dir.h"
#include "ui/app/tool_window.h"
#include "ui/digitize/add_in_layer.h"
#include "ui/digitize/clip_window.h"
#include "ui/digitize/edit_window.h"
#include "ui/events/event_list.h"
#include "ui/events/generator.h"
#include "ui/events/monitor.h"
#include "ui/main/action_window.h"
#include "ui/map/view_map.h"
#include "ui/maptools/bounds_dialog.h"
#include "ui/maptools/crs_dialog.h"
#include "ui/maptools/image_dialog.h"
#include "ui/project/gauge.h"
#include "ui/project/log_window.h"
#include "ui/project/project_commands.h"
#include "ui/project/project_list.h"
#include "ui/project/project_window.h"
#include "ui/properties/app_name.h"
#include "ui/properties/propr_dialog.h"
#include "ui/query/find_geo.h"
#include "ui/query/select_geo.h"
#include "ui/style/geo_legend.h"
#include "ui/style/label_grid.h"
#include "ui/style/set_layer_dialog.h"
#include "ui/table/action_dbf.h"
#include "ui/table/geo_database.h"
#include "ui/table/set_grid.h"
#include "ui/tableforms/new_dbf.h"
#include "ui/tableforms/prn_form.h"

namespace tervio {

void App::Create() {
  // The main window first: it reads the settings while it is created.
  Action = std::make_unique<TAction>(*this);
  // Then every other window, in this order. A new window is added here.
  ViewMap = &CreateWindow<TViewMap>();
  CreateWindow<TSelectGeo>();
  CreateWindow<TfindGeo>();
  CreateWindow<TGeoDatabase>();
  CreateWindow<TGrid>();
  CreateWindow<TActionDbf>();
  CreateWindow<TGProject>();
  CreateWindow<TFBounds>();
  CreateWindow<TFCrs>();
  CreateWindow<TFImage>();
  CreateWindow<TPrnForm>();
  CreateWindow<TFNewDbf>();
  CreateWindow<TSetLayerDialog>();
  CreateWindow<TGeoLegend>();
  CreateWindow<TLGrid>();
  CreateWindow<TProjectLst>();
  CreateWindow<TFGague>();
  CreateWindow<TFSetDir>();
  CreateWindow<TLogF>();
  CreateWindow<TPropr>();
  CreateWindow<TAppName>();
  CreateWindow<TListEv>();
  CreateWindow<TFMon>();
  CreateWindow<TGenerator>();
  CreateWindow<TFClip>();
  CreateWindow<TFEdit>();
  CreateWindow<TFAddInLay>();
  // The map window's web package buttons are the main window's command.
  auto* main = static_cast<TAction*>(Action.get());
  QObject::connect(ViewMap, &TViewMap::WebPackageRequested, main,
                   [main](bool askPath) { main->SaveWebPackageClicked(askPath); });
  Action->UpdateMenuState();
  ViewMap->UpdateButtons();
  // The project list, shown at the first activation when the settings file lists projects.
  if (FileExists(Settings.SettingsReadPath()) && Settings.ReadProjectList() == 2) {
    FindWindow<TProjectLst>()->Fill();
    ShowProjectListAtStart = true;
  }
}

void App::FirstActivation(const std::vector<std::string>& arguments) {
  if (activated_) return;
  activated_ = true;
  ApplyCaptions();
  if (ShowProjectListAtStart)
    if (auto* list = FindWindow<TProjectLst>()) list->ShowAndRaise();
  ShowProjectListAtStart = false;
  // A layer or project named on the command line is shown at once in the map window.
  const std::string file = CommandLineFile(arguments);
  if (ClassifyStartFile(file) != StartFileKind::None && !ViewMap->isVisible())
    ViewMap->ShowAndRaise();
  // A web package's configuration file opens as File > Open project opens it.
  if (ClassifyStartFile(file) == StartFileKind::None && LowerExtension(file) == ".cfg" &&
      FileExists(file)) {
    OpenProjectFile(*this, file);
    return;
  }
  ViewMap->OpenFromCommandLine("", true, arguments);
}

}  // namespace tervio
