/* The shape model's port to the coordinate engine and the shape operations: generic object
 * operations, coordinate-system text, units, spheroids, the geodesic and the shape services
 * (envelope, area, length, parametric definitions) are forwarded to their owners; vertical
 * systems are read and combined systems written by the object model; systems by code and codes
 * of objects come from the object factory; transformations come from the factory's ranked list;
 * projected extents and horizons come from the projected-system information and the horizon
 * code. Nothing here is exported. */
#include "shape/model/tq_neighbours.h"

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_format.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_gtlist.h"
#include "coord/horizons/qo_horizon.h"
#include "coord/linetype/qo_linetype.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"

#include <cmath>
#include <cstdlib>

namespace {

// Type bits of the object kinds the shape model holds.
constexpr int32_t kTypeGeogcs = 0x1;
constexpr int32_t kTypeProjcs = 0x2;
constexpr int32_t kTypeVertcs = 0x8;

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

// Systems by code and codes of objects come from the object factory and its databases.
qo_struct_t *TqsNbFactoryCoordsys(int32_t code) {
  return qo_factory_coordsys(code);
}

qo_struct_t *TqsNbFactoryGeogcs(int32_t code) {
  return qo_factory_geogcs(code);
}

// The first step of the first row of the factory's ranked list: usable, single-step
// transformations, partial coverage kept, no area of interest.
qo_struct_t *TqsNbFactoryGeogtran(const qo_struct_t *from, const qo_struct_t *to,
                                  int32_t *direction) {
  if (direction != nullptr) *direction = 0;
  int32_t count = 1;
  qo_factory_gtlist_ext *list = qo_factory_gtlist_extended(
      from, to, 1, QO_GTLIST_USABLE | QO_GTLIST_PARTIAL | QO_GTLIST_NO_AREA, nullptr, nullptr,
      &count);
  qo_struct_t *step = nullptr;
  if (list != nullptr && count > 0 && list[0].nsteps > 0 && list[0].steps != nullptr) {
    step = list[0].steps[0].transformation;
    list[0].steps[0].transformation = nullptr;
    if (direction != nullptr) *direction = list[0].steps[0].inverse ? 1 : 0;
  }
  qo_factory_gtlist_ext_del(list);
  return step;
}
qo_struct_t *TqsNbFactoryVertcs(int32_t code) {
  return qo_factory_vertcs(code);
}

// An object's own code, or the code of the equal database object for one read from text.
int32_t TqsNbFactoryCode(const qo_struct_t *obj) {
  if (obj == nullptr || !qo_object_p(obj)) return 0;
  const int32_t code = qo_factory_code_const(obj);
  return code > 0 ? code : 0;
}

// A coordinate system from its definition text, through the engine's text-form dispatch.
qo_struct_t *TqsNbCoordsysFromString(const char *text) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  qo_struct_t *cs = qo_coordsys_from_string(text);
  // Names, codes and macro names are the factory's: the text readers take only definitions.
  if (cs == nullptr) cs = qo_factory_object_from_string_by_type(QO_TYPE_COORDSYS, text);
  if (cs != nullptr && !TqsNbIsCoordsys(cs)) {
    qo_object_del(cs);
    return nullptr;
  }
  return cs;
}
qo_struct_t *TqsNbVertcsFromString(const char *text) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  qo_struct_t *vcs = qo_vertcs_from_string(text);
  if (vcs != nullptr && !TqsNbIsVertcs(vcs)) {
    qo_object_del(vcs);
    return nullptr;
  }
  return vcs;
}

// Clones of both systems (either may be absent) are put together in one combined system, which
// is written as WKT, or as WKT2 when it has no WKT text.
int TqsNbCombinedText(const qo_struct_t *coordsys, const qo_struct_t *vertcs, char *text) {
  if (text == nullptr) return -1;
  text[0] = '\0';
  qo_struct_t *cs = TqsNbIsCoordsys(coordsys) ? qo_object_clone(coordsys) : nullptr;
  qo_struct_t *vcs = TqsNbIsVertcs(vertcs) ? qo_object_clone(vertcs) : nullptr;
  qo_struct_t *combined = qo_hvcoordsys_new(cs, vcs);
  if (combined == nullptr) {
    TqsNbDelete(cs);
    TqsNbDelete(vcs);
    return -1;
  }
  qo_hvcoordsys_to_string(combined, text);
  if (text[0] == '\0') qo_hvcoordsys_to_string_ext(combined, QO_FORMAT_WKT2, text);
  qo_hvcoordsys_del(combined);
  return 0;
}

// Metres per unit of a projected system; 0 for anything else.
double TqsNbLinearFactor(const qo_struct_t *coordsys) {
  if (!TqsNbIsProjcs(coordsys)) return 0.0;
  const qo_struct_t *unit = qo_projcs_unit(coordsys);
  return unit != nullptr ? qo_unit_factor(unit) : 0.0;
}

// The geographic system of a geographic or projected system.
static const qo_struct_t *S_GeogcsOf(const qo_struct_t *coordsys) {
  if (TqsNbIsProjcs(coordsys)) return qo_projcs_geogcs(coordsys);
  return TqsNbIsGeogcs(coordsys) ? coordsys : nullptr;
}

double TqsNbAngularFactor(const qo_struct_t *coordsys) {
  coordsys = S_GeogcsOf(coordsys);
  if (coordsys == nullptr) return 0.0;
  const qo_struct_t *unit = qo_geogcs_unit(coordsys);
  return unit != nullptr ? qo_unit_factor(unit) : 0.0;
}

int TqsNbSpheroid(const qo_struct_t *coordsys, double *axis, double *flattening) {
  coordsys = S_GeogcsOf(coordsys);
  if (coordsys == nullptr) return -1;
  const qo_struct_t *datum = qo_geogcs_datum(coordsys);
  const qo_struct_t *spheroid = datum != nullptr ? qo_datum_spheroid(datum) : nullptr;
  if (spheroid == nullptr) return -1;
  *axis = qo_spheroid_axis(spheroid);
  *flattening = qo_spheroid_flattening(spheroid);
  return 0;
}

int TqsNbProjectedExtent(const qo_struct_t *projcs, double *extent) {
  qo_pcsinfo *info = qo_pcsinfo_generate(projcs);
  if (info == nullptr) return -1;
  const bool has_extent = (info->flags & QO_PCSINFO_FLAG_EXTENT) != 0;
  if (has_extent) {
    extent[0] = info->xmin;
    extent[1] = info->ymin;
    extent[2] = info->xmax;
    extent[3] = info->ymax;
  }
  qo_pcsinfo_del(info);
  return has_extent ? 0 : -1;
}

int TqsNbHorizonLongitudeSpan(const qo_struct_t *projcs, double *span, int *inclusive) {
  QO_HORIZON *h = qo_horizon_gcs_generate(projcs);
  if (h == nullptr) return -1;
  double lo = 0, hi = 0;
  bool seen = false;
  for (int32_t p = 0; p < h[0].num_parts; ++p) {
    for (int32_t i = 0; h[p].coords != nullptr && i < h[p].num_points; ++i) {
      const double x = h[p].coords[2 * i];
      if (!seen || x < lo) lo = x;
      if (!seen || x > hi) hi = x;
      seen = true;
    }
  }
  *inclusive = h[0].inclusive;
  *span = hi - lo;
  qo_horizon_del(h);
  return 0;
}

// The end point of a geodesic (direct problem), in radians.
void TqsNbGeodesicCoordinate(double *longitude, double *latitude, double a, double e2,
                             double longitude1, double latitude1, double distance, double azimuth) {
  if (longitude == nullptr && latitude == nullptr) return;
  double lon2 = 0, lat2 = 0;
  qo_geodesic_coordinate(&lon2, &lat2, a, e2, longitude1, latitude1, distance, azimuth);
  if (longitude != nullptr) *longitude = lon2;
  if (latitude != nullptr) *latitude = lat2;
}

int TqsNbParametricXdrSize(const PARAMETRIC_SHAPE *definition) {
  return TqsParametricShapeXDRBufferSize(definition);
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
  return TqsShapeRemoveParametricPts(shape);
}

int TqsNbMakeNonParametric(TqShape *shape) {
  return TqsShapeMakeNonParametric(shape);
}

int TqsNbNumParametricPts(const TqShape *shape, int *count) {
  if (count == nullptr) return TQ_ERR_NULL_POINTER;
  int32_t n = 0;
  const int status = TqsShapeGetNumParametricPts(shape, 0, 0, &n);
  *count = status == TQ_OK ? n : 0;
  return status;
}
