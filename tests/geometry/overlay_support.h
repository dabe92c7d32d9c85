/* Test helpers of the overlay tests: area shapes from rings, results copied into shapes of their
 * own and verified, and areas compared. */
#ifndef STGEOM_TESTS_OVERLAY_SUPPORT_H
#define STGEOM_TESTS_OVERLAY_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tests/shape/relate/tqs_shape_maker.h"

namespace overlay_test {

using tqs_test::kSep;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Ring = std::vector<TqSimpleIntPoint>;

inline Ring Rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}
inline Ring Rev(Ring r) {
  return {r.rbegin(), r.rend()};
}

// An area of parts, each a list of rings (shell first), with its envelope set.
inline ShapePtr Area(const std::vector<std::vector<Ring>> &parts) {
  std::vector<TqSimpleIntPoint> pts;
  for (const auto &part : parts) {
    if (!pts.empty()) pts.push_back(kSep);
    for (const auto &r : part) pts.insert(pts.end(), r.begin(), r.end());
  }
  ShapePtr s = MakeShape(parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA,
                         pts);
  TqsNvelop(s.get());
  return s;
}

// A copy of a result shape in a shape of its own, verified; null for a null result.
inline ShapePtr Own(const TqShape *r, int *status) {
  *status = 0;
  if (r == nullptr) return nullptr;
  ShapePtr s = MakeShape(r->entity, std::vector<TqSimpleIntPoint>(r->points, r->points + r->num_points));
  *status = TqsShapeVerify(s.get());
  return s;
}

inline double AreaOf(const TqShape *s) {
  return s == nullptr ? 0.0 : TqsShapeArea(s);
}

// Overlay of two areas with every result shape verified; areas of the three results.
struct Split {
  int status = 0;
  double both = 0, first = 0, second = 0;
  ShapePtr i, a, b;
};

inline Split Overlay(TqShape *x, TqShape *y, double min_area = 0.5, double max_thin = 1e12) {
  Split out;
  TqOverlayResult r{};
  out.status = TqsOverlay(x, y, &r, min_area, max_thin);
  if (out.status != 0) return out;
  int v = 0;
  out.i = Own(r.intersection, &v);
  EXPECT_EQ(v, 0) << "intersection";
  out.a = Own(r.only_first, &v);
  EXPECT_EQ(v, 0) << "only first";
  out.b = Own(r.only_second, &v);
  EXPECT_EQ(v, 0) << "only second";
  out.both = AreaOf(out.i.get());
  out.first = AreaOf(out.a.get());
  out.second = AreaOf(out.b.get());
  TqsFreeOverlay(&r);
  return out;
}

}  // namespace overlay_test

#endif
