// An active shape owned by a test, on a coordinate reference of its own: the common part of the
// builder, measure and parts tests' shapes, which add how they fill it.
#ifndef STGEOM_TESTS_SHAPE_MODEL_OWNED_SHAPE_H
#define STGEOM_TESTS_SHAPE_MODEL_OWNED_SHAPE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "shape/model/tq_shape.h"

namespace owned_shape {

using Pt = std::pair<int64_t, int64_t>;

class OwnedShape {
 public:
  // On a new coordinate reference with its default false origin and units.
  OwnedShape() { Create(nullptr); }
  // On a new coordinate reference with the given false origin and units.
  OwnedShape(double false_x, double false_y, double units) {
    const double xy[3] = {false_x, false_y, units};
    Create(xy);
  }
  ~OwnedShape() {
    TqShapeSetReadOnly(s_, 0);
    TqShapeFree(s_);
  }
  OwnedShape(const OwnedShape &) = delete;
  OwnedShape &operator=(const OwnedShape &) = delete;

  TqShape *get() const { return s_; }
  TqShape *operator->() const { return s_; }
  std::vector<Pt> Points() const {
    std::vector<Pt> out;
    for (int i = 0; i < s_->num_points; ++i) out.emplace_back(s_->points[i].x, s_->points[i].y);
    return out;
  }

 protected:
  TqShape *s_ = nullptr;

 private:
  void Create(const double *xy) {
    TqCoordRef *ref = nullptr;
    EXPECT_EQ(TqCoordRefCreate(&ref), 0);
    if (xy != nullptr) {
      EXPECT_EQ(TqCoordRefSetXY(ref, xy[0], xy[1], xy[2]), 0);
    }
    EXPECT_EQ(TqShapeCreate(ref, &s_), 0);
    TqCoordRefFree(ref);
  }
};

}  // namespace owned_shape

#endif  // STGEOM_TESTS_SHAPE_MODEL_OWNED_SHAPE_H
