/* What the horizon sets share (parameter slots come from the projection kit): the world margins,
 * one-part horizons, the forward projection of an outline, the information record and the extents
 * from projected fixed points. Internal to the horizon code; the sets reach one another only
 * through their records. */
#ifndef STGEOM_QO_HZN_COMMON_H
#define STGEOM_QO_HZN_COMMON_H

#include <stdint.h>

#include <iterator>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_horizon.h"
#include "coord/horizons/qo_hzn_defaults.h"
#include "coord/projections/qo_prj_kit.h"

/* Parameter codes of the default parameters. */
#define QO_HZN_PARM_FALSE_EASTING qo_parm::False_Easting
#define QO_HZN_PARM_FALSE_NORTHING qo_parm::False_Northing
#define QO_HZN_PARM_SCALE_FACTOR qo_parm::Scale_Factor
#define QO_HZN_PARM_CENTRAL_MERIDIAN qo_parm::Central_Meridian
#define QO_HZN_PARM_LATITUDE_OF_ORIGIN qo_parm::Latitude_Of_Origin
#define QO_HZN_PARM_STANDARD_PARALLEL_1 qo_parm::Standard_Parallel_1
#define QO_HZN_PARM_STANDARD_PARALLEL_2 qo_parm::Standard_Parallel_2
#define QO_HZN_PARM_AUXILIARY_SPHERE_TYPE qo_parm::Auxiliary_Sphere_Type
#define QO_HZN_PARM_OPTION qo_parm::Option
#define QO_HZN_PARM_XY_PLANE_ROTATION qo_parm::XY_Plane_Rotation
#define QO_HZN_PARM_ASPECT_RATIO qo_parm::Aspect_Ratio

/* Projected world rectangles stay this many metres inside the antimeridian on each side. */
#define QO_HZN_WORLD_X_MARGIN 1e-6
/* Most fixed-point extents project at most this many points. */
#define QO_HZN_MAX_FIXED_POINTS 16

/* Values of information records. */
#define QO_HZN_POLES_STRAIGHT_LINES 0x99
#define QO_HZN_POLES_NOT_SHOWN 0x00
#define QO_HZN_FLAGS_CYLINDRICAL 0x16
#define QO_HZN_FLAGS_MERCATOR 0x12
#define QO_HZN_FLAGS2_NORMAL_CYLINDRICAL 0x01

/* One part of the given kind, inclusive flag and replicate code with room for num_points pairs
 * (not filled); null when memory runs out. */
QO_HORIZON *qo_hzn_single_part(int32_t kind, int32_t inclusive, int32_t replicate,
                               int32_t num_points);
/* Gives part k of h room for num_points pairs (not filled) and its kind, inclusive flag and
 * replicate code; answers the points, or null when memory runs out (the part is left empty). */
double *qo_hzn_part_points(QO_HORIZON *h, int32_t k, int32_t kind, int32_t inclusive,
                           int32_t replicate, int32_t num_points);
/* Points of a cut sliver: an excluded ring 2e-7 radian either side of the cut meridian f, traced
 * every 0.25 degree of latitude and running clockwise. The half sliver (north 1 from the equator
 * to the north pole, else to the south pole) has QO_HZN_HALF_SLIVER_POINTS points, the
 * whole-meridian sliver QO_HZN_WHOLE_SLIVER_POINTS; coords has room for them. */
#define QO_HZN_HALF_SLIVER_POINTS 722
#define QO_HZN_WHOLE_SLIVER_POINTS 1443
void qo_hzn_half_sliver(double *coords, double f, int north);
void qo_hzn_whole_sliver(double *coords, double f);
/* The replicate code of a part about the meridian f in [-pi, pi]: both ways within 2e-7 of 0,
 * else the west copy east of 0 and the east copy west of it. */
int32_t qo_hzn_sliver_replicate(double f);
/* One inclusive rectangle. */
QO_HORIZON *qo_hzn_rectangle(double xmin, double ymin, double xmax, double ymax, int32_t replicate);
/* The normal-cylindrical rectangle about the central meridian (radians) between two latitudes:
 * one turn of longitude ending 2e-7 short of the antimeridian, with its replicate code. */
QO_HORIZON *qo_hzn_normal_cylindrical_band(double central_meridian, double south, double north);
/* Sets the central meridian of parm to 0 and, when h is not null, projects the points of its
 * first part in place with the projection's forward function and no constants. Returns h. */
QO_HORIZON *qo_hzn_forward_first_part(QO_HORIZON *h, const QO_PRJ_VECTOR &projection,
                                      const double *sphere, double *parm);
/* Writes the central meridian (parm[2] / angunit_factor) and the pole byte into the record and
 * ORs in the flag bits; 0 (1 for a null record). */
int32_t qo_hzn_write_info(qo_pcsinfo *info, const double *parm, double angunit_factor, uint8_t pole,
                          uint8_t flags, uint8_t flags2);
/* Projects n (at most QO_HZN_MAX_FIXED_POINTS) longitude/latitude points in radians, overwritten,
 * with a copy of the projected system whose central meridian is 0 (in the geographic system's
 * angular unit), and writes their bounding box: 1, or 0 when the copy cannot be made. */
int32_t qo_hzn_fixed_points_pcsminmax(const qo_struct_t *projcs, double (*pts)[2], int n,
                                      double *min, double *max);

/* Writes {x, y} pairs one after another into a block of room pairs; n counts those written.
 * A pair beyond the room is dropped. */
struct QoHznPointWriter {
  double (*pts)[2];
  int32_t room;
  int32_t n = 0;
  void operator()(double x, double y) {
    if (n >= room) return;
    pts[n][0] = x;
    pts[n][1] = y;
    ++n;
  }
};

/* An angular parameter that an extent's copy of a system takes instead of its own: slot, name
 * and value in the geographic system's angular unit. */
struct QoHznAngleParm {
  int32_t slot;
  const char *name;
  double value;
};
/* A copy of the projected system with the given angular parameters replaced (in the geographic
 * system's unit, written to *angunit_factor in radians per unit); null when it cannot be made. */
qo_struct_t *qo_hzn_extent_clone(const qo_struct_t *projcs, const QoHznAngleParm *angles,
                                 int n_angles, double *angunit_factor);
/* A copy of the projected system whose central meridian is 0; null when it cannot be made. */
qo_struct_t *qo_hzn_meridian_clone(const qo_struct_t *projcs, double *angunit_factor);
/* Projects n longitude/latitude points in radians, overwritten, with the copy (whose unit has
 * the given factor), writes their bounding box, deletes the copy and answers 1. */
int32_t qo_hzn_extent_of_points(qo_struct_t *copy, double angunit_factor, double (*pts)[2], int n,
                                double *min, double *max);

/* The rectangle (-X + 1e-6, ymin) to (X - 1e-6, ymax) of a projected world: the half-width X
 * narrowed by the world margin. */
QO_HORIZON *qo_hzn_world_rectangle(double half_width, double ymin, double ymax);
/* An integer parameter: the integer part of value + 0.001, towards zero; values beyond the range
 * of int32_t (and NaN, taken as 0) are held at its ends. */
int32_t qo_hzn_integer_parameter(double value);
/* Auxiliary_Sphere_Type: the integer part of parm[12] + 0.001. */
int32_t qo_hzn_auxiliary_sphere_type(const double *parm);
/* The radius of the auxiliary sphere: a on a sphere; on an ellipsoid by the type, 1 the
 * semi-minor axis, 2 and 3 the authalic radius, any other the semi-major axis. */
double qo_hzn_auxiliary_sphere_radius(const double *sphere, const double *parm);
/* The pcs member of a set on the auxiliary sphere: Base's projected horizon on the sphere
 * {auxiliary radius, 0}. */
template <const QO_HZN_VECTOR &Base>
QO_HORIZON *qo_hzn_auxiliary_sphere_pcs(const double *sphere, double *parm) {
  const double auxiliary[2] = {qo_hzn_auxiliary_sphere_radius(sphere, parm), 0.0};
  return Base.horizon_pcs(auxiliary, parm);
}
/* The sphere pair of a projected system's spheroid and its parameter array in SI units. */
void qo_hzn_system_arrays(const qo_struct_t *projcs, double *sphere, double *parm);
/* Whether the sphere pair is a sphere (e2 below 2^-48). */
bool qo_hzn_is_sphere(const double *sphere);

/* The info member of the normal cylindrical world boxes: both poles straight lines on the
 * boundary (0x99), flags 0x16, flags2 0x01. */
int32_t qo_hzn_world_box_info(qo_pcsinfo *info, const qo_struct_t *projcs, const double *sphere,
                              double *parm, double angunit_factor);
/* The projected corners (-(pi - 2e-13), -(pi/2 - 2e-13)) and their negatives, forward projected
 * with no constants after the central meridian is set to 0. */
QO_HORIZON *qo_hzn_projected_corners(const QO_PRJ_VECTOR &projection, const double *sphere,
                                     double *parm);

/* The pcs member drawing qo_hzn_projected_corners through one projection. */
template <const QO_PRJ_VECTOR &Projection>
QO_HORIZON *qo_hzn_projected_corners_pcs(const double *sphere, double *parm) {
  return qo_hzn_projected_corners(Projection, sphere, parm);
}

/* A dflts member storing the parameters of a static list of codes, in order. */
template <const auto &Codes>
int32_t qo_hzn_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, Codes, static_cast<int32_t>(std::size(Codes)));
}

/* Members that hand the call to the same member of another set's record, for the sets that
 * share another's horizons or information (variants, auxiliary spheres). */
template <const QO_HZN_VECTOR &Base>
struct qo_hzn_forward {
  static QO_HORIZON *horizon_gcs(const double *sphere, double *parm) {
    return Base.horizon_gcs(sphere, parm);
  }
  static QO_HORIZON *horizon_pcs(const double *sphere, double *parm) {
    return Base.horizon_pcs(sphere, parm);
  }
  static int32_t info(qo_pcsinfo *info, const qo_struct_t *projcs, const double *sphere,
                      double *parm, double angunit_factor) {
    return Base.info(info, projcs, sphere, parm, angunit_factor);
  }
  static int32_t pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
    return Base.pcsminmax(projcs, min, max);
  }
};

/* The record of a set without raster horizons. */
constexpr QO_HZN_VECTOR qo_hzn_record(int32_t code, QO_HZN_HORIZON_FUNC horizon_gcs,
                                      QO_HZN_HORIZON_FUNC horizon_pcs, QO_HZN_INFO_FUNC info,
                                      QO_HZN_DFLTS_FUNC dflts, QO_HZN_PCSMINMAX_FUNC pcsminmax) {
  return {code, horizon_gcs, horizon_pcs, nullptr, nullptr, info, dflts, pcsminmax};
}

/* The record of a set whose members are the static members horizon_gcs, horizon_pcs, info and
 * pcsminmax of one class (its own, or qo_hzn_forward's for a set that is another's), without
 * raster horizons. */
template <class Set>
constexpr QO_HZN_VECTOR qo_hzn_set_record(int32_t code, QO_HZN_DFLTS_FUNC dflts) {
  return qo_hzn_record(code, Set::horizon_gcs, Set::horizon_pcs, Set::info, dflts, Set::pcsminmax);
}

/* The record of a world map: the normal-cylindrical geographic rectangle, no raster horizons,
 * and the world-oval extent unless another is given. */
constexpr QO_HZN_VECTOR qo_hzn_world_set(
    int32_t code, QO_HZN_HORIZON_FUNC horizon_pcs, QO_HZN_INFO_FUNC info, QO_HZN_DFLTS_FUNC dflts,
    QO_HZN_PCSMINMAX_FUNC pcsminmax = qo_horizon_world_oval_pcsminmax) {
  return qo_hzn_record(code, qo_horizon_gcs_normal_cylindrical, horizon_pcs, info, dflts,
                       pcsminmax);
}

/* The record of a normal cylindrical world box: the world map record with the box's information
 * and extent. */
constexpr QO_HZN_VECTOR qo_hzn_world_box_set(int32_t code, QO_HZN_HORIZON_FUNC horizon_pcs,
                                             QO_HZN_DFLTS_FUNC dflts) {
  return qo_hzn_world_set(code, horizon_pcs, qo_hzn_world_box_info, dflts,
                          qo_horizon_world_box_pcsminmax);
}

/* The parameters every projection takes first. */
#define QO_HZN_PARMS_ORIGIN \
  QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING, QO_HZN_PARM_CENTRAL_MERIDIAN

/* The default parameters of a projection that takes only those, and of a world map on the
 * auxiliary sphere. */
inline constexpr int32_t qo_hzn_origin_parameters[] = {QO_HZN_PARMS_ORIGIN};
inline constexpr int32_t qo_hzn_auxiliary_world_parameters[] = {QO_HZN_PARMS_ORIGIN,
                                                                QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

#endif
