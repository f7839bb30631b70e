// What the map window shows around the map, as opposed to the map itself: its title (the
// fixed caption and the caption as shown), the text of the last info click, the text of an
// empty or failed map and whether a click places labels. The map window owns one, and so does
// tervio-tool where it draws; the layer list holds none of it and runs its rules without one.
// FollowNotice keeps a view state in step with the layer list it shows.
#pragma once

#include <cstdint>
#include <string>

namespace tervio {

class LayerList;
struct MapNotice;

struct MapViewState {
  static constexpr const char* kEmptyMapText = "...empty...";

  // The title's fixed part, in the user's language.
  std::string MapCaption = "Map";
  // The title as shown: the fixed part, or a read-out, the object a blink shows, "Loading ...".
  std::string Caption = "Map";
  // The last info click's text, read out in the title; it belongs to the layers shown.
  std::string InfoText;
  // Shown while the map is busy: "...empty...", or "Error:FILE (why)" after a failed load.
  std::string EmptyText = kEmptyMapText;
  // A click on the map places a label (else it shows the object's info).
  uint8_t LabelEdit = 0;

  // Follows the layer list: a closed map resets the title, the info text, the empty text and
  // the label mode; a load that failed on an empty map shows the error; a label mode reset
  // ends label placing.
  void FollowNotice(const LayerList& map, const MapNotice& notice);
};

}  // namespace tervio
