/* The oblique Mercator horizons: the geographic outline of a central line given by its centre and
 * azimuth or by two points, the projected outline and the information record that the six
 * Hotine and rectified skew orthomorphic sets share, and the template of their members. */
#ifndef STGEOM_QO_HZN_HOTINE_H
#define STGEOM_QO_HZN_HOTINE_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_horizon.h"
#include "coord/horizons/qo_hzn_regional.h"

/* Slots of the parameter array the oblique Mercator horizons read. */
#define QO_HZN_HOTINE_SLOT_LATITUDE_1 3
#define QO_HZN_HOTINE_SLOT_LATITUDE_2 4
#define QO_HZN_HOTINE_SLOT_AZIMUTH 7
#define QO_HZN_HOTINE_SLOT_LONGITUDE_1 8
#define QO_HZN_HOTINE_SLOT_LONGITUDE_2 9
#define QO_HZN_HOTINE_SLOT_LONGITUDE_OF_CENTER 10
#define QO_HZN_HOTINE_SLOT_LATITUDE_OF_CENTER 11
#define QO_HZN_HOTINE_SLOT_XY_PLANE_ROTATION 14
/* Slot 15 carries the form of the outline from a projected member to the shared routine. */
#define QO_HZN_HOTINE_SLOT_FORM 15
#define QO_HZN_HOTINE_FORM_AZIMUTH 0.0
#define QO_HZN_HOTINE_FORM_TWO_POINT 1.0

STGEOM_EXTERN_C_BEGIN

/* The geographic horizon (radians) of a central line through (parm[10], parm[11]) at azimuth
 * parm[7]: in the normal aspect an inclusive rectangle 179 degrees either side of the natural
 * origin's meridian and 89 degrees either side of the equator, in one nearly normal aspect an
 * inclusive band between +-88 degrees without a degree either side of the cut meridian, otherwise
 * one excluded ring a degree about the cut line that joins the two oblique poles through the
 * antipode of the natural origin. Null when memory runs out. */
STGEOM_EXPORT QO_HORIZON *qo_hzn_hotine_azimuth_horizon_gcs(const double *sphere, double *parm);

/* The constants of the azimuth form: the same record as qo_prj_hotine_azimuth_constants. */
STGEOM_EXPORT int32_t qo_hzn_hotine_azimuth_constants(qo_constants *constants, const double *sphere,
                                                      double *parm);

/* The geographic horizon of a central line through the points (parm[8], parm[3]) and (parm[9],
 * parm[4]), centred at latitude parm[11]: the azimuth outline of the equivalent centre and
 * azimuth. Null for coincident points, both points on one pole, a centre latitude the line never
 * reaches (or an equatorial line, which fixes no natural origin), or no memory. */
STGEOM_EXPORT QO_HORIZON *qo_hzn_hotine_two_point_horizon_gcs(const double *sphere, double *parm);

/* The outline of the projected horizon before projection: the geographic outline of the form in
 * slot 15 (near 0 the azimuth form, else the two-point form) as one inclusive ring in longitude
 * and latitude, the excluded ring reversed without its pairs of points on one pole, a rectangle
 * stepped every quarter degree. Null when there is no geographic outline or no memory. */
STGEOM_EXPORT QO_HORIZON *qo_hzn_hotine_horizon_pcs(const double *sphere, double *parm);
STGEOM_EXPORT QO_HORIZON *qo_hzn_hotine_azimuth_horizon_pcs(const double *sphere, double *parm);
STGEOM_EXPORT QO_HORIZON *qo_hzn_hotine_two_point_horizon_pcs(const double *sphere, double *parm);

/* The information record of the six sets: the poles the geographic horizon leaves valid, the
 * natural origin's meridian as central meridian, flag 0x10 when the central line is a meridian
 * or the equator. 0, or -1 when there is no geographic horizon. */
STGEOM_EXPORT int32_t qo_hzn_hotine_info(qo_pcsinfo *rec, const qo_struct_t *projcs,
                                         const double *sphere, double *parm, double factor);

/* The six sets under their short names. */
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_hotine_azimuth_center_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_hotine_azimuth_natorigin_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_hotine_two_point_center_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_hotine_two_point_natorigin_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_rso_center_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_rso_natorigin_vector;

STGEOM_EXTERN_C_END

/* Codes of the default parameters of the sets. */
#define QO_HZN_PARM_LONGITUDE_OF_1ST_POINT qo_parm::Longitude_Of_1st_Point
#define QO_HZN_PARM_LONGITUDE_OF_2ND_POINT qo_parm::Longitude_Of_2nd_Point
#define QO_HZN_PARM_LATITUDE_OF_1ST_POINT qo_parm::Latitude_Of_1st_Point
#define QO_HZN_PARM_LATITUDE_OF_2ND_POINT qo_parm::Latitude_Of_2nd_Point
#define QO_HZN_PARM_XY_PLANE_ROTATION qo_parm::XY_Plane_Rotation

/* The default parameters of the azimuth, two-point and rectified sets, in order of storing. */
#define QO_HZN_HOTINE_AZIMUTH_PARMS                                                \
  QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING, QO_HZN_PARM_SCALE_FACTOR, \
      QO_HZN_PARM_AZIMUTH, QO_HZN_PARM_LONGITUDE_OF_CENTER, QO_HZN_PARM_LATITUDE_OF_CENTER
inline constexpr int32_t qo_hzn_hotine_azimuth_parameters[] = {QO_HZN_HOTINE_AZIMUTH_PARMS};
inline constexpr int32_t qo_hzn_hotine_two_point_parameters[] = {
    QO_HZN_PARM_FALSE_EASTING,          QO_HZN_PARM_FALSE_NORTHING,
    QO_HZN_PARM_LATITUDE_OF_1ST_POINT,  QO_HZN_PARM_LATITUDE_OF_2ND_POINT,
    QO_HZN_PARM_SCALE_FACTOR,           QO_HZN_PARM_LONGITUDE_OF_1ST_POINT,
    QO_HZN_PARM_LONGITUDE_OF_2ND_POINT, QO_HZN_PARM_LATITUDE_OF_CENTER};
inline constexpr int32_t qo_hzn_rso_parameters[] = {QO_HZN_HOTINE_AZIMUTH_PARMS,
                                                    QO_HZN_PARM_XY_PLANE_ROTATION};

/* Drops each point of the first part that repeats the one before it (within the engine's
 * 2^-48 relative tolerance): the two ends of a detour over a pole, a turn of longitude apart,
 * meet in the projected plane. Returns h. */
QO_HORIZON *qo_hzn_hotine_drop_repeats(QO_HORIZON *h);

/* The members of one set: the outline of its form, projected with its projection's record. */
template <bool TwoPoint, const QO_PRJ_VECTOR &Projection>
struct qo_hzn_hotine_set {
  static QO_HORIZON *horizon_gcs(const double *sphere, double *parm) {
    return TwoPoint ? qo_hzn_hotine_two_point_horizon_gcs(sphere, parm)
                    : qo_hzn_hotine_azimuth_horizon_gcs(sphere, parm);
  }
  static QO_HORIZON *horizon_pcs(const double *sphere, double *parm) {
    parm[QO_HZN_HOTINE_SLOT_FORM] =
        TwoPoint ? QO_HZN_HOTINE_FORM_TWO_POINT : QO_HZN_HOTINE_FORM_AZIMUTH;
    return qo_hzn_hotine_drop_repeats(
        qo_hzn_forward_in_place(TwoPoint ? qo_hzn_hotine_two_point_horizon_pcs(sphere, parm)
                                         : qo_hzn_hotine_azimuth_horizon_pcs(sphere, parm),
                                Projection.forward, sphere, parm));
  }
  static int32_t info(qo_pcsinfo *rec, const qo_struct_t *projcs, const double *sphere,
                      double *parm, double factor) {
    return qo_hzn_hotine_info(rec, projcs, sphere, parm, factor);
  }
};

/* Defines a set's record under its list name and its short name. */
#define QO_HZN_HOTINE_RECORD(file, short_name, code, two_point, projection, parameters) \
  extern "C" const QO_HZN_VECTOR qo_hzn_##file##_vector = {                             \
      (code),                                                                           \
      qo_hzn_hotine_set<two_point, projection>::horizon_gcs,                            \
      qo_hzn_hotine_set<two_point, projection>::horizon_pcs,                            \
      nullptr,                                                                          \
      nullptr,                                                                          \
      qo_hzn_hotine_set<two_point, projection>::info,                                   \
      qo_hzn_dflts<parameters>,                                                         \
      nullptr,                                                                          \
  };                                                                                    \
  extern "C" const QO_HZN_VECTOR qo_hzn_##short_name##_vector                           \
      __attribute__((alias("qo_hzn_" #file "_vector")));

#endif
