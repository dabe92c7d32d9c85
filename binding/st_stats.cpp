/* Planner statistics of ST_Geometry columns: ANALYZE builds a two-dimensional
 * histogram of the sampled envelopes (statistics kind 200), and the envelope
 * operators estimate their selectivity from it. It tests no envelopes itself. */
#include "binding/st_value.h"

extern "C" {
#include "access/htup_details.h"
#include "commands/vacuum.h"
#include "nodes/pathnodes.h"
#include "optimizer/optimizer.h"
#include "parser/parsetree.h"
#include "utils/lsyscache.h"
#include "utils/syscache.h"
}

#include <algorithm>
#include <cmath>

#include "binding/st_envelope.h"

namespace {

constexpr int16 kStatisticsKind = 200;
constexpr double kDefaultSelectivity = 5e-06;
constexpr double kNoHistogramSelectivity = 0.2;
/* A column against a value known only when the plan runs: a parameter, a
 * value of an outer query, or the other side of a parameterised join scan.
 * The small fixed estimate would put such a scan at one row. */
constexpr double kUnknownValueSelectivity = 0.005;
constexpr int kCellsPerTarget = 160;
constexpr int kRowsPerTarget = 300;
constexpr double kTrimDeviations = 3.25;
constexpr int kHeader = 8; /* cols, rows, area, touched cells, xmin, ymin, xmax, ymax */

bool S_finite(const ST_ENVELOPE &e) {
  return std::isfinite(e.minx) && std::isfinite(e.miny) && std::isfinite(e.maxx) &&
         std::isfinite(e.maxy);
}

/* Index of the cell of a coordinate on one axis, clamped to 0 .. n - 1. */
int S_cell(double v, double origin, double width, int n) {
  if (!(width > 0)) return 0;
  const double c = (v - origin) / width * n;
  if (!(c > 0)) return 0;
  if (c >= n - 1) return n - 1;
  return static_cast<int>(c);
}

int S_statistics_target(VacAttrStats *stats) {
#if PG_VERSION_NUM >= 170000
  int target = stats->attstattarget;
#else
  int target = stats->attr->attstattarget;
#endif
  return target < 0 ? default_statistics_target : target;
}

/* The envelope of a sampled value, false when it is unusable; *width the
 * value's length. The detoasted copy is freed here. */
bool S_sample_envelope(Datum d, ST_ENVELOPE *env, double *width) {
  struct varlena *raw = reinterpret_cast<struct varlena *>(DatumGetPointer(d));
  struct varlena *v = pg_detoast_datum(raw);
  const auto *g = reinterpret_cast<const st_geometry_datum *>(v);
  bool ok = st_geometry_check(g) == 0;
  if (ok) {
    *env = {g->minx, g->miny, g->maxx, g->maxy};
    *width = static_cast<double>(VARSIZE(v));
    ok = S_finite(*env);
  }
  if (v != raw) pfree(v);
  return ok;
}

void S_compute_geometry_stats(VacAttrStats *stats, AnalyzeAttrFetchFunc fetch, int samplerows,
                              double totalrows) {
  (void)totalrows;
  ST_ENVELOPE *kept = static_cast<ST_ENVELOPE *>(palloc(sizeof(ST_ENVELOPE) * (samplerows + 1)));
  int n = 0, nulls = 0;
  double width_sum = 0, area_sum = 0;
  double sum[4] = {0, 0, 0, 0};
  ST_ENVELOPE extent{0, 0, 0, 0};

  /* 1. The usable envelopes of the sample. */
  for (int i = 0; i < samplerows; ++i) {
    bool isnull;
    const Datum d = fetch(stats, i, &isnull);
    if (isnull) {
      ++nulls;
      continue;
    }
    ST_ENVELOPE e;
    double width;
    if (!S_sample_envelope(d, &e, &width)) continue;
    width_sum += width;
    area_sum += (e.maxx - e.minx) * (e.maxy - e.miny);
    sum[0] += e.minx, sum[1] += e.miny, sum[2] += e.maxx, sum[3] += e.maxy;
    extent = n == 0 ? e
                    : ST_ENVELOPE{std::min(extent.minx, e.minx), std::min(extent.miny, e.miny),
                                  std::max(extent.maxx, e.maxx), std::max(extent.maxy, e.maxy)};
    kept[n++] = e;
    vacuum_delay_point();
  }
  if (n == 0) {
    ereport(NOTICE, (errmsg("ZELK: S_compute_geometry_stats: no notnull values, invalid stats")));
    stats->stats_valid = false;
    pfree(kept);
    return;
  }

  /* 3. Mean and deviation of each edge. */
  double mean[4], sd[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) mean[k] = sum[k] / n;
  for (int i = 0; i < n; ++i) {
    const double v[4] = {kept[i].minx, kept[i].miny, kept[i].maxx, kept[i].maxy};
    for (int k = 0; k < 4; ++k) sd[k] += (v[k] - mean[k]) * (v[k] - mean[k]);
  }
  for (int k = 0; k < 4; ++k) sd[k] = std::sqrt(sd[k] / n);

  /* 4. The extent without the outliers. */
  const ST_ENVELOPE trim{std::max(mean[0] - kTrimDeviations * sd[0], extent.minx),
                         std::max(mean[1] - kTrimDeviations * sd[1], extent.miny),
                         std::min(mean[2] + kTrimDeviations * sd[2], extent.maxx),
                         std::min(mean[3] + kTrimDeviations * sd[3], extent.maxy)};

  /* 5. Envelopes that meet it, and the histogram extent. */
  int m = 0;
  ST_ENVELOPE hist{0, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const ST_ENVELOPE &e = kept[i];
    if (e.minx > trim.maxx || e.maxx < trim.minx || e.miny > trim.maxy || e.maxy < trim.miny)
      continue;
    hist = m == 0 ? e
                  : ST_ENVELOPE{std::min(hist.minx, e.minx), std::min(hist.miny, e.miny),
                                std::max(hist.maxx, e.maxx), std::max(hist.maxy, e.maxy)};
    kept[m++] = e;
  }
  hist = {std::max(hist.minx, trim.minx), std::max(hist.miny, trim.miny),
          std::min(hist.maxx, trim.maxx), std::min(hist.maxy, trim.maxy)};
  const double w = hist.maxx - hist.minx, h = hist.maxy - hist.miny;

  /* 6. The grid: about target x 160 cells, shaped like the extent. */
  const double cells = static_cast<double>(S_statistics_target(stats)) * kCellsPerTarget;
  double cols = 1, rows = 1;
  if (w > 0 && h > 0) {
    /* A ratio that underflows to 0 must leave no axis without cells (and no cells / 0). */
    if (w < h) {
      cols = std::fmax(std::ceil(std::sqrt(cells * w / h)), 1.0);
      rows = std::ceil(cells / cols);
    } else {
      rows = std::fmax(std::ceil(std::sqrt(cells * h / w)), 1.0);
      cols = std::ceil(cells / rows);
    }
  } else if (w > 0) {
    cols = cells, rows = 1;
  } else if (h > 0) {
    cols = 1, rows = cells;
  }
  /* fmax also turns the NaN of an extent too wide for a double (inf / inf) into 1. */
  cols = std::fmax(cols, 1.0), rows = std::fmax(rows, 1.0);
  const int ncols = static_cast<int>(cols), nrows = static_cast<int>(rows);
  const int count = ncols * nrows + kHeader;

  /* 7. The numbers, in the ANALYZE memory context. */
  float4 *numbers =
      static_cast<float4 *>(MemoryContextAllocZero(stats->anl_context, sizeof(float4) * count));
  numbers[0] = static_cast<float4>(ncols);
  numbers[1] = static_cast<float4>(nrows);
  numbers[2] = static_cast<float4>(area_sum / n);
  numbers[4] = static_cast<float4>(hist.minx);
  numbers[5] = static_cast<float4>(hist.miny);
  numbers[6] = static_cast<float4>(hist.maxx);
  numbers[7] = static_cast<float4>(hist.maxy);
  const double xmin = numbers[4], ymin = numbers[5];

  /* 8. Each envelope adds 1 to every cell it touches. */
  double touched = 0;
  int examined = 0;
  for (int i = 0; i < m; ++i) {
    const ST_ENVELOPE &e = kept[i];
    const int x0 = S_cell(e.minx, xmin, w, ncols), x1 = S_cell(e.maxx, xmin, w, ncols);
    const int y0 = S_cell(e.miny, ymin, h, nrows), y1 = S_cell(e.maxy, ymin, h, nrows);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) numbers[kHeader + x + y * ncols] += 1.0f;
    touched += static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1);
    ++examined;
    vacuum_delay_point();
  }
  pfree(kept);
  if (examined == 0) {
    ereport(NOTICE, (errmsg("ZELK: S_compute_geometry_stats: no examined values, invalid stats")));
    stats->stats_valid = false;
    pfree(numbers);
    return;
  }

  /* 10. Shares of the examined values. */
  numbers[3] = static_cast<float4>(touched / examined);
  for (int i = kHeader; i < count; ++i) numbers[i] /= static_cast<float4>(examined);

  /* 11. The slot and the column figures. */
  stats->stakind[0] = kStatisticsKind;
  stats->staop[0] = InvalidOid;
  stats->stanumbers[0] = numbers;
  stats->numnumbers[0] = count;
  stats->stanullfrac = static_cast<float4>(nulls) / static_cast<float4>(samplerows);
  stats->stawidth = static_cast<int32>(width_sum / n);
  stats->stadistinct = -1.0f;
  stats->stats_valid = true;
}

/* The share of the histogram that the box covers. */
double S_histogram_selectivity(const float4 *numbers, int count, const ST_ENVELOPE &box) {
  for (int i = 0; i < kHeader; ++i)
    if (!std::isfinite(numbers[i])) return kNoHistogramSelectivity;
  const double c = numbers[0], r = numbers[1];
  if (!(c >= 1 && r >= 1 && c == std::floor(c) && r == std::floor(r) && c * r + kHeader == count))
    return kNoHistogramSelectivity;
  const int ncols = static_cast<int>(numbers[0]), nrows = static_cast<int>(numbers[1]);
  const double avg_cells = numbers[3];
  const double xmin = numbers[4], ymin = numbers[5], xmax = numbers[6], ymax = numbers[7];

  if (box.maxx < xmin || box.minx > xmax || box.maxy < ymin || box.miny > ymax) return 0.0;
  if (box.maxx >= xmax && box.minx <= xmin && box.maxy >= ymax && box.miny <= ymin) return 1.0;

  const double w = xmax - xmin, h = ymax - ymin;
  const double cell_area = w * h / (static_cast<double>(ncols) * nrows);
  const int x0 = S_cell(box.minx, xmin, w, ncols), x1 = S_cell(box.maxx, xmin, w, ncols);
  const int y0 = S_cell(box.miny, ymin, h, nrows), y1 = S_cell(box.maxy, ymin, h, nrows);
  double sum = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double ox =
          std::min(box.maxx, xmin + (x + 1) * w / ncols) - std::max(box.minx, xmin + x * w / ncols);
      const double oy =
          std::min(box.maxy, ymin + (y + 1) * h / nrows) - std::max(box.miny, ymin + y * h / nrows);
      /* A flat extent has no cell area: a cell counts whole then. */
      const double share = cell_area > 0 ? ox * oy / cell_area : 1.0;
      sum += numbers[kHeader + x + y * ncols] * share;
    }
  }
  const double cells = static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1);
  if (cells <= 0) return 0.0;
  double sel = avg_cells >= cells ? sum / cells : sum / avg_cells;
  if (!(sel >= 0)) sel = 0;
  return std::min(sel, 1.0);
}

/* A column of a subtype reaches the operator relabelled as ST_Geometry. */
Node *S_strip_relabel(Node *n) {
  while (n != nullptr && IsA(n, RelabelType))
    n = reinterpret_cast<Node *>(castNode(RelabelType, n)->arg);
  return n;
}

/* The stored envelope of a constant geometry; false when it is unusable. */
bool S_constant_envelope(const Const *c, ST_ENVELOPE *box) {
  struct varlena *raw = reinterpret_cast<struct varlena *>(DatumGetPointer(c->constvalue));
  if (raw == nullptr) return false;
  struct varlena *v = pg_detoast_datum(raw);
  const auto *g = reinterpret_cast<const st_geometry_datum *>(v);
  const bool ok = st_geometry_check(g) == 0;
  if (ok) *box = {g->minx, g->miny, g->maxx, g->maxy};
  if (v != raw) pfree(v);
  return ok;
}

}  // namespace

/* The type's ANALYZE hook. */
STGEOM_SQL_FUNCTION(st_geo_analyze) {
  VacAttrStats *stats = reinterpret_cast<VacAttrStats *>(PG_GETARG_POINTER(0));
#if PG_VERSION_NUM < 170000
  if (stats->attr->attstattarget < 0) stats->attr->attstattarget = default_statistics_target;
#endif
  stats->minrows = kRowsPerTarget * S_statistics_target(stats);
  stats->compute_stats = S_compute_geometry_stats;
  PG_RETURN_BOOL(true);
}

namespace {

/* Whether col is a column of this query and other a value fixed only when the
 * plan runs: a parameter, a column of an outer query, or, when the clause is
 * estimated for one relation of a join (var_relid), a column of another. */
bool S_column_against_runtime_value(Node *col, Node *other, int var_relid) {
  if (!IsA(col, Var) || reinterpret_cast<Var *>(col)->varlevelsup != 0) return false;
  if (IsA(other, Param)) return true;
  if (!IsA(other, Var)) return false;
  const Var *o = reinterpret_cast<Var *>(other);
  if (o->varlevelsup != 0) return true;
  return var_relid != 0 && static_cast<int>(reinterpret_cast<Var *>(col)->varno) == var_relid &&
         static_cast<int>(o->varno) != var_relid;
}

}  // namespace

/* Restriction selectivity of every envelope operator: a column against a
 * constant geometry, from the column's histogram. */
STGEOM_SQL_FUNCTION(st_geo_gist_sel) {
  PlannerInfo *root = reinterpret_cast<PlannerInfo *>(PG_GETARG_POINTER(0));
  List *args = reinterpret_cast<List *>(PG_GETARG_POINTER(2));
  if (args == nullptr || list_length(args) != 2) PG_RETURN_FLOAT8(kDefaultSelectivity);
  Node *a = S_strip_relabel(static_cast<Node *>(linitial(args)));
  Node *b = S_strip_relabel(static_cast<Node *>(lsecond(args)));
  const int var_relid = PG_GETARG_INT32(3);
  if (S_column_against_runtime_value(a, b, var_relid) ||
      S_column_against_runtime_value(b, a, var_relid))
    PG_RETURN_FLOAT8(kUnknownValueSelectivity);
  const Const *c = nullptr;
  const Var *var = nullptr;
  if (IsA(a, Const) && IsA(b, Var)) {
    c = reinterpret_cast<const Const *>(a), var = reinterpret_cast<const Var *>(b);
  } else if (IsA(a, Var) && IsA(b, Const)) {
    var = reinterpret_cast<const Var *>(a), c = reinterpret_cast<const Const *>(b);
  } else {
    PG_RETURN_FLOAT8(kDefaultSelectivity);
  }
  /* The operators are strict: a null constant matches nothing. */
  if (c->constisnull) PG_RETURN_FLOAT8(0.0);
  ST_ENVELOPE box;
  if (!S_constant_envelope(c, &box)) PG_RETURN_FLOAT8(0.0);

  if (var->varlevelsup != 0 || var->varno < 1 ||
      static_cast<int>(var->varno) > list_length(root->parse->rtable))
    PG_RETURN_FLOAT8(kDefaultSelectivity);
  const RangeTblEntry *rte = planner_rt_fetch(var->varno, root);
  if (rte == nullptr || rte->rtekind != RTE_RELATION) PG_RETURN_FLOAT8(kDefaultSelectivity);
  HeapTuple tuple = SearchSysCache3(STATRELATTINH, ObjectIdGetDatum(rte->relid),
                                    Int16GetDatum(var->varattno), BoolGetDatum(false));
  if (!HeapTupleIsValid(tuple)) PG_RETURN_FLOAT8(kDefaultSelectivity);
  AttStatsSlot slot;
  double sel = kNoHistogramSelectivity;
  if (get_attstatsslot(&slot, tuple, kStatisticsKind, InvalidOid, ATTSTATSSLOT_NUMBERS)) {
    if (slot.nnumbers >= kHeader) sel = S_histogram_selectivity(slot.numbers, slot.nnumbers, box);
    free_attstatsslot(&slot);
  }
  ReleaseSysCache(tuple);
  PG_RETURN_FLOAT8(sel);
}

STGEOM_SQL_FUNCTION(st_geo_gist_joinsel) {
  (void)fcinfo;
  PG_RETURN_FLOAT8(kDefaultSelectivity);
}
