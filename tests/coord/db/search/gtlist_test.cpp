// The ranked list of geographic transformations over the built-in tables: the area of interest
// chooses the transformation whose area of use covers it, across the antimeridian too; pairs
// without a transformation; two-step paths; flags, truncation, copies and application to points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_gtlist.h"
#include "coord/db/search/qo_factory_xtlist.h"

namespace gtlist_test {

namespace {

using Obj = qo_family::ObjectPtr;

using List =
    std::unique_ptr<qo_factory_gtlist_ext,
                    decltype([](qo_factory_gtlist_ext *l) { qo_factory_gtlist_ext_del(l); })>;

constexpr double kDeg = 0.017453292519943295;

qo_gcs_extent Area(double left, double south, double right, double north) {
  return {left, south, right, north, 0.0, kDeg};
}

struct Result {
  List list;
  int32_t count;
};

Result Gtlist(int32_t from, int32_t to, int32_t steps, int32_t flags, const qo_gcs_extent *area,
              int32_t wanted = 0) {
  Obj a(qo_factory_coordsys(from)), b(qo_factory_coordsys(to));
  EXPECT_TRUE(a && b) << from << " " << to;
  int32_t count = wanted;
  List l(qo_factory_gtlist_extended(a.get(), b.get(), steps, flags, nullptr, area, &count));
  return {std::move(l), count};
}

int32_t StepCode(const qo_factory_gtlist_ext &row, int i) {
  return qo_factory_code_const(row.steps[i].transformation);
}

std::vector<int32_t> FirstCodes(const Result &r) {
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < r.count; i++) codes.push_back(StepCode(r.list.get()[i], 0));
  return codes;
}

// Every piece of the area lies in the transformation's cached area of use.
bool Covers(int32_t code, const qo_gcs_extent &area) {
  qo_gcs_extent use;
  qo_factory_xtlist_cache_extent_lookup(QO_TYPE_GEOGTRAN, code, &use);
  return qo_gcs_extent_containment(&area, &use, nullptr) == QO_EXTENT_WITHIN;
}

TEST(Gtlist, AreaOfInterestChoosesTheCoveringTransformation) {
  // ED50 to WGS 84 has several EPSG transformations; over Spain and over the North Sea the
  // first row is one whose area of use holds the whole area, and they differ.
  const qo_gcs_extent spain = Area(-9.0, 36.0, 3.0, 43.5);
  const qo_gcs_extent north_sea = Area(1.0, 54.0, 4.0, 58.0);
  int32_t firsts[2];
  int k = 0;
  for (const qo_gcs_extent *area : {&spain, &north_sea}) {
    Result r = Gtlist(4230, 4326, 1, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL, area);
    ASSERT_TRUE(r.list);
    ASSERT_GE(r.count, 3);
    const qo_factory_gtlist_ext *rows = r.list.get();
    EXPECT_EQ(rows[0].extent_match, QO_GTLIST_CLASS_WITHIN);
    EXPECT_DOUBLE_EQ(rows[0].percent, 100.0);
    firsts[k++] = StepCode(rows[0], 0);
    EXPECT_TRUE(Covers(firsts[k - 1], *area));
    EXPECT_EQ(rows[0].steps[0].inverse, 0);
    EXPECT_EQ(rows[r.count].nsteps, 0);  // end row
    // Rows that cover the whole area come first; partial matches follow with less.
    bool partial_seen = false;
    for (int32_t i = 0; i < r.count; i++) {
      EXPECT_EQ(rows[i].nsteps, 1);
      if (rows[i].extent_match != QO_GTLIST_CLASS_WITHIN) {
        partial_seen = true;
        EXPECT_LT(rows[i].percent, 100.0);
      } else {
        EXPECT_FALSE(partial_seen) << i;
      }
    }
    EXPECT_TRUE(partial_seen);
  }
  EXPECT_NE(firsts[0], firsts[1]);
  // Without partial matches only the covering transformations remain.
  Result only = Gtlist(4230, 4326, 1, QO_GTLIST_USABLE, &spain);
  ASSERT_TRUE(only.list);
  for (int32_t i = 0; i < only.count; i++) {
    EXPECT_EQ(only.list.get()[i].extent_match, QO_GTLIST_CLASS_WITHIN);
  }
}

TEST(Gtlist, AreaAcrossTheAntimeridian) {
  // NAD83 to WGS 84: the Aleutians transformation's area of use crosses the antimeridian.
  const qo_gcs_extent aleutians = Area(175.0, 51.5, -170.0, 53.5);
  Result r = Gtlist(4269, 4326, 1, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL, &aleutians);
  ASSERT_TRUE(r.list);
  ASSERT_GE(r.count, 2);
  EXPECT_EQ(StepCode(r.list.get()[0], 0), 1251);
  EXPECT_EQ(r.list.get()[0].extent_match, QO_GTLIST_CLASS_WITHIN);
  EXPECT_DOUBLE_EQ(r.list.get()[0].percent, 100.0);
  // The contiguous-states transformation covers only the eastern part of the area.
  for (int32_t i = 1; i < r.count; i++) {
    EXPECT_EQ(r.list.get()[i].extent_match, QO_GTLIST_CLASS_PARTIAL);
    EXPECT_GT(r.list.get()[i].percent, 0.0);
    EXPECT_LT(r.list.get()[i].percent, 100.0);
  }
  // An area on one side only misses the Aleutians transformation's other part.
  const qo_gcs_extent west = Area(172.5, 51.5, 179.0, 53.5);
  Result w = Gtlist(4269, 4326, 1, QO_GTLIST_USABLE, &west);
  ASSERT_TRUE(w.list);
  EXPECT_EQ(StepCode(w.list.get()[0], 0), 1251);
}

TEST(Gtlist, PairsWithoutTransformation) {
  // ED50 and GDA94: areas of use apart. ED50 and RGF93: they meet, but no transformation joins
  // them in one step.
  for (auto [from, to] : {std::pair<int32_t, int32_t>{4230, 4283}, {4230, 4171}}) {
    SCOPED_TRACE(to);
    Result r = Gtlist(from, to, 1, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL, nullptr, 5);
    EXPECT_FALSE(r.list);
    EXPECT_EQ(r.count, 0);
  }
  // The same system needs the time-intra flag.
  Result same = Gtlist(4326, 4326, 2, QO_GTLIST_PARTIAL, nullptr, 5);
  EXPECT_FALSE(same.list);
  EXPECT_EQ(same.count, 0);
  // Null and non-system arguments.
  Obj wgs(qo_factory_geogcs(4326)), datum(qo_factory_datum(6326));
  int32_t count = 7;
  EXPECT_EQ(qo_factory_gtlist_extended(nullptr, wgs.get(), 1, 0, nullptr, nullptr, &count),
            nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(qo_factory_gtlist_extended(wgs.get(), datum.get(), 1, 0, nullptr, nullptr, nullptr),
            nullptr);
}

TEST(Gtlist, TwoStepPaths) {
  // ED50 to OSGB36: one direct transformation (stored the other way), and paths through WGS 84.
  Result one = Gtlist(4230, 4277, 1, QO_GTLIST_PARTIAL, nullptr);
  ASSERT_TRUE(one.list);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.list.get()[0].steps[0].inverse, 1);
  Result two = Gtlist(4230, 4277, 2, QO_GTLIST_PARTIAL, nullptr);
  ASSERT_TRUE(two.list);
  ASSERT_GT(two.count, 2);
  int through_wgs84 = 0;
  for (int32_t i = 0; i < two.count; i++) {
    const qo_factory_gtlist_ext &row = two.list.get()[i];
    ASSERT_TRUE(row.nsteps == 1 || row.nsteps == 2);
    if (row.nsteps == 1) continue;
    // The middle system joins the steps, and the accuracies add up.
    qo_xtlist::CacheLock lock;
    const auto *a = qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, StepCode(row, 0));
    const auto *b = qo_factory_xtlist_cache_xtf_find(QO_TYPE_GEOGTRAN, StepCode(row, 1));
    ASSERT_TRUE(a && b);
    const int32_t mid_a = row.steps[0].inverse ? a->cs1_code : a->cs2_code;
    const int32_t mid_b = row.steps[1].inverse ? b->cs2_code : b->cs1_code;
    EXPECT_EQ(mid_a, mid_b);
    EXPECT_EQ(row.steps[0].inverse ? a->cs2_code : a->cs1_code, 4230);
    EXPECT_EQ(row.steps[1].inverse ? b->cs1_code : b->cs2_code, 4277);
    EXPECT_NEAR(row.accuracy, a->accuracy + b->accuracy, 1e-9);
    if (mid_a == 4326) through_wgs84++;
  }
  EXPECT_GT(through_wgs84, 0);
  // Steps below 1 mean one, above 2 mean two.
  EXPECT_EQ(Gtlist(4230, 4277, 0, QO_GTLIST_PARTIAL, nullptr).count, one.count);
  EXPECT_EQ(Gtlist(4230, 4277, -3, QO_GTLIST_PARTIAL, nullptr).count, one.count);
  EXPECT_EQ(Gtlist(4230, 4277, 5, QO_GTLIST_PARTIAL, nullptr).count, two.count);
}

TEST(Gtlist, ProjectedSystemsStandForTheirGeographicSystems) {
  const qo_gcs_extent spain = Area(-9.0, 36.0, 3.0, 43.5);
  // ED50 / UTM zone 30N and WGS 84 / UTM zone 30N.
  Result p = Gtlist(23030, 32630, 1, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL, &spain);
  Result g = Gtlist(4230, 4326, 1, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL, &spain);
  ASSERT_TRUE(p.list && g.list);
  EXPECT_EQ(FirstCodes(p), FirstCodes(g));
}

TEST(Gtlist, WholeWorldAreaCountsAsNone) {
  const qo_gcs_extent world = Area(-180.0, -90.0, 180.0, 90.0);
  const qo_gcs_extent empty = {std::nan(""), 0, 0, 0, 0, kDeg};
  const int32_t flags = QO_GTLIST_USABLE | QO_GTLIST_PARTIAL;
  Result none = Gtlist(4230, 4326, 1, flags, nullptr);
  ASSERT_TRUE(none.list);
  for (const qo_gcs_extent *area : {&world, &empty}) {
    Result r = Gtlist(4230, 4326, 1, flags, area);
    EXPECT_EQ(FirstCodes(r), FirstCodes(none));
  }
  // The choice ST_Transform makes: flags 11, one row.
  Result st = Gtlist(4230, 4326, 1, 11, nullptr, 1);
  ASSERT_TRUE(st.list);
  EXPECT_EQ(st.count, 1);
  EXPECT_EQ(StepCode(st.list.get()[0], 0), FirstCodes(none)[0]);
  EXPECT_EQ(st.list.get()[1].nsteps, 0);
}

TEST(Gtlist, AreaMissingTheSystemsLeavesOnlyUnknownAreas) {
  // An area in Australia misses the area of ED50: every transformation with a known area of use
  // is dropped, and the built-in ones all have one.
  const qo_gcs_extent australia = Area(130.0, -30.0, 140.0, -20.0);
  Result r = Gtlist(4230, 4326, 1, QO_GTLIST_PARTIAL, &australia);
  EXPECT_FALSE(r.list);
}

TEST(Gtlist, WantedRowsAndOneRowFlag) {
  const qo_gcs_extent spain = Area(-9.0, 36.0, 3.0, 43.5);
  const int32_t flags = QO_GTLIST_USABLE | QO_GTLIST_PARTIAL;
  Result all = Gtlist(4230, 4326, 1, flags, &spain);
  ASSERT_GT(all.count, 3);
  Result three = Gtlist(4230, 4326, 1, flags, &spain, 3);
  ASSERT_EQ(three.count, 3);
  EXPECT_EQ(three.list.get()[3].nsteps, 0);
  std::vector<int32_t> head = FirstCodes(all);
  head.resize(3);
  EXPECT_EQ(FirstCodes(three), head);
  for (int32_t wanted : {0, 2, 50}) {
    Result one = Gtlist(4230, 4326, 1, flags | QO_GTLIST_ONE_ROW, &spain, wanted);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.list.get()[1].nsteps, 0);
  }
  // A list without count still ends with its zero row.
  Obj a(qo_factory_geogcs(4230)), b(qo_factory_geogcs(4326));
  List l(qo_factory_gtlist_extended(a.get(), b.get(), 1, flags, nullptr, &spain, nullptr));
  ASSERT_TRUE(l);
  int32_t n = 0;
  while (l.get()[n].nsteps) n++;
  EXPECT_EQ(n, all.count);
}

TEST(Gtlist, EnsembleMatchingWidensTheEnds) {
  const int32_t flags = QO_GTLIST_USABLE | QO_GTLIST_PARTIAL;
  Result plain = Gtlist(4230, 4326, 1, flags, nullptr);
  Result wide = Gtlist(4230, 4326, 1, flags | QO_GTLIST_BY_ENSEMBLE, nullptr);
  ASSERT_TRUE(plain.list && wide.list);
  EXPECT_GE(wide.count, plain.count);
  // With a time flag the ensemble matching is dropped: the same rows as without it.
  Result t1 = Gtlist(4230, 4326, 1, flags | QO_GTLIST_TIME_INTER, nullptr);
  Result t2 = Gtlist(4230, 4326, 1, flags | QO_GTLIST_TIME_INTER | QO_GTLIST_BY_ENSEMBLE, nullptr);
  EXPECT_EQ(t1.count, t2.count);
}

TEST(Gtlist, StepsCarryMetadataUnlessAsked) {
  const qo_gcs_extent spain = Area(-9.0, 36.0, 3.0, 43.5);
  Result with = Gtlist(4230, 4326, 1, QO_GTLIST_USABLE, &spain, 1);
  Result without = Gtlist(4230, 4326, 1, QO_GTLIST_USABLE | QO_GTLIST_NO_METADATA, &spain, 1);
  ASSERT_TRUE(with.list && without.list);
  EXPECT_NE(qo_geogtran_metadata(with.list.get()[0].steps[0].transformation), nullptr);
  EXPECT_EQ(qo_geogtran_metadata(without.list.get()[0].steps[0].transformation), nullptr);
}

TEST(Gtlist, CloneAndApply) {
  const qo_gcs_extent spain = Area(-9.0, 36.0, 3.0, 43.5);
  Result r = Gtlist(4230, 4326, 1, QO_GTLIST_USABLE, &spain, 1);
  ASSERT_TRUE(r.list);
  qo_factory_gtlist_ext *copy = qo_factory_gtlist_ext_clone(&r.list.get()[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->nsteps, 1);
  EXPECT_NE(copy->steps, r.list.get()[0].steps);
  EXPECT_NE(copy->steps[0].transformation, r.list.get()[0].steps[0].transformation);
  EXPECT_TRUE(qo_object_eq(copy->steps[0].transformation, r.list.get()[0].steps[0].transformation));
  EXPECT_EQ(copy->percent, r.list.get()[0].percent);
  // Madrid moves about 100 m west and 110 m south from ED50 to WGS 84, and back.
  double pt[2] = {-3.7, 40.4};  // degrees, the systems' unit
  const double orig[2] = {pt[0], pt[1]};
  EXPECT_EQ(qo_factory_gtlist_geog_to_geog(copy, 1, pt, nullptr, 0), 1);
  EXPECT_NEAR((pt[0] - orig[0]) * 3600, -4.4, 1.0);
  EXPECT_NEAR((pt[1] - orig[1]) * 3600, -3.8, 1.0);
  // Back again, to within a few millimetres (heights are not carried).
  EXPECT_EQ(qo_factory_gtlist_geog_to_geog(copy, 1, pt, nullptr, 1), 1);
  EXPECT_NEAR(pt[0], orig[0], 1e-7);
  EXPECT_NEAR(pt[1], orig[1], 1e-7);
  EXPECT_EQ(qo_factory_gtlist_geog_to_geog(copy, 0, pt, nullptr, 0), 0);
  EXPECT_EQ(qo_factory_gtlist_geog_to_geog(copy, -1, pt, nullptr, 0), -1);
  EXPECT_EQ(qo_factory_gtlist_geog_to_geog(copy, 1, nullptr, nullptr, 0), -1);
  EXPECT_EQ(qo_factory_gtlist_geog_to_geog(nullptr, 1, pt, nullptr, 0), -1);
  qo_factory_gtlist_ext_entry_del(copy);
  qo_factory_gtlist_ext_entry_del(nullptr);
  qo_factory_gtlist_ext_del(nullptr);
  EXPECT_EQ(qo_factory_gtlist_ext_clone(nullptr), nullptr);
}

TEST(Gtlist, TwoStepRowRoundTrips) {
  Result two = Gtlist(4230, 4277, 2, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL, nullptr);
  ASSERT_TRUE(two.list);
  const qo_factory_gtlist_ext *row = nullptr;
  for (int32_t i = 0; i < two.count && !row; i++) {
    if (two.list.get()[i].nsteps == 2) row = &two.list.get()[i];
  }
  ASSERT_NE(row, nullptr);
  double pts[4] = {-1.0, 52.0, 0.5, 51.5};
  const std::vector<double> orig(pts, pts + 4);
  double h[2] = {10.0, 20.0};
  EXPECT_EQ(qo_factory_gtlist_geog_to_geog(row, 2, pts, h, 0), 2);
  EXPECT_GT(std::fabs(pts[1] - orig[1]), 1e-5);
  EXPECT_EQ(qo_factory_gtlist_geog_to_geog(row, 2, pts, h, 1), 2);
  for (int i = 0; i < 4; i++) EXPECT_NEAR(pts[i], orig[i], 1e-9) << i;
  EXPECT_NEAR(h[0], 10.0, 1e-3);
}

// Orderings on hand-made rows.
TEST(Gtlist, Orderings) {
  Obj t1(qo_factory_geogtran(1133)), t2(qo_factory_geogtran(1134));
  ASSERT_TRUE(t1 && t2);
  qo_factory_gtlist_step s1{t1.get(), 0}, s2{t2.get(), 0};
  auto row = [](qo_factory_gtlist_step *s, int32_t cls, double pct, double acc) {
    return qo_factory_gtlist_ext{1, cls, pct, acc, s};
  };
  // A negative accuracy (an exception mark) comes first.
  qo_factory_gtlist_ext a = row(&s2, 3, 10, -5), b = row(&s1, 4, 100, 1);
  EXPECT_LT(qo_factory_gtlist_comp_reg(&a, &b), 0);
  // Larger percent first; 0 counts as 100; then the larger class.
  a = row(&s1, 3, 50, 1);
  b = row(&s2, 3, 60, 9);
  EXPECT_GT(qo_factory_gtlist_comp_reg(&a, &b), 0);
  a = row(&s1, 1, 0, 9);
  b = row(&s2, 4, 100, 1);
  EXPECT_GT(qo_factory_gtlist_comp_reg(&a, &b), 0);  // same percent, class 4 wins
  EXPECT_LT(qo_factory_gtlist_comp_unk(&a, &b), 0);  // without an area, unknown ranks first
  // Then the smaller accuracy, then the smaller code.
  a = row(&s2, 4, 100, 1);
  b = row(&s1, 4, 100, 2);
  EXPECT_LT(qo_factory_gtlist_comp_reg(&a, &b), 0);
  b = row(&s1, 4, 100, 1);
  EXPECT_GT(qo_factory_gtlist_comp_reg(&a, &b), 0);
  EXPECT_EQ(qo_factory_gtlist_comp_reg(&a, &a), 0);
}

// DHDN (4314) and ETRS89 (4258) have an exception record: without an area of interest its path
// (BETA2007, 15948) comes first, every accuracy positive again; without grids the ranking is the
// one without a record (the Helmert transformation of all West Germany, 1776, before the more
// accurate one of its south, 1778); with the record ignored the same rows come back.
TEST(Gtlist, ExceptionPathsRankFirst) {
  const Result r = Gtlist(4314, 4258, 1, QO_GTLIST_PARTIAL, nullptr);
  ASSERT_GE(r.count, 3);
  EXPECT_EQ(StepCode(r.list.get()[0], 0), 15948);
  EXPECT_EQ(r.list.get()[0].steps[0].inverse, 0);
  for (int32_t i = 0; i < r.count; i++) EXPECT_GE(r.list.get()[i].accuracy, 0.0) << i;
  // The other way round the same path leads, applied backwards.
  const Result back = Gtlist(4258, 4314, 1, QO_GTLIST_PARTIAL, nullptr);
  ASSERT_GE(back.count, 2);
  EXPECT_EQ(StepCode(back.list.get()[0], 0), 15948);
  EXPECT_EQ(back.list.get()[0].steps[0].inverse, 1);

  const Result no_grid = Gtlist(4314, 4258, 1, QO_GTLIST_PARTIAL | QO_GTLIST_NO_GRID, nullptr);
  const Result no_grid_plain = Gtlist(
      4314, 4258, 1, QO_GTLIST_PARTIAL | QO_GTLIST_NO_GRID | QO_GTLIST_NO_EXCEPTION, nullptr);
  ASSERT_GE(no_grid.count, 2);
  EXPECT_EQ(FirstCodes(no_grid), FirstCodes(no_grid_plain));
  EXPECT_EQ(StepCode(no_grid.list.get()[0], 0), 1776);
  EXPECT_EQ(StepCode(no_grid.list.get()[1], 0), 1778);

  const Result plain = Gtlist(4314, 4258, 1, QO_GTLIST_PARTIAL | QO_GTLIST_NO_EXCEPTION, nullptr);
  std::vector<int32_t> a = FirstCodes(r), b = FirstCodes(plain);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);

  // An area of interest leaves the record out: the area alone ranks.
  const qo_gcs_extent bavaria = Area(11.0, 48.0, 12.0, 49.0);
  const Result area = Gtlist(4314, 4258, 1, QO_GTLIST_PARTIAL, &bavaria);
  const Result area_plain =
      Gtlist(4314, 4258, 1, QO_GTLIST_PARTIAL | QO_GTLIST_NO_EXCEPTION, &bavaria);
  EXPECT_EQ(FirstCodes(area), FirstCodes(area_plain));
}

// Of transformations alike in standing, area and accuracy, the one that supersedes the others:
// Amersfoort to WGS 84 (1) (1112) is superseded by (2) (1672), which is superseded by (3)
// (15934); the choice is never a superseded transformation.
TEST(Gtlist, SupersedingTransformationsRankFirst) {
  EXPECT_EQ(qo_db_builtin_geogtran_superseded_by(1112), 1672);
  EXPECT_EQ(qo_db_builtin_geogtran_superseded_by(1672), 15934);
  EXPECT_EQ(qo_db_builtin_geogtran_superseded_by(15934), 0);
  Obj wgs84(qo_factory_geogcs(4326));
  ASSERT_TRUE(wgs84);
  // The geographic systems of 28992, 31467, 2056, 27700, 3035 and 2154.
  for (int32_t code : {4289, 4314, 4150, 4277, 4258, 4171}) {
    Obj gcs(qo_factory_geogcs(code));
    ASSERT_TRUE(gcs) << code;
    int32_t count = 0;
    qo_factory_gtlist_ext *list =
        qo_factory_gtlist_extended(gcs.get(), wgs84.get(), 1, 0xb, nullptr, nullptr, &count);
    ASSERT_TRUE(list != nullptr && count >= 1) << code;
    const int32_t chosen = qo_object_code(list[0].steps[0].transformation);
    EXPECT_EQ(qo_db_builtin_geogtran_superseded_by(chosen), 0) << code << " chose " << chosen;
    if (code == 4289) {
      EXPECT_NE(chosen, 1112);
    }
    // Every superseded row ranks after the rows that are not.
    bool superseded_seen = false;
    for (int32_t i = 0; i < count; i++) {
      const bool superseded =
          qo_db_builtin_geogtran_superseded_by(qo_object_code(list[i].steps[0].transformation));
      if (superseded) superseded_seen = true;
      else if (superseded_seen && list[i].accuracy >= 0)
        ADD_FAILURE() << code << ": row " << i << " follows a superseded row";
    }
    qo_factory_gtlist_ext_del(list);
  }
}

}  // namespace

}  // namespace gtlist_test
