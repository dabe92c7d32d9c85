// The horizontal and vertical transformation list over the built-in tables: ranked rows with
// their transformation objects and coverage, the calls that give nothing, projected systems
// standing for their geographic systems, and the process-wide graph under its lock, rebuilt
// after invalidation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_hvtlist.h"
#include "coord/db/search/qo_factory_xtlist.h"
#include "coord/db/search/qo_graph_extent.h"
#include "coord/core/model/qo_object_ptr.h"

namespace hvtlist_test {

namespace {

using Obj = qo_family::ObjectPtr;
using List =
    std::unique_ptr<qo_factory_hvtlist_ext,
                    decltype([](qo_factory_hvtlist_ext *l) { qo_factory_hvtlist_ext_del(l); })>;

// Over Paris, in degrees.
const qo_gcs_extent kParis{2, 48.5, 2.5, 49, 0, QO::kPi / 180};

std::vector<std::vector<int32_t>> Codes(const qo_factory_hvtlist_ext *list) {
  std::vector<std::vector<int32_t>> rows;
  for (; list && list->steps_count > 0; list++) {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < list->steps_count; i++) {
      const int32_t c = qo_object_code(list->steps[i].transformation);
      r.push_back(list->steps[i].inverse ? -c : c);
    }
    rows.push_back(r);
  }
  return rows;
}

int32_t CachedTransformations() {
  qo_xtlist::CacheLock lock;
  return qo_factory_xtlist_cache_xtf_size(QO_TYPE_GEOGTRAN);
}

class HvtList : public testing::Test {
 protected:
  Obj ntf{qo_factory_geogcs(4807)}, rgf93{qo_factory_geogcs(4171)};
  Obj egm96{qo_factory_vertcs(5773)}, navd88{qo_factory_vertcs(5703)};
  void SetUp() override { ASSERT_TRUE(ntf && rgf93 && egm96 && navd88); }
  List Run(const qo_struct_t *cs1, const qo_struct_t *cs2, int32_t flags, int32_t *count,
           const qo_gcs_extent *area = &kParis) {
    return List(qo_factory_hvtlist_extended(cs1, egm96.get(), cs2, egm96.get(), 2, -1, -1, flags,
                                            nullptr, area, count));
  }
};

TEST_F(HvtList, RankedRowsOwnTheirTransformations) {
  int32_t count = 0;
  List list = Run(ntf.get(), rgf93.get(), 0x2, &count);
  ASSERT_TRUE(list);
  ASSERT_GT(count, 1);
  for (int32_t i = 0; i < count; i++) {
    const qo_factory_hvtlist_ext &row = list.get()[i];
    ASSERT_EQ(row.steps_count, 2);
    EXPECT_GT(row.coverage, 0);
    EXPECT_LE(row.coverage, 1 + 1e-12);
    EXPECT_GT(row.accuracy, 0);
    for (int32_t j = 0; j < 2; j++) EXPECT_TRUE(qo_geogtran_p(row.steps[j].transformation));
    if (i > 0) {
      EXPECT_GE(row.accuracy, list.get()[i - 1].accuracy);
    }
  }
  // The end row is all zeros.
  EXPECT_EQ(list.get()[count].steps_count, 0);
  EXPECT_EQ(list.get()[count].steps, nullptr);
  // The first step leaves NTF (Paris), the last reaches RGF93.
  const qo_factory_hvtlist_ext &first = list.get()[0];
  const qo_struct_t *gt0 = first.steps[0].transformation;
  EXPECT_TRUE(qo_geogcs_eq(first.steps[0].inverse ? qo_geogtran_geogcs2(gt0) : qo_geogtran_geogcs1(gt0),
                           ntf.get()));
  const qo_struct_t *gt1 = first.steps[1].transformation;
  EXPECT_TRUE(qo_geogcs_eq(first.steps[1].inverse ? qo_geogtran_geogcs1(gt1) : qo_geogtran_geogcs2(gt1),
                           rgf93.get()));

  // Two rows wanted: the best two. No count: all rows.
  int32_t two = 2;
  List best = Run(ntf.get(), rgf93.get(), 0x2, &two);
  ASSERT_TRUE(best);
  EXPECT_EQ(two, 2);
  const auto all_codes = Codes(list.get()), best_codes = Codes(best.get());
  ASSERT_EQ(best_codes.size(), 2u);
  EXPECT_EQ(best_codes[0], all_codes[0]);
  EXPECT_EQ(best_codes[1], all_codes[1]);
  EXPECT_EQ(Codes(Run(ntf.get(), rgf93.get(), 0x2, nullptr).get()), all_codes);

  // A projected system on NTF (Paris) lists the same paths.
  Obj lambert(qo_factory_projcs(27572));
  ASSERT_TRUE(lambert);
  EXPECT_EQ(Codes(Run(lambert.get(), rgf93.get(), 0x2, nullptr).get()), all_codes);
  // From RGF93 back to NTF: each path reversed with inverted steps.
  const auto back = Codes(Run(rgf93.get(), ntf.get(), 0x2, nullptr).get());
  ASSERT_EQ(back.size(), all_codes.size());
  for (size_t i = 0; i < back.size(); i++) {
    EXPECT_EQ(back[i].size(), 2u);
    EXPECT_EQ(back[i][0], -all_codes[i][1]);
  }
}

TEST_F(HvtList, CallsThatGiveNothing) {
  int32_t count = 5;
  // A missing vertical system: null, yet the cache is loaded.
  EXPECT_FALSE(List(qo_factory_hvtlist_extended(ntf.get(), egm96.get(), rgf93.get(), nullptr, 2,
                                                -1, -1, 0x2, nullptr, &kParis, &count)));
  EXPECT_EQ(count, 0);
  EXPECT_GT(CachedTransformations(), 0);
  // No steps allowed; both pairs equal.
  count = 5;
  EXPECT_FALSE(List(qo_factory_hvtlist_extended(ntf.get(), egm96.get(), rgf93.get(), egm96.get(),
                                                0, -1, -1, 0x2, nullptr, &kParis, &count)));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(Run(ntf.get(), ntf.get(), 0x2, &count));
  // The same vertical system: no vertical steps; and none found that the whole world is covered
  // by without 0x2 when the area is the world.
  EXPECT_FALSE(Run(ntf.get(), rgf93.get(), 0, &count, nullptr));
  // An area of interest far from France.
  const qo_gcs_extent pacific{170, -10, 190, 10, 0, QO::kPi / 180};
  EXPECT_FALSE(Run(ntf.get(), rgf93.get(), 0x2, &count, &pacific));
  EXPECT_EQ(count, 0);
  qo_factory_hvtlist_ext_del(nullptr);
  qo_factory_hvtlist_ext_entry_del(nullptr);
}

TEST_F(HvtList, VerticalStepsOnOneGeographicSystem) {
  // Vertical offsets from NZVD2009 (4440) to a local height (5767), both gravity-related, on
  // NZGD2000: the one-step offset.
  Obj nzgd(qo_factory_geogcs(4167)), v4440(qo_factory_vertcs(4440)), v5767(qo_factory_vertcs(5767));
  ASSERT_TRUE(nzgd && v4440 && v5767);
  int32_t count = 0;
  List list(qo_factory_hvtlist_extended(nzgd.get(), v4440.get(), nzgd.get(), v5767.get(), 2, -1,
                                        -1, 0x2, nullptr, nullptr, &count));
  ASSERT_TRUE(list);
  EXPECT_EQ(Codes(list.get())[0], std::vector<int32_t>{4441});
  List back(qo_factory_hvtlist_extended(nzgd.get(), v5767.get(), nzgd.get(), v4440.get(), 2, -1,
                                        -1, 0x2, nullptr, nullptr, &count));
  ASSERT_TRUE(back);
  EXPECT_EQ(Codes(back.get())[0], std::vector<int32_t>{-4441});
  EXPECT_EQ(back.get()[0].steps[0].inverse, 1);
  // Vertical steps forbidden: nothing.
  EXPECT_FALSE(List(qo_factory_hvtlist_extended(nzgd.get(), v4440.get(), nzgd.get(), v5767.get(),
                                                2, -1, 0, 0x2, nullptr, nullptr, &count)));
}

TEST_F(HvtList, GraphIsRebuiltAfterInvalidation) {
  int32_t count = 0;
  const auto expected = Codes(Run(ntf.get(), rgf93.get(), 0x2, &count).get());
  ASSERT_FALSE(expected.empty());
  // Dropping the cache alone leaves the built graph in use: the next list does not reload it.
  {
    qo_xtlist::CacheLock lock;
    qo_factory_xtlist_cache_unload();
  }
  EXPECT_EQ(Codes(Run(ntf.get(), rgf93.get(), 0x2, &count).get()), expected);
  EXPECT_EQ(CachedTransformations(), 0);
  // Marked stale, the graph is rebuilt by the next list, which loads the cache again.
  EXPECT_EQ(qo_factory_uninit_hvtlist_caches(), 0);
  EXPECT_EQ(Codes(Run(ntf.get(), rgf93.get(), 0x2, &count).get()), expected);
  EXPECT_GT(CachedTransformations(), 0);
  // The factory's invalidation does both.
  qo_factory_invalidate_caches();
  EXPECT_EQ(CachedTransformations(), 0);
  EXPECT_EQ(Codes(Run(ntf.get(), rgf93.get(), 0x2, &count).get()), expected);
  EXPECT_GT(CachedTransformations(), 0);
}

TEST_F(HvtList, ListsAndInvalidationFromSeveralThreads) {
  int32_t count = 0;
  const auto expected = Codes(Run(ntf.get(), rgf93.get(), 0x2, &count).get());
  ASSERT_FALSE(expected.empty());
  std::vector<std::thread> threads;
  std::vector<int> same(3, 0);
  for (int t = 0; t < 3; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3; i++) {
        int32_t n = 0;
        same[t] += Codes(Run(ntf.get(), rgf93.get(), 0x2, &n).get()) == expected;
      }
    });
  }
  threads.emplace_back([] {
    for (int i = 0; i < 3; i++) qo_factory_uninit_hvtlist_caches();
  });
  for (std::thread &t : threads) t.join();
  for (int s : same) EXPECT_EQ(s, 3);
}

}  // namespace

}  // namespace hvtlist_test
