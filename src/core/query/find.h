// Finding objects by the values of their attribute records, in one or all layers and
// fields, and the result lists ("0 rc: 17 :NAME = Oak Street") that show them on the map
// and are saved as .lsb files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/map/layer_list.h"

namespace tervio {

inline constexpr const char* kFindAll = "...all...";

enum class FindMode : uint8_t { Equal, Within };

struct FindRequest {
  int32_t Layer = -1;            // layer index, -1 = every layer
  std::string Field = kFindAll;  // field name, or "...all..." = every field of the table
  std::string Text;              // the search text (trimmed and lower-cased when matched)
  FindMode Mode = FindMode::Equal;
  // The order of the hits of one field by their values, for a person to read (the caption
  // language's collation); none: the table's current record order.
  const TextOrder* Order = nullptr;
};

// One result line: layer index, " rc: ", record index, " :", field name, " = ", value.
std::string FindResultLine(int32_t layer, int32_t record, const std::string& field,
                           const std::string& value);

// Every hit, one line each, layers in list order, fields in field order, records in the
// request's text order of their values, else in the table's current order. A layer without table or
// a field the table lacks gives no hits.
std::vector<std::string> FindObjects(LayerList& map, const FindRequest& request);

// "Show all..": hides every object of every layer, then shows the object of each result
// line (first word layer, third word record); lines that do not read are skipped.
void ShowFoundObjects(LayerList& map, const std::vector<std::string>& lines);

// The result list as a text file, one line each (.lsb).
[[nodiscard]] Error SaveFindList(const std::string& path, const std::vector<std::string>& lines);
[[nodiscard]] Error LoadFindList(const std::string& path, std::vector<std::string>& lines);

}  // namespace tervio
