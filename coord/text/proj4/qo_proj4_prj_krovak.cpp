/* PROJ.4 converter of "+proj=krovak": the Krovak oblique conic of its fixed pseudo standard
 * parallel and azimuth; the axes point south and west unless "+czech" or "+axis" say otherwise,
 * and absent keys take the projection's usual centre and scale. */
#include <cctype>

#include "coord/core/model/qo_parmlist.h"
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

namespace {

constexpr Key kKeys[] = {{"lon_0", qo_parm::Longitude_Of_Center, Form::kLongitude, false},
                         {"lat_0", qo_parm::Latitude_Of_Center, Form::kLatitude, false},
                         {"k_0", qo_parm::Scale_Factor, Form::kNumber, false}};

// An optional key, or its default when it is absent or does not convert.
void read_or_default(const qo_str_tokens *t, qo_struct_t **parms, qo_errext *err, const Key &k,
                     double fallback) {
  const bool scale = k.code == qo_parm::Scale_Factor;
  const int32_t rc =
      qo_proj4_parm_set(t, k.name, scale ? "k" : nullptr, parms, k.code,
                        scale ? QO_PROJ4_KIND_NUMBER : QO_PROJ4_KIND_ANGLE, 0, err);
  if (rc != 0 || parms[qo_parmlist_index_from_code(k.code)] == nullptr)
    qo_proj4_parm_set_value(parms, k.code, err, fallback);
}

}  // namespace

int32_t qo_proj4_prj_out_krovak(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  // A rotation of exactly 0 (absent included) is the Czech axis order.
  const bool czech = value(pcs, qo_parm::XY_Plane_Rotation) == 0;
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "krovak", mode, 1, size, buf));
  for (const Key &k : kKeys) add(out, k.name, k.form, value(pcs, k.code));
  if (czech) out.add("+czech");
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_krovak(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  double sx = 1, sy = 1, rotation = 0;
  const char *axis = nullptr;
  if (!qo_proj4_parm_lookup_present(t, "czech")) {
    sx = -1;
    rotation = 90;
    if (qo_proj4_parm_lookup_string(t, "axis", &axis) && axis != nullptr) {
      for (const char *c = axis; *c != '\0'; ++c) {
        switch (std::tolower(static_cast<unsigned char>(*c))) {
          case 'e': sx = 1; break;
          case 'w': sx = -1; break;
          case 'n': sy = 1; break;
          case 's': sy = -1; break;
          default: break;
        }
      }
    }
  }
  read_or_default(t, parms, err, kKeys[2], 0.9999);
  read_or_default(t, parms, err, kKeys[1], 49.5);
  read_or_default(t, parms, err, kKeys[0], 42.5);
  qo_proj4_parm_set_value(parms, qo_parm::Pseudo_Standard_Parallel_1, err, 78.5);
  qo_proj4_parm_set_value(parms, qo_parm::Azimuth, err, 30.28813972222222);
  qo_proj4_parm_set_value(parms, qo_parm::X_Scale, err, sx);
  qo_proj4_parm_set_value(parms, qo_parm::Y_Scale, err, sy);
  qo_proj4_parm_set_value(parms, qo_parm::XY_Plane_Rotation, err, rotation);
  return qo_projlist_projection_from_code(43039, err);
}
