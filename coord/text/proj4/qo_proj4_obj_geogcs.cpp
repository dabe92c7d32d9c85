/* Geographic coordinate systems in PROJ.4 strings: read from the datum, prime meridian and
 * angular unit a string gives, written as "+proj=longlat" and those parts, or as the sphere of an
 * auxiliary-sphere projection. */
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/proj4/qo_proj4.h"

using qo_proj4_impl::piece_of;

using qo_proj4_impl::title_or;

// projcs_from_row reads its geographic system with name_flag 1, so a "+title=" in a projected
// string names the projected system and the geographic one stays "unnamed_geogcs". The returned
// title points into the token set and must be used while that set lives.
const char *qo_proj4_impl::title_or(const qo_str_tokens *t, int32_t name_flag, const char *dflt) {
  const char *title = nullptr;
  if (name_flag == 0 && qo_proj4_parm_lookup_string(t, "title", &title)) return title;
  return dflt;
}

namespace {

// The prime-meridian and angular-unit pieces of a geographic system.
void add_primem_unit(qo_proj4_impl::Pieces &out, const qo_struct_t *gcs, int32_t sub) {
  char pm[QO_PROJ4_PIECE_SIZE], unit[QO_PROJ4_PIECE_SIZE];
  out.add(piece_of(pm, [&](int32_t s, char *b) {
    return qo_proj4_str_from_primem(qo_geogcs_primem(gcs), sub, s, b);
  }));
  out.add(piece_of(unit, [&](int32_t s, char *b) {
    return qo_proj4_str_from_angunit(qo_geogcs_unit(gcs), sub, s, b);
  }));
}

}  // namespace

qo_struct_t *qo_proj4_str_to_geogcs(qo_str_tokens *t, int32_t name_flag, qo_errext *err) {
  const char *name = title_or(t, name_flag, "unnamed_geogcs");
  qo_struct_t *datum = qo_proj4_str_to_datum(t, 1, err);
  qo_struct_t *pm = qo_proj4_str_to_primem(t, 1, err);
  qo_struct_t *unit = qo_proj4_str_to_angunit(t, 1, err);
  // The parts are not checked one by one: a failed reader leaves a null here and the constructor's
  // result decides. When that is null, the parts still belong to this function and are released;
  // once made, the system owns them.
  qo_struct_t *gcs = qo_geogcs_new_errext(name, datum, pm, unit, err);
  if (gcs == nullptr) {
    qo_object_del(datum);
    qo_object_del(pm);
    qo_object_del(unit);
    return nullptr;
  }
  qo_proj4_impl::mark(gcs);
  return gcs;
}

int32_t qo_proj4_str_from_geogcs(const qo_struct_t *gcs, int32_t mode, int32_t size, char *buf) {
  const int32_t sub = (mode & QO_PROJ4_MODE_EXPLICIT) | QO_PROJ4_MODE_GEOG_PART;
  qo_proj4_impl::Pieces out(size, buf);
  // The projected prolog calls with the part bit set because it has already written its own
  // "+proj="; a second one must not follow.
  if (!(mode & QO_PROJ4_MODE_GEOG_PART)) out.first("+proj=longlat");
  char datum[QO_PROJ4_PIECE_SIZE];
  out.add(piece_of(datum, [&](int32_t s, char *b) {
    return qo_proj4_str_from_datum(qo_geogcs_datum(gcs), sub, s, b);
  }));
  add_primem_unit(out, gcs, sub);
  return out.result();
}

int32_t qo_proj4_str_from_geogcs_auxs(const qo_struct_t *gcs, int32_t radius_kind, int32_t size,
                                      char *buf) {
  qo_proj4_impl::Pieces out(size, buf);
  char sphere[QO_PROJ4_PIECE_SIZE];
  out.first(piece_of(sphere, [&](int32_t s, char *b) {
    return qo_proj4_str_from_spheroid_auxs(qo_datum_spheroid(qo_geogcs_datum(gcs)), radius_kind,
                                           s, b);
  }));
  // The mode is fixed and lacks the explicit bit, so a Greenwich meridian writes nothing here.
  add_primem_unit(out, gcs, QO_PROJ4_MODE_GEOG_PART);
  return out.result();
}
