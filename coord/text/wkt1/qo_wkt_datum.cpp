/* WKT (version 1) SPHEROID (also read as ELLIPSOID), PRIMEM, DATUM and VDATUM (also read as
 * VERT_DATUM) elements, read into spheroid, prime-meridian, datum and vertical-datum objects and
 * written back. The systems that hold them read and write them through these; no system here. */
#include <cstring>

#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/text/wkt/qo_wkt_fixups.h"

namespace {

using namespace qo_wkt_frame;

// Each reader checks the keyword and token count through begin, takes the numbers that follow the
// name where the element has them, and lets read_children collect nested elements before it builds
// the model object. Child objects sit in a Part and are released only after the constructor has
// succeeded. The datum reader reaches the spheroid reader through its child table. With no error
// record, a malformed number is noted and the walk goes on; the notes are tested before anything
// is built. The writers gather the identity texts first, then assemble the pieces in the order the
// readers expect them.
constexpr int32_t kMsgDuplicateSpheroid = 415;
constexpr int32_t kMsgDuplicateUnit = 416;
constexpr int32_t kMsgNoSpheroid = 442;

// Tokens an element needs, its keyword included.
constexpr int32_t kSpheroidMinTokens = 4;
// Keyword, name and longitude; the unit is optional.
constexpr int32_t kPrimemMinTokens = 3;
// Keyword and name only: a datum without its spheroid passes begin and is refused later with a
// message of its own.
constexpr int32_t kDatumMinTokens = 2;
constexpr int32_t kVdatumMinTokens = 2;

// An inverse flattening of 0, or this stand-in for infinity, makes a sphere.
constexpr double kSphereInverseFlattening = 1e12;
// Radians in one degree, pi / 180: the factor of the unit given to a prime meridian whose text
// names none.
constexpr double kDegree = 0.017453292519943295;
constexpr char kDegreeName[] = "Degree";

// A failing child of these elements makes the read fail, also without an error record.
const ChildOptions kNoteFailed = {true};

}  // namespace

/* ---- SPHEROID ---- */

qo_struct_t *qo_wkt_spheroid_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                         int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "spheroid", kSpheroidMinTokens, {"spheroid", "ELLIPSOID"},
             "spheroid", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  bool noted = false;
  double axis = 0.0;
  double inverse = 0.0;
  // The axis is the token after the name and the inverse flattening the one after that. A false
  // return means the read has ended; a true one can still leave noted set, with numbers that must
  // not be used.
  if (!read_spheroid_values(tokens, index, span, name, err, &axis, &inverse, &noted))
    return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_SPHEROID, name, auth, canon, orig);
  // An inverse flattening of 298.25 becomes about 0.0033529. The tests for 0 and noted come before
  // the division, so neither a zero nor a refused number is ever inverted; what is left is at
  // least 1, which keeps the flattening within 0 to 1.
  double flattening =
      inverse == 0.0 || inverse == kSphereInverseFlattening || noted ? 0.0 : 1.0 / inverse;
  // Axis and flattening go in by address, so the constructor below gets whatever values this call
  // leaves in them.
  qo_spheroid_validate(canon, &axis, &flattening);

  static const ChildSpec kChildren[] = {
      {"unit", nullptr, qo_wkt_linunit_from_tokens, kMsgDuplicateUnit}};
  IdChildren ids;
  Part unit;
  // Nested elements start at index + 4, behind keyword, name and the two numbers. The unit may be
  // absent, and the constructor then receives a null unit.
  if (!read_children(tokens, auth, index + 4, span, err, name, ids, kChildren, &unit, 1,
                     kNoteFailed))
    return nullptr;
  // Tested only now because, without an error record, a bad number did not stop the walk over the
  // children.
  if (noted || ids.noted) return nullptr;

  qo_struct_t *spheroid = qo_spheroid_ext_new_errext(canon, axis, flattening, unit.obj, err);
  if (spheroid == nullptr) return nullptr;
  // Ownership passes here and not earlier: had the constructor failed, the Part would still hold
  // the unit.
  unit.release();
  finish_object(spheroid, orig, ids);
  return spheroid;
}

qo_struct_t *qo_wkt_spheroid_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "spheroid", "ELLIPSOID", "spheroid",
                  qo_wkt_spheroid_from_tokens);
}

int32_t qo_wkt_spheroid_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf) {
  if (!writable(obj, qo_spheroid_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts ids;
  identity_texts(obj, QO_TYPE_SPHEROID, auth, flags, &ids);
  char axis[QO_DTOA_BUFSIZE];
  // The text gives the axis in the spheroid's own linear unit, so the stored value is divided by
  // the unit's factor: 6378137 with a factor of 0.3048 is written as about 20925646.325.
  qo_dtoa(axis, QO_DTOA_PRECISION,
          qo_spheroid_axis(obj) / qo_linunit_factor(qo_spheroid_unit(obj)));
  char inverse[QO_DTOA_BUFSIZE];
  const double flattening = qo_spheroid_flattening(obj);
  // A sphere has no finite inverse flattening. It is written as 0.0, which the reader turns back
  // into a flattening of 0.
  if (qo_eq(flattening, 0.0))
    std::strcpy(inverse, "0.0");
  else
    qo_dtoa(inverse, QO_DTOA_PRECISION, 1.0 / flattening);
  Assembler out(buf, size);
  // The keyword is SPHEROID even for an object that was read from ELLIPSOID.
  out.head("SPHEROID", ids.name);
  out.piece(axis);
  out.piece(inverse);
  return finish_text(out, obj, ids);
}

/* ---- PRIMEM ---- */

qo_struct_t *qo_wkt_primem_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                       int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "primem", kPrimemMinTokens, {"primem"}, "primem", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  bool noted = false;
  double longitude = 0.0;
  // A number outside -180 to 180 ends the read even without an error record, whereas a token that
  // is no number is then only noted.
  if (!read_meridian_longitude(tokens, index, span, name, err, &longitude, &noted)) return nullptr;

  static const ChildSpec kChildren[] = {
      {"unit", nullptr, qo_wkt_angunit_from_tokens, kMsgDuplicateUnit}};
  IdChildren ids;
  Part unit;
  if (!read_children(tokens, auth, index + 3, span, err, name, ids, kChildren, &unit, 1,
                     kNoteFailed))
    return nullptr;
  // The longitude is passed on as written, so it needs a unit to have a meaning; without a UNIT
  // child it counts as degrees. The new unit goes into the same Part and is handed over like one
  // that was read.
  if (unit.obj == nullptr) unit.obj = qo_angunit_new(kDegreeName, kDegree);
  if (noted || ids.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_PRIMEM, name, auth, canon, orig);
  qo_struct_t *primem = qo_primem_ext_new_errext(canon, longitude, unit.obj, err);
  if (primem == nullptr) return nullptr;
  unit.release();
  finish_object(primem, orig, ids);
  return primem;
}

qo_struct_t *qo_wkt_primem_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "primem", nullptr, "primem", qo_wkt_primem_from_tokens);
}

int32_t qo_wkt_primem_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_primem_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts ids;
  identity_texts(obj, QO_TYPE_PRIMEM, auth, flags, &ids);
  char longitude[QO_DTOA_BUFSIZE];
  qo_dtoa(longitude, QO_DTOA_PRECISION, qo_primem_longitude(obj));
  Assembler out(buf, size);
  out.head("PRIMEM", ids.name);
  out.piece(longitude);
  return finish_text(out, obj, ids);
}

/* ---- DATUM ---- */

qo_struct_t *qo_wkt_datum_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                      int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "datum", kDatumMinTokens, {"datum"}, "datum", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  // span is the index just past the element: DATUM["x"] at index 0 has span 2, so nothing follows
  // the name and the spheroid is missing.
  if (index + 2 >= span) {
    fail(err, kMsgNoSpheroid, name, name);
    return nullptr;
  }

  static const ChildSpec kChildren[] = {
      {"spheroid", "ELLIPSOID", qo_wkt_spheroid_from_tokens, kMsgDuplicateSpheroid}};
  IdChildren ids;
  Part spheroid;
  if (!read_children(tokens, auth, index + 2, span, err, name, ids, kChildren, &spheroid, 1,
                     kNoteFailed))
    return nullptr;
  // Reached when there were children but no spheroid came of them, for example with an AUTHORITY
  // alone.
  if (spheroid.obj == nullptr) {
    fail(err, kMsgNoSpheroid, name, name);
    return nullptr;
  }
  if (ids.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_DATUM, name, auth, canon, orig);
  qo_struct_t *datum = qo_datum_new_errext(canon, spheroid.obj, err);
  if (datum == nullptr) return nullptr;
  spheroid.release();
  finish_object(datum, orig, ids);
  // Runs last, on a datum that already has its spheroid and has been through finish_object.
  qo_wkt_datum_special_cases(datum);
  return datum;
}

qo_struct_t *qo_wkt_datum_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "datum", nullptr, "datum", qo_wkt_datum_from_tokens);
}

int32_t qo_wkt_datum_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                            char *buf) {
  if (!writable(obj, qo_datum_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts ids;
  identity_texts(obj, QO_TYPE_DATUM, auth, flags, &ids);
  // The spheroid is written into a buffer of its own first, with the flags meant for parts and not
  // the caller's flags.
  char spheroid[QO_WKT_PART_SIZE];
  // A spheroid that is hidden or does not fit its part buffer is left out.
  if (qo_wkt_spheroid_to_str(qo_datum_spheroid(obj), auth, ids.part_flags, sizeof spheroid,
                             spheroid) != 0)
    spheroid[0] = '\0';
  Assembler out(buf, size);
  out.head("DATUM", ids.name);
  out.piece(spheroid);
  return finish_text(out, obj, ids);
}

/* ---- VDATUM ---- */

qo_struct_t *qo_wkt_vdatum_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                       int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "vdatum", kVdatumMinTokens, {"vdatum", "VERT_DATUM"},
             "vdatum", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  // Plain tokens such as a datum type number are passed over with any other element.
  IdChildren ids;
  // No child table is given, so just the identity children collected in ids are of use here.
  if (!read_children(tokens, auth, index + 2, span, err, name, ids, nullptr, nullptr, 0,
                     kNoteFailed))
    return nullptr;
  if (ids.noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_VDATUM, name, auth, canon, orig);
  // An empty name is reported by the constructor, which still makes the vertical datum.
  qo_struct_t *vdatum = qo_vdatum_new_errext(canon, err);
  if (vdatum == nullptr) return nullptr;
  finish_object(vdatum, orig, ids);
  return vdatum;
}

qo_struct_t *qo_wkt_vdatum_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "vdatum", "VERT_DATUM", "vdatum", qo_wkt_vdatum_from_tokens);
}

int32_t qo_wkt_vdatum_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_vdatum_p(obj) != 0, flags, size, buf)) return 0;
  IdTexts ids;
  identity_texts(obj, QO_TYPE_VDATUM, auth, flags, &ids);
  Assembler out(buf, size);
  // Text read under VERT_DATUM is also written back as VDATUM.
  out.head("VDATUM", ids.name);
  return finish_text(out, obj, ids);
}
