/* WKT2 ELLIPSOID (also read as SPHEROID), PRIMEM (also PRIMEMERIDIAN), DATUM (also GEODETICDATUM
 * and TRF) and VDATUM (also VERTICALDATUM and VRF) elements, read into spheroid, prime-meridian,
 * datum and vertical-datum objects and written back. The systems that hold them are elsewhere. */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/text/wkt/qo_wkt_fixups.h"

namespace {

using namespace qo_wkt2_frame;

// Codes 415 and 416 go to read_child, to be reported when a second ellipsoid or unit turns up. 442
// is raised by the DATUM reader itself when no ellipsoid was obtained.
constexpr int32_t kMsgDuplicateSpheroid = 415;
constexpr int32_t kMsgDuplicateUnit = 416;
constexpr int32_t kMsgNoSpheroid = 442;

// Tokens each element holds inside its brackets, at the least.
constexpr int32_t kSpheroidMinInside = 3;
constexpr int32_t kPrimemMinInside = 2;
// Shared by DATUM and VDATUM. Only the name is demanded here, so a DATUM that lacks its ellipsoid
// gets past begin and is reported with the more exact 442 instead.
constexpr int32_t kDatumMinInside = 1;

// An inverse flattening this close to 0 is a sphere and is kept as the flattening itself; the
// stand-in 1e12 for an infinite inverse flattening is a sphere too.
constexpr double kSphereLimit = 0x1p-48;
constexpr double kSphereInverseFlattening = 1e12;

// An ANCHOR child: exactly one text, else 459 under the datum's name, noted.
void read_anchor(const qo_wkt_tokens *tokens, int32_t i, qo_errext *err, const char *name,
                 const char **anchor, bool *noted) {
  // The pointer handed back borrows the token's text, so the tokens must stay alive until the
  // constructor has been called. If ANCHOR occurs twice, the later text replaces the earlier one.
  // The index comes by value and is not advanced: the caller leaves rc at 0 and skips the element
  // itself.
  if (qo_wkt2_subobj_count(tokens, i) == 1) {
    *anchor = tokens->tokens[i + 1].token;
  } else {
    fail(err, kMsgFewTokens, name, "ANCHOR");
    *noted = true;
  }
}

// Hands the identifier to the new object and stamps it.
void finish_object(qo_struct_t *obj, const char *orig, Part &id) {
  // Call this only once the constructor has succeeded, because id gives up its identifier here and
  // the new object becomes responsible for it.
  stamp(obj, orig);
  qo_object_authority_set(obj, id.release());
}

// The name, identifier and flags for the parts of an object being written.
struct Identity {
  char name[QO_HEADER_NAME_SIZE];
  char id[QO_WKT_PART_SIZE];
  // Flags for child elements. They begin as the caller's flags, but authority_text receives their
  // address and may change them, so nested writers must be given these and not the original flags.
  int32_t part_flags;
};

void identity(const qo_struct_t *obj, int32_t type, const char *auth, int32_t flags, Identity *t) {
  name_to_write(obj, type, auth, flags, t->name);
  // Must be set before authority_text, which works on this value through a pointer.
  t->part_flags = flags;
  authority_text(qo_object_authority(const_cast<qo_struct_t *>(obj)), &t->part_flags, flags, t->id);
}

// The ANCHOR element of a datum's anchor text, "" for none.
template <size_t N>
void anchor_text(const char *anchor, char (&text)[N]) {
  // Starts as an empty string, so a datum without an anchor yields a piece that the assembler
  // leaves out, comma included. N is deduced from the caller's array, which keeps the snprintf
  // bound in step with that buffer; a bare pointer would not compile.
  text[0] = '\0';
  if (anchor[0] == '\0') return;
  char value[QO_DATUM_ANCHOR_SIZE + 2];
  quoted(anchor, QO_DATUM_ANCHOR_SIZE, value, sizeof value);
  std::snprintf(text, N, "ANCHOR[%s]", value);
}

// Appends each non-empty piece after a comma.
void pieces(Assembler &out, std::initializer_list<const char *> texts) {
  for (const char *text : texts) out.piece(text);
}

}  // namespace

/* ---- ELLIPSOID ---- */

qo_struct_t *qo_wkt2_spheroid_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                          int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "ellipsoid", kSpheroidMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  bool noted = false;
  double axis = 0.0;
  double inverse = 0.0;
  if (!qo_wkt_frame::read_spheroid_values(tokens, index, span, name, err, &axis, &inverse, &noted))
    return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  // Done before the children are read, unlike in the other readers, because the table comparison
  // below needs the canonical name.
  canonical_name(QO_TYPE_SPHEROID, name, auth, canon, orig);
  double flattening = 0.0;
  // Dividing only in the last case keeps 0 from becoming an infinite flattening. An inverse of
  // 298.257223563 gives about 0.00335281, 0 stays 0, and 1e12 leaves the initial 0.0. The 1e12
  // case needs its own test: its reciprocal, 1e-12, is still above the limit of about 3.55e-15.
  if (std::fabs(inverse) <= kSphereLimit)
    flattening = inverse;
  else if (inverse != kSphereInverseFlattening)
    flattening = 1.0 / inverse;
  // The axis is compared with the table as written, in the element's own unit.
  qo_spheroid_validate(canon, &axis, &flattening);

  Part unit;
  Part id;
  // Children start at index + 4, after the keyword, the name, the axis and the inverse flattening.
  // They may come in either order.
  for (int32_t i = index + 4; i < span;) {
    // A result of 0 means that the token was not an identifier and i still points at it, so the
    // unit test may look at it. A positive result means the element was consumed and i already
    // moved; a negative one stops the reading.
    int rc = read_id(tokens, auth, &i, span, err, name, id, &noted);
    if (rc == 0 && qo_wkt2_linunit_check(tokens->tokens[i].token))
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_linunit_from_tokens, unit,
                      kMsgDuplicateUnit, ChildFail::kNote, &noted);
    if (rc < 0) return nullptr;
    // Elements that no branch recognises are passed over whole, nested contents included, without
    // an error.
    if (rc == 0) i = skip(tokens, i, span);
  }
  // A noted problem does not end the loop, so later elements are still read and their problems
  // reported, but no object is built from a faulty element.
  if (noted) return nullptr;

  qo_struct_t *spheroid = qo_spheroid_ext_new_errext(canon, axis, flattening, unit.get(), err);
  if (spheroid == nullptr) return nullptr;
  // The constructor was only lent the unit through get(). Letting go after success and not before
  // means that a failed construction still leaves the unit with its Part to be freed.
  unit.release();
  finish_object(spheroid, orig, id);
  return spheroid;
}

qo_struct_t *qo_wkt2_spheroid_from_str(const char *text, const char *auth, qo_errext *err) {
  // Supplies the accepted keywords and the token reader, so text and ready-made tokens go through
  // the same parsing rules.
  return read_str(text, auth, err, qo_wkt2_spheroid_kwds, "ellipsoid",
                  qo_wkt2_spheroid_from_tokens);
}

int32_t qo_wkt2_spheroid_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                int32_t size, char *buf) {
  if (!writable(obj, qo_spheroid_p(obj) != 0, flags, size, buf)) return 0;
  Identity ids;
  identity(obj, QO_TYPE_SPHEROID, auth, flags, &ids);
  const qo_struct_t *unit = qo_spheroid_unit(obj);
  char axis[QO_DTOA_BUFSIZE];
  // Dividing by the unit's factor turns the axis into the unit written beside it: 6378137 with a
  // factor of 1000 is written as 6378.137. The reader takes the number in that same unit.
  number(qo_spheroid_axis(obj) / qo_linunit_factor(unit), axis);
  char inverse[QO_DTOA_BUFSIZE];
  const double flattening = qo_spheroid_flattening(obj);
  // Avoids dividing by zero for a sphere. The reader takes the written 0.0 as a flattening of 0,
  // so a sphere survives being written and read back.
  if (std::fabs(flattening) <= kSphereLimit)
    std::strcpy(inverse, "0.0");
  else
    number(1.0 / flattening, inverse);
  char unit_text[QO_WKT_PART_SIZE];
  part_text(qo_wkt2_linunit_to_str, unit, auth, ids.part_flags, unit_text);

  Assembler out(buf, size);
  head(out, "ELLIPSOID", ids.name);
  // The axis and inverse flattening must come first, in this order, because the reader finds them
  // by position and not by keyword.
  pieces(out, {axis, inverse, unit_text, ids.id});
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- PRIMEM ---- */

qo_struct_t *qo_wkt2_primem_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                        int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "primem", kPrimemMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  bool noted = false;
  double longitude = 0.0;
  if (!qo_wkt_frame::read_meridian_longitude(tokens, index, span, name, err, &longitude, &noted))
    return nullptr;

  Part unit;
  Part id;
  // The longitude sits at index + 2, so the optional unit and identifier are looked for from index
  // + 3.
  for (int32_t i = index + 3; i < span;) {
    int rc = read_id(tokens, auth, &i, span, err, name, id, &noted);
    if (rc == 0 && qo_wkt2_angunit_check(tokens->tokens[i].token))
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_angunit_from_tokens, unit,
                      kMsgDuplicateUnit, ChildFail::kNote, &noted);
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }
  if (noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_PRIMEM, name, auth, canon, orig);
  // Without a unit the constructor takes degrees.
  qo_struct_t *primem = qo_primem_ext_new_errext(canon, longitude, unit.get(), err);
  if (primem == nullptr) return nullptr;
  unit.release();
  finish_object(primem, orig, id);
  return primem;
}

qo_struct_t *qo_wkt2_primem_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_primem_kwds, "primem", qo_wkt2_primem_from_tokens);
}

int32_t qo_wkt2_primem_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                              char *buf) {
  if (!writable(obj, qo_primem_p(obj) != 0, flags, size, buf)) return 0;
  Identity ids;
  identity(obj, QO_TYPE_PRIMEM, auth, flags, &ids);
  const qo_struct_t *unit = qo_primem_unit(obj);
  // The unit's factor over QO_DEG_TO_RAD is the number of degrees in one unit. For grads that is
  // 0.9, so a stored 2.33722917 degrees is written as about 2.5969213.
  char longitude[QO_DTOA_BUFSIZE];
  // The longitude is kept in degrees; it is written in the meridian's own unit.
  number(qo_primem_longitude(obj) / (qo_angunit_factor(unit) / QO_DEG_TO_RAD), longitude);
  char unit_text[QO_WKT_PART_SIZE];
  part_text(qo_wkt2_angunit_to_str, unit, auth, ids.part_flags, unit_text);

  Assembler out(buf, size);
  head(out, "PRIMEM", ids.name);
  pieces(out, {longitude, unit_text, ids.id});
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- DATUM ---- */

qo_struct_t *qo_wkt2_datum_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                       int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "datum", kDatumMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  // Nothing follows the name, so the ellipsoid is certainly missing and the loop is not entered.
  if (index + 2 >= span) {
    fail(err, kMsgNoSpheroid, name, name);
    return nullptr;
  }

  const char *anchor = nullptr;
  bool noted = false;
  Part spheroid;
  Part id;
  for (int32_t i = index + 2; i < span;) {
    // Stays 0 for an ANCHOR, good or bad, so the skip at the bottom of the loop moves past it;
    // without that the loop would never advance.
    int rc = 0;
    if (qo_strcmp_ci(tokens->tokens[i].token, "ANCHOR") == 0) {
      read_anchor(tokens, i, err, name, &anchor, &noted);
    } else {
      rc = read_id(tokens, auth, &i, span, err, name, id, &noted);
      if (rc == 0 && qo_wkt2_spheroid_check(tokens->tokens[i].token))
        rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_spheroid_from_tokens, spheroid,
                        kMsgDuplicateSpheroid, ChildFail::kAbsent, &noted);
    }
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }
  // Tested before noted, so a missing ellipsoid is reported even when an earlier element already
  // had a problem. This also covers an ellipsoid that was present but gave no object while reading
  // went on.
  if (!spheroid) {
    fail(err, kMsgNoSpheroid, name, name);
    return nullptr;
  }
  if (noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_DATUM, name, auth, canon, orig);
  // The anchor is null when the element had none.
  qo_struct_t *datum = qo_datum_ext_new_errext(canon, spheroid.get(), anchor, err);
  if (datum == nullptr) return nullptr;
  spheroid.release();
  finish_object(datum, orig, id);
  // Comes last, so the special cases see a datum that already has its name, ellipsoid and
  // identifier in place.
  qo_wkt2_datum_special_cases(datum);
  return datum;
}

qo_struct_t *qo_wkt2_datum_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_datum_kwds, "datum", qo_wkt2_datum_from_tokens);
}

int32_t qo_wkt2_datum_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_datum_p(obj) != 0, flags, size, buf)) return 0;
  Identity ids;
  identity(obj, QO_TYPE_DATUM, auth, flags, &ids);
  char spheroid[QO_WKT_PART_SIZE];
  part_text(qo_wkt2_spheroid_to_str, qo_datum_spheroid(obj), auth, ids.part_flags, spheroid);
  char anchor[QO_DATUM_ANCHOR_SIZE];
  qo_datum_anchor(obj, anchor);
  char anchor_element[2 * QO_DATUM_ANCHOR_SIZE + 16];
  anchor_text(anchor, anchor_element);

  Assembler out(buf, size);
  head(out, "DATUM", ids.name);
  pieces(out, {spheroid, anchor_element, ids.id});
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- VDATUM ---- */

qo_struct_t *qo_wkt2_vdatum_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                        int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "vdatum", kDatumMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  const char *anchor = nullptr;
  bool noted = false;
  Part id;
  // Only ANCHOR and the identifier are recognised; a vertical datum has no ellipsoid, so the name
  // alone is enough and other elements are skipped.
  for (int32_t i = index + 2; i < span;) {
    int rc = 0;
    if (qo_strcmp_ci(tokens->tokens[i].token, "ANCHOR") == 0)
      read_anchor(tokens, i, err, name, &anchor, &noted);
    else
      rc = read_id(tokens, auth, &i, span, err, name, id, &noted);
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }
  if (noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_VDATUM, name, auth, canon, orig);
  // An empty name is reported by the constructor, which still makes the vertical datum.
  qo_struct_t *vdatum = qo_vdatum_ext_new_errext(canon, anchor, err);
  if (vdatum == nullptr) return nullptr;
  finish_object(vdatum, orig, id);
  return vdatum;
}

qo_struct_t *qo_wkt2_vdatum_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_vdatum_kwds, "vdatum", qo_wkt2_vdatum_from_tokens);
}

int32_t qo_wkt2_vdatum_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                              char *buf) {
  if (!writable(obj, qo_vdatum_p(obj) != 0, flags, size, buf)) return 0;
  Identity ids;
  identity(obj, QO_TYPE_VDATUM, auth, flags, &ids);
  char anchor[QO_DATUM_ANCHOR_SIZE];
  qo_vdatum_anchor(obj, anchor);
  char anchor_element[2 * QO_DATUM_ANCHOR_SIZE + 16];
  anchor_text(anchor, anchor_element);

  Assembler out(buf, size);
  head(out, "VDATUM", ids.name);
  // Both pieces may be empty, in which case only the name is written inside the element.
  out.piece(anchor_element);
  out.piece(ids.id);
  return out.finish(qo_object_is_hidden(obj) != 0);
}
