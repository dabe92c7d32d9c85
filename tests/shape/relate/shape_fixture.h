/* Builds small shapes in system units for the geometry, staging, ring and verification tests. */
#ifndef STGEOM_TESTS_SHAPE_FIXTURE_H
#define STGEOM_TESTS_SHAPE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "shape/model/tq_shape.h"
#include "tests/fnv_digest.h"

namespace shape_fixture {

using Pt = std::pair<int64_t, int64_t>;
inline const Pt kSep{-1, 0};

// p moved by `along` on axis 0 (x) or 1 (y) and by `across` on the other: the step of the
// generated walks of the verification guards.
inline Pt StepOnAxis(Pt p, uint64_t axis, int64_t along, int64_t across) {
  if (axis == 0) {
    p.first += along;
    p.second += across;
  } else {
    p.second += along;
    p.first += across;
  }
  return p;
}

// An active shape of the given entity type holding the points (and z, m when given).
class TestShape {
 public:
  TestShape(int entity, const std::vector<Pt> &pts, const std::vector<int64_t> &z = {},
            const std::vector<int64_t> &m = {}) {
    TqCoordRef *ref = nullptr;
    EXPECT_EQ(TqCoordRefCreate(&ref), 0);
    EXPECT_EQ(TqShapeCreate(ref, &shape_), 0);
    TqCoordRefFree(ref);
    Set(entity, pts, z, m);
  }
  ~TestShape() {
    if (shape_ != nullptr) shape_->flags &= static_cast<uint16_t>(~TQ_FLAG_READ_ONLY);
    TqShapeFree(shape_);
  }
  TestShape(const TestShape &) = delete;
  TestShape &operator=(const TestShape &) = delete;

  void Set(int entity, const std::vector<Pt> &pts, const std::vector<int64_t> &z = {},
           const std::vector<int64_t> &m = {}) {
    const int n = static_cast<int>(pts.size());
    EXPECT_EQ(TqsShapeAllocate(shape_, n + 16, !z.empty(), !m.empty()), 0);
    for (int i = 0; i < n; ++i) shape_->points[i] = TqSimpleIntPoint{pts[i].first, pts[i].second};
    for (size_t i = 0; i < z.size(); ++i) shape_->z[i] = z[i];
    for (size_t i = 0; i < m.size(); ++i) shape_->m[i] = m[i];
    shape_->num_points = n;
    shape_->entity = static_cast<int16_t>(entity);
  }

  std::vector<Pt> Points() const {
    std::vector<Pt> out;
    for (int i = 0; i < shape_->num_points; ++i)
      out.emplace_back(shape_->points[i].x, shape_->points[i].y);
    return out;
  }
  std::vector<int64_t> Z() const {
    return shape_->z ? std::vector<int64_t>(shape_->z, shape_->z + shape_->num_points)
                     : std::vector<int64_t>{};
  }
  std::vector<int64_t> M() const {
    return shape_->m ? std::vector<int64_t>(shape_->m, shape_->m + shape_->num_points)
                     : std::vector<int64_t>{};
  }

  TqShape *get() const { return shape_; }
  TqShape *operator->() const { return shape_; }

 private:
  TqShape *shape_ = nullptr;
};

inline std::vector<Pt> Square(int64_t x, int64_t y, int64_t side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}
inline std::vector<Pt> Reversed(std::vector<Pt> v) {
  return {v.rbegin(), v.rend()};
}
inline std::vector<Pt> Join(std::initializer_list<std::vector<Pt>> parts, bool separators) {
  std::vector<Pt> out;
  for (const auto &p : parts) {
    if (separators && !out.empty()) out.push_back(kSep);
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// A shape's kind, flags, point count, envelope, area, length and points (x, y) mixed into d, in
// that order, as the guards of the verification roads record their results.
inline void MixShape(test_digest::Fnv &d, const TqShape *s) {
  d.Mix(static_cast<uint64_t>(s->entity));
  d.Mix(s->flags);
  d.Mix(static_cast<uint64_t>(s->num_points));
  d.Mix(static_cast<uint64_t>(s->envelope.minx));
  d.Mix(static_cast<uint64_t>(s->envelope.miny));
  d.Mix(static_cast<uint64_t>(s->envelope.maxx));
  d.Mix(static_cast<uint64_t>(s->envelope.maxy));
  d.MixValue(s->area);
  d.MixValue(s->length);
  for (int32_t i = 0; i < s->num_points; ++i) {
    d.Mix(static_cast<uint64_t>(s->points[i].x));
    d.Mix(static_cast<uint64_t>(s->points[i].y));
  }
}

}  // namespace shape_fixture

#endif
