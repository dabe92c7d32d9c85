/* What the transverse and azimuthal horizon sets share: the information record with its flag
 * bits set and cleared, the projected horizon traced from a geographic ring in reverse, the caps
 * of the azimuthal sets (their radii, pole bytes, auxiliary spheres) and the copy of a system
 * centred on (0, 0) that their extents project with. Internal to the horizon sets. */
#ifndef STGEOM_QO_HZN_REGIONAL_H
#define STGEOM_QO_HZN_REGIONAL_H

#include <stdint.h>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_horizon.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/horizons/qo_hzn_common.h"

/* The default parameters of the transverse Mercator family and Cassini, in order of storing. */
inline constexpr int32_t qo_hzn_transverse_parameters[] = {
    QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING, QO_HZN_PARM_SCALE_FACTOR,
    QO_HZN_PARM_CENTRAL_MERIDIAN, QO_HZN_PARM_LATITUDE_OF_ORIGIN};

/* Writes the central meridian (radians / angunit_factor) and the whole pole byte, clears the
 * flag bits of `clear` and then sets those of `set`, leaving the other bits; 0 (1 for a null
 * record). */
int32_t qo_hzn_write_info_bits(qo_pcsinfo *info, double central_meridian, double angunit_factor,
                               uint8_t pole, uint8_t set, uint8_t clear);

/* The info member of a transverse map about its central meridian: on a sphere both poles are
 * points on the outline (0x66) with flags 0x16; on an ellipsoid the pole byte Pole, the flag bits
 * of Clear cleared and those of Set set. */
template <uint8_t Pole, uint8_t Set, uint8_t Clear>
int32_t qo_hzn_transverse_info(qo_pcsinfo *info, const qo_struct_t *, const double *sphere,
                               double *parm, double angunit_factor) {
  const double cm = parm[qo_slot::Central_Meridian];
  if (qo_hzn_is_sphere(sphere))
    return qo_hzn_write_info_bits(info, cm, angunit_factor, 0x66, 0x16, 0);
  return qo_hzn_write_info_bits(info, cm, angunit_factor, Pole, Set, Clear);
}

/* The projected horizon traced along a geographic horizon's first ring: one inclusive part with
 * the ring's points in reverse order, forward projected in place with sphere and parm as they
 * are. Takes geo and frees it; null when geo is null or memory runs out. */
QO_HORIZON *qo_hzn_reversed_ring(QO_HORIZON *geo, QO_PRJ_FUNC forward, const double *sphere,
                                 double *parm);

/* Forward projects the points of h's first part in place with sphere and parm as they are (a
 * point the projection cannot map stays NaN). Returns h; null stays null. */
QO_HORIZON *qo_hzn_forward_in_place(QO_HORIZON *h, QO_PRJ_FUNC forward, const double *sphere,
                                    double *parm);

/* The projected horizon of a cap: the longitude/latitude ring of the cap of radius r (radians)
 * about (lon0, lat0) on the sphere of radius `radius` (geodesic circles on the ellipsoid when e2
 * is not 0), every step degrees, forward projected in place. Null when the ring cannot be made. */
QO_HORIZON *qo_hzn_cap_pcs(double radius, double e2, double lon0, double lat0, double r,
                           double step, QO_PRJ_FUNC forward, const double *sphere, double *parm);

/* The extent of a transverse map (Gauss-Kruger, Cassini) projected with its system's copy on
 * central meridian 0: on the sphere from the two singular points, the back equator and a point
 * 2e-10 south of it; on the ellipsoid from the band's edges 45 degrees either side on the equator
 * and the poles. 1, or 0 (outputs untouched) when the copy cannot be made. */
int32_t qo_hzn_transverse_pcsminmax(const qo_struct_t *projcs, double *min, double *max);

/* ---- Caps of the azimuthal sets ---- */

/* Codes of the centre and the other parameters of the azimuthal sets. */
#define QO_HZN_PARM_AZIMUTH qo_parm::Azimuth
#define QO_HZN_PARM_HEIGHT qo_parm::Height
#define QO_HZN_PARM_LONGITUDE_OF_ORIGIN qo_parm::Longitude_Of_Origin
#define QO_HZN_PARM_LONGITUDE_OF_CENTER qo_parm::Longitude_Of_Center
#define QO_HZN_PARM_LATITUDE_OF_CENTER qo_parm::Latitude_Of_Center

/* The default parameters of the azimuthal sets centred by Longitude_Of_Center and
 * Latitude_Of_Center, in order of storing. */
inline constexpr int32_t qo_hzn_centre_parameters[] = {
    QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING, QO_HZN_PARM_LONGITUDE_OF_CENTER,
    QO_HZN_PARM_LATITUDE_OF_CENTER};
/* The same followed by Auxiliary_Sphere_Type. */
inline constexpr int32_t qo_hzn_auxiliary_centre_parameters[] = {
    QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING, QO_HZN_PARM_LONGITUDE_OF_CENTER,
    QO_HZN_PARM_LATITUDE_OF_CENTER, QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

/* The signature of the two cap builders, qo_horizon_gcs_circle_setup and
 * qo_horizon_pcs_circle_setup: (radius of the sphere, e2, centre longitude, centre latitude, cap
 * radius, step in degrees). */
using QoHznCapBuilder = QO_HORIZON *(*)(double, double, double, double, double, double);

/* The radius of a hemisphere cap about a centre at latitude lat, kept 6e-5 short of the nearer
 * pole while the centre lies within half a degree of the equator: pi/2 - |lat| - 6e-5 for
 * 0 < |lat| < 0.5 degree, else pi/2 - 6e-5. */
double qo_hzn_hemisphere_radius(double lat);

/* The pole byte of a cap whose edge reaches the nearer pole when the centre latitude is
 * `threshold` from the equator: 0 nearer the equator, the pole on the boundary (0x05 or 0x50) at
 * it by the engine's equality, the pole inside (0x06 or 0x60) beyond. */
uint8_t qo_hzn_pole_by_centre(double lat, double threshold);

/* The information record of a cap about (parm[10], parm[11]): central meridian parm[10], the
 * pole byte by the centre latitude and threshold, flag bits 0x02 and 0x10 set, 0x01 and 0x04
 * cleared. */
int32_t qo_hzn_cap_info(qo_pcsinfo *info, const double *parm, double angunit_factor,
                        double threshold);

/* Whether an auxiliary-sphere set works in authalic latitudes: an ellipsoid and
 * Auxiliary_Sphere_Type 3. */
bool qo_hzn_authalic_route(const double *sphere, const double *parm);

/* The cap horizons of the auxiliary-sphere sets about (parm[10], parm[11]), of radius
 * radius(centre latitude) and circles of radius a every step degrees. On the authalic route the
 * cap is built about the authalic latitude of the centre: the geographic horizon's latitudes are
 * taken back to geodetic ones; the projected ring is projected on the authalic sphere with the
 * centre latitude of parm replaced by the authalic one and the type by 0. Null when a ring
 * cannot be made. */
QO_HORIZON *qo_hzn_auxiliary_cap_gcs(const double *sphere, const double *parm,
                                     double (*radius)(double), double step);
QO_HORIZON *qo_hzn_auxiliary_cap_pcs(const double *sphere, double *parm, double (*radius)(double),
                                     double step, QO_PRJ_FUNC forward);

/* A copy of an azimuthal system centred on (0, 0) (Longitude_Of_Center and Latitude_Of_Center
 * replaced by 0 in the geographic unit, whose factor goes to *angunit_factor); null when it
 * cannot be made. */
qo_struct_t *qo_hzn_centred_clone(const qo_struct_t *projcs, double *angunit_factor);

/* Four points about (0, 0): (-h, 0), (0, k), (h, 0) and (0, -k), radians. */
void qo_hzn_cross_points(double h, double k, double (*pts)[2]);

/* The extent of an azimuthal system from the cross points of h and k projected with its copy
 * centred on (0, 0): 1, or 0 (outputs untouched) when the copy cannot be made. */
int32_t qo_hzn_centred_cross_pcsminmax(const qo_struct_t *projcs, double h, double k, double *min,
                                       double *max);

#endif
