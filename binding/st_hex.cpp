/* The type input and output of ST_Geometry and its default text form comp_hexa_binary: the
 * value's header fields and compressed shape as upper-case hexadecimal. Input also takes WKT,
 * told apart by its first character; the WKT reader and writer themselves are elsewhere. */
#include "binding/st_value.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "binding/st_catalog.h"
#include "binding/st_errors.h"
#include "shape/model/tq_hexdigits.h"

namespace {

/* The header of the text form: T, point count, entity and SQL type, srid. */
constexpr int kHexHeaderBytes = 16;
/* Behind the T bytes the writer adds what the header does not hold, so that reading the text
 * gives back the stored value byte for byte without its spatial reference: a version byte, the
 * block length word, the value's length, the stored fields from the envelope to the length,
 * the fingerprint of the srid's definition and grid (version 2; 0 when the srid had no row),
 * then the value's bytes beyond the T bytes, if any. Text without it (written by earlier
 * releases) ends with the T bytes and is completed from the catalogue. A text whose srid now
 * holds another definition or grid than the one it was written under is refused: its integers
 * would decode to other coordinates. */
constexpr uint8_t kTrailerUnchecked = 1;
constexpr uint8_t kTrailerVersion = 2;
constexpr int kTrailerFields = 1 + 4 + 4 + ST_GEOMETRY_FIELDS_SIZE;
constexpr int kFingerprintBytes = 8;

int S_hex_value(char c) {
  return tq_hex::kValues[static_cast<unsigned char>(c)];
}

int32_t S_read_int32(const uint8_t *p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

/* Bytes of a value of size bytes beyond its first 100 + data bytes. */
int32_t S_tail_bytes(int32_t size, int32_t data) {
  const int64_t tail = int64_t{size} - ST_GEOMETRY_HEADER_SIZE - data;
  return tail > 0 ? static_cast<int32_t>(tail) : 0;
}

/* The comp_hexa_binary text of a value of size bytes (counted with a full 4-byte header) whose
 * bytes from offset 4 on lie at fields: the value as stored, or as a row holds it behind a short
 * header. */
char *S_hexa_text(const uint8_t *fields, int32_t size);

[[noreturn]] void S_invalid_geometry(const char *text) {
  ereport(ERROR, (errmsg("Invalid geometry"),
                  errhint("\"%s\" <-- error in parsing the source string", QrvEcho(text))));
  pg_unreachable();
}

/* The server's environment does not change while it runs: it is read once. */
bool S_output_is_type() {
  static const bool is_type = [] {
    const char *format = std::getenv("ST_GEOMETRY_OUTPUT_FORMAT");
    return format != nullptr && pg_strcasecmp(format, "TYPE") == 0;
  }();
  return is_type;
}

const char *S_output_type_name(int entity) {
  if (entity == 0) return "";
  const char *name = "";
  return map_entity_to_type(entity, &name) ? name : "ST_GEOMETRY";
}

/* Raises when the srid has a row whose definition or grid is not the one the text was written
 * under (a fingerprint of 0: the srid had no row then; a srid without a row now is taken on
 * trust, as a restore adds the catalogue's rows after the tables' data). */
void S_check_fingerprint(int32_t srid, const uint8_t *bytes) {
  uint64_t written;
  std::memcpy(&written, bytes, sizeof written);
  uint64_t now = 0;
  if (written == 0 || !QrvSpatialRefFingerprint(srid, &now) || now == written) return;
  ereport(ERROR,
          (errcode(ERRCODE_DATA_EXCEPTION),
           errmsg("ZELK: srid %d is not the spatial reference the value was written with:", srid),
           errdetail("The catalogue's row for srid %d has another definition or grid.", srid),
           errhint("Restore the spatial references of the dump before its data, into a database "
                   "whose srids do not mean other systems.")));
}

/* The value of a text that carries its whole header (see kTrailerVersion); raises when the
 * trailer does not hold together or the value it describes does not. */
st_geometry_datum *S_read_carried(const uint8_t *bytes, size_t count, int32_t total, int32_t numpts,
                                  int32_t srid, CoordRefKept *kept) {
  const int32_t data = total - kHexHeaderBytes;
  const uint8_t *t = bytes + total;
  const size_t rest = count - static_cast<size_t>(total);
  if (t[0] != kTrailerVersion && t[0] != kTrailerUnchecked)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: unknown extension of the hexa string [%d]:",
                  static_cast<int>(t[0]));
  const int trailer = kTrailerFields + (t[0] == kTrailerVersion ? kFingerprintBytes : 0);
  if (rest < static_cast<size_t>(trailer))
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid lengths in the hexa string [%d]:",
                  static_cast<int>(rest));
  const int32_t block_length = S_read_int32(t + 1);
  const int32_t size = S_read_int32(t + 5);
  const int64_t tail = int64_t{size} - ST_GEOMETRY_HEADER_SIZE - data;
  if (block_length < 0 || block_length / 4 != data || size < ST_GEOMETRY_HEADER_SIZE ||
      static_cast<Size>(size) > MaxAllocSize ||
      rest != static_cast<size_t>(trailer + (tail > 0 ? tail : 0)))
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid lengths in the hexa string [%d]:", size);
  if (t[0] == kTrailerVersion) S_check_fingerprint(srid, t + kTrailerFields);
  const int32_t kinds = S_read_int32(bytes + 8);
  st_geometry_datum *v = st_geometry_from_carried(size, block_length, numpts, kinds & 0xFFFF,
                                                  static_cast<int16_t>(kinds >> 16), srid, t + 9);
  uint8_t *base = reinterpret_cast<uint8_t *>(v);
  const int32_t held = std::min(size - ST_GEOMETRY_HEADER_SIZE, data);
  std::memcpy(st_geometry_data(v), bytes + kHexHeaderBytes, static_cast<size_t>(held));
  if (tail > 0)
    std::memcpy(base + ST_GEOMETRY_HEADER_SIZE + data, t + trailer, static_cast<size_t>(tail));
  const int status = st_geometry_check_carried_kept(v, kept);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: inconsistent geometry value [%d]:", status);
  return v;
}

}  // namespace

extern "C" {

/* ---- Shared text routines ---- */

char *str_trim(char *text) {
  if (text == nullptr) return text;
  char *w = text;
  bool blank = false;
  /* ASCII spaces are the same in every locale: only other bytes are asked of the locale. */
  const auto space = [](unsigned char c) {
    return c < 0x80 ? c == ' ' || (c >= '\t' && c <= '\r') : std::isspace(c) != 0;
  };
  for (const char *r = text; *r != '\0'; ++r) {
    if (space(static_cast<unsigned char>(*r))) {
      blank = w != text;
      continue;
    }
    if (blank) *w++ = ' ';
    blank = false;
    *w++ = *r;
  }
  *w = '\0';
  return text;
}

bool is_wkt(const char *text) {
  if (text == nullptr) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return c == 'P' || c == 'M' || c == 'L';
}

char *TEXT_TO_STRING(const text *value) {
  return text_to_cstring(value);
}

/* ---- The text form ---- */

char *st_geo_to_comp_hexa_binary(const st_geometry_datum *value) {
  return S_hexa_text(reinterpret_cast<const uint8_t *>(value) + VARHDRSZ, st_geometry_size(value));
}

}  // extern "C"

namespace {

char *S_hexa_text(const uint8_t *fields, int32_t size) {
  /* The byte at offset `offset` of the value. */
  const auto at = [fields](int32_t offset) { return fields + (offset - VARHDRSZ); };
  const int32_t block_length = S_read_int32(at(ST_GEOMETRY_BLOCK_OFFSET));
  const int32_t data = block_length / 4 > 0 ? block_length / 4 : 0;
  const int32_t tail = S_tail_bytes(size, data);
  const int64_t bytes = int64_t{kHexHeaderBytes} + data + kTrailerFields + kFingerprintBytes + tail;
  const int64_t chars = 2 * bytes + 1;
  if (chars > static_cast<int64_t>(MaxAllocSize)) S_memory_error();
  /* The bytes are gathered first and written as digits in one pass. */
  uint8_t small[512];
  uint8_t *gathered = bytes <= static_cast<int64_t>(sizeof small)
                          ? small
                          : static_cast<uint8_t *>(palloc(static_cast<Size>(bytes)));
  uint8_t *g = gathered;
  const auto put = [&g](const void *from, size_t n) {
    std::memcpy(g, from, n);
    g += n;
  };
  const int32_t total = data + kHexHeaderBytes;
  put(&total, 4);
  put(at(8), 4);
  put(at(12), 4);
  put(at(4), 4);
  /* A value built from a shape ends with its compressed bytes; the block length word counts 4
   * more, written as zeros. */
  const int32_t present =
      size - ST_GEOMETRY_HEADER_SIZE < data ? size - ST_GEOMETRY_HEADER_SIZE : data;
  if (present > 0) put(at(ST_GEOMETRY_HEADER_SIZE), static_cast<size_t>(present));
  const int32_t zeros = data - (present > 0 ? present : 0);
  if (zeros > 0) {
    std::memset(g, 0, static_cast<size_t>(zeros));
    g += zeros;
  }
  put(&kTrailerVersion, 1);
  put(at(ST_GEOMETRY_BLOCK_OFFSET), 4);
  put(&size, 4);
  put(at(ST_GEOMETRY_FIELDS_OFFSET), ST_GEOMETRY_FIELDS_SIZE);
  uint64_t fingerprint = 0;
  (void)QrvSpatialRefFingerprint(S_read_int32(at(4)), &fingerprint);
  put(&fingerprint, kFingerprintBytes);
  if (tail > 0) put(at(ST_GEOMETRY_HEADER_SIZE + data), static_cast<size_t>(tail));
  char *out = static_cast<char *>(palloc(static_cast<Size>(chars)));
  char *w = tq_hex::Encode(gathered, static_cast<size_t>(g - gathered), out);
  *w = '\0';
  if (gathered != small) pfree(gathered);
  return out;
}

}  // namespace

namespace {

/* Room for the decoded bytes of the text a value of a few points is written as. */
struct HexRoom {
  uint8_t bytes[512];
};

/* The bytes of a text of chars hexadecimal digits, at least a header's worth and of even length,
 * in one pass, into room when they fit it; null (nothing allocated) when another character is
 * among them. Free the answer with S_free_hex. */
uint8_t *S_decode_hex(const char *text, size_t chars, HexRoom *room) {
  const size_t count = chars / 2;
  uint8_t *bytes =
      count <= sizeof room->bytes ? room->bytes : static_cast<uint8_t *>(palloc(count));
  if (tq_hex::Decode(text, count, bytes)) return bytes;
  if (bytes != room->bytes) pfree(bytes);
  return nullptr;
}

void S_free_hex(uint8_t *bytes, const HexRoom *room) {
  if (bytes != room->bytes) pfree(bytes);
}

/* The value of the decoded bytes (count of them) of a hexadecimal text; text is quoted by the
 * errors. */
st_geometry_datum *S_value_of_hex(const char *text, uint8_t *bytes, size_t count,
                                  CoordRefKept *kept = nullptr);

}  // namespace

extern "C" {

int st_geo_from_comp_hexa_binary(const char *text, int32_t srid, st_geometry_datum **value) {
  (void)srid; /* the text carries its own */
  const size_t chars = text != nullptr ? std::strlen(text) : 0;
  if (chars < 2 * kHexHeaderBytes) S_invalid_geometry(text != nullptr ? text : "");
  if (chars % 2 != 0)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: not even number of characters in hexa string [%d]:", QRV_ERR_HEX_INPUT_2);
  HexRoom room;
  uint8_t *bytes = S_decode_hex(text, chars, &room);
  if (bytes == nullptr)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: invalid hexa character in hexa string [%d]:", QRV_ERR_HEX_INPUT);
  *value = S_value_of_hex(text, bytes, chars / 2);
  S_free_hex(bytes, &room);
  return 0;
}

}  // extern "C"

namespace {

st_geometry_datum *S_value_of_hex(const char *text, uint8_t *bytes, size_t count,
                                  CoordRefKept *kept) {
  const int32_t total = S_read_int32(bytes);
  if (total < kHexHeaderBytes) S_invalid_geometry(text);
  const int64_t data = int64_t{total} - kHexHeaderBytes;
  /* The declared data must lie in the text, and its block length word must fit its int32. */
  if (data > static_cast<int64_t>(count) - kHexHeaderBytes || data > (INT32_MAX / 4))
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: declared length %d exceeds the %d bytes of the hexa string:", total,
                  static_cast<int>(count));

  const int32_t numpts = S_read_int32(bytes + 4);
  const int32_t kinds = S_read_int32(bytes + 8);
  const int32_t value_srid = S_read_int32(bytes + 12);
  if (numpts < 0) QrvRaiseError(QRV_STATE_INPUT, "error invalid number of points [%d]:", numpts);
  if (kinds < 0) QrvRaiseError(QRV_STATE_INPUT, "error invalid entity [%d]:", kinds);
  if (value_srid < 0) QrvRaiseError(QRV_STATE_INPUT, "error invalid srid [%d]:", value_srid);

  const int16_t sqltype = static_cast<int16_t>(static_cast<uint32_t>(kinds) >> 16);
  const size_t rest = count - static_cast<size_t>(total);
  if (rest > 0) return S_read_carried(bytes, count, total, numpts, value_srid, kept);
  const int32_t size = static_cast<int32_t>(data) + ST_GEOMETRY_HEADER_SIZE;
  st_geometry_datum *v = static_cast<st_geometry_datum *>(palloc(size));
  std::memset(v, 0, ST_GEOMETRY_HEADER_SIZE);
  SET_VARSIZE(v, size);
  std::memcpy(st_geometry_data(v), bytes + kHexHeaderBytes, static_cast<size_t>(data));
  v->block_length = static_cast<int32_t>(data) * 4;
  v->srid = value_srid;
  /* The low half of the word is the entity, the high half the SQL type, which is kept when it
   * fits the entity (the decoder knows no z, m or multi flag of the type). */
  v->entity = static_cast<int16_t>(kinds & 0xFFFF);
  v->numpts = numpts;
  const int status = KRS_st_geom_from_comp_shp(value_srid, v);
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, "error generating shape [%d]:", status);
  if (st_geometry_sqltype_fits(v->entity, sqltype)) v->sqltype = sqltype;
  return v;
}

}  // namespace

/* ST_Geometry_In(text [, srid]): the type input. The server calls a type input function with
 * three arguments, so input through the type reads WKT with srid 0; the hexadecimal form carries
 * its own srid. */
STGEOM_SQL_FUNCTION(ST_Geometry_In) {
  const char *input = PG_GETARG_CSTRING(0);
  const int32_t srid = PG_NARGS() == 2 ? PG_GETARG_INT32(1) : 0;
  /* The text the output writes (a dump, COPY) is read as it stands: digits only, which no
   * trimming changes. */
  const size_t chars = std::strlen(input);
  if (chars >= 2 * kHexHeaderBytes && chars % 2 == 0 && S_hex_value(input[0]) >= 0) {
    HexRoom room;
    uint8_t *bytes = S_decode_hex(input, chars, &room);
    if (bytes != nullptr) {
      /* The call site (a COPY's column) keeps the reference of the srid read last. */
      st_geometry_datum *value = S_value_of_hex(
          input, bytes, chars / 2,
          fcinfo->flinfo != nullptr ? st_call_site_ref(fcinfo->flinfo) : nullptr);
      S_free_hex(bytes, &room);
      if (value->srid == 0) S_print_warning(value->entity, 0);
      PG_RETURN_POINTER(value);
    }
  }
  char *copy = pstrdup(input);
  str_trim(copy);
  if (copy[0] == '\0')
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid string [%d]: \"%s\"", QRV_ERR_EMPTY_INPUT,
                  QrvEcho(input));
  st_geometry_datum *value = nullptr;
  const int status =
      is_wkt(copy) ? st_geo(copy, srid, &value) : st_geo_from_comp_hexa_binary(copy, srid, &value);
  pfree(copy);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating shape [%d]: %s", status,
                  QrvCodeText(status));
  if (value == nullptr) PG_RETURN_NULL();
  if (value->srid == 0) S_print_warning(value->entity, 0);
  PG_RETURN_POINTER(value);
}

/* ST_Geometry_Out(value): the hexadecimal text, or with ST_GEOMETRY_OUTPUT_FORMAT=TYPE (any
 * case) in the server's environment the type name alone. */
STGEOM_SQL_FUNCTION(ST_Geometry_Out) {
  /* A value a row holds behind a short header is written from where it lies. */
  const struct varlena *stored = reinterpret_cast<const struct varlena *>(PG_GETARG_POINTER(0));
  if (VARATT_IS_SHORT(stored) && !VARATT_IS_EXTERNAL(stored) && !S_output_is_type()) {
    const uint8_t *fields = reinterpret_cast<const uint8_t *>(VARDATA_SHORT(stored));
    const int32_t size = static_cast<int32_t>(VARSIZE_SHORT(stored) - VARHDRSZ_SHORT + VARHDRSZ);
    if (st_geometry_check_at(fields, size) == 0) PG_RETURN_CSTRING(S_hexa_text(fields, size));
  }
  st_geometry_room room;
  st_geometry_datum *value = st_geometry_detoast_into(PG_GETARG_DATUM(0), &room);
  char *out = S_output_is_type() ? pstrdup(S_output_type_name(value->entity))
                                 : st_geo_to_comp_hexa_binary(value);
  st_geometry_release(value, PG_GETARG_DATUM(0), &room);
  PG_RETURN_CSTRING(out);
}

/* ST_GeomCollection_Out(value): the type name of a collection value. */
STGEOM_SQL_FUNCTION(ST_GeomCollection_Out) {
  st_geometry_datum *value = PG_GETARG_ST_GEOMETRY(0);
  const char *name = "ST_GEOMCOLLECTION";
  switch (value->entity) {
    case 257:
      name = "ST_MULTIPOINT";
      break;
    case 258:
    case 260:
      name = "ST_MULTILINESTRING";
      break;
    case 264:
      name = "ST_MULTIPOLYGON";
      break;
    default:
      break;
  }
  PG_FREE_IF_COPY(value, 0);
  PG_RETURN_CSTRING(pstrdup(name));
}
