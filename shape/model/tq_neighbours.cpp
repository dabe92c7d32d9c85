/* Internal stand-ins for the coordinate-engine and shape-operation services the shape model
 * needs: generic object operations, geographic units and spheroids, and the envelope, area
 * and length of a shape are forwarded to their owners; the factory, text readers, projected
 * systems, horizons and the parametric-shape services answer "none" or "not built" until their
 * subsystems are in place. Nothing here is exported. */
#include "shape/model/tq_neighbours.h"

#include "coord/core/qo_datum.h"
#include "coord/core/qo_geogcs.h"
#include "coord/core/qo_spheroid.h"
#include "coord/core/qo_unit.h"
#include "shape/relate/tqs_geom.h"

#include <cmath>
#include <cstdlib>

namespace {

// Type bits of the object kinds the shape model holds.
constexpr int32_t kTypeGeogcs = 0x1;
constexpr int32_t kTypeProjcs = 0x2;
constexpr int32_t kTypeVertcs = 0x8;

// XDR sizes of the parts of a parametric definition.
constexpr int kXdrNullDefinition = 76;
constexpr int kXdrKindAndFlags = 8;
constexpr int kXdrHeader = 24;
constexpr int kXdrOptional = 8;
constexpr int kXdrCircleTail = 12;
constexpr int kXdrEllipseTail = 28;
constexpr int kXdrWedgeTail = 36;

bool S_IsType(const qo_struct_t *obj, int32_t mask) {
  return obj != nullptr && qo_object_p(obj) && (qo_object_type(obj) & mask) != 0;
}

}  // namespace

int TqsNbIsCoordsys(const qo_struct_t *obj) {
  return S_IsType(obj, kTypeGeogcs | kTypeProjcs);
}
int TqsNbIsGeogcs(const qo_struct_t *obj) {
  return S_IsType(obj, kTypeGeogcs);
}
int TqsNbIsProjcs(const qo_struct_t *obj) {
  return S_IsType(obj, kTypeProjcs);
}
int TqsNbIsVertcs(const qo_struct_t *obj) {
  return S_IsType(obj, kTypeVertcs);
}

qo_struct_t *TqsNbClone(const qo_struct_t *obj) {
  return obj != nullptr ? qo_object_clone(obj) : nullptr;
}

void TqsNbDelete(qo_struct_t *obj) {
  if (obj != nullptr) qo_object_del(obj);
}

int TqsNbCoordsysEq(const qo_struct_t *a, const qo_struct_t *b) {
  if (!TqsNbIsCoordsys(a) || !TqsNbIsCoordsys(b)) return 0;
  if (qo_object_type(a) != qo_object_type(b)) return 0;
  return qo_object_eq(a, b) ? 1 : 0;
}

int TqsNbVertcsEq(const qo_struct_t *a, const qo_struct_t *b) {
  if (!TqsNbIsVertcs(a) || !TqsNbIsVertcs(b)) return 0;
  return qo_object_eq(a, b) ? 1 : 0;
}

// The factory has no databases yet: every code is unknown.
qo_struct_t *TqsNbFactoryCoordsys(int32_t) {
  return nullptr;
}
qo_struct_t *TqsNbFactoryVertcs(int32_t) {
  return nullptr;
}

int32_t TqsNbFactoryCode(const qo_struct_t *obj) {
  if (obj == nullptr || !qo_object_p(obj)) return 0;
  int32_t code = qo_object_code(obj);
  return code > 0 ? code : 0;
}

// No text reader can read a definition yet.
qo_struct_t *TqsNbCoordsysFromString(const char *) {
  return nullptr;
}
qo_struct_t *TqsNbVertcsFromString(const char *) {
  return nullptr;
}

int TqsNbCombinedText(const qo_struct_t *, const qo_struct_t *, char *text) {
  if (text != nullptr) text[0] = '\0';
  return -1;
}

// Projected systems are not in the object model yet: their units are unknown.
double TqsNbLinearFactor(const qo_struct_t *) {
  return 0.0;
}

double TqsNbAngularFactor(const qo_struct_t *coordsys) {
  if (!TqsNbIsGeogcs(coordsys)) return 0.0;
  const qo_struct_t *unit = qo_geogcs_unit(coordsys);
  return unit != nullptr ? qo_unit_factor(unit) : 0.0;
}

int TqsNbSpheroid(const qo_struct_t *coordsys, double *axis, double *flattening) {
  if (!TqsNbIsGeogcs(coordsys)) return -1;
  const qo_struct_t *datum = qo_geogcs_datum(coordsys);
  const qo_struct_t *spheroid = datum != nullptr ? qo_datum_spheroid(datum) : nullptr;
  if (spheroid == nullptr) return -1;
  *axis = qo_spheroid_axis(spheroid);
  *flattening = qo_spheroid_flattening(spheroid);
  return 0;
}

int TqsNbProjectedExtent(const qo_struct_t *, double *) {
  return -1;
}
int TqsNbHorizonLongitudeSpan(const qo_struct_t *, double *, int *) {
  return -1;
}

// Spherical direct problem on the sphere of radius a (the geodesic line types are not built
// yet); exact on the ellipsoid too for the one case the shape model asks, due east along the
// equator.
void TqsNbGeodesicCoordinate(double *longitude, double *latitude, double a, double,
                             double longitude1, double latitude1, double distance, double azimuth) {
  if (longitude == nullptr && latitude == nullptr) return;
  double d = distance / a;
  double lat2 = std::asin(std::sin(latitude1) * std::cos(d) +
                          std::cos(latitude1) * std::sin(d) * std::cos(azimuth));
  double lon2 = longitude1 + std::atan2(std::sin(azimuth) * std::sin(d) * std::cos(latitude1),
                                        std::cos(d) - std::sin(latitude1) * std::sin(lat2));
  if (longitude != nullptr) *longitude = lon2;
  if (latitude != nullptr) *latitude = lat2;
}

int TqsNbParametricXdrSize(const PARAMETRIC_SHAPE *definition) {
  if (definition == nullptr) return kXdrNullDefinition;
  if (definition->kind == TQ_PARAMETRIC_NONE) return kXdrKindAndFlags;
  int size = kXdrHeader;
  if (definition->flags & TQ_PARAMETRIC_HAS_Z) size += kXdrOptional;
  if (definition->flags & TQ_PARAMETRIC_HAS_M) size += kXdrOptional;
  switch (definition->kind) {
    case TQ_PARAMETRIC_CIRCLE:
      return size + kXdrCircleTail;
    case TQ_PARAMETRIC_ELLIPSE:
      return size + kXdrEllipseTail;
    case TQ_PARAMETRIC_WEDGE:
      return size + kXdrWedgeTail;
    default:
      return -1;
  }
}

// The shape operations' own envelope, area and length.
int TqsNbNvelop(TqShape *shape) {
  return TqsNvelop(shape);
}
double TqsNbShapeArea(const TqShape *shape) {
  return TqsShapeArea(shape);
}
double TqsNbShapeLength(const TqShape *shape) {
  return TqsShapeLength(shape);
}

int TqsNbRemoveParametricPts(TqShape *shape) {
  if (shape != nullptr && (shape->flags & TQ_FLAG_PARAMETRIC) && shape->parametric != nullptr &&
      (shape->flags & TQ_FLAG_POINTS_GENERATED)) {
    TqsShapeFree(shape);
    shape->flags &= static_cast<uint16_t>(~TQ_FLAG_POINTS_GENERATED);
  }
  return TQ_OK;
}

// Generating the points of a circle, ellipse or wedge belongs to the shape operations, which
// are not in place yet.
int TqsNbMakeNonParametric(TqShape *shape) {
  if (shape == nullptr || !(shape->flags & TQ_FLAG_PARAMETRIC) || shape->parametric == nullptr)
    return TQ_OK;
  return TQ_ERR_NOT_IMPLEMENTED;
}

int TqsNbNumParametricPts(const TqShape *shape, int *count) {
  if (count == nullptr) return TQ_ERR_NULL_POINTER;
  *count = 0;
  if (shape == nullptr || !(shape->flags & TQ_FLAG_PARAMETRIC) || shape->parametric == nullptr)
    return TQ_OK;
  const PARAMETRIC_SHAPE &p = *shape->parametric;
  switch (p.kind) {
    case TQ_PARAMETRIC_CIRCLE:
      *count = p.u.circle.num_points;
      break;
    case TQ_PARAMETRIC_ELLIPSE:
      *count = p.u.ellipse.num_points;
      break;
    case TQ_PARAMETRIC_WEDGE:
      *count = p.u.wedge.num_points;
      break;
    default:
      break;
  }
  return TQ_OK;
}
