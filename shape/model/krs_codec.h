/* The compressed storage form of a shape: variable-length integers, the record that pairs a
 * shape with its storage bytes, the encoder and decoders, the record operations, and the map
 * from shape error codes to server error codes. Codec functions return server error codes
 * (0, -1 malformed or truncated bytes, -36 too large, -999 out of memory). */
#ifndef STGEOM_KRS_CODEC_H
#define STGEOM_KRS_CODEC_H

#include <rpc/xdr.h>
#include <stdint.h>
#include <time.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Server error codes the codec returns itself. */
#define KRS_OK 0
#define KRS_ERR_FAILED (-1)
#define KRS_ERR_INVALID_SHAPE (-27)
#define KRS_ERR_TOO_MANY_POINTS (-36)
#define KRS_ERR_INVALID_CS_ID (-142)
#define KRS_ERR_NO_COORDREF (-278)
#define KRS_ERR_NO_MEMORY (-999)

/* Request word of the encoder and of the buffer sizing. */
#define KRS_EFLAG_HIGH_PRECISION 0x80
#define KRS_EFLAG_Z 0x10000
#define KRS_EFLAG_M 0x80000
#define KRS_EFLAG_ANNO 0x200000
#define KRS_EFLAG_CAD 0x400000

/* Content flags (header byte 5). */
#define KRS_CONTENT_Z 0x01
#define KRS_CONTENT_M 0x02
#define KRS_CONTENT_ANNO 0x04
#define KRS_CONTENT_CAD 0x08
#define KRS_CONTENT_SHAPE_FLAGS 0x10

/* Annotation flags (header byte 6). */
#define KRS_ANNO_SHAPE1 0x01
#define KRS_ANNO_SHAPE1_Z 0x02
#define KRS_ANNO_SHAPE1_M 0x04
#define KRS_ANNO_SHAPE2 0x08
#define KRS_ANNO_SHAPE2_Z 0x10
#define KRS_ANNO_SHAPE2_M 0x20

/* Header size, largest encoded sizes, and the largest payload the four-byte length field
 * holds. */
#define KRS_HEADER_SIZE 8
#define KRS_VARLONG_MAX_BYTES 5
#define KRS_VARINT64_MAX_BYTES 10
#define KRS_MAX_PAYLOAD 134217727

/* Bits of KRS_comp_feature.borrowed: the record refers to another record's annotation or CAD
 * data and must not free it. */
#define KRS_BORROWED_ANNO 0x1
#define KRS_BORROWED_CAD 0x2

/* Flag of KRS_precision_context.flags asking to convert basic-precision buffers. */
#define KRS_CONVERT_BASIC 0x8

STGEOM_EXTERN_C_BEGIN

/* The attribute block of an annotation: stored as the 104 bytes it occupies in memory. */
typedef struct KRS_anno_block {
  int32_t ints[2];
  double values[12];
} KRS_anno_block;

typedef struct KRS_annotation {
  int32_t reserved;
  int32_t number1;
  int32_t number2;
  int32_t number3;
  double values[4];
  TqShape *shape1;       /* owned, or null */
  TqShape *shape2;       /* owned, or null */
  KRS_anno_block *block; /* owned, or null */
} KRS_annotation;

typedef struct KRS_cad_blob {
  int32_t reserved;
  int32_t count;
  int32_t capacity;
  uint8_t *data; /* owned */
} KRS_cad_blob;

/* A shape together with its storage bytes; the shape comes first so that the record is
 * accepted wherever a shape is. */
typedef struct KRS_comp_feature {
  TqShape shape;
  int32_t buffer_length;
  uint8_t *buffer; /* owned, from the C heap */
  KRS_annotation *anno;
  KRS_cad_blob *cad;
  int32_t borrowed; /* KRS_BORROWED_ANNO, KRS_BORROWED_CAD */
} KRS_comp_feature;

typedef struct KRS_precision_context {
  TqCoordRef *high;
  int32_t flags;
  TqCoordRef *basic;
} KRS_precision_context;

/* ---- Variable-length integers ----
 * The bounded readers return null instead of reading at or past end, and for a value longer
 * than its type allows; the unbounded ones read at most the longest form. */
STGEOM_EXPORT uint8_t *KRS_encode_varLONG(int32_t value, uint8_t *cursor);
STGEOM_EXPORT const uint8_t *KRS_decode_varLONG(const uint8_t *cursor, int32_t *value);
STGEOM_EXPORT const uint8_t *KRS_decode_varLONG_bounded(const uint8_t *cursor, int32_t *value,
                                                        const uint8_t *end);
STGEOM_EXPORT int KRS_size_varLONG_array(const int32_t *values, int count);
STGEOM_EXPORT uint8_t *KRS_encode_varINT64(int64_t value, uint8_t *cursor);
STGEOM_EXPORT const uint8_t *KRS_decode_varINT64(const uint8_t *cursor, int64_t *value);
STGEOM_EXPORT const uint8_t *KRS_decode_varINT64_bounded(const uint8_t *cursor, int64_t *value,
                                                         const uint8_t *end);
STGEOM_EXPORT int KRS_size_varINT64_array(const int64_t *values, int count);

/* ---- Storage form ---- */
STGEOM_EXPORT int KRS_feature_compress(KRS_comp_feature *feature, int eflags);
/* The same, and on success the compressed form's whole length (what
 * KRS_get_compressed_buffer_size then reads back from its header) in *size. */
STGEOM_EXPORT int KRS_feature_compress_sized(KRS_comp_feature *feature, int eflags, int32_t *size);
STGEOM_EXPORT int KRS_feature_uncompress(int skip_sections, KRS_comp_feature *feature,
                                         KRS_precision_context *context);
/* KRS_feature_uncompress(1, feature, nullptr) for the plain values most are (x and y only, not
 * parametric, at least one point) decoded into a record that holds room for their points and
 * nothing else (no definition, z, m or sorted copies): its answer, the same record. For every other
 * value and record, after reading a good header, KRS_PLAIN_NOT_TAKEN and the record untouched:
 * KRS_feature_uncompress then answers for it. */
#define KRS_PLAIN_NOT_TAKEN 1
STGEOM_EXPORT int KRS_feature_uncompress_plain(KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_feature_uncompress2(int skip_sections, KRS_comp_feature *feature,
                                          KRS_precision_context *context);
STGEOM_EXPORT int KRS_get_compressed_buffer_size(const KRS_comp_feature *feature);
/* The point of compressed bytes holding one plain x/y point (no z, m or shape flags), read and
 * checked as KRS_feature_uncompress reads a point shape with its other sections skipped:
 * KRS_OK and the point, else KRS_ERR_FAILED (bytes of any other kind, or unreadable ones). */
STGEOM_EXPORT int KRS_feature_single_point(const uint8_t *buffer, int32_t length,
                                           TqSimpleIntPoint *point);
/* The grid points of compressed bytes holding a shape of numpts points (numpts > 0) of the
 * entity with x and y only (no z or m; no parametric definition), read and checked as
 * KRS_feature_uncompress reads them with its other sections skipped, into points (room for
 * numpts): KRS_OK with the stored shape flags in *flags, else KRS_ERR_FAILED (bytes of any other
 * kind, or unreadable ones). */
STGEOM_EXPORT int KRS_feature_plain_points(const uint8_t *buffer, int32_t length, int32_t numpts,
                                           int entity, TqSimpleIntPoint *points, int *flags);
/* Whether the decoders may read coordinate pairs with the processor's bit extraction, and the
 * single-point encoder write them with its bit deposit, where it has them and carries them out
 * fast (not AMD's processors before family 19h, nor Hygon's) (allowed at start; the
 * answers are the same either way, for tests of both roads): 1 when they now do, else 0. */
STGEOM_EXPORT int KRS_decode_bit_extract(int allow);
/* Whether the roads that take points several at a time with the processor's vector units run,
 * where it has them: the encoder's x/y pairs, the decoders' two-pass reader of x/y pairs and the
 * one-pass WKB writer of stored lines and areas (KrsStoredShape::WritePlainWkb) (allowed at
 * start; the bytes and points are the same either way, for tests of both roads): 1 when they now
 * do, else 0. */
STGEOM_EXPORT int KRS_decode_vector(int allow);
/* Writes the compressed bytes of one plain x/y point on the grid into buffer (room bytes, at
 * least KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES), byte for byte as KRS_feature_compress
 * writes a point shape in high precision: their length, or KRS_ERR_FAILED. */
STGEOM_EXPORT int KRS_encode_single_point(const TqSimpleIntPoint *point, uint8_t *buffer,
                                          int32_t room);
STGEOM_EXPORT bool_t xdr_PARAMETRIC_SHAPE(XDR *stream, PARAMETRIC_SHAPE *definition);

/* Reads an annotation section at *cursor (advancing it). The unbounded form trusts the bytes;
 * every reader of stored or received bytes uses the bounded form. */
STGEOM_EXPORT int KRS_uncompress_anno(int anno_flags, int cad_wanted, const uint8_t **cursor,
                                      KRS_annotation *record);
STGEOM_EXPORT int KRS_uncompress_anno_bounded(int anno_flags, int cad_wanted,
                                              const uint8_t **cursor, KRS_annotation *record,
                                              const uint8_t *end);

/* ---- Record operations ---- */
STGEOM_EXPORT int KRS_comp_feature_alloc2(KRS_comp_feature *feature, int count,
                                          const PARAMETRIC_SHAPE *definition, int eflags,
                                          int16_t shape_flags, int size_arrays);
STGEOM_EXPORT int KRS_comp_feature_alloc(KRS_comp_feature *feature, int count, int eflags,
                                         int size_arrays);
STGEOM_EXPORT int KRS_comp_feature_alloc_by_size(KRS_comp_feature *feature, int eflags, int size);
STGEOM_EXPORT void KRS_comp_feature_free(KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_has_anno(const KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_has_cad(const KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_entity_has_cad(const KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_has_3D(const KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_has_measure(const KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_is_parametric(const KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_get_parametric_type(const KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_get_eflags(const KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_feature_convert(KRS_comp_feature *feature, int eflags);
STGEOM_EXPORT int KRS_get_compressed_anno_cad(const KRS_comp_feature *feature,
                                              const uint8_t **start, int *length);
STGEOM_EXPORT int KRS_get_cad_buffer(const KRS_comp_feature *feature, const uint8_t **start,
                                     int *length);
STGEOM_EXPORT int KRS_calc_notransmit_fields(KRS_comp_feature *feature);
STGEOM_EXPORT int KRS_comp_feature_make_nonparametric_copy(KRS_comp_feature *feature,
                                                           KRS_comp_feature **copy);

/* ---- Error map, default grids and dates ---- */
STGEOM_EXPORT int KRS_map_shape_error_to_qrv(int shape_code);
STGEOM_EXPORT int KRS_coordref_get_default_offsets_units_using_cs(const qo_struct_t *coordsys,
                                                                  int eflags,
                                                                  TqCoordRef *reference);
STGEOM_EXPORT int KRS_coordref_get_default_offsets_units(int code, int eflags,
                                                         TqCoordRef *reference);
STGEOM_EXPORT int KRS_get_day_of_week(int month, int day, int year);
STGEOM_EXPORT int KRS_get_day_of_year(int month, int day, int year);
STGEOM_EXPORT int KRS_qrv_date_to_julian_day(const struct tm *date, int milliseconds,
                                             double *julian_day);
STGEOM_EXPORT int KRS_julian_day_to_qrv_date(int *milliseconds, struct tm *date, double julian_day);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <cstring>

#include "shape/model/tq_grid.h"

/* The plane axes of a coordinate reference's x, y, z and m, kept while its origins and units
 * stay those they were made from: making an axis tests its origin's offset, which costs more
 * than converting a few points. Compared by value, since a reference freed and made again may
 * come back at the same address. */
class KrsPlaneAxes {
 public:
  /* The axes of ref, made again when its origins or units differ from the last ones. */
  const KrsPlaneAxes &For(const TqCoordRef &ref) {
    if (!made_ || !Same(ref)) {
      const double key[kKeys] = {ref.false_x, ref.false_y, ref.xy_units, ref.false_z,
                                 ref.z_units, ref.false_m, ref.m_units};
      x = tq_grid::PlaneAxis(ref.false_x, ref.xy_units);
      y = tq_grid::PlaneAxis(ref.false_y, ref.xy_units);
      z = tq_grid::PlaneAxis(ref.false_z, ref.z_units);
      m = tq_grid::PlaneAxis(ref.false_m, ref.m_units);
      std::memcpy(key_, key, sizeof key);
      made_ = true;
    }
    return *this;
  }
  tq_grid::PlaneAxis x{0, 0}, y{0, 0}, z{0, 0}, m{0, 0};

 private:
  static constexpr int kKeys = 7;
  static bool SameBits(double a, double b) {
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
  }
  /* Whether ref's origins and units are those the axes were made from, bit for bit. */
  bool Same(const TqCoordRef &ref) const {
    return SameBits(ref.false_x, key_[0]) && SameBits(ref.false_y, key_[1]) &&
           SameBits(ref.xy_units, key_[2]) && SameBits(ref.false_z, key_[3]) &&
           SameBits(ref.z_units, key_[4]) && SameBits(ref.false_m, key_[5]) &&
           SameBits(ref.m_units, key_[6]);
  }
  double key_[kKeys] = {};
  bool made_ = false;
};

/* A stored line or area shape read straight from its compressed bytes, for the writers that
 * need its coordinates only: the grid points with their part separators, the z and m values,
 * and the runs (one per line part, one per area ring) that the shape engine's part and ring
 * walk would find. Nothing of a shape is built; the arrays are kept between values and only
 * grow, so that a caller reading one value after another allocates only for a larger shape. */
class KrsStoredShape {
 public:
  KrsStoredShape() = default;
  ~KrsStoredShape();
  KrsStoredShape(const KrsStoredShape &) = delete;
  KrsStoredShape &operator=(const KrsStoredShape &) = delete;

  /* Reads the compressed bytes of a value whose header gives numpts points and the entity,
   * checked as KRS_feature_uncompress checks them with its other sections skipped. KRS_OK when
   * the shape can be written without building it; KRS_ERR_FAILED for every other case (points,
   * circles and other parametric shapes, areas not known to be free of joined rings, unreadable
   * bytes, parts or rings the engine's walk would not find alike), which the caller hands to
   * the shape-based writer. */
  int Read(const uint8_t *buffer, int32_t length, int32_t numpts, int entity);
  /* The WKB size of the shape read, as TqShapeGetWkbSize gives it for the decoded shape; -1
   * beyond the largest a 32-bit length holds. */
  int64_t WkbSize() const;
  /* Writes the WKB of the shape read on the coordinate reference (size bytes, from WkbSize),
   * byte for byte as TqShapeToWkb writes the decoded shape: KRS_OK, or KRS_ERR_FAILED when the
   * host asks the work to stop or an argument is wrong. */
  int WriteWkb(const TqCoordRef *ref, uint8_t *out, int64_t size) const;
  /* The shape read: its points without separators, parts, runs (rings of areas, parts of
   * lines) and whether it has z and m. */
  int32_t Points() const { return count_ - (parts_ > 0 ? parts_ - 1 : 0); }
  int32_t Parts() const { return parts_; }
  int32_t Runs() const { return run_count_; }
  bool HasZ() const { return has_z_; }
  bool HasM() const { return has_m_; }
  /* The coordinates of the shape read on the coordinate reference (Points() of them, z and m
   * when asked and held) with the starts of its parts and runs, as TqShapeGetAllPoints gives
   * them for the decoded shape with ring starts and no reversal: part_starts[p] is the first
   * run of an area part (the part's own number for lines), ring_starts[k] the first point of
   * run k. KRS_OK, or KRS_ERR_FAILED as WriteWkb. */
  int Coordinates(const TqCoordRef *ref, TqSimplePoint *xy, double *z, double *m,
                  int32_t *part_starts, int32_t *ring_starts) const;
  /* Frees the arrays when they hold room for more than points points. */
  void Trim(int64_t points);

  /* The one-pass road for the common plain values: a line or area of one part (entity as
   * Read takes it) with x and y only and no parametric definition, an area with the stored
   * flags Read asks for. From the header alone: the WKB size such a value has when it holds no
   * separator and an area holds one ring, with the bytes kept (they must stay until
   * WritePlainWkb); -1 for every other value, which goes to Read. */
  int64_t PlainWkbSize(const uint8_t *buffer, int32_t length, int32_t numpts, int entity);
  /* Writes the WKB of the value PlainWkbSize took (size bytes, its answer) on the coordinate
   * reference straight from its bytes, decoding, converting and storing each point once,
   * byte for byte as Read and WriteWkb write it: KRS_OK, or KRS_ERR_FAILED for every value they
   * do not write in this form (a separator, more than one ring, unreadable bytes, the host
   * asking the work to stop) and for bytes that need the general reader (forms longer than
   * eight bytes): the caller then hands the value to Read. out may be partly written. */
  int WritePlainWkb(const TqCoordRef *ref, uint8_t *out, int64_t size) const;
  /* Both in one call, for a caller that has the room first: the WKB of the value written into
   * out (room bytes; PlainWkbRoom(numpts) hold every value this road writes) and its size, or -1
   * as PlainWkbSize or WritePlainWkb turn it down (out may then be partly written). */
  int64_t PlainWkb(const uint8_t *buffer, int32_t length, int32_t numpts, int entity,
                   const TqCoordRef *ref, uint8_t *out, int64_t room);
  /* The largest WKB the one-pass road writes for numpts points (a multi-area of one ring). */
  static int64_t PlainWkbRoom(int32_t numpts) { return 16 * int64_t{numpts} + 22; }

 private:
  bool Reserve(int64_t points, bool z, bool m);
  bool FindRuns();
  /* WritePlainWkb of the value with these facts (as PlainWkbSize finds them; n above 0), into
   * room for its size. */
  int WritePlain(const TqCoordRef *ref, uint8_t *out, const uint8_t *at, const uint8_t *end,
                 const uint8_t *start, int64_t n, bool multi, bool area) const;

  TqSimpleIntPoint *xy_ = nullptr;
  int64_t *z_ = nullptr, *m_ = nullptr;
  int32_t *runs_ = nullptr;       /* run starts, then one past the last point of each run */
  int32_t *part_runs_ = nullptr;  /* the first run of each part, then the run count */
  int64_t capacity_ = 0, z_capacity_ = 0, m_capacity_ = 0;
  int32_t count_ = 0, parts_ = 0, run_count_ = 0;
  int entity_ = 0;
  bool has_z_ = false, has_m_ = false;
  /* The value PlainWkbSize took: its payload, the first byte that may be read, points, kind. */
  const uint8_t *plain_at_ = nullptr, *plain_end_ = nullptr, *plain_start_ = nullptr;
  int32_t plain_n_ = 0;
  bool plain_multi_ = false, plain_area_ = false;
  /* The x and y axes of the one-pass road and the origins and units they were made from (a
   * reference's false_x, false_y and xy_units, compared bit for bit). */
  mutable tq_grid::PlaneAxis plain_axes_[2] = {{0, 0}, {0, 0}};
  mutable double plain_key_[3] = {};
  mutable int64_t plain_offsets_[2] = {};  /* their offsets in steps when both are whole */
  mutable bool plain_axes_made_ = false, plain_whole_ = false;
  /* Both offsets whole and between -2^52 and 2^53: sums below 2^52 take the vector road's
   * shorter conversion. */
  mutable bool plain_low_ = false;
  mutable KrsPlaneAxes axes_;
};
#endif

#endif
