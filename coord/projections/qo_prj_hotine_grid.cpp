/* The grids built on the Hotine oblique Mercator cores: the core's (v, u) turned in the plane and,
 * for the centre forms, counted along the line from the projection centre; and the parameter
 * checks of the azimuth and two-point records. */
#include <iterator>

#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_hotine.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Turns between a Hotine core's (v, u) and grid x and y, rewriting the caller's pairs in place.
// The forward grid runs the core first and then shifts and turns its output; the inverse undoes
// the turn and the shift first and then runs the core. Both read the shift from the same constant
// slot and take the sine and cosine from the rotation callback, so a change to one direction needs
// its mirror in the other.
constexpr qo_prj_valid_parm kAzimuthParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},     {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR}, {qo_parm::Azimuth, QO_SEV_ERROR},
};

// Azimuth and centre longitude are not listed, as the two-point constants derive both from the
// points and Latitude_Of_Center.
constexpr qo_prj_valid_parm kTwoPointParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_1st_Point, QO_SEV_ERROR},
    {qo_parm::Longitude_Of_2nd_Point, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_1st_Point, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_2nd_Point, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR},
};

}  // namespace

// Reads the sine and cosine already stored in the constants, so the parameter array goes unused.
QoHotineRotation qo_prj_hotine_azimuth_rotation(const double *, const double *dvals) {
  const QoPrjConsts<qo_hotine_dvals> d(dvals);
  return {d[QO_HOTINE_SIN_ALPHA], d[QO_HOTINE_COS_ALPHA]};
}

int32_t qo_prj_hotine_grid_fwd(QO_PRJ_CONSTFUNC constants, QO_PRJ_FUNC core, bool centre,
                               QoHotineRotationFn rotation, const double *sphere, double *parm,
                               int32_t n, double (*xy)[2], const int32_t *ivals,
                               const double *dvals) {
  // The lambda must use iv and dv, not the outer ivals and dvals, since the constants may have
  // been built for this call.
  return qo_prj_call(constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const int32_t *iv, const double *dv, QoPrjFigure) {
                       const QoPrjConsts<qo_hotine_dvals> d(dv);
                       const int32_t count = core(sphere, parm, n, xy, iv, dv);
                       const QoHotineRotation r = rotation(parm, dv);
                       // The core counts u from the natural origin; subtracting the centre's u
                       // makes the centre the zero.
                       const double shift = centre ? d[QO_HOTINE_U_CENTER] : 0.0;
                       for (int32_t i = 0; i < n; ++i) {
                         const double v = xy[i][0];
                         const double u = xy[i][1] - shift;
                         // With s = 0.6, c = 0.8, v = 10 and u = 5 this gives x = 11 and y = -2.
                         // Both inputs are copied first because x overwrites v.
                         xy[i][0] = v * r.c + u * r.s;
                         xy[i][1] = u * r.c - v * r.s;
                       }
                       return count;
                     });
}

int32_t qo_prj_hotine_grid_inv(QO_PRJ_CONSTFUNC constants, QO_PRJ_FUNC core, bool centre,
                               QoHotineRotationFn rotation, const double *sphere, double *parm,
                               int32_t n, double (*xy)[2], const int32_t *ivals,
                               const double *dvals) {
  return qo_prj_call(constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const int32_t *iv, const double *dv, QoPrjFigure) {
                       const QoPrjConsts<qo_hotine_dvals> d(dv);
                       const QoHotineRotation r = rotation(parm, dv);
                       const double shift = centre ? d[QO_HOTINE_U_CENTER] : 0.0;
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0];
                         const double y = xy[i][1];
                         // The transpose of the forward turn: x = 11, y = -2 give back v = 10, u =
                         // 5.
                         xy[i][0] = x * r.c - y * r.s;
                         // The shift is added after the turn because it is measured along the
                         // line, not along grid y.
                         xy[i][1] = (y * r.c + x * r.s) + shift;
                       }
                       return core(sphere, parm, n, xy, iv, dv);
                     });
}

// The list is a template argument, so the parameters checked are fixed at compile time.
int32_t qo_prj_hotine_azimuth_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kAzimuthParameters>(slots, name, err);
}

int32_t qo_prj_hotine_two_point_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kTwoPointParameters>(slots, name, err);
}
