/*
 * Applies layer-list notices to the view state: closing resets the title, the info and empty texts
 * and the label mode; a failed load may show its error instead.
 */
#include "core/map/map_view_state.h"

#include "core/map/layer_list.h"

namespace tervio {

void MapViewState::FollowNotice(const LayerList& map, const MapNotice& notice) {
  switch (notice.Kind) {
    case MapNoticeKind::MapClosed:
      LabelEdit = 0;
      EmptyText = kEmptyMapText;
      Caption = MapCaption;
      InfoText.clear();  // the last clicked object belonged to the layers that go
      break;
    case MapNoticeKind::LoadFailed:
      // Only with no layer left and a failure given; e.g. file a.shp with an empty reason gives
      // "Error:a.shp".
      if (map.LayerCount() == 0 && notice.Failure) {
        EmptyText = "Error:" + notice.Failure->File();
        if (!notice.Failure->Reason().empty()) EmptyText += " (" + notice.Failure->Reason() + ")";
      }
      break;
    case MapNoticeKind::LabelModeReset:
      LabelEdit = 0;
      break;
    default:
      break;
  }
}

}  // namespace tervio
