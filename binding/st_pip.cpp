/* Point in polygon by winding count with a 1e-12 collinearity tolerance, over the rings of an area
 * or multiarea held as float64 pairs, and the closest point of a segment to a query point. */
#include "binding/st_pip.h"

#include <cmath>

namespace {
constexpr double kTolerance = 1e-12;
}

extern "C" {

int checkPointSide(const double *p, double px, double py, int32_t first, int32_t end) {
  if (end - 1 <= first) return -1;
  int winding = 0;
  for (int32_t i = first; i < end - 1; ++i) {
    const double x1 = p[2 * i], y1 = p[2 * i + 1], x2 = p[2 * i + 2], y2 = p[2 * i + 3];
    const double cross = (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1);
    if (std::fabs(cross) <= kTolerance) {
      const double whole = std::hypot(x2 - x1, y2 - y1);
      const double parts = std::hypot(px - x1, py - y1) + std::hypot(x2 - px, y2 - py);
      if (std::fabs(whole - parts) <= kTolerance) return 0;
    }
    if (y1 - py <= kTolerance) {
      if (y2 - py > kTolerance && cross > 0) ++winding;
    } else if (y2 - py <= kTolerance && cross < 0) {
      --winding;
    }
  }
  return winding != 0 ? 1 : -1;
}

int pointInPolygonTest(const FeatureInfo *info, int32_t first_ring, int32_t end_ring, double x,
                       double y) {
  if (end_ring <= first_ring) return -1;
  const int32_t *r = info->ring_starts;
  const int shell = checkPointSide(info->points, x, y, r[first_ring], r[first_ring + 1]);
  if (shell == -1) return -1;
  for (int32_t k = first_ring + 1; k < end_ring; ++k) {
    const int hole = checkPointSide(info->points, x, y, r[k], r[k + 1]);
    if (hole == 1) return -1;
    if (hole == 0) return 0;
  }
  return shell;
}

int pointInPolygon(const FeatureInfo *info, double x, double y) {
  if (info == nullptr || (info->entity != 8 && info->entity != 264)) return ST_PIP_WRONG_KIND;
  if (info->point_count == 0 || info->part_count == 0) return -1;
  if (info->ring_starts == nullptr || info->part_starts == nullptr) return ST_PIP_BAD_PART;
  if (info->entity == 8) return pointInPolygonTest(info, 0, info->ring_count, x, y);
  for (int32_t k = 0; k < info->part_count; ++k) {
    const int32_t first = info->part_starts[k], end = info->part_starts[k + 1];
    if (first < 0 || end > info->ring_count || end < first) return ST_PIP_BAD_PART;
    const int answer = pointInPolygonTest(info, first, end, x, y);
    if (answer != -1) return answer;
  }
  return -1;
}

void initDistanceInfo(DistanceInfo *d) {
  d->side = 0;
  d->kind = 0;
  d->distance = 9223372036854775808.0;
}

int getClosestPoint(DistanceInfo *d) {
  d->distance = 0.0;
  d->echo_x = d->px;
  d->echo_y = d->py;
  const double x1 = d->x1, y1 = d->y1, x2 = d->x2, y2 = d->y2, px = d->px, py = d->py;
  d->side = 0;
  d->kind = x1 == x2 ? 2 : y1 == y2 ? 1 : 0;
  // An axis-parallel segment whose line carries the point: compare one coordinate only.
  auto along = [&](double a1, double a2, double q, bool vertical) {
    double c;
    if ((q >= a1 && q <= a2) || (q >= a2 && q <= a1)) {
      c = q;
      d->side = 0;
    } else if (std::fabs(q - a1) <= std::fabs(q - a2)) {
      c = a1;
      d->side = 1;
    } else {
      c = a2;
      d->side = 2;
    }
    d->closest_x = vertical ? px : c;
    d->closest_y = vertical ? c : py;
    d->distance = std::fabs(q - c);
  };
  if (d->kind == 2 && px == x1) {
    along(y1, y2, py, true);
    return 0;
  }
  if (d->kind == 1 && py == y1) {
    along(x1, x2, px, false);
    return 0;
  }
  const double dx = x2 - x1, dy = y2 - y1;
  const double t = dx * (px - x1) + dy * (py - y1);
  const double len2 = dx * dx + dy * dy;
  if (t <= 0) {
    d->closest_x = x1;
    d->closest_y = y1;
  } else if (t >= len2) {
    d->closest_x = x2;
    d->closest_y = y2;
  } else {
    d->closest_x = x1 + dx * t / len2;
    d->closest_y = y1 + dy * t / len2;
  }
  d->distance = std::hypot(px - d->closest_x, py - d->closest_y);
  return 0;
}

}  // extern "C"
