/* The auxiliary-sphere projections: an ellipsoid's coordinates projected with the spherical form
 * of a base projection, on a sphere whose radius Auxiliary_Sphere_Type chooses (semi-major,
 * semi-minor or authalic radius, or the authalic sphere with authalic latitudes). The rule all
 * members share, written once; each member's file gives its base, latitude parameter, leading
 * constants and parameter check. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_AUXS_H
#define STGEOM_QO_PRJ_AUXS_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_projlist.h"

/* The records under their short names, and their codes. */
#define QO_PRJ_MERCATOR_AUXS QO_PRJ_MERCATOR_AUXILIARY_SPHERE
#define QO_PRJ_AZIMUTHAL_EQUIDISTANT_AUXS QO_PRJ_AZIMUTHAL_EQUIDISTANT_AUXILIARY_SPHERE
#define QO_PRJ_EQUIDISTANT_CYLINDRICAL_AUXS QO_PRJ_EQUIDISTANT_CYLINDRICAL_AUXILIARY_SPHERE
#define QO_PRJ_GNOMONIC_AUXS QO_PRJ_GNOMONIC_AUXILIARY_SPHERE
#define QO_PRJ_LAMBERT_AZIMUTHAL_EQAREA_AUXS QO_PRJ_LAMBERT_AZIMUTHAL_EQUAL_AREA_AUXILIARY_SPHERE
#define QO_PRJ_MILLER_CYLINDRICAL_AUXS QO_PRJ_MILLER_CYLINDRICAL_AUXILIARY_SPHERE
#define QO_PRJ_ORTHOGRAPHIC_AUXS QO_PRJ_ORTHOGRAPHIC_AUXILIARY_SPHERE
#define QO_PRJ_STEREOGRAPHIC_AUXS QO_PRJ_STEREOGRAPHIC_AUXILIARY_SPHERE
#define QO_PRJ_ECKERT_IV_AUXS QO_PRJ_ECKERT_IV_AUXILIARY_SPHERE
#define QO_PRJ_ECKERT_VI_AUXS QO_PRJ_ECKERT_VI_AUXILIARY_SPHERE
#define QO_PRJ_MOLLWEIDE_AUXS QO_PRJ_MOLLWEIDE_AUXILIARY_SPHERE
#define QO_PRJ_VAN_DER_GRINTEN_I_AUXS QO_PRJ_VAN_DER_GRINTEN_I_AUXILIARY_SPHERE

STGEOM_EXTERN_C_BEGIN
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_mercator_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_azimuthal_equidistant_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_equidistant_cylindrical_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_gnomonic_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_lambert_azimuthal_eqarea_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_miller_cylindrical_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_orthographic_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_stereographic_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_eckert_iv_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_eckert_vi_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_mollweide_auxs_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_van_der_grinten_i_auxs_vector;
STGEOM_EXTERN_C_END

/* The sphere type of a slot value: its integer part after adding 0.001 (toward zero); NaN, a
 * value out of the int range and every result but 1, 2 and 3 read as 0. */
int32_t qo_prj_auxs_type(double value);

/* The sphere's radius for a type on the spheroid {a, e2}: a on a sphere whatever the type;
 * a sqrt(1 - e2) for type 1, the authalic radius for types 2 and 3, else a. */
double qo_prj_auxs_radius(const double *sphere, int32_t type);

/* What tells one member from another. lead fills the leading doubles from the radius R, the
 * latitude parameter as the base will read it, and the parameter array. */
struct QoPrjAuxsMember {
  const QO_PRJ_VECTOR *base;
  int lat_slot;    /* slot of the latitude parameter, -1 when the member has none */
  int32_t leading; /* leading doubles; the authalic block of type 3 follows them */
  void (*lead)(double *d, double r, double lat, const double *parm);
};

/* The members of a record, the same for every auxiliary-sphere projection once its member is
 * known: constants (-1 when memory runs out; 0 with nothing attached when there are no leading
 * doubles and no authalic block), forward and inverse (the base's count; 0 when constants built
 * for the call fail). A type-3 call on an ellipsoid leaves the authalic latitude in the
 * caller's latitude parameter slot. */
int32_t qo_prj_auxs_constants(const QoPrjAuxsMember &m, qo_constants *c, const double *sphere,
                              double *parm);
int32_t qo_prj_auxs_convert(const QoPrjAuxsMember &m, bool forward, QO_PRJ_CONSTFUNC fill,
                            const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals);

/* The leading doubles each lead writes, as its base lays them out on the sphere (Count is the
 * base's count there). The base's file checks at compile time that its own layout begins so
 * (qo_prj_same_slot). */
enum class QoPrjAuxsMercator { Radius, OriginTerm, Count };        /* R cos phi1, 0 */
enum class QoPrjAuxsAzimuthal { SinPhi0, CosPhi0, Count };         /* Azimuthal_Equidistant */
enum class QoPrjAuxsLambert { TwoA, CosPhi0, SinPhi0, Count };     /* 2 R, cos and sin phi0 */
enum class QoPrjAuxsMollweide { YScale, XScale, Count };           /* sqrt 2 R, 2 sqrt 2 R / pi */
enum class QoPrjAuxsStereographic { R2, SinPhi0, CosPhi0, Count }; /* 2 R k0, sin and cos phi0 */
/* Gnomonic and Orthographic: the cosine and sine of the centre's latitude, and their lead. */
enum class QoPrjAuxsCosSin { CosPhic, SinPhic, Count };
void qo_prj_auxs_cos_sin_lead(double *dvals, double r, double lat, const double *parm);

/* Record members over one member description. */
template <const QoPrjAuxsMember &M>
struct QoPrjAuxs {
  static int32_t constants(qo_constants *c, const double *sphere, double *parm) {
    return qo_prj_auxs_constants(M, c, sphere, parm);
  }
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_auxs_convert(M, true, constants, sphere, parm, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_auxs_convert(M, false, constants, sphere, parm, n, xy, ivals, dvals);
  }
};

#endif
