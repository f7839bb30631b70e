// Small maps for the selection, find, legend and style tests: layers built from object
// text, each with an attribute table made in memory (record i belongs to object i).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/map/layer_list.h"
#include "dbf_builder.h"

namespace tervio::testing {

// A layer of `rows.size()` objects of `geoType` in a row, with the table of the rows.
inline std::unique_ptr<TShapeGeo> TableLayer(const std::string& name, int32_t geoType,
                                             const std::vector<DbfField>& fields,
                                             const std::vector<std::vector<std::string>>& rows,
                                             const LayerStyle& style = {}) {
  auto layer = std::make_unique<TShapeGeo>(name, style);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string x = std::to_string(i), x1 = std::to_string(i + 1);
    const std::string text = geoType == kGeoPoint ? x + "|0|"
                             : geoType == kGeoPolygon
                                 ? x + "|0|" + x1 + "|0|" + x1 + "|1|" + x + "|0|"
                                 : x + "|0|" + x1 + "|1|";
    EXPECT_TRUE(layer->AddObjectFromText(text, geoType));
  }
  // The style the layer was loaded with, as its objects' and its layer-wide style.
  TGObject& geo = *layer->Geo;
  geo.SetStyleAll(style, 1);
  geo.Sty = geo.Store.Def = style;
  layer->Dbf =
      THDEfile::FromBytes(MakeDbf(fields, rows), name + ".dbf", TableOpenOptions::LayerPart());
  layer->HasDbf = 1;
  layer->Loaded = layer->Shown = 1;
  layer->Lines = {name};
  return layer;
}

// Which objects of a layer are visible, as a string of 0 and 1 ("0110").
inline std::string VisibleMask(const TShapeGeo& layer) {
  std::string mask;
  for (int32_t i = 0; i < layer.GetObjectCount(); ++i) mask += layer.IsVisible(i) ? '1' : '0';
  return mask;
}

}  // namespace tervio::testing
