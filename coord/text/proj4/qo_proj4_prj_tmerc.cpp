/* PROJ.4 converter of "+proj=tmerc": the transverse Mercator and Gauss-Kruger systems; one with
 * the values of a UTM zone is written as that zone. */
#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

namespace {
constexpr Key kKeys[] = {{"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                         {"lat_0", qo_parm::Latitude_Of_Origin, Form::kLatitude, true},
                         {"k_0", qo_parm::Scale_Factor, Form::kNumber, false}};

// The false origin is compared in metres: the zone's text gives the unit, and reading it puts the
// grid's metres into that unit.
bool utm_values(const qo_struct_t *pcs) {
  const double metre = qo_linunit_factor(qo_projcs_unit(pcs));
  const double northing = value(pcs, qo_parm::False_Northing) * metre;
  return qo_eq(value(pcs, qo_parm::False_Easting) * metre, 500000) &&
         (qo_eq(northing, 0) || qo_eq(northing, 10000000)) && present(pcs, qo_parm::Scale_Factor) &&
         qo_eq(value(pcs, qo_parm::Scale_Factor), 0.9996) &&
         qo_eq(value(pcs, qo_parm::Latitude_Of_Origin), 0) &&
         qo_eq(std::fmod(value(pcs, qo_parm::Central_Meridian) - 3, 6), 0);
}
}  // namespace

int32_t qo_proj4_prj_out_tmerc(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  if (utm_values(pcs)) return qo_proj4_prj_out_utm(pcs, mode, size, buf);
  return write_keys(pcs, "tmerc", mode, size, buf, kKeys);
}

qo_struct_t *qo_proj4_prj_inp_tmerc(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  return read_pair(t, parms, err, kKeys, 43006);
}
