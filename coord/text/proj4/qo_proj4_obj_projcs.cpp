/* Projected coordinate systems in PROJ.4 strings: the reader takes the false origin in metres,
 * the projection from its converter, the geographic system and the unit; the writer finds the
 * converter by the projection's engine code, and every converter's text starts with the prolog
 * written here (projection name, geographic part, unit, false origin). */
#include <climits>
#include <cstdio>
#include <initializer_list>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/proj4/qo_proj4.h"

using qo_proj4_impl::piece_of;

namespace {

// Places in the parameter array. The reader sets the false origin by parameter code, but the unit
// conversion and the prolog fetch it by these places.
constexpr int32_t kSlotFalseEasting = 0;
constexpr int32_t kSlotFalseNorthing = 1;
constexpr int32_t kSlotAuxSphereType = 12;

constexpr int32_t kAuxSphereCodes[] = {43102, 43103, 43104, 43109, 43110, 43112,
                                       43126, 43129, 43132, 43133, 43141, 43147};

void release(qo_struct_t **parms) {
  for (int32_t i = 0; i < QO_PARM_ARRAY_SIZE; ++i) {
    qo_parameter_del(parms[i]);
    parms[i] = nullptr;
  }
}

bool aux_sphere(int32_t code) {
  for (int32_t c : kAuxSphereCodes)
    if (c == code) return true;
  return false;
}

// The radius kind an auxiliary-sphere system asks for; -1 for a value out of any kind's range.
int32_t radius_kind(qo_struct_t *const *parms) {
  const qo_struct_t *p = parms ? parms[kSlotAuxSphereType] : nullptr;
  if (p == nullptr) return 0;
  const double v = qo_parameter_value_si(p);
  // The range is checked before the cast, because converting a double that does not fit an int is
  // undefined; NaN fails both comparisons and gives -1. The fraction is cut, so 2.9 gives 2.
  return v > INT_MIN && v < INT_MAX ? static_cast<int32_t>(v) : -1;
}

}  // namespace

// The row is null when the table lookup finds no projection; it is handed on unchecked, and a null
// from projection_from_row ends the read. Until the system is made the parameters belong to this
// function, so each failure once they are being filled releases them.
qo_struct_t *qo_proj4_impl::projcs_from_row(qo_str_tokens *t, int32_t name_flag,
                                            const qo_proj4_projection_row *row,
                                            qo_errext *err) {
  static const char kRoutine[] = "qo_proj4_str_to_projcs";
  const char *name = title_or(t, name_flag, "unnamed_projcs");
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  const char *proj = nullptr;
  if (!qo_proj4_parm_lookup_string(t, "proj", &proj)) {
    error(err, QO_ERR_PROJ4_NO_PROJ, kRoutine);
    return nullptr;
  }
  if (qo_proj4_parm_set(t, "x_0", nullptr, parms, qo_parm::False_Easting, QO_PROJ4_KIND_LENGTH, 0,
                        err) ||
      qo_proj4_parm_set(t, "y_0", nullptr, parms, qo_parm::False_Northing, QO_PROJ4_KIND_LENGTH, 0,
                        err)) {
    release(parms);
    return nullptr;
  }
  qo_struct_t *projection = projection_from_row(t, proj, row, parms, err);
  if (projection == nullptr) {
    release(parms);
    return nullptr;
  }
  qo_struct_t *gcs = qo_proj4_str_to_geogcs(t, 1, err);
  qo_struct_t *unit = qo_proj4_str_to_linunit(t, 1, err);
  // Neither the geographic system nor the unit is checked before this call. A null result leaves
  // the parts here to be released; on success the system owns them.
  qo_struct_t *pcs = qo_projcs_new_errext(name, gcs, projection, parms, unit, err);
  if (pcs == nullptr) {
    qo_object_del(gcs);
    qo_object_del(projection);
    qo_object_del(unit);
    release(parms);
    return nullptr;
  }
  // PROJ.4 gives the false origin in metres; the system keeps it in its own unit.
  if (qo_ne(qo_linunit_factor(qo_projcs_unit(pcs)), 1)) {
    qo_struct_t **slots = qo_projcs_parameters_ptr(pcs);
    for (int32_t slot : {kSlotFalseEasting, kSlotFalseNorthing})
      if (slots[slot] != nullptr)
        qo_parameter_value_set_si(slots[slot], qo_parameter_value_actual(slots[slot]));
  }
  mark(pcs);
  return pcs;
}

// A missing "+proj=" is not reported here: proj stays null, and projcs_from_row looks the key up
// again and sets the error.
qo_struct_t *qo_proj4_str_to_projcs(qo_str_tokens *t, int32_t name_flag, qo_errext *err) {
  const char *proj = nullptr;
  qo_proj4_parm_lookup_string(t, "proj", &proj);
  return qo_proj4_impl::projcs_from_row(t, name_flag, qo_proj4_tbl_lookup_projection(proj), err);
}

int32_t qo_proj4_impl::projcs_to_str_with(const qo_struct_t *pcs,
                                          const qo_proj4_projection_row *row, int32_t mode,
                                          int32_t size, char *buf) {
  if (buf != nullptr && size > 0) buf[0] = '\0';
  // The buffer has been emptied by now, so -1 for a projection without a writer leaves no old text
  // behind.
  if (row == nullptr || row->writer == nullptr) return -1;
  return row->writer(pcs, mode, size, buf);
}

int32_t qo_proj4_str_from_projcs(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  // Goes from engine code to PROJ.4 name to converter row. A code without a name leaves the row
  // null, which projcs_to_str_with turns into -1.
  const qo_proj4_pid_row *pid =
      qo_proj4_tbl_lookup_pid(qo_projection_code(qo_projcs_projection(pcs)));
  const qo_proj4_projection_row *row = pid ? qo_proj4_tbl_lookup_projection(pid->name) : nullptr;
  return qo_proj4_impl::projcs_to_str_with(pcs, row, mode, size, buf);
}

int32_t qo_proj4_projcs_prolog(const qo_struct_t *pcs, const char *name, int32_t mode,
                               int32_t write_offsets, int32_t size, char *buf) {
  // The part bit keeps the geographic writer from adding "+proj=longlat" after the projection's
  // own "+proj=".
  const int32_t sub = (mode & QO_PROJ4_MODE_EXPLICIT) | QO_PROJ4_MODE_GEOG_PART;
  qo_proj4_impl::Pieces out(size, buf);
  // One buffer serves the pieces in turn, so each must be added before the next is formatted.
  char piece[QO_PROJ4_PIECE_SIZE];
  std::snprintf(piece, sizeof piece, "+proj=%s", name ? name : "");
  out.first(piece);

  qo_struct_t *const *parms = qo_projcs_parameters_ptr(pcs);
  const qo_struct_t *gcs = qo_projcs_geogcs(pcs);
  // For these projections the kind chooses the sphere that is written in place of the datum; the
  // others write their geographic system in the usual way.
  if (aux_sphere(qo_projection_code(qo_projcs_projection(pcs)))) {
    const int32_t kind = radius_kind(parms);
    out.add(piece_of(piece, [&](int32_t s, char *b) {
      return qo_proj4_str_from_geogcs_auxs(gcs, kind, s, b);
    }));
  } else {
    out.add(piece_of(piece, [&](int32_t s, char *b) {
      return qo_proj4_str_from_geogcs(gcs, sub, s, b);
    }));
  }
  const qo_struct_t *unit = qo_projcs_unit(pcs);
  out.add(piece_of(piece, [&](int32_t s, char *b) {
    return qo_proj4_str_from_linunit(unit, sub, s, b);
  }));
  if (write_offsets && parms != nullptr) {
    const double factor = qo_linunit_factor(unit);
    char number[QO_DTOA_BUFSIZE];
    for (int32_t slot : {kSlotFalseEasting, kSlotFalseNorthing}) {
      if (parms[slot] == nullptr) continue;
      // The offsets are kept in the system's unit while PROJ.4 wants metres: 1000 in a unit of
      // 0.3048 m is written as "+x_0=304.8".
      qo_proj4_dtoa(number, qo_parameter_value(parms[slot]) * factor);
      std::snprintf(piece, sizeof piece, slot == kSlotFalseEasting ? "+x_0=%s" : "+y_0=%s",
                    number);
      out.add(piece);
    }
  }
  return out.total();
}
