// A test fixture shared by the exchange-form tests: one coordinate reference with false origin
// -1000 on every axis and 1000 units per coordinate unit, and two empty shapes on it.
#ifndef STGEOM_TESTS_SHAPE_MODEL_GRID_FIXTURE_H
#define STGEOM_TESTS_SHAPE_MODEL_GRID_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_geom.h"

class GridShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TqCoordRefCreate(&cr_), 0);
    ASSERT_EQ(TqCoordRefSetXY(cr_, -1000, -1000, 1000), 0);
    ASSERT_EQ(TqCoordRefSetZ(cr_, -1000, 1000), 0);
    ASSERT_EQ(TqCoordRefSetM(cr_, -1000, 1000), 0);
    ASSERT_EQ(TqShapeCreate(cr_, &s_), 0);
    ASSERT_EQ(TqShapeCreate(cr_, &t_), 0);
  }
  void TearDown() override {
    TqShapeFree(s_);
    TqShapeFree(t_);
    TqCoordRefFree(cr_);
  }

  // A coordinate in system units of this grid.
  static int64_t Su(double v) { return static_cast<int64_t>((v + 1000) * 1000 + 0.5); }

  // Fills a shape in system units; a pair written as {NaN, NaN} is a part separator (-1, 0),
  // a NaN m is a missing measure.
  void Fill(TqShape *s, int16_t entity, std::vector<TqSimplePoint> xy, std::vector<double> z = {},
            std::vector<double> m = {}) {
    const int n = static_cast<int>(xy.size());
    ASSERT_EQ(TqsShapeAllocate(s, n, !z.empty(), !m.empty()), 0);
    for (int i = 0; i < n; ++i) {
      const bool sep = std::isnan(xy[i].x);
      s->points[i] = sep ? TqSimpleIntPoint{-1, 0} : TqSimpleIntPoint{Su(xy[i].x), Su(xy[i].y)};
      if (!z.empty()) s->z[i] = sep ? 0 : Su(z[i]);
      if (!m.empty()) s->m[i] = (sep || std::isnan(m[i])) ? -1 : Su(m[i]);
    }
    s->num_points = n;
    s->entity = entity;
    ASSERT_EQ(TqsNvelop(s), 0);
  }

  TqCoordRef *cr_ = nullptr;
  TqShape *s_ = nullptr;
  TqShape *t_ = nullptr;
};

#endif
