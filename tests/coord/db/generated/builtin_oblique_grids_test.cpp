// Oblique grids of the built-in database converted by code: the Borneo grid (EPSG Hotine variant
// B, turned by its rectified grid angle) and S-JTSK / Krovak, against EPSG Guidance Note 7-2.
#include <gtest/gtest.h>

#include <memory>

#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/core/model/qo_object_ptr.h"

namespace builtin_oblique_grids_test {

namespace {

using Obj = qo_family::ObjectPtr;

double dms(double d, double m, double s) {
  return d + m / 60 + s / 3600;
}

struct Case {
  int32_t code;
  double lon, lat, x, y;
};

TEST(BuiltinObliqueGrids, ConvertAsTheGuidanceNote) {
  const Case cases[] = {
      // Timbalai 1948 / RSO Borneo (m): E 679 245.73, N 596 562.78.
      {29873, dms(115, 48, 19.8196), dms(5, 23, 14.1129), 679245.73, 596562.78},
      // S-JTSK / Krovak: southing 1 050 538.63, westing 568 990.995.
      {5513, dms(16, 50, 59.179), dms(50, 12, 32.442), 1050538.6308, 568990.9954},
  };
  for (const Case &c : cases) {
    Obj pcs(qo_factory_projcs(c.code));
    ASSERT_TRUE(pcs) << c.code;
    double xy[1][2] = {{c.lon, c.lat}};
    ASSERT_EQ(qo_geog_to_proj(pcs.get(), 1, xy), 1) << c.code;
    EXPECT_NEAR(xy[0][0], c.x, 0.005) << c.code;
    EXPECT_NEAR(xy[0][1], c.y, 0.005) << c.code;
    ASSERT_EQ(qo_proj_to_geog(pcs.get(), 1, xy), 1) << c.code;
    EXPECT_NEAR(xy[0][0], c.lon, 1e-9) << c.code;
    EXPECT_NEAR(xy[0][1], c.lat, 1e-9) << c.code;
  }
}

}  // namespace

}  // namespace builtin_oblique_grids_test
