/* The envelope of a run of points. C++ only. */
#ifndef STGEOM_TQ_ENVELOPE_H
#define STGEOM_TQ_ENVELOPE_H

#include <algorithm>
#include <span>

#include "shape/model/tq_shape.h"

/* The smallest box holding every point of a non-empty run. */
inline TqEnvelope TqEnvelopeOfPoints(std::span<const TqSimplePoint> points) {
  TqEnvelope env{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const TqSimplePoint &p : points) {
    env.minx = std::min(env.minx, p.x);
    env.miny = std::min(env.miny, p.y);
    env.maxx = std::max(env.maxx, p.x);
    env.maxy = std::max(env.maxy, p.y);
  }
  return env;
}

/* Widens a box on the integer grid to hold p. */
inline void TqEnvelopeExtend(TqIntEnvelope &env, const TqSimpleIntPoint &p) {
  env.minx = std::min(env.minx, p.x);
  env.miny = std::min(env.miny, p.y);
  env.maxx = std::max(env.maxx, p.x);
  env.maxy = std::max(env.maxy, p.y);
}

/* Widens a box on the integer grid to hold the box o. */
inline void TqEnvelopeCover(TqIntEnvelope &env, const TqIntEnvelope &o) {
  env.minx = std::min(env.minx, o.minx);
  env.miny = std::min(env.miny, o.miny);
  env.maxx = std::max(env.maxx, o.maxx);
  env.maxy = std::max(env.maxy, o.maxy);
}

/* Whether two boxes on the integer grid share a point (their edges count), without branches. */
inline bool TqEnvelopeMeets(const TqIntEnvelope &a, const TqIntEnvelope &b) {
  return (a.minx <= b.maxx) & (b.minx <= a.maxx) & (a.miny <= b.maxy) & (b.miny <= a.maxy);
}

/* The smallest box on the integer grid holding every point of a non-empty run. */
inline TqIntEnvelope TqEnvelopeOfPoints(std::span<const TqSimpleIntPoint> points) {
  TqIntEnvelope env{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const TqSimpleIntPoint &p : points) TqEnvelopeExtend(env, p);
  return env;
}

#endif
