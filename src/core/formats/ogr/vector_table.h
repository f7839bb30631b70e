// The attributes of a vector layer as a dBase table in memory: GDAL's field types mapped to
// dBase types, names shortened to 10 bytes and made unique as GDAL's shape writer does, text
// kept in UTF-8.
#pragma once

#include <ogr_api.h>

#include <memory>
#include <string>
#include <vector>

#include "core/table/hde_file.h"

namespace tervio::ogr {

// The dBase name of each field: cut to 10 bytes (never inside a UTF-8 character); a name
// already taken (letter case aside) ends in "_1" ... "_9", then "10" ... "99" after its first
// 8 bytes instead.
std::vector<std::string> ShortFieldNames(const std::vector<std::string>& names);

class TableBuilder {
 public:
  explicit TableBuilder(OGRFeatureDefnH definition);
  bool HasFields() const { return !columns_.empty(); }
  // Takes the values of one feature as the next record.
  void Add(OGRFeatureH feature);
  // The table with every record added; what was cut or left out goes into `warning`.
  std::unique_ptr<THDEfile> Build(const std::string& tableName, std::string& warning) const;

 private:
  struct Column {
    int Source = 0;  // the field of the feature
    OGRFieldType SourceType = OFTString;
    char Type = 'C';
    int Width = 1, Decimals = 0;
    std::string Name;
    int64_t Cut = 0;  // texts cut to the longest a field holds
  };
  std::vector<Column> columns_;
  std::vector<std::string> values_;  // record after record, one text per column
  int32_t records_ = 0;
  std::string leftOut_;  // fields that do not fit into a record
};

}  // namespace tervio::ogr
