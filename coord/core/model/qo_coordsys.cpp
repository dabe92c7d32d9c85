/* The coordinate-system members: each takes a geographic or a projected system and forwards to
 * the member of its kind. Nothing here makes or owns an object; the kinds live in their own files.
 */
#include "coord/core/model/qo_coordsys.h"

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projcs.h"

int32_t qo_coordsys_p(const qo_struct_t *obj) {
  return qo_header_is_type(qo_header_get(obj), QO_TYPE_COORDSYS);
}

qo_struct_t *qo_coordsys_clone(const qo_struct_t *cs) {
  if (qo_geogcs_p(cs)) return qo_geogcs_clone(cs);
  if (qo_projcs_p(cs)) return qo_projcs_clone(cs);
  return nullptr;
}

void qo_coordsys_del(qo_struct_t *cs) {
  if (qo_geogcs_p(cs)) {
    qo_geogcs_del(cs);
  } else if (qo_projcs_p(cs)) {
    qo_projcs_del(cs);
  }
}

int32_t qo_coordsys_eq(const qo_struct_t *a, const qo_struct_t *b) {
  if (qo_geogcs_p(a) && qo_geogcs_p(b)) return qo_geogcs_eq(a, b) ? 1 : 0;
  if (qo_projcs_p(a) && qo_projcs_p(b)) return qo_projcs_eq(a, b) ? 1 : 0;
  return 0;
}

qo_struct_t *qo_coordsys_metadata(const qo_struct_t *cs) {
  if (qo_geogcs_p(cs)) return qo_geogcs_metadata(cs);
  if (qo_projcs_p(cs)) return qo_projcs_metadata(cs);
  return nullptr;
}

void qo_coordsys_metadata_set(qo_struct_t *cs, qo_struct_t *metadata) {
  if (qo_geogcs_p(cs)) {
    qo_geogcs_metadata_set(cs, metadata);
  } else if (qo_projcs_p(cs)) {
    qo_projcs_metadata_set(cs, metadata);
  }
}

QO_FAMILY_DEFINE_STANDARD(coordsys, QO_TYPE_COORDSYS)
