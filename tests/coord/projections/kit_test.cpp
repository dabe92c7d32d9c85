// The projection kit: every named slot is the slot the parameter list gives the parameter of the
// same name, the typed view of constants reads and writes the slot it names, and a call's body
// sees the constants given or those its projection builds, with the integers when it asks.
#include <gtest/gtest.h>

#include <cstring>

#include "coord/core/base/qo_constants.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/projections/qo_prj_kit.h"

namespace kit_test {

namespace {

TEST(PrjKit, NamedSlotsAreTheParameterListSlots) {
#define QO_PRJ_KIT_TEST_SLOT(name, slot)                                         \
  EXPECT_EQ(qo_slot::name, qo_parmlist_index_from_code(qo_parm::name)) << #name; \
  EXPECT_EQ(qo_slot::name, slot) << #name;
  QO_PRJ_SLOTS(QO_PRJ_KIT_TEST_SLOT)
#undef QO_PRJ_KIT_TEST_SLOT
}

enum class K { First, Second, Block, Count = Block + 3 };

TEST(PrjKit, TypedViewNamesItsSlots) {
  double d[qo_prj_count(K::Count)] = {};
  const QoPrjConsts<K, double> out(d);
  out[K::Second] = 2.5;
  out.at(K::Block)[2] = 7.0;
  EXPECT_EQ(d[1], 2.5);
  EXPECT_EQ(d[4], 7.0);
  const QoPrjConsts<K> in(d);
  EXPECT_EQ(in[K::First], 0.0);
  EXPECT_EQ(in[K::Second], 2.5);
  EXPECT_EQ(in.at(K::Block), d + 2);
}

int32_t fill_two(qo_constants *c, const double *, double *) {
  double *d = qo_prj_constants_attach(c, 3, 2);
  if (d == nullptr) return -1;
  d[0] = 11.0;
  d[1] = 12.0;
  return 2;
}

int32_t refuse(qo_constants *, const double *, double *) {
  return -1;
}

TEST(PrjKit, CallTakesTheConstantsGivenOrBuildsThem) {
  const double sphere[2] = {6378137.0, 0.0};
  double parm[QO_PARM_ARRAY_SIZE] = {};
  double xy[1][2] = {{0.0, 0.0}};
  const int32_t given_i[2] = {2, 1};
  const double given_d[1] = {5.0};

  double seen = 0.0;
  EXPECT_EQ(qo_prj_call(fill_two, sphere, parm, 1, xy, given_i, given_d,
                        [&](const double *d, QoPrjFigure f) {
                          seen = d[0];
                          EXPECT_TRUE(f.on_sphere);
                          return 1;
                        }),
            1);
  EXPECT_EQ(seen, 5.0);

  int32_t ints = 0;
  EXPECT_EQ(qo_prj_call(fill_two, sphere, parm, 1, xy, nullptr, nullptr,
                        [&](const int32_t *iv, const double *d, QoPrjFigure) {
                          ints = iv[0];
                          seen = d[1];
                          return 1;
                        }),
            1);
  EXPECT_EQ(ints, 3);
  EXPECT_EQ(seen, 12.0);

  // Constants that cannot be built, no points or no array convert nothing.
  auto never = [](const double *, QoPrjFigure) {
    ADD_FAILURE();
    return 1;
  };
  EXPECT_EQ(qo_prj_call(refuse, sphere, parm, 1, xy, nullptr, nullptr, never), 0);
  EXPECT_EQ(qo_prj_call(fill_two, sphere, parm, 0, xy, nullptr, nullptr, never), 0);
  EXPECT_EQ(qo_prj_call(fill_two, sphere, nullptr, 1, xy, nullptr, nullptr, never), 0);
}

// A variant forwards every member to its base, after its preparing step.
void to_pole(double *parm) {
  parm[qo_slot::Latitude_Of_Origin] = 1.0;
}

TEST(PrjKit, DelegateForwardsAfterPreparing) {
  using Plain = QoPrjDelegate<qo_prj_mercator_vector>;
  using Prepared = QoPrjDelegate<qo_prj_mercator_vector, to_pole>;
  const double sphere[2] = {6378137.0, 0.0066943799901413165};
  double parm[QO_PARM_ARRAY_SIZE] = {};
  parm[qo_slot::Scale_Factor] = 1.0;
  double base[1][2] = {{0.3, 0.4}}, plain[1][2] = {{0.3, 0.4}}, prepared[1][2] = {{0.3, 0.4}};
  ASSERT_EQ(qo_prj_mercator_vector.forward(sphere, parm, 1, base, nullptr, nullptr), 1);
  ASSERT_EQ(Plain::forward(sphere, parm, 1, plain, nullptr, nullptr), 1);
  EXPECT_EQ(std::memcmp(base, plain, sizeof base), 0);
  ASSERT_EQ(Prepared::forward(sphere, parm, 1, prepared, nullptr, nullptr), 1);
  EXPECT_EQ(parm[qo_slot::Latitude_Of_Origin], 1.0);
  EXPECT_EQ(prepared[0][0], base[0][0]);
  EXPECT_LT(prepared[0][1], base[0][1]);
}

}  // namespace

}  // namespace kit_test
