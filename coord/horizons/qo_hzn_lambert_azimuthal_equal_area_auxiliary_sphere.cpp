/* The horizon set of the Lambert azimuthal equal-area projection on an auxiliary sphere: the cap
 * about the centre to within a quarter degree of the antipode, in authalic latitudes on the
 * authalic sphere for type 3, the base set's information and the square extent of the sphere's
 * map. */
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_world_azimuthal.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_LATITUDE_OF_ORIGIN,
                                   QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

constexpr double kRadius = QO_HZN_WORLD_CAP_RADIUS;

using Set = QoHznWorldAuxs<qo_prj_lambert_azimuthal_equal_area_auxiliary_sphere_vector, kRadius,
                           false>;

}  // namespace

extern "C" constinit const QO_HZN_VECTOR
    qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector = qo_hzn_record(
        QO_PRJ_LAMBERT_AZIMUTHAL_EQUAL_AREA_AUXILIARY_SPHERE, Set::horizon_gcs, Set::horizon_pcs,
        qo_hzn_forward<qo_hzn_lambert_azimuthal_equal_area_vector>::info, qo_hzn_dflts<kParameters>,
        Set::pcsminmax);

extern "C" const QO_HZN_VECTOR qo_hzn_lambert_azimuthal_eqarea_auxs_vector
    __attribute__((alias("qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector")));
