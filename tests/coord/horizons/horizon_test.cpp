// Horizons of coordinate systems: the world rectangle of a geographic system in its own angular
// unit, and what a projected system without horizon members answers.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/qo_coordsys.h"
#include "coord/core/qo_object.h"
#include "coord/horizons/qo_horizon.h"

namespace {

struct Cs {
  qo_struct_t *obj;
  explicit Cs(const char *text) : obj(qo_coordsys_from_string(text)) {}
  ~Cs() { qo_object_del(obj); }
};

constexpr char kWgs84[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
constexpr char kWgs84Grads[] =
    "GEOGCS[\"GCS_WGS_1984_Grad\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Grad\",0.01570796326794897]]";
constexpr char kWorldMercator[] =
    "PROJCS[\"WGS_1984_World_Mercator\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator\"],"
    "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
    "UNIT[\"Meter\",1.0]]";

TEST(HorizonGeographic, WorldRectangleInTheSystemsUnit) {
  struct Case {
    const char *text;
    double half_width;
  } cases[] = {{kWgs84, 180.0}, {kWgs84Grads, 200.0}};
  for (const Case &c : cases) {
    Cs cs(c.text);
    ASSERT_NE(cs.obj, nullptr) << c.text;
    QO_HORIZON *h = qo_horizon_gcs_generate(cs.obj);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h[0].num_parts, 1);
    EXPECT_EQ(h[0].kind, QO_HORIZON_RECTANGLE);
    EXPECT_NE(h[0].inclusive, 0);
    EXPECT_EQ(h[0].replicate, QO_HORIZON_REPLICATE_NONE);
    ASSERT_EQ(h[0].num_points, 2);
    EXPECT_NEAR(h[0].coords[0], -c.half_width, 1e-9);
    EXPECT_NEAR(h[0].coords[1], -c.half_width / 2, 1e-9);
    EXPECT_NEAR(h[0].coords[2], c.half_width, 1e-9);
    EXPECT_NEAR(h[0].coords[3], c.half_width / 2, 1e-9);
    qo_horizon_del(h);
  }
  // A geographic system has no projected horizon.
  Cs cs(kWgs84);
  EXPECT_EQ(qo_horizon_pcs_generate(cs.obj), nullptr);
}

TEST(HorizonProjected, WithoutMembersThereIsNoHorizonAndNoExtent) {
  Cs cs(kWorldMercator);
  ASSERT_NE(cs.obj, nullptr);
  // The Mercator horizon set has no horizon members yet.
  EXPECT_EQ(qo_horizon_gcs_generate(cs.obj), nullptr);
  EXPECT_EQ(qo_horizon_pcs_generate(cs.obj), nullptr);
  double min[2] = {1, 1}, max[2] = {2, 2};
  EXPECT_EQ(qo_horizon_default_pcsminmax(cs.obj, min, max), 0);
  EXPECT_TRUE(std::isnan(min[0]) && std::isnan(min[1]) && std::isnan(max[0]) && std::isnan(max[1]));
  EXPECT_EQ(qo_horizon_default_pcsminmax(cs.obj, nullptr, max), 0);
  EXPECT_EQ(qo_horizon_gcs_generate(nullptr), nullptr);
  qo_horizon_del(nullptr);
}

}  // namespace
