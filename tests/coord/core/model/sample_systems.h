// Sample systems for the object model's tests: the WGS 84 datum, WGS 84 in an angular unit, and
// World Mercator on it.
#ifndef STGEOM_TESTS_COORD_CORE_MODEL_SAMPLE_SYSTEMS_H
#define STGEOM_TESTS_COORD_CORE_MODEL_SAMPLE_SYSTEMS_H

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace sample_systems {

inline qo_struct_t *Wgs84Datum() {
  return qo_datum_new("D_WGS_1984", qo_spheroid_new("WGS_1984", 6378137.0, 1 / 298.257223563));
}

inline qo_struct_t *Wgs84Gcs(const char *name = "GCS_WGS_1984", const char *unit_name = "Degree",
                             double unit_factor = 0.017453292519943295) {
  return qo_geogcs_new(name, Wgs84Datum(), nullptr, qo_angunit_new(unit_name, unit_factor));
}

// Mercator with its central meridian and standard parallel at 0 on Wgs84Gcs.
inline qo_struct_t *WorldMercator(const char *name = "World_Mercator") {
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  slots[2] = qo_parameter_new("Central_Meridian", 0.0);
  slots[3] = qo_parameter_new("Standard_Parallel_1", 0.0);
  return qo_projcs_new(name, Wgs84Gcs(), qo_projection_new("Mercator"), slots, nullptr);
}

}  // namespace sample_systems

#endif  // STGEOM_TESTS_COORD_CORE_MODEL_SAMPLE_SYSTEMS_H
