/* Known foreign definitions that circulate in WKT and WKT2 text with a name or a rounded parameter
 * that differ from the engine's own: the readers pass each datum, geographic and projected system
 * they make through these so it compares equal to, and writes back as, the engine's definition. */
#include "coord/text/wkt/qo_wkt_fixups.h"

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"

namespace {

constexpr double kDegree = 0.017453292519943295;  // pi / 180
constexpr double kGrad = 0.015707963267948967;    // pi / 200

// Slots of the projection parameters (the parameter list's slot numbers).
constexpr int kFalseEasting = 0;
constexpr int kFalseNorthing = 1;
constexpr int kCentralMeridian = 2;
constexpr int kStandardParallel1 = 3;
constexpr int kStandardParallel2 = 4;
constexpr int kScaleFactor = 5;
constexpr int kLatitudeOfOrigin = 6;

bool same_name(const char *a, const char *b) {
  return qo_strcmp_ci(a != nullptr ? a : "", b) == 0;
}

const char *stored_name(const qo_struct_t *obj) {
  const qo_header *header = qo_header_get(obj);
  const char *name = header != nullptr ? qo_header_get_name(header) : nullptr;
  return name != nullptr ? name : "";
}

/* ---- Datum ---- */

// Texts name the Hong Kong 1963 datum on the International 1924 ellipsoid plainly; the engine
// keeps that definition as D_Hong_Kong_1963_67.
void datum_fixup(qo_struct_t *datum) {
  if (!qo_datum_p(datum) || !same_name(stored_name(datum), "D_Hong_Kong_1963")) return;
  const qo_struct_t *spheroid = qo_datum_spheroid(datum);
  if (!same_name(stored_name(spheroid), "International_1924")) return;
  if (!qo_eq(qo_spheroid_axis(spheroid), 6378388.0)) return;
  if (!qo_eq(qo_spheroid_flattening(spheroid), 0.003367003367003367)) return;
  qo_header_set_name(qo_header_get(datum), "D_Hong_Kong_1963_67");
}

/* ---- Geographic system ---- */

struct GeogcsRow {
  const char *name;
  double primem;  // longitude in degrees
  double unit;    // radians per angular unit
  const char *datum;
  const char *new_name;
};

// The grad variants circulate under the degree variants' names.
constexpr GeogcsRow kGeogcsRows[] = {
    {"GCS_Hong_Kong_1963", 0.0, kDegree, "D_Hong_Kong_1963_67", "GCS_Hong_Kong_1963_67"},
    {"GCS_Carthage", 0.0, kGrad, "D_Carthage", "GCS_Carthage_Grad"},
    {"GCS_Voirol_1875", 0.0, kGrad, "D_Voirol_1875", "GCS_Voirol_1875_Grad"},
    {"GCS_Voirol_1879", 0.0, kGrad, "D_Voirol_1879", "GCS_Voirol_1879_Grad"},
};

void geogcs_fixup(qo_struct_t *gcs) {
  if (!qo_geogcs_p(gcs)) return;
  const char *name = stored_name(gcs);
  for (const GeogcsRow &row : kGeogcsRows) {
    if (!same_name(name, row.name)) continue;
    if (!qo_eq(qo_primem_longitude(qo_geogcs_primem(gcs)), row.primem)) continue;
    if (!qo_eq(qo_angunit_factor(qo_geogcs_unit(gcs)), row.unit)) continue;
    if (same_name(stored_name(qo_geogcs_datum(gcs)), row.datum))
      qo_header_set_name(qo_header_get(gcs), row.new_name);
    return;
  }
}

/* ---- Projected system ---- */

qo_struct_t *slot(qo_struct_t **slots, int k) {
  return slots != nullptr ? slots[k] : nullptr;
}

// An absent parameter reads as 0.
double slot_value(qo_struct_t **slots, int k) {
  return qo_parameter_value(slot(slots, k));
}

bool slot_is(qo_struct_t **slots, int k, double value) {
  return qo_eq(slot_value(slots, k), value);
}

// Stores the value so that the parameter reads it back in the system's units, whatever unit the
// parameter carries itself.
void slot_set(qo_struct_t **slots, int k, double value) {
  qo_struct_t *p = slot(slots, k);
  if (p == nullptr) return;
  const qo_struct_t *unit = qo_parameter_unit(p);
  const double own = unit != nullptr ? qo_unit_factor(unit) : 1.0;
  const double system = qo_parameter_dflt_factor(p);
  qo_parameter_value_set(p, qo_ne(own, system) && own != 0.0 ? value * system / own : value);
}

bool projection_is(const qo_struct_t *pcs, const char *name) {
  return same_name(stored_name(qo_projcs_projection(pcs)), name);
}

bool metric_on_degrees(const qo_struct_t *pcs) {
  return qo_eq(qo_linunit_factor(qo_projcs_unit(pcs)), 1.0) &&
         qo_eq(qo_angunit_factor(qo_geogcs_unit(qo_projcs_geogcs(pcs))), kDegree);
}

bool geogcs_is(const qo_struct_t *pcs, const char *name) {
  return same_name(stored_name(qo_projcs_geogcs(pcs)), name);
}

// The scale factor 0.9996012717 is often published rounded to nine decimals.
void british_national_grid(qo_struct_t *pcs, qo_struct_t **slots) {
  if (!slot_is(slots, kScaleFactor, 0.999601272)) return;
  if (!geogcs_is(pcs, "GCS_OSGB_1936")) return;
  if (!projection_is(pcs, "Transverse_Mercator")) return;
  if (!metric_on_degrees(pcs)) return;
  if (!slot_is(slots, kCentralMeridian, -2.0)) return;
  if (!slot_is(slots, kLatitudeOfOrigin, 49.0)) return;
  if (!slot_is(slots, kFalseEasting, 400000.0)) return;
  if (!slot_is(slots, kFalseNorthing, -100000.0)) return;
  slot_set(slots, kScaleFactor, 0.9996012717);
}

// The false origin is published with more decimals than the definition carries.
void belge_lambert_1972(qo_struct_t *pcs, qo_struct_t **slots) {
  if (!slot_is(slots, kFalseEasting, 150000.01256)) return;
  if (!slot_is(slots, kFalseNorthing, 5400088.4378)) return;
  if (!geogcs_is(pcs, "GCS_Belge_1972")) return;
  if (!projection_is(pcs, "Lambert_Conformal_Conic") &&
      !projection_is(pcs, "Lambert_Conformal_Conic_1SP"))
    return;
  if (!metric_on_degrees(pcs)) return;
  if (!slot_is(slots, kCentralMeridian, 4.367486666666666)) return;
  if (!slot_is(slots, kLatitudeOfOrigin, 90.0)) return;
  if (!slot_is(slots, kStandardParallel1, 49.8333339)) return;
  if (!slot_is(slots, kStandardParallel2, 51.16666723333333)) return;
  slot_set(slots, kFalseEasting, 150000.013);
  slot_set(slots, kFalseNorthing, 5400088.438);
}

void projcs_fixup(qo_struct_t *pcs) {
  if (!qo_projcs_p(pcs)) return;
  const char *name = stored_name(pcs);
  qo_struct_t **slots = qo_projcs_parameters_ptr(pcs);
  if (same_name(name, "British_National_Grid"))
    british_national_grid(pcs, slots);
  else if (same_name(name, "Belge_Lambert_1972"))
    belge_lambert_1972(pcs, slots);
}

}  // namespace

void qo_wkt_datum_special_cases(qo_struct_t *datum) {
  datum_fixup(datum);
}
void qo_wkt_geogcs_special_cases(qo_struct_t *geogcs) {
  geogcs_fixup(geogcs);
}
void qo_wkt_projcs_special_cases(qo_struct_t *projcs) {
  projcs_fixup(projcs);
}
void qo_wkt2_datum_special_cases(qo_struct_t *datum) {
  datum_fixup(datum);
}
void qo_wkt2_geogcs_special_cases(qo_struct_t *geogcs) {
  geogcs_fixup(geogcs);
}
void qo_wkt2_projcs_special_cases(qo_struct_t *projcs) {
  projcs_fixup(projcs);
}
