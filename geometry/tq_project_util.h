/* Owners and small helpers shared by the horizon clipping and the moving of shapes between
 * coordinate references; internal to the geometry library. */
#ifndef STGEOM_TQ_PROJECT_UTIL_H
#define STGEOM_TQ_PROJECT_UTIL_H

#include <memory>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_unit.h"
#include "coord/horizons/qo_horizon.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_parametric.h"

namespace tq_project {

struct ShapeFree {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
struct CoordRefFree {
  void operator()(TqCoordRef *c) const { TqCoordRefFree(c); }
};
struct HorizonFree {
  void operator()(QO_HORIZON *h) const { qo_horizon_del(h); }
};
using ShapePtr = std::unique_ptr<TqShape, ShapeFree>;
using CoordRefPtr = std::unique_ptr<TqCoordRef, CoordRefFree>;
using HorizonPtr = std::unique_ptr<QO_HORIZON, HorizonFree>;

// A new empty shape on a copy of ref; null with the status set when it cannot be made.
inline ShapePtr NewShape(const TqCoordRef *ref, int *status) {
  TqShape *s = nullptr;
  *status = TqShapeCreate(ref, &s);
  if (*status != TQ_OK) {
    TqShapeFree(s);
    return nullptr;
  }
  return ShapePtr(s);
}

inline int Low(const TqShape *s) {
  return s->entity & 0xff;
}

// out := in with its own points, the parametric definition dropped.
inline int CopyNonParametric(const TqShape *in, TqShape *out) {
  int status = TqsShapeDuplicate(in, out);
  if (status == TQ_OK) status = TqsShapeMakeNonParametric(out);
  if (status != TQ_OK) TqsShapeMakeEmpty(out);
  return status;
}

// The verification's "nothing left" and "broken part" are an invalid result for the caller.
inline int InvalidIfEmpty(int status) {
  return (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : status;
}

// Radians per unit of a geographic system's angular unit.
inline double AngularFactor(const qo_struct_t *gcs) {
  return qo_unit_factor(qo_geogcs_unit(gcs));
}

}  // namespace tq_project

#endif
