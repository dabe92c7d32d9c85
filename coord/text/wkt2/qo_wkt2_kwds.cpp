/* Keyword lists of the WKT2 object types and their checks: which keywords name an element of each
 * type, the first of each list being the one written and the one a reader names when the element
 * is missing. They read no element. */
#include "coord/text/wkt2/qo_wkt2.h"

#define QO_WKT2_KWDS(t, ...)                                                  \
  extern "C" const char *const qo_wkt2_##t##_kwds[] = {__VA_ARGS__, nullptr}; \
  int32_t qo_wkt2_##t##_check(const char *keyword) {                          \
    return qo_wkt2_name_check(keyword, qo_wkt2_##t##_kwds);                   \
  }

QO_WKT2_KWDS(geogcs, "geogcrs", "geodeticcrs")
QO_WKT2_KWDS(base_geogcrs, "basegeogcrs", "basegeodcrs")
QO_WKT2_KWDS(projcs, "projcrs", "projectedcrs")
QO_WKT2_KWDS(vertcs, "vertcrs", "verticalcrs")
QO_WKT2_KWDS(hvcoordsys, "compoundcrs")
QO_WKT2_KWDS(conversion, "conversion")
QO_WKT2_KWDS(datum, "datum", "geodeticdatum", "TRF")
QO_WKT2_KWDS(vdatum, "vdatum", "verticaldatum", "VRF")
QO_WKT2_KWDS(geogtran, "coordinateoperation", "pointmotionoperation")
QO_WKT2_KWDS(verttran, "coordinateoperation", "pointmotionoperation")
QO_WKT2_KWDS(coordop, "coordinateoperation")
QO_WKT2_KWDS(primem, "primem", "primemeridian")
QO_WKT2_KWDS(spheroid, "ellipsoid", "spheroid")
QO_WKT2_KWDS(angunit, "angleunit", "unit")
QO_WKT2_KWDS(linunit, "lengthunit", "unit")
QO_WKT2_KWDS(scaleunit, "scaleunit", "unit")
QO_WKT2_KWDS(unit, "unit", "angleunit", "lengthunit", "scaleunit")
QO_WKT2_KWDS(method, "method")
QO_WKT2_KWDS(vtmethod, "method")
QO_WKT2_KWDS(projection, "method", "projection")
QO_WKT2_KWDS(parameter, "parameter")
QO_WKT2_KWDS(paramfile, "parameterfile")
QO_WKT2_KWDS(authority, "id", "authority")
QO_WKT2_KWDS(metadata, "usage")
QO_WKT2_KWDS(axis, "axis")
QO_WKT2_KWDS(epoch, "epoch", "COORDEPOCH")
QO_WKT2_KWDS(remark, "remark")

/* The composite types answer for either of their kinds. */
int32_t qo_wkt2_coordsys_check(const char *keyword) {
  return qo_wkt2_geogcs_check(keyword) || qo_wkt2_projcs_check(keyword) ? 1 : 0;
}

int32_t qo_wkt2_hvdatum_check(const char *keyword) {
  return qo_wkt2_datum_check(keyword) || qo_wkt2_vdatum_check(keyword) ? 1 : 0;
}

int32_t qo_wkt2_transform_check(const char *keyword) {
  return qo_wkt2_geogtran_check(keyword) || qo_wkt2_verttran_check(keyword) ? 1 : 0;
}
