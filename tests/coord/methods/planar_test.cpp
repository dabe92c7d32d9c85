// The planar parametric methods: affine and projective maps on hand-made control points, their
// inverses and round trips, the refusal of singular maps, the identity coefficient arrays and the
// array objects the object model makes from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_object.h"

namespace planar_test {

namespace {

const qo_htmethod_vector &affine() {
  return qo_htm_affine_parametric_vector;
}
const qo_htmethod_vector &projective() {
  return qo_htm_2d_projective_parametric_vector;
}

TEST(Planar, AffineControlPoints) {
  const double k[6] = {2, -1, 10, 0.5, 3, -4};
  double xy[3][2] = {{0, 0}, {1, 2}, {-4, 0.5}};
  const double want[3][2] = {{10, -4}, {10, 2.5}, {1.5, -4.5}};
  ASSERT_EQ(affine().forward(nullptr, k, 3, xy), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(xy[i][0], want[i][0]) << i;
    EXPECT_DOUBLE_EQ(xy[i][1], want[i][1]) << i;
  }
  ASSERT_EQ(affine().inverse(nullptr, k, 3, xy), 3);
  EXPECT_NEAR(xy[1][0], 1, 1e-14);
  EXPECT_NEAR(xy[1][1], 2, 1e-14);
  EXPECT_NEAR(xy[2][0], -4, 1e-14);
  EXPECT_NEAR(xy[2][1], 0.5, 1e-14);
}

TEST(Planar, ProjectiveControlPoints) {
  // A perspective of the plane: w = 0.1 x - 0.2 y + 1.
  const double k[8] = {2, 1, 3, -1, 1, 2, 0.1, -0.2};
  double xy[3][2] = {{0, 0}, {1, 1}, {10, 0}};
  const double want[3][2] = {{3, 2}, {6 / 0.9, 2 / 0.9}, {23 / 2.0, -8 / 2.0}};
  ASSERT_EQ(projective().forward(nullptr, k, 3, xy), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(xy[i][0], want[i][0], 1e-13) << i;
    EXPECT_NEAR(xy[i][1], want[i][1], 1e-13) << i;
  }
  ASSERT_EQ(projective().inverse(nullptr, k, 3, xy), 3);
  const double back[3][2] = {{0, 0}, {1, 1}, {10, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(xy[i][0], back[i][0], 1e-12) << i;
    EXPECT_NEAR(xy[i][1], back[i][1], 1e-12) << i;
  }
  // Without g and h the projective map is the affine one.
  const double flat[8] = {2, -1, 10, 0.5, 3, -4, 0, 0};
  double p[1][2] = {{3.5, -7.25}}, q[1][2] = {{3.5, -7.25}};
  ASSERT_EQ(projective().forward(nullptr, flat, 1, p), 1);
  ASSERT_EQ(affine().forward(nullptr, flat, 1, q), 1);
  EXPECT_NEAR(p[0][0], q[0][0], 1e-13);
  EXPECT_NEAR(p[0][1], q[0][1], 1e-13);
  ASSERT_EQ(projective().inverse(nullptr, flat, 1, p), 1);
  ASSERT_EQ(affine().inverse(nullptr, flat, 1, q), 1);
  EXPECT_NEAR(p[0][0], q[0][0], 1e-13);
  EXPECT_NEAR(p[0][1], q[0][1], 1e-13);
}

TEST(Planar, SingularMapsAndCounts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double singular6[6] = {1, 2, 5, 2, 4, 6};  // a e = b d
  const double nan6[6] = {nan, 0, 0, 0, 1, 0};
  // L = b f - c e = -1, Mc = c d - a f = 0, O = a e - b d = 1: L g + Mc h + O = 0.
  const double k8[8] = {1, 0, 1, 0, 1, 0, 1, 0};
  for (const double *k : {singular6, nan6}) {
    double xy[1][2] = {{3, 4}};
    EXPECT_EQ(affine().inverse(nullptr, k, 1, xy), 0);
    EXPECT_EQ(xy[0][0], 3);
    EXPECT_EQ(xy[0][1], 4);
  }
  double xy[1][2] = {{3, 4}};
  EXPECT_EQ(projective().inverse(nullptr, k8, 1, xy), 0);
  EXPECT_EQ(xy[0][0], 3);
  // The forward of a singular affine map still converts.
  EXPECT_EQ(affine().forward(nullptr, singular6, 1, xy), 1);
  EXPECT_EQ(xy[0][0], 3 + 8 + 5);
  // Counts: nothing for no points.
  EXPECT_EQ(affine().forward(nullptr, singular6, 0, xy), 0);
  EXPECT_EQ(projective().forward(nullptr, k8, -2, xy), 0);
}

std::string name_of(const qo_struct_t *obj) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(obj, buf);
}

TEST(Planar, IdentityArraysLeavePointsAndBecomeDefaults) {
  struct Case {
    const qo_htmethod_vector *rec;
    int32_t count;
  } cases[] = {{&affine(), 6}, {&projective(), 8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rec->name);
    qo_struct_t *arr = c.rec->array();
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(qo_array_num_values(arr), c.count);
    EXPECT_EQ(name_of(arr), "Coefficients");
    double xy[2][2] = {{1.25, -3.5}, {-1e6, 2e6}};
    EXPECT_EQ(c.rec->forward(nullptr, qo_array_values_pointer(arr), 2, xy), 2);
    EXPECT_EQ(c.rec->inverse(nullptr, qo_array_values_pointer(arr), 2, xy), 2);
    EXPECT_EQ(xy[0][0], 1.25);
    EXPECT_EQ(xy[0][1], -3.5);
    EXPECT_EQ(xy[1][0], -1e6);
    EXPECT_EQ(xy[1][1], 2e6);

    // The object model's defaults of a planar method object are this array.
    qo_struct_t *method = qo_htmethod_new(c.rec->name);
    ASSERT_NE(method, nullptr);
    qo_struct_t *made = qo_array_htmethod_default(method);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(qo_array_num_values(made), c.count);
    EXPECT_EQ(name_of(made), "Coefficients");
    EXPECT_EQ(qo_array_eq(made, arr), 1);
    qo_object_del(made);
    qo_object_del(method);
    qo_object_del(arr);
  }
}

}  // namespace

}  // namespace planar_test
