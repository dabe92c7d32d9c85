// Value classes of the transformation graphs: node and key orders, the node rules the search
// asks at each step, the ranking of found paths, and the chain checks against the built-in
// transformations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_xtlist.h"
#include "coord/db/search/qo_graph_node.h"
#include "coord/core/model/qo_object_ptr.h"

namespace graph_node_test {

namespace {

using QO::HV;
using QO::HV_info;
using QO::Transformation;

using Obj = qo_family::ObjectPtr;

TEST(GraphNode, NodeAndKeyOrders) {
  EXPECT_TRUE(HV::construct(5, 7) < HV::construct(5, 8));
  EXPECT_TRUE(HV::construct(4, 9) < HV::construct(5, 0));
  EXPECT_TRUE(HV::construct(5, 8) > HV::construct(5, 7));
  EXPECT_NE(HV::construct(5, 8), HV::construct(5, 7));
  // The second geographic code is compared before the first vertical code.
  const QO::HVT_key a = QO::HVT_key::construct(HV::construct(1, 9), HV::construct(2, 0));
  const QO::HVT_key b = QO::HVT_key::construct(HV::construct(1, 0), HV::construct(3, 0));
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  std::ostringstream s;
  QO::HVT_key::write_to_stream(a, s);
  s << " | ";
  QO::GT_key::write_to_stream(QO::GT_key::construct(4230, 4326), s);
  EXPECT_EQ(s.str(), "1, 9, 2, 0 | 4230, 4326");
  EXPECT_TRUE(QO::GT_key::construct(1, 5) < QO::GT_key::construct(2, 0));
}

TEST(GraphNode, StepEncoding) {
  using T = QO::Transform_info;
  const T gt = T::construct_gt(1133, -1, -1, 1, 1, 0);
  EXPECT_EQ(T::decode_transform(gt.encoded), 1133);
  EXPECT_TRUE(T::is_deprecated(gt.encoded) && T::is_usable(gt.encoded));
  EXPECT_TRUE(T::is_transform_gt(gt.encoded));
  EXPECT_FALSE(T::transforms_heights(gt.encoded));
  EXPECT_TRUE(T::uses_gcs(gt.encoded));
  const T vt = T::construct_vt(4441, 4440, 5767, 0, 1, 0);
  EXPECT_TRUE(T::is_transform_vt(vt.encoded) && T::transforms_heights(vt.encoded));
  EXPECT_FALSE(T::uses_gcs(vt.encoded));
  EXPECT_FALSE(T::is_custom(vt.encoded));
  EXPECT_EQ(T::decode_transform(-5 << 5), -5);
}

TEST(GraphNode, NodeRules) {
  EXPECT_FALSE(HV_info::is_valid_terminal(HV::construct(4326, -1)));
  EXPECT_FALSE(HV_info::is_valid_terminal(HV::construct(4326, 0)));
  EXPECT_TRUE(HV_info::is_valid_terminal(HV::construct(4326, 5703)));
  struct Case {
    HV a, b;
    int heights, gt, flags;
    bool valid;
  };
  const HV g1v1 = HV::construct(1, 10), g1v2 = HV::construct(1, 20);
  const HV g2v1 = HV::construct(2, 10), g2v2 = HV::construct(2, 20);
  const Case cases[] = {
      {g1v1, g1v2, 1, 0, 0, true},         // same geographic system, vertical steps only
      {g1v1, g1v2, 1, 1, 0, false},        // ... a geographic step needs 0x80000
      {g1v1, g1v2, 1, 1, 0x80000, true},
      {g1v1, g1v2, 1, 1, 0x80100, false},  // ... and no height ban
      {g1v1, g2v1, 0, 1, 0, true},         // same vertical system: no height change
      {g1v1, g2v1, 1, 1, 0, false},
      {g1v1, g2v1, 1, 1, 0x20000, true},
      {g1v1, g2v1, 1, 1, 0x20100, false},
      {g1v1, g2v2, 1, 1, 0, true},
      {g1v1, g2v2, 1, 1, 0x100, false},
      {g1v1, g2v2, 0, 1, 0x100, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.gcs << "/" << c.a.vcs << " " << c.b.gcs << "/"
                                    << c.b.vcs << " flags " << c.flags);
    EXPECT_EQ(HV_info::is_valid_transforms(c.a, c.b, c.heights, c.gt, c.flags), c.valid);
  }
  EXPECT_TRUE(QO::GCS_info::is_valid_transforms(1, 2, 1, 1, 0));
  EXPECT_FALSE(QO::GCS_info::is_valid_transforms(1, 2, 1, 1, 0x100));
  // After a step that changed only the geographic system, a step without geographic
  // coordinates must keep the vertical system.
  EXPECT_FALSE(HV_info::is_preferred_congruent_subpath(g1v1, g2v1, g2v2, 0));
  EXPECT_TRUE(HV_info::is_preferred_congruent_subpath(g1v1, g2v1, g2v2, 1));
  EXPECT_TRUE(HV_info::is_preferred_congruent_subpath(g1v1, g2v1, HV::construct(3, 10), 0));
  EXPECT_TRUE(HV_info::is_preferred_congruent_subpath(g1v1, g1v2, g2v1, 0));
}

Transformation Path(std::vector<int32_t> steps, double measure, double accuracy) {
  Transformation t;
  t.steps = std::move(steps);
  t.measure = t.path_measure = t.extent_measure = measure;
  t.accuracy = accuracy;
  return t;
}

TEST(GraphNode, PathOrdering) {
  const auto before = [](const Transformation &a, const Transformation &b, int flags = 0) {
    return Transformation::compare(a, b, flags) && !Transformation::compare(b, a, flags);
  };
  // Larger area first, then smaller accuracy, then fewer steps.
  EXPECT_TRUE(before(Path({1}, 10, 5), Path({2}, 5, 1)));
  EXPECT_TRUE(before(Path({2}, 10, 1), Path({1}, 10, 5)));
  EXPECT_TRUE(before(Path({7}, 10, 1), Path({1, 2}, 10, 1)));
  // Lengths (negative measures): the longer first; an area before any length.
  EXPECT_TRUE(before(Path({1}, -10, 1), Path({2}, -5, 1)));
  EXPECT_TRUE(before(Path({1}, 1, 1), Path({2}, -5, 1)));
  // Equal but for the codes: an inverse step before the forward step of the same code.
  EXPECT_TRUE(before(Path({-3}, 1, 1), Path({3}, 1, 1)));
  EXPECT_FALSE(Transformation::compare(Path({3}, 1, 1), Path({3}, 1, 1), 0));
  // A deprecated step ranks last whatever its measures.
  Transformation dep = Path({1}, 100, 0);
  dep.deprecated_count = 1;
  EXPECT_TRUE(before(Path({2}, 1, 50), dep));
  // Preferences for paths without height changes or without geographic steps.
  Transformation h = Path({1}, 10, 1), g = Path({2}, 1, 1);
  h.heights_count = 1;
  h.gt_count = 1;
  EXPECT_TRUE(before(h, g));
  EXPECT_TRUE(before(g, h, 0x10000));
  EXPECT_TRUE(before(g, h, 0x40000));
  // Unknown measures rank last, or first with 0x8.
  Transformation unknown;
  unknown.steps = {9};
  Transformation u0 = unknown, u8 = unknown;
  QO::Transformation_helpers::adjust_measures_for_unknown(u0, 0);
  QO::Transformation_helpers::adjust_measures_for_unknown(u8, 0x8);
  EXPECT_EQ(u0.accuracy, std::numeric_limits<double>::max());
  EXPECT_EQ(u0.measure, -std::numeric_limits<double>::max());
  EXPECT_EQ(u8.accuracy, -std::numeric_limits<double>::max());
  EXPECT_TRUE(before(Path({1}, 1, 1), u0));
  EXPECT_TRUE(before(u8, Path({1}, 1, 1), 0x8));
  // Paths are values.
  Transformation c = u0;
  EXPECT_EQ(c, u0);
  c.steps.push_back(1);
  EXPECT_FALSE(c == u0);
  EXPECT_TRUE(Transformation() == Transformation());
  EXPECT_FALSE(Transformation().is_valid_chain());
}

TEST(GraphChain, GeographicChains) {
  Obj ed50(qo_factory_geogcs(4230)), wgs84(qo_factory_geogcs(4326));
  Obj gt(qo_factory_geogtran(1133));  // ED50 to WGS 84
  ASSERT_TRUE(ed50 && wgs84 && gt);
  qo_struct_t *steps[] = {gt.get()};
  const int32_t fwd[] = {0}, inv[] = {1};
  EXPECT_EQ(qo_factory_gt_chain_validate(ed50.get(), wgs84.get(), steps, fwd, 1), 1);
  EXPECT_EQ(qo_factory_gt_chain_validate(wgs84.get(), ed50.get(), steps, inv, 1), 1);
  EXPECT_EQ(qo_factory_gt_chain_validate(wgs84.get(), ed50.get(), steps, fwd, 1), 0);
  EXPECT_EQ(qo_factory_gt_chain_validate(ed50.get(), ed50.get(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(qo_factory_gt_chain_validate(ed50.get(), wgs84.get(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(qo_factory_gt_chain_validate(nullptr, wgs84.get(), steps, fwd, 1), 0);
  // Without vertical systems the check with heights is the geographic one.
  EXPECT_EQ(qo_factory_hv_chain_validate(ed50.get(), nullptr, wgs84.get(), nullptr, steps, fwd, 1),
            1);
  // The same through stored codes.
  EXPECT_TRUE(QO::GCS_info::is_valid_chain(QO::GT_key::construct(4230, 4326), {1133}));
  EXPECT_TRUE(QO::GCS_info::is_valid_chain(QO::GT_key::construct(4326, 4230), {-1133}));
  EXPECT_FALSE(QO::GCS_info::is_valid_chain(QO::GT_key::construct(4326, 4230), {1133}));
}

TEST(GraphChain, VerticalOffsetsWithoutGeographicSystems) {
  // 4441 is a vertical offset from 4440 to 5767; 4442 from 4440 to 5759.
  Obj v4440(qo_factory_vertcs(4440)), v5767(qo_factory_vertcs(5767)), v5759(qo_factory_vertcs(5759));
  Obj a(qo_factory_verttran(4441)), b(qo_factory_verttran(4442));
  ASSERT_TRUE(v4440 && v5767 && v5759 && a && b);
  qo_struct_t *two[] = {a.get(), b.get()};
  const int32_t a_fwd_b_inv[] = {1, 0};
  // 5767 -> 4440 (4441 inverse) -> 5759 (4442 forward).
  EXPECT_EQ(qo_factory_hv_chain_validate(nullptr, v5767.get(), nullptr, v5759.get(), two,
                                         a_fwd_b_inv, 2),
            1);
  const int32_t both_fwd[] = {0, 0};
  EXPECT_EQ(qo_factory_hv_chain_validate(nullptr, v5767.get(), nullptr, v5759.get(), two,
                                         both_fwd, 2),
            0);
  // Only one vertical system, or only one geographic system: refused.
  EXPECT_EQ(qo_factory_hv_chain_validate(nullptr, v5767.get(), nullptr, nullptr, two, both_fwd, 2),
            0);
  Obj wgs84(qo_factory_geogcs(4326));
  EXPECT_EQ(qo_factory_hv_chain_validate(wgs84.get(), v5767.get(), nullptr, v5759.get(), two,
                                         a_fwd_b_inv, 2),
            0);
}

TEST(GraphChain, LatestCodesAndNextNodes) {
  EXPECT_EQ(qo_factory_latest_gcs_code(4326), 4326);
  EXPECT_EQ(qo_factory_latest_vcs_code(5703), 5703);
  qo_factory_xtlist_cache_lock_enter();
  qo_factory_xtlist_cache_load(QO_TYPE_TRANSFORM, QO_TYPE_GEOGCS | QO_TYPE_VERTCS, nullptr);
  // Walking 1133 (a Helmert method, which changes heights) inversely from WGS 84 reaches ED50
  // with the ellipsoidal heights paired with it: none in the built-in tables, so 0.
  HV_info wgs84, next;
  wgs84.construct(HV::construct(4326, 0));
  QO::Transform_info step;
  ASSERT_TRUE(HV_info::query_next_infos(wgs84, -1133, next, step));
  EXPECT_EQ(next.hv, HV::construct(4230, 0));
  EXPECT_TRUE(QO::Transform_info::transforms_heights(step.encoded));
  EXPECT_FALSE(next.extent.is_empty());
  EXPECT_EQ(QO::Transform_info::decode_transform(step.encoded), 1133);
  EXPECT_TRUE(QO::Transform_info::is_transform_gt(step.encoded));
  EXPECT_LT(step.accuracy, 999);
  EXPECT_FALSE(HV_info::query_next_infos(wgs84, 999999, next, step));
  QO::GCS_info g, gn;
  g.construct(4230);
  ASSERT_TRUE(QO::GCS_info::query_next_infos(g, 1133, gn, step));
  EXPECT_EQ(gn.gcs, 4326);
  // A vertical offset bound to no geographic system keeps the current one.
  HV_info v;
  v.construct(HV::construct(4326, 4440));
  ASSERT_TRUE(HV_info::query_next_infos(v, 4441, next, step));
  EXPECT_EQ(next.hv.gcs, 4326);
  EXPECT_TRUE(QO::Transform_info::is_transform_vt(step.encoded));
  EXPECT_EQ(step.vcs1, 4440);
  EXPECT_EQ(step.vcs2, 5767);
  EXPECT_FALSE(step.cs1_extent.is_empty());
  qo_factory_xtlist_cache_lock_leave();
}

}  // namespace

}  // namespace graph_node_test
