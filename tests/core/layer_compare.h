// Helpers shared by the layer file tests: comparing layers object by object and record by
// record, and a scratch folder per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/geometry/shape_geo.h"
#include "scratch_dir.h"
#include "support/geometry_lists.h"

namespace tervio::testing {

// Same geometry: parts, vertices and bounds, exactly.
inline void ExpectSameObject(const TGObject& ga, int32_t ia, const TGObject& gb, int32_t ib) {
  SCOPED_TRACE("object " + std::to_string(ia));
  const TObjectRec& a = ga.Rec(ia);
  const TObjectRec& b = gb.Rec(ib);
  EXPECT_EQ(a.ObjType, b.ObjType);
  EXPECT_EQ(a.PartCount, b.PartCount);
  EXPECT_EQ(a.PointCount, b.PointCount);
  EXPECT_EQ(testing::PartStarts(ga, ia), testing::PartStarts(gb, ib));
  EXPECT_EQ(testing::PartLengths(ga, ia), testing::PartLengths(gb, ib));
  EXPECT_EQ(testing::Xs(ga, ia), testing::Xs(gb, ib));
  EXPECT_EQ(testing::Ys(ga, ia), testing::Ys(gb, ib));
  EXPECT_EQ(a.MinX, b.MinX);
  EXPECT_EQ(a.MinY, b.MinY);
  EXPECT_EQ(a.MaxX, b.MaxX);
  EXPECT_EQ(a.MaxY, b.MaxY);
}

// Same fields and the same stored values of record ra of table a and record rb of table b.
inline void ExpectSameRecord(const THDEfile& a, int32_t ra, const THDEfile& b, int32_t rb) {
  ASSERT_EQ(a.GetFieldCount(), b.GetFieldCount());
  for (int32_t f = 0; f < a.GetFieldCount(); ++f) {
    if (a.RawField(ra, f) != b.RawField(rb, f)) {
      ADD_FAILURE() << "record " << ra << "/" << rb << " field " << a.GetFieldName(f) << ": \""
                    << a.RawField(ra, f) << "\" != \"" << b.RawField(rb, f) << "\"";
      return;
    }
  }
}

inline void ExpectSameFields(const THDEfile& a, const THDEfile& b) {
  ASSERT_EQ(a.GetFieldCount(), b.GetFieldCount());
  for (int32_t f = 0; f < a.GetFieldCount(); ++f) {
    EXPECT_EQ(a.GetFieldName(f), b.GetFieldName(f));
    EXPECT_EQ(a.GetFieldType(f), b.GetFieldType(f));
    EXPECT_EQ(a.GetFieldLength(f), b.GetFieldLength(f));
    EXPECT_EQ(a.GetFieldDecimals(f), b.GetFieldDecimals(f));
  }
}

// The real files every writer must carry over unchanged.
inline const char* const kRealFiles[] = {"nc",      "columbus",        "baltim",
                                         "cz_obce", "us_states_lines", "us_counties"};

}  // namespace tervio::testing
