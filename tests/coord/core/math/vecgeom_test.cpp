// Vector and planar geometry: closed-form results of products, orientation,
// triangle containment, planes, the line/circle cut and bounding boxes.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "coord/core/math/qo_vecgeom.h"

namespace vecgeom_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(VecgeomProducts, ThreeDimensional) {
  const double x[3] = {1, 0, 0};
  const double y[3] = {0, 1, 0};
  double z[3] = {9, 9, 9};
  qo_vector3d_cross_product(x, y, z);
  EXPECT_EQ(z[0], 0.0);
  EXPECT_EQ(z[1], 0.0);
  EXPECT_EQ(z[2], 1.0);
  const double a[3] = {1, 2, 3};
  const double b[3] = {4, 5, 6};
  double c[3];
  qo_vector3d_cross_product(a, b, c);  // (-3, 6, -3)
  EXPECT_EQ(c[0], -3.0);
  EXPECT_EQ(c[1], 6.0);
  EXPECT_EQ(c[2], -3.0);
  EXPECT_EQ(qo_vector3d_dot_product(a, b), 32.0);
  EXPECT_EQ(qo_vector3d_dot_product(a, c), 0.0);
  const double v[3] = {2, 3, 6};
  EXPECT_EQ(qo_vector3d_magnitude(v), 7.0);
}

TEST(VecgeomProducts, NullPointersAndOverflow) {
  const double big[3] = {3e300, 4e300, 0};
  EXPECT_DOUBLE_EQ(qo_vector3d_magnitude(big), 5e300);
  EXPECT_EQ(qo_vector3d_magnitude(nullptr), 0.0);
  EXPECT_EQ(qo_vector3d_dot_product(big, nullptr), 0.0);
  double out[3] = {7, 7, 7};
  qo_vector3d_cross_product(nullptr, big, out);
  EXPECT_EQ(out[0], 7.0);
  qo_vector3d_cross_product(big, big, nullptr);  // must not crash
}

TEST(VecgeomProducts, TwoDimensional) {
  const double a[2] = {1, 2};
  const double b[2] = {3, 4};
  EXPECT_EQ(qo_vector2d_dot_product(a, b), 11.0);
  EXPECT_EQ(qo_vector2d_cross_product(a, b), -2.0);
  EXPECT_EQ(qo_vector2d_cross_product(b, a), 2.0);
}

TEST(VecgeomCoords, SetCopyDistanceInterpolate) {
  double p[2];
  double q[2];
  qo_coord_set(p, 1, 2);
  qo_coord_copy(p, q);
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(q[1], 2.0);
  const double r[2] = {4, 6};
  EXPECT_EQ(qo_coords_distance_squared(p, r), 25.0);
  double m[2];
  qo_coords_interpolate(p, r, m, 0.5);
  EXPECT_EQ(m[0], 2.5);
  EXPECT_EQ(m[1], 4.0);
  qo_coords_interpolate(p, r, m, 2.0);  // extrapolation along the line
  EXPECT_EQ(m[0], 7.0);
  EXPECT_EQ(m[1], 10.0);
}

TEST(VecgeomCoords, ScalarInterpolationHitsEndsExactly) {
  const double a = 0.1;
  const double b = 1e16 + 3.7;
  EXPECT_EQ(qo_scalars_interpolate(a, b, 0.0), a);
  EXPECT_EQ(qo_scalars_interpolate(a, b, 1.0), b);
  EXPECT_EQ(qo_scalars_interpolate(2.0, 4.0, 0.25), 2.5);
  EXPECT_EQ(qo_scalars_interpolate(2.0, 4.0, 0.75), 3.5);
}

TEST(VecgeomCoords, ClosestCoordinate) {
  const double p0[2] = {0, 0};
  const double p1[2] = {2, 0};
  struct Case {
    double qx, qy;
    int unbounded;
    double t;
  } cases[] = {
      {1, 5, 0, 0.5},   {0.5, -1, 0, 0.25}, {-1, 0, 0, 0.0}, {3, 1, 0, 1.0},
      {-1, 0, 1, -0.5}, {3, 1, 1, 1.5},     {2, 7, 1, 1.0},
  };
  for (const Case &c : cases) {
    const double q[2] = {c.qx, c.qy};
    EXPECT_EQ(qo_get_closest_coordinate(p0, p1, q, c.unbounded), c.t) << c.qx << "," << c.qy;
  }
  const double q[2] = {5, 5};
  EXPECT_EQ(qo_get_closest_coordinate(p0, p0, q, 0), 0.5);
  EXPECT_EQ(qo_get_closest_coordinate(p0, p0, q, 1), 0.5);
}

TEST(VecgeomCoords, BoundingBox) {
  const double pts[] = {1, 5, kNaN, -2, -3, 7, 4, kNaN, 2, 2};
  double mn[2] = {9, 9};
  double mx[2] = {9, 9};
  qo_xyminmax_from_coordarray(pts, 5, mn, mx);
  EXPECT_EQ(mn[0], -3.0);
  EXPECT_EQ(mn[1], -2.0);
  EXPECT_EQ(mx[0], 4.0);
  EXPECT_EQ(mx[1], 7.0);

  qo_xyminmax_from_coordarray(pts, 0, mn, mx);
  EXPECT_EQ(mn[0], 0.0);
  EXPECT_EQ(mn[1], 0.0);
  EXPECT_EQ(mx[0], 0.0);
  EXPECT_EQ(mx[1], 0.0);
  mn[0] = 9;
  qo_xyminmax_from_coordarray(nullptr, 3, mn, mx);
  EXPECT_EQ(mn[0], 0.0);
  mn[0] = 9;
  qo_xyminmax_from_coordarray(pts, 5, mn, nullptr);  // nothing written
  EXPECT_EQ(mn[0], 9.0);
}

TEST(VecgeomOrientation, IsCcwCases) {
  struct Case {
    double x0, y0, x1, y1, x2, y2;
    int orient, where;
  } cases[] = {
      {0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 0, 0, -1, -1, 0}, {0, 0, 1, 0, 0.5, 0, 0, 3},
      {0, 0, 1, 0, 1, 0, 0, 3}, {0, 0, 1, 0, 2, 0, 0, 4},   {0, 0, 1, 0, -1, 0, 0, 5},
      {0, 0, 1, 0, 0, 0, 0, 6}, {3, 3, 3, 3, 3, 3, 0, 6},   {3, 3, 3, 3, 5, 5, 0, 4},
      {0, 0, 0, 2, 0, 1, 0, 3}, {1, 1, 3, 3, 0, 0, 0, 5},
  };
  for (const Case &c : cases) {
    int32_t o = 99;
    int32_t w = 99;
    qo_is_ccw(&o, &w, c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(o, c.orient) << c.x2 << "," << c.y2;
    EXPECT_EQ(w, c.where) << c.x2 << "," << c.y2;
  }
}

TEST(VecgeomOrientation, PointInTriangleBothOrientations) {
  struct Case {
    double px, py;
    int inside;
  } cases[] = {
      {1, 1, 1}, {0, 0, 1}, {4, 0, 1},    {0, 4, 1},    {2, 0, 1}, {2, 2, 1},
      {0, 2, 1}, {3, 3, 0}, {-0.1, 1, 0}, {1, -0.1, 0}, {5, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(qo_is_point_in_triangle(0, 0, 4, 0, 0, 4, c.px, c.py), c.inside)
        << "ccw " << c.px << "," << c.py;
    EXPECT_EQ(qo_is_point_in_triangle(0, 0, 0, 4, 4, 0, c.px, c.py), c.inside)
        << "cw " << c.px << "," << c.py;
  }
}

TEST(VecgeomOrientation, PointInDegenerateTriangle) {
  // p2 between p0 and p1: the triangle is the segment p0-p1, both ends
  // included.
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 4, 0, 2, 0, 1, 0), 1);
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 4, 0, 2, 0, 4, 0), 1);
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 4, 0, 2, 0, 0, 0), 1);
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 4, 0, 2, 0, 5, 0), 0);
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 4, 0, 2, 0, 1, 1), 0);
  // p2 beyond p1: the segment p0-p2.
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 1, 0, 3, 0, 2.5, 0), 1);
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 1, 0, 3, 0, 3.5, 0), 0);
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 1, 0, 3, 0, 0, 0), 1);  // its first end
  // p2 behind p0: the segment p1-p2.
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 1, 0, -2, 0, -1, 0), 1);
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 1, 0, -2, 0, 1.5, 0), 0);
  EXPECT_EQ(qo_is_point_in_triangle(0, 0, 1, 0, -2, 0, 1, 0), 1);  // its first end
  // All three coincide: only that point.
  EXPECT_EQ(qo_is_point_in_triangle(2, 2, 2, 2, 2, 2, 2, 2), 1);
  EXPECT_EQ(qo_is_point_in_triangle(2, 2, 2, 2, 2, 2, 2, 3), 0);
}

TEST(VecgeomPlane, ThroughThreePoints) {
  // Plane z = 1: A = B = 0, C/D = -1.
  const double p1[3] = {0, 0, 1};
  const double p2[3] = {1, 0, 1};
  const double p3[3] = {0, 1, 1};
  double cf[4];
  qo_plane_equation_coefficients(p1, p2, p3, cf, 1, 1);
  EXPECT_EQ(cf[0], 0.0);
  EXPECT_EQ(cf[1], 0.0);
  EXPECT_DOUBLE_EQ(cf[2], 1.0);
  EXPECT_DOUBLE_EQ(cf[3], -1.0);
  // Same points in the other order: orientation makes the result the same.
  qo_plane_equation_coefficients(p1, p3, p2, cf, 1, 1);
  EXPECT_DOUBLE_EQ(cf[2], 1.0);
  EXPECT_DOUBLE_EQ(cf[3], -1.0);
  qo_plane_equation_coefficients(p1, p3, p2, cf, 1, -1);
  EXPECT_DOUBLE_EQ(cf[2], -1.0);
  EXPECT_DOUBLE_EQ(cf[3], 1.0);
  // Plane x + y + z = 3 through its axis points, unnormalised: (3, 3, 3, -9) up
  // to sign.
  const double a[3] = {3, 0, 0};
  const double b[3] = {0, 3, 0};
  const double c[3] = {0, 0, 3};
  qo_plane_equation_coefficients(a, b, c, cf, 0, 0);
  EXPECT_EQ(cf[0], 9.0);
  EXPECT_EQ(cf[1], 9.0);
  EXPECT_EQ(cf[2], 9.0);
  EXPECT_EQ(cf[3], -27.0);
  qo_plane_equation_coefficients(a, b, c, cf, 1, 0);
  EXPECT_DOUBLE_EQ(cf[0], 1.0 / std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(cf[3], -std::sqrt(3.0));
}

TEST(VecgeomPlane, ThroughOriginOrientsByC) {
  // Plane z = 0 through the origin: D is 0, so orient makes C positive.
  const double p1[3] = {0, 0, 0};
  const double p2[3] = {0, 1, 0};
  const double p3[3] = {1, 0, 0};
  double cf[4];
  qo_plane_equation_coefficients(p1, p2, p3, cf, 1, 1);
  EXPECT_DOUBLE_EQ(cf[2], 1.0);
  // Plane x = 0 through the origin: D, C and B are all 0, so the factor is +1
  // and A keeps its computed sign.
  const double q2[3] = {0, 1, 0};
  const double q3[3] = {0, 0, 1};
  qo_plane_equation_coefficients(p1, q2, q3, cf, 1, 1);
  EXPECT_DOUBLE_EQ(cf[0], 1.0);
  // Plane y = 0: B made positive.
  const double r2[3] = {0, 0, 1};
  const double r3[3] = {1, 0, 0};
  qo_plane_equation_coefficients(p1, r2, r3, cf, 1, 1);
  EXPECT_DOUBLE_EQ(cf[1], 1.0);
  qo_plane_equation_coefficients(p1, r3, r2, cf, 1, 1);
  EXPECT_DOUBLE_EQ(cf[1], 1.0);
}

TEST(VecgeomCircle, LineCircleIntersection) {
  const double c[2] = {1, 1};
  double o1[2];
  double o2[2];
  // Horizontal line y = 1 through the centre of a circle of radius 2: x = -1
  // and x = 3.
  const double a[2] = {-5, 1};
  const double b[2] = {5, 1};
  qo_line_circle_intersection(a, b, c, o1, o2, 2.0);
  EXPECT_DOUBLE_EQ(std::fmin(o1[0], o2[0]), -1.0);
  EXPECT_DOUBLE_EQ(std::fmax(o1[0], o2[0]), 3.0);
  EXPECT_DOUBLE_EQ(o1[1], 1.0);
  EXPECT_DOUBLE_EQ(o2[1], 1.0);
  // The diagonal y = x through the centre, radius sqrt(2): points (0, 0) and
  // (2, 2).
  const double d0[2] = {-3, -3};
  const double d1[2] = {4, 4};
  qo_line_circle_intersection(d0, d1, c, o1, o2, std::sqrt(2.0));
  const double lo = std::fmin(o1[0], o2[0]);
  const double hi = std::fmax(o1[0], o2[0]);
  EXPECT_NEAR(lo, 0.0, 1e-15);
  EXPECT_NEAR(hi, 2.0, 1e-15);
  EXPECT_NEAR(o1[0], o1[1], 1e-15);
  // Tangent line y = 3 touches at (1, 3); the second output is (0, 0).
  const double t0[2] = {-4, 3};
  const double t1[2] = {6, 3};
  qo_line_circle_intersection(t0, t1, c, o1, o2, 2.0);
  EXPECT_DOUBLE_EQ(o1[0], 1.0);
  EXPECT_DOUBLE_EQ(o1[1], 3.0);
  EXPECT_EQ(o2[0], 0.0);
  EXPECT_EQ(o2[1], 0.0);
  // A line that misses: both (0, 0).
  const double m0[2] = {-4, 5};
  const double m1[2] = {6, 5};
  qo_line_circle_intersection(m0, m1, c, o1, o2, 2.0);
  EXPECT_EQ(o1[0], 0.0);
  EXPECT_EQ(o1[1], 0.0);
  EXPECT_EQ(o2[0], 0.0);
  EXPECT_EQ(o2[1], 0.0);
}

}  // namespace

}  // namespace vecgeom_test
