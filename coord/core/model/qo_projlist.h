/* The projection list and the horizon list: the 104 map projections, each reached through its
 * static record (point functions, constants, parameter check) and its horizon set (regions of
 * validity, information, default parameters, projected extent), found by code or by name. The
 * lists only name the records; the records live with their projections and horizon sets. */
#ifndef STGEOM_QO_PROJLIST_H
#define STGEOM_QO_PROJLIST_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"

/* Rows of each list. */
#define QO_PROJLIST_COUNT 104

STGEOM_EXTERN_C_BEGIN

/* {semi-major axis in metres, eccentricity squared}; an e2 below 2^-48 means a sphere. */
typedef double qo_sphere_pair[2];

/* A region of validity, and the projected-system information record; both are defined by the
 * horizon code and the projected-system information with these struct tags. */
typedef struct qo_horizon QO_HORIZON;
typedef struct qo_pcsinfo qo_pcsinfo;

/* ---- Members of a projection record ----
 * forward: longitude/latitude in radians (from the geographic system's prime meridian) to x/y in
 * metres without false origin, in place; inverse the reverse. ivals and dvals are the constants
 * of the projected system, or null: the function then builds constants for the call. Returns the
 * number of points converted; a point it cannot map becomes NaN in both coordinates. */
typedef int32_t (*QO_PRJ_FUNC)(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                               const int32_t *ivals, const double *dvals);
/* Attaches ivals {2, n} and n doubles to the record; returns n, 0 (no constants needed) or a
 * negative value (no memory, unusable parameters). */
typedef int32_t (*QO_PRJ_CONSTFUNC)(qo_constants *c, const double *sphere, double *parm);
/* slots: the 24 parameter objects by slot, null where absent; 1 when nothing required is
 * missing, else 0 after reporting 347 "Missing parameter" under the routine name `name`. */
typedef int32_t (*QO_PRJ_VALIDFUNC)(qo_struct_t **slots, const char *name, qo_errext *err);
/* 1 when two parameter-value arrays define the same projection although a slot differs. */
typedef int32_t (*QO_PRJ_COMPFUNC)(const double *a, const double *b);
/* Adjusts the SI array by which parameter objects are present, before the generic defaults. */
typedef void (*QO_PRJ_PARMFUNC)(qo_struct_t **slots, double *parm);

/* One projection's record, static and read-only. */
typedef struct QO_PRJ_VECTOR {
  int32_t code;
  const char *name; /* canonical name */
  QO_PRJ_FUNC forward;
  QO_PRJ_FUNC inverse;
  QO_PRJ_CONSTFUNC constfunc; /* null: the projection computes everything per call */
  QO_PRJ_VALIDFUNC validfunc; /* never null */
  QO_PRJ_COMPFUNC compfunc;   /* null in all but seven projections */
  QO_PRJ_PARMFUNC parmfunc;   /* null in all but three projections */
} QO_PRJ_VECTOR;

/* ---- Members of a horizon set ----
 * A horizon in radians (gcs) or in metres without false origin (pcs), owned by the caller, or
 * null. parm is a scratch copy the member may overwrite. */
typedef QO_HORIZON *(*QO_HZN_HORIZON_FUNC)(const double *sphere, double *parm);
/* Writes the central meridian (parm[2] / angunit_factor), the pole byte and flag bits into the
 * zero-filled record; 0, or non-zero when the parameters admit no information. */
typedef int32_t (*QO_HZN_INFO_FUNC)(qo_pcsinfo *info, const qo_struct_t *projcs,
                                    const double *sphere, double *parm, double angunit_factor);
/* Stores a new default parameter object at the slot of each parameter the projection takes
 * (all 24 slots null on entry) and returns how many it stored. */
typedef int32_t (*QO_HZN_DFLTS_FUNC)(qo_struct_t **slots);
/* Extent of the whole valid area in the projected system's unit, false origin included: 1, or
 * 0 on failure (the caller then falls back to the extent of the generated horizon). */
typedef int32_t (*QO_HZN_PCSMINMAX_FUNC)(const qo_struct_t *projcs, double *min, double *max);

/* One projection's horizon set, static and read-only. */
typedef struct QO_HZN_VECTOR {
  int32_t code; /* the code of the projection record it belongs to */
  QO_HZN_HORIZON_FUNC horizon_gcs;
  QO_HZN_HORIZON_FUNC horizon_pcs;
  QO_HZN_HORIZON_FUNC horizon_gcs_raster; /* Cube and Fuller only */
  QO_HZN_HORIZON_FUNC horizon_pcs_raster; /* Cube and Fuller only */
  QO_HZN_INFO_FUNC info;
  QO_HZN_DFLTS_FUNC dflts;
  QO_HZN_PCSMINMAX_FUNC pcsminmax; /* null for 23 projections */
} QO_HZN_VECTOR;

/* Members a row has besides forward, inverse, validfunc, the two horizons, info and dflts. */
#define QO_PRJL_CONST 0x1   /* constfunc */
#define QO_PRJL_COMP 0x2    /* compfunc */
#define QO_PRJL_PARM 0x4    /* parmfunc */
#define QO_PRJL_RASTER 0x10 /* the two raster horizons */
#define QO_PRJL_MINMAX 0x20 /* pcsminmax */

/* The 104 projections in list order (alphabetical by name): X(file name, macro name, code,
 * canonical name, members, class, properties). The projection record is qo_prj_<file name>_vector,
 * the horizon set qo_hzn_<file name>_vector. The last two columns are facts about the map:
 * class names a QO_PROJ_CLASS_ value (cylindric, conic, azimuthal ...), and properties is the
 * rule of its QO_PROJ_PROPERTY_ bits: props(bits always set), then bits set only on a sphere
 * (.sphere), only on an ellipsoid (.ellipsoid), on a sphere or with the origin at a pole
 * (.sphere_or_polar), on a sphere or on the authalic auxiliary sphere (.sphere_or_authalic), and
 * by the sign of the Option parameter (.option(below zero or none, zero, above zero)); "none" is
 * added where no other property holds. qo_proj_class and qo_proj_props (qo_pcsinfo.cpp) read
 * these two columns and define the property words. */
#define QO_PROJECTION_LIST(X)                                                                      \
  X(adams_square_ii, ADAMS_SQUARE_II, 43087, "Adams_Square_II", QO_PRJL_CONST | QO_PRJL_MINMAX,    \
    MODIFIED_AZIMUTHAL, props(kConformal | kEntire))                                               \
  X(aitoff, AITOFF, 43043, "Aitoff", QO_PRJL_MINMAX,                                               \
    MODIFIED_AZIMUTHAL, props(kEntire | kAphylactic))                                              \
  X(albers, ALBERS, 43007, "Albers", QO_PRJL_CONST | QO_PRJL_COMP,                                 \
    CONIC, props(kEqArea | kEntire))                                                               \
  X(aspect_adaptive_cylindrical, ASPECT_ADAPTIVE_CYLINDRICAL, 43083,                               \
    "Aspect_Adaptive_Cylindrical", QO_PRJL_CONST | QO_PRJL_MINMAX,                                 \
    CYLINDRIC, props(kEntire | kAphylactic))                                                       \
  X(azimuthal_equidistant, AZIMUTHAL_EQUIDISTANT, 43032, "Azimuthal_Equidistant", QO_PRJL_CONST,   \
    AZIMUTHAL, props(kEqDist1p | kTrueDir | kEntire))                                              \
  X(azimuthal_equidistant_auxiliary_sphere, AZIMUTHAL_EQUIDISTANT_AUXILIARY_SPHERE, 43132,         \
    "Azimuthal_Equidistant_Auxiliary_Sphere", QO_PRJL_CONST | QO_PRJL_MINMAX,                      \
    AZIMUTHAL, props(kEntire).sphere(kEqDist1p).sphere_or_polar(kTrueDir))                         \
  X(behrmann, BEHRMANN, 43017, "Behrmann", QO_PRJL_CONST | QO_PRJL_MINMAX,                         \
    CYLINDRIC, props(kEqArea | kEntire | kPerspective))                                            \
  X(berghaus_star, BERGHAUS_STAR, 43060, "Berghaus_Star", QO_PRJL_MINMAX,                          \
    FACED, props(kInterrupted | kEntire))                                                          \
  X(bonne, BONNE, 43024, "Bonne", QO_PRJL_CONST,                                                   \
    PSEUDOCONIC, props(kEqArea | kEntire))                                                         \
  X(cassini, CASSINI, 43028, "Cassini", QO_PRJL_CONST | QO_PRJL_MINMAX,                            \
    CYLINDRIC, props(kEqDistOther | kNotEntire))                                                   \
  X(compact_miller, COMPACT_MILLER, 43080, "Compact_Miller", QO_PRJL_MINMAX,                       \
    CYLINDRIC, props(kEntire | kAphylactic))                                                       \
  X(craster_parabolic, CRASTER_PARABOLIC, 43046, "Craster_Parabolic",                              \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kEqArea))                                               \
  X(cube, CUBE, 43055, "Cube", QO_PRJL_RASTER | QO_PRJL_MINMAX,                                    \
    FACED, props(kInterrupted | kEntire))                                                          \
  X(cylindrical_equal_area, CYLINDRICAL_EQUAL_AREA, 43034, "Cylindrical_Equal_Area",               \
    QO_PRJL_CONST,                                                                                 \
    CYLINDRIC, props(kEqArea | kEntire | kPerspective))                                            \
  X(double_stereographic, DOUBLE_STEREOGRAPHIC, 43038, "Double_Stereographic", QO_PRJL_CONST,      \
    AZIMUTHAL, props(kConformal | kNotEntire | kPerspective).sphere_or_polar(kTrueDir))            \
  X(eckert_greifendorff, ECKERT_GREIFENDORFF, 43073, "Eckert_Greifendorff",                        \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    MODIFIED_AZIMUTHAL, props(kEqArea | kEntire))                                                  \
  X(eckert_i, ECKERT_I, 43015, "Eckert_I", QO_PRJL_MINMAX,                                         \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(eckert_ii, ECKERT_II, 43014, "Eckert_II", QO_PRJL_MINMAX,                                      \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kEqArea))                                               \
  X(eckert_iii, ECKERT_III, 43013, "Eckert_III", QO_PRJL_MINMAX,                                   \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(eckert_iv, ECKERT_IV, 43012, "Eckert_IV", QO_PRJL_MINMAX,                                      \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kEqArea))                                               \
  X(eckert_iv_auxiliary_sphere, ECKERT_IV_AUXILIARY_SPHERE, 43112, "Eckert_IV_Auxiliary_Sphere",   \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    PSEUDOCYLINDRIC, props(kEntire).sphere_or_authalic(kEqArea))                                   \
  X(eckert_v, ECKERT_V, 43011, "Eckert_V", QO_PRJL_MINMAX,                                         \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(eckert_vi, ECKERT_VI, 43010, "Eckert_VI", QO_PRJL_MINMAX,                                      \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kEqArea))                                               \
  X(eckert_vi_auxiliary_sphere, ECKERT_VI_AUXILIARY_SPHERE, 43110, "Eckert_VI_Auxiliary_Sphere",   \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    PSEUDOCYLINDRIC, props(kEntire).sphere_or_authalic(kEqArea))                                   \
  X(equal_earth, EQUAL_EARTH, 43085, "Equal_Earth", QO_PRJL_CONST | QO_PRJL_MINMAX,                \
    PSEUDOCYLINDRIC, props(kEqArea | kEntire))                                                     \
  X(equidistant_conic, EQUIDISTANT_CONIC, 43027, "Equidistant_Conic",                              \
    QO_PRJL_CONST | QO_PRJL_COMP | QO_PRJL_MINMAX,                                                 \
    CONIC, props(kEqDistMerid | kEntire))                                                          \
  X(equidistant_cylindrical, EQUIDISTANT_CYLINDRICAL, 43002, "Equidistant_Cylindrical",            \
    QO_PRJL_MINMAX,                                                                                \
    CYLINDRIC, props(kEntire).sphere(kEqDistMerid))                                                \
  X(equidistant_cylindrical_auxiliary_sphere, EQUIDISTANT_CYLINDRICAL_AUXILIARY_SPHERE, 43102,     \
    "Equidistant_Cylindrical_Auxiliary_Sphere", QO_PRJL_CONST | QO_PRJL_MINMAX,                    \
    CYLINDRIC, props(kEntire).sphere(kEqDistMerid))                                                \
  X(equidistant_cylindrical_ellipsoidal, EQUIDISTANT_CYLINDRICAL_ELLIPSOIDAL, 43061,               \
    "Equidistant_Cylindrical_Ellipsoidal", QO_PRJL_CONST | QO_PRJL_MINMAX,                         \
    CYLINDRIC, props(kEqDistMerid | kEntire))                                                      \
  X(flat_polar_quartic, FLAT_POLAR_QUARTIC, 43045, "Flat_Polar_Quartic",                           \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kEqArea))                                               \
  X(fuller, FULLER, 43052, "Fuller", QO_PRJL_RASTER | QO_PRJL_MINMAX,                              \
    FACED, props(0).option(kEntire, kInterrupted | kEntire, kNotEntire))                           \
  X(gall_stereographic, GALL_STEREOGRAPHIC, 43016, "Gall_Stereographic",                           \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    CYLINDRIC, props(kEntire | kAphylactic | kPerspective))                                        \
  X(gauss_kruger, GAUSS_KRUGER, 43005, "Gauss_Kruger", QO_PRJL_CONST | QO_PRJL_MINMAX,             \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(geostationary_satellite, GEOSTATIONARY_SATELLITE, 43084, "Geostationary_Satellite",            \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    AZIMUTHAL, props(kNotEntire | kPerspective))                                                   \
  X(gnomonic, GNOMONIC, 43047, "Gnomonic", QO_PRJL_CONST | QO_PRJL_MINMAX,                         \
    AZIMUTHAL, props(kNotEntire | kPerspective).sphere(kStraightGreatCircles)                      \
        .sphere_or_polar(kTrueDir))                                                                \
  X(gnomonic_auxiliary_sphere, GNOMONIC_AUXILIARY_SPHERE, 43147, "Gnomonic_Auxiliary_Sphere",      \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    AZIMUTHAL, props(kNotEntire | kPerspective).sphere(kStraightGreatCircles)                      \
        .sphere_or_polar(kTrueDir))                                                                \
  X(gnomonic_ellipsoidal, GNOMONIC_ELLIPSOIDAL, 43065, "Gnomonic_Ellipsoidal",                     \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    AZIMUTHAL, props(kNotEntire | kPerspective).sphere(kStraightGreatCircles)                      \
        .ellipsoid(kStraightGreatElliptics).sphere_or_polar(kTrueDir))                             \
  X(goode_homolosine, GOODE_HOMOLOSINE, 43059, "Goode_Homolosine", QO_PRJL_CONST | QO_PRJL_MINMAX, \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kEqArea).option(0, 0, kInterrupted))                    \
  X(hammer_aitoff, HAMMER_AITOFF, 43044, "Hammer_Aitoff", QO_PRJL_MINMAX,                          \
    MODIFIED_AZIMUTHAL, props(kEntire).sphere(kEqArea))                                            \
  X(hammer_ellipsoidal, HAMMER_ELLIPSOIDAL, 43071, "Hammer_Ellipsoidal",                           \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    MODIFIED_AZIMUTHAL, props(kEqArea | kEntire))                                                  \
  X(hotine_oblique_mercator_azimuth_center, HOTINE_OBLIQUE_MERCATOR_AZIMUTH_CENTER, 43037,         \
    "Hotine_Oblique_Mercator_Azimuth_Center", QO_PRJL_CONST,                                       \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(hotine_oblique_mercator_azimuth_natural_origin,                                                \
    HOTINE_OBLIQUE_MERCATOR_AZIMUTH_NATURAL_ORIGIN, 43036,                                         \
    "Hotine_Oblique_Mercator_Azimuth_Natural_Origin", QO_PRJL_CONST,                               \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(hotine_oblique_mercator_two_point_center, HOTINE_OBLIQUE_MERCATOR_TWO_POINT_CENTER, 43035,     \
    "Hotine_Oblique_Mercator_Two_Point_Center", QO_PRJL_CONST,                                     \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(hotine_oblique_mercator_two_point_natural_origin,                                              \
    HOTINE_OBLIQUE_MERCATOR_TWO_POINT_NATURAL_ORIGIN, 43025,                                       \
    "Hotine_Oblique_Mercator_Two_Point_Natural_Origin", QO_PRJL_CONST,                             \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(igac_plano_cartesiano, IGAC_PLANO_CARTESIANO, 43064, "IGAC_Plano_Cartesiano", QO_PRJL_CONST,   \
    MODIFIED_AZIMUTHAL, props(kNotEntire))                                                         \
  X(krovak, KROVAK, 43039, "Krovak", QO_PRJL_CONST | QO_PRJL_PARM,                                 \
    CONIC, props(kConformal | kNotEntire))                                                         \
  X(laborde_oblique_mercator, LABORDE_OBLIQUE_MERCATOR, 43063, "Laborde_Oblique_Mercator",         \
    QO_PRJL_CONST,                                                                                 \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(lambert_azimuthal_equal_area, LAMBERT_AZIMUTHAL_EQUAL_AREA, 43033,                             \
    "Lambert_Azimuthal_Equal_Area", QO_PRJL_CONST | QO_PRJL_MINMAX,                                \
    AZIMUTHAL, props(kEqArea | kEntire).sphere_or_polar(kTrueDir))                                 \
  X(lambert_azimuthal_equal_area_auxiliary_sphere, LAMBERT_AZIMUTHAL_EQUAL_AREA_AUXILIARY_SPHERE,  \
    43133, "Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", QO_PRJL_CONST | QO_PRJL_MINMAX,        \
    AZIMUTHAL, props(kEntire).sphere_or_authalic(kEqArea).sphere_or_polar(kTrueDir))               \
  X(lambert_conformal_conic, LAMBERT_CONFORMAL_CONIC, 43020, "Lambert_Conformal_Conic",            \
    QO_PRJL_CONST | QO_PRJL_COMP | QO_PRJL_PARM | QO_PRJL_MINMAX,                                  \
    CONIC, props(kConformal | kNotEntire))                                                         \
  X(lambert_conformal_conic_1sp, LAMBERT_CONFORMAL_CONIC_1SP, 43091,                               \
    "Lambert_Conformal_Conic_1SP", QO_PRJL_CONST | QO_PRJL_COMP | QO_PRJL_MINMAX,                  \
    CONIC, props(kConformal | kNotEntire))                                                         \
  X(lambert_conformal_conic_2sp, LAMBERT_CONFORMAL_CONIC_2SP, 43092,                               \
    "Lambert_Conformal_Conic_2SP", QO_PRJL_CONST | QO_PRJL_COMP | QO_PRJL_PARM | QO_PRJL_MINMAX,   \
    CONIC, props(kConformal | kNotEntire))                                                         \
  X(local, LOCAL, 43058, "Local", QO_PRJL_CONST,                                                   \
    AZIMUTHAL, props(kNotEntire | kPerspective).sphere_or_polar(kTrueDir))                         \
  X(loximuthal, LOXIMUTHAL, 43023, "Loximuthal", QO_PRJL_MINMAX,                                   \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kStraightLoxCenter))                                    \
  X(mercator, MERCATOR, 43004, "Mercator", QO_PRJL_CONST | QO_PRJL_MINMAX,                         \
    CYLINDRIC, props(kMercator))                                                                   \
  X(mercator_auxiliary_sphere, MERCATOR_AUXILIARY_SPHERE, 43104, "Mercator_Auxiliary_Sphere",      \
    QO_PRJL_CONST | QO_PRJL_COMP | QO_PRJL_MINMAX,                                                 \
    CYLINDRIC, props(kNotEntire).sphere(kMercator))                                                \
  X(mercator_variant_a, MERCATOR_VARIANT_A, 43069, "Mercator_Variant_A",                           \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    CYLINDRIC, props(kMercator))                                                                   \
  X(mercator_variant_c, MERCATOR_VARIANT_C, 43070, "Mercator_Variant_C",                           \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    CYLINDRIC, props(kMercator))                                                                   \
  X(miller_cylindrical, MILLER_CYLINDRICAL, 43003, "Miller_Cylindrical", QO_PRJL_MINMAX,           \
    CYLINDRIC, props(kEntire | kAphylactic))                                                       \
  X(miller_cylindrical_auxiliary_sphere, MILLER_CYLINDRICAL_AUXILIARY_SPHERE, 43103,               \
    "Miller_Cylindrical_Auxiliary_Sphere", QO_PRJL_CONST | QO_PRJL_MINMAX,                         \
    CYLINDRIC, props(kEntire | kAphylactic))                                                       \
  X(mollweide, MOLLWEIDE, 43009, "Mollweide", QO_PRJL_CONST | QO_PRJL_MINMAX,                      \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kEqArea))                                               \
  X(mollweide_auxiliary_sphere, MOLLWEIDE_AUXILIARY_SPHERE, 43109, "Mollweide_Auxiliary_Sphere",   \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    PSEUDOCYLINDRIC, props(kEntire).sphere_or_authalic(kEqArea))                                   \
  X(natural_earth, NATURAL_EARTH, 43077, "Natural_Earth", QO_PRJL_MINMAX,                          \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(natural_earth_ii, NATURAL_EARTH_II, 43078, "Natural_Earth_II", QO_PRJL_MINMAX,                 \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(new_zealand_map_grid, NEW_ZEALAND_MAP_GRID, 43040, "New_Zealand_Map_Grid", 0,                  \
    MODIFIED_CYLINDRIC, props(kConformal | kNotEntire))                                            \
  X(ney_modified_conic, NEY_MODIFIED_CONIC, 43062, "Ney_Modified_Conic",                           \
    QO_PRJL_CONST | QO_PRJL_COMP | QO_PRJL_MINMAX,                                                 \
    MODIFIED_CONIC, props(kConformal | kNotEntire))                                                \
  X(orthographic, ORTHOGRAPHIC, 43041, "Orthographic", QO_PRJL_CONST | QO_PRJL_MINMAX,             \
    AZIMUTHAL, props(kNotEntire | kPerspective).sphere_or_polar(kTrueDir))                         \
  X(orthographic_auxiliary_sphere, ORTHOGRAPHIC_AUXILIARY_SPHERE, 43141,                           \
    "Orthographic_Auxiliary_Sphere", QO_PRJL_CONST | QO_PRJL_MINMAX,                               \
    AZIMUTHAL, props(kNotEntire | kPerspective).sphere_or_polar(kTrueDir))                         \
  X(patterson, PATTERSON, 43079, "Patterson", QO_PRJL_MINMAX,                                      \
    CYLINDRIC, props(kEntire | kAphylactic))                                                       \
  X(peirce_quincuncial, PEIRCE_QUINCUNCIAL, 43086, "Peirce_Quincuncial",                           \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    MODIFIED_AZIMUTHAL, props(kConformal | kEntire))                                               \
  X(perspective_cylindrical, PERSPECTIVE_CYLINDRICAL, 43090, "Perspective_Cylindrical",            \
    QO_PRJL_MINMAX,                                                                                \
    CYLINDRIC, props(kEntire | kPerspective))                                                      \
  X(plate_carree, PLATE_CARREE, 43001, "Plate_Carree", QO_PRJL_MINMAX,                             \
    CYLINDRIC, props(kEntire).sphere(kEqDistMerid))                                                \
  X(polar_stereographic_variant_a, POLAR_STEREOGRAPHIC_VARIANT_A, 43066,                           \
    "Polar_Stereographic_Variant_A", QO_PRJL_CONST,                                                \
    AZIMUTHAL, props(kConformal | kTrueDir | kNotEntire | kPerspective))                           \
  X(polar_stereographic_variant_b, POLAR_STEREOGRAPHIC_VARIANT_B, 43067,                           \
    "Polar_Stereographic_Variant_B", QO_PRJL_CONST | QO_PRJL_MINMAX,                               \
    AZIMUTHAL, props(kConformal | kTrueDir | kNotEntire | kPerspective))                           \
  X(polar_stereographic_variant_c, POLAR_STEREOGRAPHIC_VARIANT_C, 43068,                           \
    "Polar_Stereographic_Variant_C", QO_PRJL_CONST | QO_PRJL_MINMAX,                               \
    AZIMUTHAL, props(kConformal | kTrueDir | kNotEntire | kPerspective))                           \
  X(polyconic, POLYCONIC, 43021, "Polyconic", QO_PRJL_CONST,                                       \
    POLYCONIC, props(kEntire))                                                                     \
  X(quartic_authalic, QUARTIC_AUTHALIC, 43022, "Quartic_Authalic", QO_PRJL_MINMAX,                 \
    PSEUDOCYLINDRIC, props(kEntire).sphere(kEqArea))                                               \
  X(quartic_authalic_ellipsoidal, QUARTIC_AUTHALIC_ELLIPSOIDAL, 43072,                             \
    "Quartic_Authalic_Ellipsoidal", QO_PRJL_CONST | QO_PRJL_MINMAX,                                \
    PSEUDOCYLINDRIC, props(kEqArea | kEntire))                                                     \
  X(rectified_skew_orthomorphic_center, RECTIFIED_SKEW_ORTHOMORPHIC_CENTER, 43054,                 \
    "Rectified_Skew_Orthomorphic_Center", QO_PRJL_CONST,                                           \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(rectified_skew_orthomorphic_natural_origin, RECTIFIED_SKEW_ORTHOMORPHIC_NATURAL_ORIGIN, 43053, \
    "Rectified_Skew_Orthomorphic_Natural_Origin", QO_PRJL_CONST,                                   \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(robinson, ROBINSON, 43030, "Robinson", QO_PRJL_CONST | QO_PRJL_MINMAX,                         \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(robinson_mervant, ROBINSON_MERVANT, 43057, "Robinson_MERVANT", QO_PRJL_MINMAX,                 \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(sinusoidal, SINUSOIDAL, 43008, "Sinusoidal", QO_PRJL_CONST | QO_PRJL_MINMAX,                   \
    PSEUDOCYLINDRIC, props(kEqArea | kEqDistParallel | kEntire))                                   \
  X(stereographic, STEREOGRAPHIC, 43026, "Stereographic", QO_PRJL_CONST,                           \
    AZIMUTHAL, props(kConformal | kNotEntire | kPerspective).sphere_or_polar(kTrueDir))            \
  X(stereographic_auxiliary_sphere, STEREOGRAPHIC_AUXILIARY_SPHERE, 43126,                         \
    "Stereographic_Auxiliary_Sphere", QO_PRJL_CONST | QO_PRJL_MINMAX,                              \
    AZIMUTHAL, props(kNotEntire | kPerspective).sphere(kConformal).sphere_or_polar(kTrueDir))      \
  X(stereographic_north_pole, STEREOGRAPHIC_NORTH_POLE, 43050, "Stereographic_North_Pole",         \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    AZIMUTHAL, props(kConformal | kTrueDir | kNotEntire | kPerspective))                           \
  X(stereographic_south_pole, STEREOGRAPHIC_SOUTH_POLE, 43051, "Stereographic_South_Pole",         \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    AZIMUTHAL, props(kConformal | kTrueDir | kNotEntire | kPerspective))                           \
  X(times, TIMES, 43048, "Times", QO_PRJL_CONST | QO_PRJL_MINMAX,                                  \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(tobler_cylindrical_i, TOBLER_CYLINDRICAL_I, 43088, "Tobler_Cylindrical_I", QO_PRJL_MINMAX,     \
    CYLINDRIC, props(kEntire | kAphylactic))                                                       \
  X(tobler_cylindrical_ii, TOBLER_CYLINDRICAL_II, 43089, "Tobler_Cylindrical_II", QO_PRJL_MINMAX,  \
    CYLINDRIC, props(kEntire | kAphylactic))                                                       \
  X(transverse_cylindrical_equal_area, TRANSVERSE_CYLINDRICAL_EQUAL_AREA, 43082,                   \
    "Transverse_Cylindrical_Equal_Area", QO_PRJL_CONST | QO_PRJL_MINMAX,                           \
    CYLINDRIC, props(kEqArea | kEntire | kPerspective))                                            \
  X(transverse_mercator, TRANSVERSE_MERCATOR, 43006, "Transverse_Mercator",                        \
    QO_PRJL_CONST | QO_PRJL_MINMAX,                                                                \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(transverse_mercator_complex, TRANSVERSE_MERCATOR_COMPLEX, 43056,                               \
    "Transverse_Mercator_Complex", QO_PRJL_CONST,                                                  \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(transverse_mercator_nga_2014, TRANSVERSE_MERCATOR_NGA_2014, 43081,                             \
    "Transverse_Mercator_NGA_2014", QO_PRJL_CONST,                                                 \
    CYLINDRIC, props(kConformal | kNotEntire))                                                     \
  X(two_point_equidistant, TWO_POINT_EQUIDISTANT, 43031, "Two_Point_Equidistant", 0,               \
    MODIFIED_AZIMUTHAL, props(kEntire).sphere(kEqDist2p))                                          \
  X(van_der_grinten_i, VAN_DER_GRINTEN_I, 43029, "Van_der_Grinten_I", QO_PRJL_MINMAX,              \
    POLYCONIC, props(kEntire | kAphylactic))                                                       \
  X(van_der_grinten_i_auxiliary_sphere, VAN_DER_GRINTEN_I_AUXILIARY_SPHERE, 43129,                 \
    "Van_der_Grinten_I_Auxiliary_Sphere", QO_PRJL_CONST | QO_PRJL_MINMAX,                          \
    POLYCONIC, props(kEntire | kAphylactic))                                                       \
  X(vertical_near_side_perspective, VERTICAL_NEAR_SIDE_PERSPECTIVE, 43049,                         \
    "Vertical_Near_Side_Perspective", QO_PRJL_CONST,                                               \
    AZIMUTHAL, props(kNotEntire | kPerspective).sphere_or_polar(kTrueDir))                         \
  X(wagner_iv, WAGNER_IV, 43074, "Wagner_IV", QO_PRJL_CONST | QO_PRJL_MINMAX,                      \
    PSEUDOCYLINDRIC, props(kEqArea | kEntire))                                                     \
  X(wagner_v, WAGNER_V, 43075, "Wagner_V", QO_PRJL_MINMAX,                                         \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(wagner_vii, WAGNER_VII, 43076, "Wagner_VII", QO_PRJL_CONST | QO_PRJL_MINMAX,                   \
    MODIFIED_AZIMUTHAL, props(kEqArea | kEntire))                                                  \
  X(winkel_i, WINKEL_I, 43018, "Winkel_I", QO_PRJL_MINMAX,                                         \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(winkel_ii, WINKEL_II, 43019, "Winkel_II", QO_PRJL_MINMAX,                                      \
    PSEUDOCYLINDRIC, props(kEntire | kAphylactic))                                                 \
  X(winkel_tripel, WINKEL_TRIPEL, 43042, "Winkel_Tripel", QO_PRJL_CONST | QO_PRJL_MINMAX,          \
    MODIFIED_AZIMUTHAL, props(kEntire | kAphylactic))

/* Projection codes: QO_PRJ_MERCATOR and so on. */
#define QO_PRJ_CODE_ENUM(file, macro, code, ...) QO_PRJ_##macro = code,
enum { QO_PROJECTION_LIST(QO_PRJ_CODE_ENUM) };
#undef QO_PRJ_CODE_ENUM

/* The records, each defined by its projection's and its horizon set's file. */
#define QO_PRJ_RECORD_DECL(file, ...)                              \
  STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_##file##_vector; \
  STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_##file##_vector;
QO_PROJECTION_LIST(QO_PRJ_RECORD_DECL)
#undef QO_PRJ_RECORD_DECL

/* The null-terminated lists, in the same order, and their row counts (104). */
STGEOM_EXPORT extern const QO_PRJ_VECTOR *const qo_projlist_tbl[QO_PROJLIST_COUNT + 1];
STGEOM_EXPORT extern const int32_t qo_projlist_tbl_cnt;
STGEOM_EXPORT extern const QO_HZN_VECTOR *const qo_horzlist_tbl[QO_PROJLIST_COUNT + 1];
STGEOM_EXPORT extern const int32_t qo_horzlist_tbl_cnt;

/* ---- Projection list ---- */
/* Null for a code below 1 or not listed. */
STGEOM_EXPORT const QO_PRJ_VECTOR *qo_projlist_from_code(int32_t code);
/* Null outside 0 to 103. */
STGEOM_EXPORT const QO_PRJ_VECTOR *qo_projlist_from_indx(int32_t index);
STGEOM_EXPORT int32_t qo_projlist_count(void);
/* The name is resolved through the projection synonyms first; null for a null or unknown name. */
STGEOM_EXPORT const QO_PRJ_VECTOR *qo_projlist_from_name(const char *name);

/* Members of the record of a projection object's (external) code; null for a null argument or
 * a code without record. */
STGEOM_EXPORT QO_PRJ_FUNC qo_projlist_get_forward(const qo_struct_t *projection);
STGEOM_EXPORT QO_PRJ_FUNC qo_projlist_get_inverse(const qo_struct_t *projection);
STGEOM_EXPORT QO_PRJ_CONSTFUNC qo_projlist_get_constfunc(const qo_struct_t *projection);
STGEOM_EXPORT QO_PRJ_VALIDFUNC qo_projlist_get_validfunc(const qo_struct_t *projection);
STGEOM_EXPORT QO_PRJ_COMPFUNC qo_projlist_get_compfunc(const qo_struct_t *projection);
STGEOM_EXPORT QO_PRJ_PARMFUNC qo_projlist_get_parmfunc(const qo_struct_t *projection);
/* The horizon-list getters of the same member. */
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_projlist_get_horizon_gcs(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_projlist_get_horizon_pcs(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_projlist_get_raster_gcs(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_projlist_get_raster_pcs(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_INFO_FUNC qo_projlist_get_infofunc(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_DFLTS_FUNC qo_projlist_get_dfltsfunc(const qo_struct_t *projection);

/* ---- Horizon list ---- */
STGEOM_EXPORT const QO_HZN_VECTOR *qo_horzlist_from_code(int32_t code);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_horzlist_get_horizon_gcs(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_horzlist_get_horizon_pcs(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_horzlist_get_raster_gcs(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_HORIZON_FUNC qo_horzlist_get_raster_pcs(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_INFO_FUNC qo_horzlist_get_infofunc(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_DFLTS_FUNC qo_horzlist_get_dfltsfunc(const qo_struct_t *projection);
STGEOM_EXPORT QO_HZN_PCSMINMAX_FUNC qo_horzlist_get_pcsminmaxfunc(const qo_struct_t *projection);

STGEOM_EXTERN_C_END

#endif
