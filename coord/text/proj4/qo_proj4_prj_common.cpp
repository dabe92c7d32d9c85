/* Shared steps of the PROJ.4 projection converters: parameter values of a projected system,
 * "+key=value" pieces in angle or number form behind the projected-system prolog, and keys read
 * from a token set into parameter slots, keeping the first failure in the error record. */
#include <cstdio>
#include <string_view>

#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/text/proj4/qo_proj4_prj.h"

namespace qo_proj4_prj {

namespace {

// Moves projection parameters between a projected system's slots and "+key=value" text, driven by
// lists of keys. Writing finds each slot through the index of its parameter code and appends the
// formatted values behind the prolog. Reading stores each key's value in its slot first and makes
// the projection by code afterwards. A missing slot array, a code without a slot and an empty slot
// all count as an absent parameter.
const qo_struct_t *slot_of(const qo_struct_t *pcs, int32_t code) {
  qo_struct_t *const *parms = qo_projcs_parameters_ptr(pcs);
  const int32_t slot = qo_parmlist_index_from_code(code);
  if (parms == nullptr || slot < 0 || slot >= QO_PARM_ARRAY_SIZE) return nullptr;
  return parms[slot];
}

// kDegrees differs from the angle forms only in writing; on reading it accepts the same angle
// texts.
int32_t kind_of(Form form) {
  return form == Form::kNumber ? QO_PROJ4_KIND_NUMBER : QO_PROJ4_KIND_ANGLE;
}

}  // namespace

double value(const qo_struct_t *pcs, int32_t code) {
  const qo_struct_t *p = slot_of(pcs, code);
  // The projections take a scale factor the system does not carry as 1.
  if (p == nullptr && code == qo_parm::Scale_Factor) return 1;
  return qo_parameter_value(p);
}

// Tells an absent scale factor from a carried 1, which value() cannot do.
bool present(const qo_struct_t *pcs, int32_t code) {
  return slot_of(pcs, code) != nullptr;
}

int32_t projection_code(const qo_struct_t *pcs) {
  return qo_projection_code(qo_projcs_projection(pcs));
}

// The angle forms replace the sign by a hemisphere letter: latitude -10.5 becomes 10d30'S, while
// kDegrees keeps the minus sign.
void add(qo_proj4_impl::Pieces &out, const char *key, Form form, double v) {
  char text[2 * QO_PROJ4_DMS_SIZE];
  if (form == Form::kNumber || form == Form::kDegrees)
    qo_proj4_dtoa(text, v);
  else
    qo_proj4_dd_to_dms(form == Form::kLatitude ? QO_PROJ4_DMS_LAT : QO_PROJ4_DMS_LON, text, v);
  char piece[QO_PROJ4_PIECE_SIZE];
  std::snprintf(piece, sizeof piece, "+%s=%s", key, text);
  out.add(piece);
}

int32_t write_keys(const qo_struct_t *pcs, const char *name, int32_t mode, int32_t size, char *buf,
                   std::span<const Key> keys) {
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, name, mode, 1, size, buf));
  // An absent parameter is still written, with the default from value(), so "k_0" appears as 1.
  for (const Key &k : keys) add(out, k.name, k.form, value(pcs, k.code));
  return out.result();
}

bool read_keys(const qo_str_tokens *t, qo_struct_t **parms, qo_errext *err,
               std::span<const Key> keys) {
  bool ok = true;
  qo_errext first = {};
  for (const Key &k : keys) {
    const bool scale = k.form == Form::kNumber && std::string_view(k.name) == "k_0";
    // The call stands before the test of ok so that keys after a failure are still read into their
    // slots. An absent optional key returns 0 and is no failure; an optional key with an
    // unreadable value is one.
    if (qo_proj4_parm_set(t, k.name, scale ? "k" : nullptr, parms, k.code, kind_of(k.form),
                          k.required ? 1 : 0, err) != 0 &&
        ok) {
      ok = false;
      if (err != nullptr) first = *err;
    }
  }
  // Later failures may have overwritten the caller's record, so the copy of the first is put back.
  if (!ok && err != nullptr) *err = first;
  return ok;
}

qo_struct_t *read_pair(const qo_str_tokens *t, qo_struct_t **parms, qo_errext *err,
                       std::span<const Key> keys, int32_t code) {
  // Slots filled before or after the failing key stay filled when null is returned.
  if (!read_keys(t, parms, err, keys)) return nullptr;
  return qo_projlist_projection_from_code(code, err);
}

qo_struct_t *read_pair_with_option(const qo_str_tokens *t, qo_struct_t **parms, qo_errext *err,
                                   std::span<const Key> keys, int32_t code, double option) {
  const bool ok = read_keys(t, parms, err, keys);
  // Set before the failure check, so the option slot is written even when the keys failed.
  qo_proj4_parm_set_value(parms, qo_parm::Option, err, option);
  if (!ok) return nullptr;
  return qo_projlist_projection_from_code(code, err);
}

// Goes around qo_proj4_parm_set, which would fail on a bad value: "+lon_0=abc" gives meridian 0
// here, but null through read_pair.
qo_struct_t *read_meridian_or_zero(const qo_str_tokens *t, qo_struct_t **parms, qo_errext *err,
                                   int32_t code) {
  double lon = 0;
  if (!qo_proj4_parm_lookup_dms(t, "lon_0", &lon)) lon = 0;
  qo_proj4_parm_set_value(parms, qo_parm::Central_Meridian, err, lon);
  return qo_projlist_projection_from_code(code, err);
}

void missing(qo_errext *err, const char *routine, const char *key) {
  qo_proj4_impl::error(err, QO_ERR_PROJ4_NO_PARAMETER, routine, key);
}

}  // namespace qo_proj4_prj
