/* Minimum distance between two shapes. The shapes are staged into paths, chain boxes and
 * monotone chains; the search descends them and measures vertices and segments only where every
 * enclosing level could still beat the best distance. Planar distances are in system units. */
#include "geometry/tq_distance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/tq_segment.h"
#include "shape/model/tq_neighbours.h"
#include "shape/relate/tqs_geom.h"

namespace {

using Point = TqSimpleIntPoint;

struct Box {
  double minx, miny, maxx, maxy;
};

double D(int64_t v) {
  return static_cast<double>(v);
}

/* ---- Neighbour services of the spheroid search ----
 * The line types (geodesic and great-circle distances, the direct problem) are reached only
 * through this call; they are not part of the library yet. */
int S_NbSpheroidSearchAvailable() {
  return TQ_ERR_NOT_IMPLEMENTED;
}

/* ---- Planar primitives: squared distances in system units ---- */

double ppdist(const TqsProximityWork *, const Point &p, const Point &q) {
  const double dx = D(p.x - q.x), dy = D(p.y - q.y);
  return dx * dx + dy * dy;
}

double windist(const TqsProximityWork *, const Box &a, const Box &b) {
  const double dx = std::max({a.minx - b.maxx, b.minx - a.maxx, 0.0});
  const double dy = std::max({a.miny - b.maxy, b.miny - a.maxy, 0.0});
  return dx * dx + dy * dy;
}

double psroughdist(const TqsProximityWork *, const Point *segment, const Point &p) {
  const double x = D(p.x), y = D(p.y);
  const double minx = D(std::min(segment[0].x, segment[1].x));
  const double maxx = D(std::max(segment[0].x, segment[1].x));
  const double miny = D(std::min(segment[0].y, segment[1].y));
  const double maxy = D(std::max(segment[0].y, segment[1].y));
  const double dx = x < minx ? minx - x : (x > maxx ? x - maxx : 0.0);
  const double dy = y < miny ? miny - y : (y > maxy ? y - maxy : 0.0);
  return dx * dx + dy * dy;
}

double psperpdist(const TqsProximityWork *, const Point *segment, const Point &p) {
  Point foot{};
  if (!TqsPerp(segment, &p, &foot)) return TQS_PROXIMITY_NONE;
  const double dx = D(foot.x - p.x), dy = D(foot.y - p.y);
  return dx * dx + dy * dy;
}

Box S_PathBox(const TqsFeaturePath &p) {
  return Box{D(p.minx), D(p.miny), D(p.maxx), D(p.maxy)};
}
Box S_ChainBoxBox(const TqsFeatureChainBox &b) {
  return Box{D(b.minx), D(b.miny), D(b.maxx), D(b.maxy)};
}
// A monotone chain's box is spanned by its two ends.
Box S_ChainBox(const TqsFeatureChain &c) {
  return Box{D(std::min(c.first->x, c.last->x)), D(std::min(c.first->y, c.last->y)),
             D(std::max(c.first->x, c.last->x)), D(std::max(c.first->y, c.last->y))};
}
Box S_EnvBox(const TqIntEnvelope &e) {
  return Box{D(e.minx), D(e.miny), D(e.maxx), D(e.maxy)};
}
bool S_Overlap(const Box &a, const Box &b) {
  return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}
bool S_StrictlyInside(const Box &in, const TqIntEnvelope &out) {
  return in.minx > D(out.minx) && in.maxx < D(out.maxx) && in.miny > D(out.miny) &&
         in.maxy < D(out.maxy);
}

// Vertex and segment measures of a run of points against one point.
void S_PointToRun(const TqsProximityWork *w, const Point *first, const Point *last, const Point &p,
                  double *m) {
  for (const Point *v = first; v <= last && *m > 0.0; ++v) *m = std::min(*m, ppdist(w, *v, p));
  for (const Point *s = first; s<last && * m> 0.0; ++s) {
    if (psroughdist(w, s, p) >= *m) continue;
    *m = std::min(*m, psperpdist(w, s, p));
  }
}

// Two chains: any contact gives 0; otherwise vertices against vertices and segments.
void S_ChainPair(const TqsProximityWork *w, const TqsFeatureChain &a, const TqsFeatureChain &b,
                 double *m) {
  const Box ba = S_ChainBox(a), bb = S_ChainBox(b);
  if (S_Overlap(ba, bb)) {
    for (const Point *s = a.first; s < a.last; ++s) {
      const Box bs{D(std::min(s[0].x, s[1].x)), D(std::min(s[0].y, s[1].y)),
                   D(std::max(s[0].x, s[1].x)), D(std::max(s[0].y, s[1].y))};
      if (!S_Overlap(bs, bb)) continue;
      for (const Point *t = b.first; t < b.last; ++t) {
        const Box bt{D(std::min(t[0].x, t[1].x)), D(std::min(t[0].y, t[1].y)),
                     D(std::max(t[0].x, t[1].x)), D(std::max(t[0].y, t[1].y))};
        if (S_Overlap(bs, bt) && TqsSectync(s, t) != 0) {
          *m = 0.0;
          return;
        }
      }
    }
  }
  if (windist(w, ba, bb) >= *m) return;
  for (const Point *v = a.first; v <= a.last && *m > 0.0; ++v)
    for (const Point *u = b.first; u <= b.last && *m > 0.0; ++u)
      *m = std::min(*m, ppdist(w, *v, *u));
  for (const Point *v = a.first; v <= a.last && *m > 0.0; ++v)
    for (const Point *t = b.first; t<b.last && * m> 0.0; ++t)
      if (psroughdist(w, t, *v) < *m) *m = std::min(*m, psperpdist(w, t, *v));
  for (const Point *u = b.first; u <= b.last && *m > 0.0; ++u)
    for (const Point *s = a.first; s<a.last && * m> 0.0; ++s)
      if (psroughdist(w, s, *u) < *m) *m = std::min(*m, psperpdist(w, s, *u));
}

void S_StagedPair(const TqsProximityWork *w, const TqsFeatureSpec &a, const TqsFeatureSpec &b,
                  double *m) {
  const Box env_b = S_EnvBox(b.shape->envelope);
  for (const TqsFeaturePath *p = a.paths_begin; p<a.paths_end && * m> 0.0; ++p) {
    if (windist(w, S_PathBox(*p), env_b) >= *m) continue;
    for (const TqsFeaturePath *q = b.paths_begin; q<b.paths_end && * m> 0.0; ++q) {
      if (windist(w, S_PathBox(*p), S_PathBox(*q)) >= *m) continue;
      for (const TqsFeatureChainBox *bx = p->first_box; bx<p->end_box && * m> 0.0; ++bx) {
        if (windist(w, S_ChainBoxBox(*bx), S_PathBox(*q)) >= *m) continue;
        for (const TqsFeatureChainBox *cx = q->first_box; cx<q->end_box && * m> 0.0; ++cx) {
          if (windist(w, S_ChainBoxBox(*bx), S_ChainBoxBox(*cx)) >= *m) continue;
          for (const TqsFeatureChain *ca = bx->first_chain; ca<bx->end_chain && * m> 0.0; ++ca) {
            if (windist(w, S_ChainBox(*ca), S_ChainBoxBox(*cx)) >= *m) continue;
            for (const TqsFeatureChain *cb = cx->first_chain; cb<cx->end_chain && * m> 0.0; ++cb)
              S_ChainPair(w, *ca, *cb, m);
          }
        }
      }
    }
  }
}

// Paths of inner lying strictly inside outer's envelope whose first vertex is inside the area.
void S_InsideRule(const TqsFeatureSpec &area, const TqsFeatureSpec &other, double *m) {
  for (const TqsFeaturePath *q = other.paths_begin; q<other.paths_end && * m> 0.0; ++q)
    if (S_StrictlyInside(S_PathBox(*q), area.shape->envelope) &&
        TqsPointInArea(q->first, &area) == 1)
      *m = 0.0;
}

void S_StagedAndPoints(const TqsProximityWork *w, const TqsFeatureSpec &staged,
                       const TqShape &points, double *m) {
  const Box env = S_EnvBox(points.envelope);
  const Point *pts = points.points;
  const int n = points.num_points;
  for (const TqsFeaturePath *p = staged.paths_begin; p<staged.paths_end && * m> 0.0; ++p) {
    if (windist(w, S_PathBox(*p), env) >= *m) continue;
    for (const TqsFeatureChainBox *bx = p->first_box; bx<p->end_box && * m> 0.0; ++bx) {
      if (windist(w, S_ChainBoxBox(*bx), env) >= *m) continue;
      for (const TqsFeatureChain *c = bx->first_chain; c<bx->end_chain && * m> 0.0; ++c) {
        if (windist(w, S_ChainBox(*c), env) >= *m) continue;
        for (int i = 0; i<n && * m> 0.0; ++i) S_PointToRun(w, c->first, c->last, pts[i], m);
      }
    }
  }
  if (w->area_rule && (staged.shape->entity & 0xff) == TQ_ENTITY_AREA && *m > 0.0 &&
      windist(w, S_EnvBox(staged.shape->envelope), env) == 0.0) {
    for (int i = 0; i<n && * m> 0.0; ++i) {
      const Box b{D(pts[i].x), D(pts[i].y), D(pts[i].x), D(pts[i].y)};
      if (S_StrictlyInside(b, staged.shape->envelope) && TqsPointInArea(&pts[i], &staged) == 1)
        *m = 0.0;
    }
  }
}

int S_Prepare(TqShape *shape) {
  const int low = shape->entity & 0xff;
  if (low != TQ_ENTITY_POINT && low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE &&
      low != TQ_ENTITY_AREA)
    return TQ_ERR_BAD_ENTITY;
  if (!TqsShapeIsExtentFlagSet(shape)) {
    int status = TqsNvelop(shape);
    if (status == TQ_ERR_FAILURE) return TQ_ERR_INTEGRITY;
    if (status != TQ_OK) return status;
    TqsShapeSetExtentFlag(shape, 1);
  }
  return TQ_OK;
}

bool S_IsPoints(const TqShape *shape) {
  return (shape->entity & 0xff) == TQ_ENTITY_POINT;
}

int S_Stage(TqsFeatureSpec *spec, TqShape *shape) {
  spec->shape = shape;
  if (S_IsPoints(shape) || spec->block != nullptr) return TQ_OK;
  return TqsStageShape(spec, nullptr);
}

}  // namespace

int TqsProximityMem(TqShape *first, TqShape *second, double *distance, int area_rule,
                    TqsProximityWork *work) {
  if (first == nullptr || second == nullptr || work == nullptr || distance == nullptr ||
      first->points == nullptr || second->points == nullptr || first->num_points <= 0 ||
      second->num_points <= 0)
    return TQ_ERR_NULL_POINTER;
  int status = S_Prepare(first);
  if (status == TQ_OK) status = S_Prepare(second);
  if (status != TQ_OK) return status;
  if (work->spheroid) return S_NbSpheroidSearchAvailable();
  status = S_Stage(&work->first, first);
  if (status == TQ_OK) status = S_Stage(&work->second, second);
  if (status != TQ_OK) return status;
  work->area_rule = area_rule;
  work->planar_bound = TQS_PROXIMITY_NONE;
  work->geodesic_min = TQS_PROXIMITY_NONE;
  double m = TQS_PROXIMITY_NONE;
  const bool pa = S_IsPoints(first), pb = S_IsPoints(second);
  if (!pa && !pb) {
    S_StagedPair(work, work->first, work->second, &m);
    if (area_rule && m > 0.0) {
      if ((first->entity & 0xff) == TQ_ENTITY_AREA) S_InsideRule(work->first, work->second, &m);
      if (m > 0.0 && (second->entity & 0xff) == TQ_ENTITY_AREA)
        S_InsideRule(work->second, work->first, &m);
    }
  } else if (!pa) {
    S_StagedAndPoints(work, work->first, *second, &m);
  } else if (!pb) {
    S_StagedAndPoints(work, work->second, *first, &m);
  } else {
    for (int i = 0; i < first->num_points && m > 0.0; ++i)
      for (int j = 0; j < second->num_points && m > 0.0; ++j)
        m = std::min(m, ppdist(work, first->points[i], second->points[j]));
  }
  work->planar_bound = std::sqrt(m);
  *distance = work->planar_bound;
  return TQ_OK;
}

int TqsProximity(TqShape *first, TqShape *second, double *distance, int area_rule) {
  TqsProximityWork work{};
  int status = TqsProximityMem(first, second, distance, area_rule, &work);
  TqsFreeFeatureSpec(&work.first);
  TqsFreeFeatureSpec(&work.second);
  return status;
}

int TqsProximityLU(TqShape *first, TqShape *second, double *distance, int area_rule) {
  if (first == nullptr || second == nullptr) return TQ_ERR_NULL_POINTER;
  const qo_struct_t *cs = first->coordref != nullptr ? first->coordref->coordsys : nullptr;
  if (!TqsNbIsGeogcs(cs)) return TQ_ERR_INACTIVE_COORDREF;
  TqsProximityWork work{};
  work.spheroid = 1;
  work.angular_factor = TqsNbAngularFactor(cs);
  if (TqsNbSpheroid(cs, &work.semi_major, &work.flattening) != 0 || work.angular_factor <= 0.0)
    return TQ_ERR_INACTIVE_COORDREF;
  work.esquared = work.flattening * (2.0 - work.flattening);
  int status = TqsProximityMem(first, second, distance, area_rule, &work);
  TqsFreeFeatureSpec(&work.first);
  TqsFreeFeatureSpec(&work.second);
  return status;
}
