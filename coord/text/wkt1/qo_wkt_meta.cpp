/* WKT (version 1) elements that accompany the main objects: METADATA (extent of use, accuracy,
 * area code), AUTHORITY (also read as ID), DISPNAME and EPOCH. They describe no geometry; the
 * readers and writers of the systems, datums and units call these for their identity parts. */
#include <cstdio>
#include <cstring>

#include "coord/core/model/qo_authority.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

using namespace qo_wkt_frame;

// kMsgLevel is for a nested token where one of the extent values should stand, and kMsgNoYear for
// the same case in EPOCH. kMsgEpoch covers both a year that is not a number and one below the
// minimum.
constexpr int32_t kMsgLevel = 460;
constexpr int32_t kMsgNumber = 475;
constexpr int32_t kMsgNoYear = 479;
constexpr int32_t kMsgEpoch = 480;
// Keyword, name and six extent values make 8 tokens. The minimum of 10 also guarantees the two
// after them, which the METADATA reader relies on when it looks at index + 8 without a bounds
// test.
constexpr int32_t kMetadataMinTokens = 10;
constexpr int32_t kAuthorityMinTokens = 3;
constexpr int32_t kSimpleMinTokens = 2;
// In order: left, south, right, north, prime meridian and unit. The reader fills the extent by
// position and the writer lists its fields in the same order, so the two must change together.
constexpr int32_t kExtentValues = 6;
// Accuracy of a METADATA element that gives none.
constexpr double kUnknownAccuracy = 999.0;
// Room for a display name written as UTF-8.
constexpr int32_t kDispnameUtf8Size = 240;

// buf must hold QO_DTOA_BUFSIZE characters, as both callers provide.
void write_number(char *buf, double value) {
  qo_dtoa(buf, QO_DTOA_PRECISION, value);
}

}  // namespace

/* ---- METADATA ---- */

qo_struct_t *qo_wkt_metadata_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                         int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "metadata", kMetadataMinTokens, {"metadata"}, "metadata",
             &span))
    return nullptr;
  // The depth of the element's direct items; a greater depth belongs to something nested inside
  // one of them.
  const int32_t level = tokens->tokens[index].depth + 1;
  const char *name = tokens->tokens[index + 1].token;
  bool noted = false;
  double values[kExtentValues];
  for (int32_t v = 0; v < kExtentValues; ++v) {
    const qo_wkt_token &t = tokens->tokens[index + 2 + v];
    // A nested token here means the six values are not all present, so reading ends even without
    // an error record, unlike the unreadable number below.
    if (t.depth > level) {
      fail(err, kMsgLevel, name, name);
      return nullptr;
    }
    int ok = 0;
    values[v] = qo_atod_chk(t.token, &ok);
    if (!ok) {
      fail(err, kMsgNumber, name, t.token);
      // With an error record the first bad number ends the reading. Without one the scan goes on
      // to the end of the element, and noted makes the result null there.
      if (err != nullptr) return nullptr;
      noted = true;
    }
  }
  // Only the unit is checked and possibly replaced; the other five values go into the extent as
  // read.
  values[5] = qo_angunit_validate(nullptr, values[5]);
  double accuracy = kUnknownAccuracy;
  int32_t area_code = 0;
  int32_t i = index + 2 + kExtentValues;
  // i is index + 8 here. Accuracy and area code are told apart by position only, so the area code
  // is looked for once an accuracy has been taken. Without them the values stay 999 and 0.
  if (tokens->tokens[i].depth == level) {
    int ok = 0;
    accuracy = qo_atod_chk(tokens->tokens[i].token, &ok);
    if (!ok) {
      fail(err, kMsgNumber, name, tokens->tokens[i].token);
      if (err != nullptr) return nullptr;
      noted = true;
    }
    ++i;
    if (i < span && tokens->tokens[i].depth == level) {
      area_code = qo_atoi(tokens->tokens[i].token);
      ++i;
    }
  }
  IdChildren children;
  // Only identity children are kept. Other elements are skipped whole, so i moves on in each
  // round.
  while (i < span) {
    const int rc = read_id_child(tokens, auth, &i, span, err, name, children);
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }
  if (noted || children.noted) return nullptr;
  const qo_gcs_extent extent = {values[0], values[1], values[2], values[3], values[4], values[5]};
  qo_struct_t *md = qo_metadata_new_errext(name, &extent, area_code, accuracy, err);
  if (md == nullptr) return nullptr;
  stamp(md, "");
  // The authority and display name pass to md, and clearing each pointer leaves md as their only
  // holder.
  qo_metadata_authority_set(md, children.authority);
  children.authority = nullptr;
  qo_metadata_dispname_set(md, children.dispname);
  children.dispname = nullptr;
  return md;
}

qo_struct_t *qo_wkt_metadata_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "metadata", nullptr, "metadata", qo_wkt_metadata_from_tokens);
}

int32_t qo_wkt_metadata_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t size,
                               char *buf) {
  if (!writable(obj, qo_metadata_p(obj) != 0, flags, size, buf)) return 0;
  // The accessors for the authority and display name are called through a non-const pointer;
  // nothing in this writer changes the object.
  qo_struct_t *md = const_cast<qo_struct_t *>(obj);
  char auth_text[QO_WKT_PART_SIZE];
  char disp_text[QO_WKT_LARGE_PART_SIZE];
  authority_text(qo_metadata_authority(md), nullptr, flags, auth_text);
  dispname_text(qo_metadata_dispname(md), nullptr, flags, disp_text);
  const qo_header *header = qo_header_get(obj);
  Assembler out(buf, size);
  out.head("METADATA", header != nullptr ? qo_header_get_name(header) : "");
  const qo_gcs_extent *x = qo_metadata_gcs_extent_ptr(obj);
  // Accuracy and area code are written even when the element read had neither, for instance as 999
  // and 0. This keeps every number at the position where the reader looks for it.
  const double values[] = {
      x->left, x->south, x->right, x->north, x->primem, x->unit, qo_metadata_accuracy(obj)};
  char number[QO_DTOA_BUFSIZE];
  for (double v : values) {
    write_number(number, v);
    out.piece(number);
  }
  std::snprintf(number, sizeof number, "%d", qo_metadata_areacode(obj));
  out.piece(number);
  // The authority precedes the display name here, the reverse of the order used for algorithms and
  // parameters.
  out.piece(auth_text);
  out.piece(disp_text);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- AUTHORITY ---- */

qo_struct_t *qo_wkt_authority_from_tokens(const qo_wkt_tokens *tokens, const char *, int32_t index,
                                          int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "authority", kAuthorityMinTokens, {"authority", "ID"},
             "authority", &span))
    return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  const int32_t code = qo_atoi(tokens->tokens[index + 2].token);
  // The version is an optional fourth token. AUTHORITY["X",5] has three tokens and gives null,
  // while AUTHORITY["X",5,"2"] has four and gives "2".
  const char *version = span - index >= 4 ? tokens->tokens[index + 3].token : nullptr;
  return qo_authority_new_errext(name, code, version, err);
}

qo_struct_t *qo_wkt_authority_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "authority", "ID", "authority", qo_wkt_authority_from_tokens);
}

int32_t qo_wkt_authority_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t size,
                                char *buf) {
  // The buffer is emptied before the type is tested, so a refused object still leaves a
  // terminated, empty string. The DISPNAME and EPOCH writers do the same.
  if (buf != nullptr && size > 0) buf[0] = '\0';
  if (buf == nullptr || !qo_authority_p(obj)) return 0;
  char name[QO_AUTHORITY_NAME_SIZE];
  char version[QO_AUTHORITY_VERSION_SIZE];
  qo_authority_authname(obj, name);
  qo_authority_version(obj, version);
  Assembler out(buf, size);
  out.head("AUTHORITY", name);
  char number[QO_DTOA_BUFSIZE];
  std::snprintf(number, sizeof number, "%d", qo_authority_authcode(obj));
  out.piece(number);
  // The version appears only if the flags ask for it and there is one; otherwise the element ends
  // after its code.
  if ((flags & QO_WKT_AUTH_VERSION) != 0 && version[0] != '\0') {
    // QO_AUTHORITY_VERSION_SIZE already counts the terminator, so two more characters are enough
    // for the quotes.
    char quoted[QO_AUTHORITY_VERSION_SIZE + 2];
    std::snprintf(quoted, sizeof quoted, "\"%s\"", version);
    out.piece(quoted);
  }
  return out.finish(false);
}

/* ---- DISPNAME ---- */

qo_struct_t *qo_wkt_dispname_from_tokens(const qo_wkt_tokens *tokens, const char *, int32_t index,
                                         int32_t *end, qo_errext *err) {
  // No span is asked for, because only the token after the keyword is used and nothing after it is
  // looked at.
  if (!begin(tokens, index, end, err, "dispname", kSimpleMinTokens, {"dispname"}, "dispname",
             nullptr))
    return nullptr;
  return qo_dispname_new_errext(tokens->tokens[index + 1].token, err);
}

qo_struct_t *qo_wkt_dispname_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "dispname", nullptr, "dispname", qo_wkt_dispname_from_tokens);
}

int32_t qo_wkt_dispname_to_str(const qo_struct_t *obj, const char *, int32_t, int32_t size,
                               char *buf) {
  if (buf != nullptr && size > 0) buf[0] = '\0';
  if (buf == nullptr || !qo_dispname_p(obj)) return 0;
  qo_uchar text16[QO_DISPNAME_SIZE];
  qo_dispname_uname(obj, text16);
  char text[kDispnameUtf8Size + 3];
  text[0] = '"';
  // 242 of the 243 bytes follow the opening quote. The limit of 241 holds one back for the closing
  // quote that strcat adds.
  qo_str_uni_to_utf8(text + 1, text16, kDispnameUtf8Size + 1);
  std::strcat(text, "\"");
  Assembler out(buf, size);
  // There is no name, so the text is the first item in the element and goes in through raw instead
  // of piece. EPOCH is written the same way.
  out.head("DISPNAME", nullptr);
  out.raw(text);
  return out.finish(false);
}

/* ---- EPOCH ---- */

qo_struct_t *qo_wkt_epoch_from_tokens(const qo_wkt_tokens *tokens, const char *, int32_t index,
                                      int32_t *end, qo_errext *err) {
  if (!begin(tokens, index, end, err, "epoch", kSimpleMinTokens, {"epoch"}, "epoch", nullptr))
    return nullptr;
  const qo_wkt_token &t = tokens->tokens[index + 1];
  if (t.depth > tokens->tokens[index].depth + 1) {
    fail(err, kMsgNoYear, "epoch", nullptr);
    return nullptr;
  }
  int ok = 0;
  const double year = qo_atod_chk(t.token, &ok);
  // There is nothing more to scan after the year, so a fault returns null at once, with or without
  // an error record.
  if (!ok) {
    fail(err, kMsgEpoch, "epoch", t.token);
    return nullptr;
  }
  // The minimum year itself is accepted. The message carries the year as parsed, not the token
  // text.
  if (year < QO_EPOCH_MIN_YEAR) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_STRING, kMsgEpoch, "epoch", "%f", year);
    return nullptr;
  }
  return qo_epoch_new_errext(year, err);
}

qo_struct_t *qo_wkt_epoch_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, "epoch", nullptr, "epoch", qo_wkt_epoch_from_tokens);
}

int32_t qo_wkt_epoch_to_str(const qo_struct_t *obj, const char *, int32_t, int32_t size,
                            char *buf) {
  if (buf != nullptr && size > 0) buf[0] = '\0';
  if (buf == nullptr || !qo_epoch_p(obj)) return 0;
  char number[QO_DTOA_BUFSIZE];
  write_number(number, qo_epoch_decimal_year(obj));
  Assembler out(buf, size);
  out.head("EPOCH", nullptr);
  out.raw(number);
  return out.finish(false);
}
