/* Operations on a KRS_comp_feature other than encoding and decoding: sizing its buffer and
 * arrays, releasing what it owns, asking the stored header what the shape holds, matching the
 * z and m arrays to a request, locating the annotation and CAD sections, the values the storage
 * form does not carry, and the non-parametric copy of a stored circle, ellipse or wedge. */
#include <cstdlib>
#include <cstring>
#include <limits>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_neighbours.h"

namespace {

// Sizes and counts are worked out in 64 bits and compared with this limit before they are narrowed
// to 32-bit fields or int arguments.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Largest encoded bytes per point of the x/y section and of a z or m section; the room of an
// annotation and of a CAD byte count; the extra points a new buffer is sized for; the XDR size
// of the largest parametric definition.
constexpr int64_t kBytesXY = 20;
constexpr int64_t kBytesZM = 10;
constexpr int64_t kAnnoRoom = 112;
constexpr int64_t kCadRoom = 5;
constexpr int64_t kExtraPoints = 50;
constexpr int64_t kLargestXdr = 76;
// Slack that KRS_comp_feature_alloc_by_size adds to the requested size: 1000 bytes without z, 1500
// instead with z, and 500 more with m. A request for 200 bytes with z and m therefore gets 200 +
// 1500 + 500 = 2200.
constexpr int32_t kBySizeExtra = 1000;
constexpr int32_t kBySizeExtraZ = 1500;
constexpr int32_t kBySizeExtraM = 500;

// Decoded values of the stored header: payload from bytes 0 to 3, content from byte 5, anno from
// byte 6. Byte 4 tells high precision, and bit 0 of byte 7 marks a parametric shape.
struct Header {
  int32_t payload = 0;
  int32_t content = 0;
  int32_t anno = 0;
};

// Content flags of the stored header, read within the buffer length.
bool S_content(const KRS_comp_feature *f, int32_t *content) {
  // Success implies at least 8 bytes, which is what lets KRS_comp_feature_is_parametric read
  // buffer[7] after this call without a check of its own.
  if (f == nullptr || f->buffer == nullptr || f->buffer_length <= 7) return false;
  return KRS_decode_varLONG_bounded(f->buffer + 5, content, f->buffer + f->buffer_length) !=
         nullptr;
}

// Stricter than S_content: the stated payload must also lie inside the buffer, because
// S_walk_points builds its end pointer from it. Each field is decoded within its own bytes, so a
// varying-length value cannot run into the next field.
bool S_header(const KRS_comp_feature *f, Header *h) {
  if (f == nullptr || f->buffer == nullptr || f->buffer_length <= 7) return false;
  const uint8_t *b = f->buffer;
  // The sum is formed in 64 bits, so a stored payload near the 32-bit maximum cannot wrap and slip
  // past the comparison.
  if (KRS_decode_varLONG_bounded(b, &h->payload, b + 4) == nullptr || h->payload < 0 ||
      int64_t{h->payload} + KRS_HEADER_SIZE > f->buffer_length)
    return false;
  return KRS_decode_varLONG_bounded(b + 5, &h->content, b + 6) != nullptr &&
         KRS_decode_varLONG_bounded(b + 6, &h->anno, b + 7) != nullptr;
}

// Gives the feature a buffer of exactly this size. A new buffer is zeroed; a resized one keeps its
// old bytes, and the bytes gained by growing are not cleared.
int S_set_buffer(KRS_comp_feature *f, int64_t size) {
  if (size > kInt32Max) return KRS_ERR_TOO_MANY_POINTS;
  uint8_t *b = f->buffer == nullptr
                   ? static_cast<uint8_t *>(std::calloc(static_cast<size_t>(size), 1))
                   : static_cast<uint8_t *>(std::realloc(f->buffer, static_cast<size_t>(size)));
  // A failed realloc leaves the old block allocated, so it is freed here and the feature ends with
  // no buffer and length 0. Callers lose the earlier encoded content on this error.
  if (b == nullptr) {
    std::free(f->buffer);
    f->buffer = nullptr;
    f->buffer_length = 0;
    return KRS_ERR_NO_MEMORY;
  }
  f->buffer = b;
  f->buffer_length = static_cast<int32_t>(size);
  return KRS_OK;
}

// Walks the point sections of a stored shape to the first section after them; the parametric
// section of a stored circle, ellipse or wedge is stepped over by its own size.
int S_walk_points(const KRS_comp_feature *f, const Header &h, const uint8_t **cursor,
                  const uint8_t **end) {
  const uint8_t *c = f->buffer + KRS_HEADER_SIZE;
  const uint8_t *e = f->buffer + KRS_HEADER_SIZE + h.payload;
  // Byte 7 can be read because the callers run S_header first, which refuses buffers shorter than
  // 8 bytes.
  const bool parametric = (h.content & KRS_CONTENT_SHAPE_FLAGS) && (f->buffer[7] & 0x01);
  if (parametric) {
    // The scratch feature borrows the buffer so that decoding leaves f's own shape untouched. Its
    // shape and definition are released on both paths below, but its buffer must not be, since it
    // belongs to f.
    KRS_comp_feature scratch{};
    scratch.buffer = f->buffer;
    scratch.buffer_length = f->buffer_length;
    if (KRS_feature_uncompress2(1, &scratch, nullptr) != KRS_OK) {
      TqsShapeFree(&scratch.shape);
      std::free(scratch.shape.parametric);
      return KRS_ERR_FAILED;
    }
    const int size = TqsNbParametricXdrSize(scratch.shape.parametric);
    TqsShapeFree(&scratch.shape);
    std::free(scratch.shape.parametric);
    if (size < 0 || e - c < size) return KRS_ERR_FAILED;
    c += size;
  } else {
    // The point count comes from the shape in memory, not from the stored bytes, so num_points
    // must already match what the buffer holds.
    const int64_t n = f->shape.num_points;
    if (n < 0) return KRS_ERR_FAILED;
    // One stored value per ordinate: 10 points with z and m make 10 * 4 = 40 values to step over.
    const int64_t values =
        n * (2 + ((h.content & KRS_CONTENT_Z) ? 1 : 0) + ((h.content & KRS_CONTENT_M) ? 1 : 0));
    // A value takes at least one byte, so more values than remaining bytes cannot be valid.
    // Testing this first also keeps a huge count from driving the loop.
    if (values > e - c) return KRS_ERR_FAILED;
    int64_t v;
    for (int64_t i = 0; i < values; ++i) {
      c = KRS_decode_varINT64_bounded(c, &v, e);
      if (c == nullptr) return KRS_ERR_FAILED;
    }
  }
  *cursor = c;
  *end = e;
  return KRS_OK;
}

}  // namespace

extern "C" {

// Prepares a feature for encoding count points: optionally the shape arrays, then the buffer. A
// null definition means that both the definition and the flags are taken from the shape already in
// f, and shape_flags is then ignored.
int KRS_comp_feature_alloc2(KRS_comp_feature *f, int count, const PARAMETRIC_SHAPE *definition,
                            int eflags, int16_t shape_flags, int size_arrays) {
  if (f == nullptr || count < 0) return KRS_ERR_FAILED;
  const bool from_record = definition == nullptr;
  uint16_t flags = static_cast<uint16_t>(shape_flags);
  if (from_record) {
    definition = f->shape.parametric;
    flags = f->shape.flags;
  }
  const bool parametric = definition != nullptr && (flags & TQ_FLAG_PARAMETRIC);
  // Reduced to 0 or 1 because these values are multiplied into the bytes per point below.
  const int want_z = (eflags & KRS_EFLAG_Z) ? 1 : 0;
  const int want_m = (eflags & KRS_EFLAG_M) ? 1 : 0;
  const int64_t n = count;

  if (size_arrays == 1) {
    // Room for five points per three requested, plus five. The division comes first and truncates,
    // so 10 points give 3 * 5 + 5 = 20 and 0 points give 5.
    int64_t p = n / 3 * 5 + 5;
    if (parametric) {
      // The scratch shape borrows the definition just to count the points it would generate, so
      // nothing in it is freed. The larger of that count and the requested one sizes the arrays.
      TqShape scratch{};
      scratch.parametric = const_cast<PARAMETRIC_SHAPE *>(definition);
      scratch.flags = flags;
      int generated = 0;
      TqsNbNumParametricPts(&scratch, &generated);
      p = generated > n ? generated : n;
    }
    if (p > kInt32Max) return KRS_ERR_TOO_MANY_POINTS;
    const int status = TqsShapeAllocate(&f->shape, static_cast<int>(p), want_z, want_m);
    if (status != TQ_OK) return KRS_map_shape_error_to_qrv(status);
  }

  const int64_t per_point = kBytesXY + want_z * kBytesZM + want_m * kBytesZM;
  const int64_t anno = (eflags & KRS_EFLAG_ANNO) ? kAnnoRoom : 0;
  int64_t xdr = 0;
  if (parametric) {
    xdr = TqsNbParametricXdrSize(definition);
    if (xdr < 0) return KRS_ERR_FAILED;
  }
  // An existing buffer is kept when it covers the bare need, without the spare points. For 100
  // points with z the need is 100 * 30 = 3000 bytes plus header, while a new buffer would get 150
  // * 30 = 4500 plus header.
  if (f->buffer != nullptr) {
    const int64_t needed = (parametric ? xdr : n * per_point) + anno +
                           ((eflags & KRS_EFLAG_CAD) ? kCadRoom : 0) + KRS_HEADER_SIZE;
    if (static_cast<uint64_t>(needed) <= static_cast<uint64_t>(f->buffer_length)) return KRS_OK;
  }
  // A definition taken from the record is given room for the largest one, a definition passed in
  // just its own size. The CAD room is not added here because the 50 spare points, at least 1000
  // bytes, already cover it.
  const int64_t size = (parametric ? (from_record ? kLargestXdr : xdr) + kExtraPoints * per_point
                                   : (n + kExtraPoints) * per_point) +
                       anno + KRS_HEADER_SIZE;
  if (size > kInt32Max) return KRS_ERR_TOO_MANY_POINTS;
  return S_set_buffer(f, size);
}

int KRS_comp_feature_alloc(KRS_comp_feature *f, int count, int eflags, int size_arrays) {
  return KRS_comp_feature_alloc2(f, count, nullptr, eflags, 0, size_arrays);
}

int KRS_comp_feature_alloc_by_size(KRS_comp_feature *f, int eflags, int size) {
  if (f == nullptr || size < 0) return KRS_ERR_FAILED;
  if (f->buffer != nullptr && f->buffer_length >= size) return KRS_OK;
  int64_t length = int64_t{size} + ((eflags & KRS_EFLAG_Z) ? kBySizeExtraZ : kBySizeExtra);
  if (eflags & KRS_EFLAG_M) length += kBySizeExtraM;
  return S_set_buffer(f, length);
}

// Releases what the feature holds but not the struct itself, which stays with the caller.
void KRS_comp_feature_free(KRS_comp_feature *f) {
  if (f == nullptr) return;
  f->buffer_length = 0;
  TqsShapeFree(&f->shape);
  std::free(f->buffer);
  f->buffer = nullptr;
  // Borrowed annotation belongs to another feature, as in a copy from
  // KRS_comp_feature_make_nonparametric_copy; freeing it here would leave its owner with dangling
  // pointers.
  if (f->anno != nullptr && !(f->borrowed & KRS_BORROWED_ANNO)) {
    TqShapeFree(f->anno->shape1);
    TqShapeFree(f->anno->shape2);
    std::free(f->anno->block);
    std::free(f->anno);
  }
  f->anno = nullptr;
  if (f->cad != nullptr && !(f->borrowed & KRS_BORROWED_CAD)) {
    std::free(f->cad->data);
    std::free(f->cad);
  }
  f->cad = nullptr;
  // Cleared so that annotation or CAD data attached later counts as owned.
  f->borrowed = 0;
}

// True when the annotation is loaded in memory and the stored header also announces it; either one
// alone is not enough.
int KRS_comp_feature_has_anno(const KRS_comp_feature *f) {
  int32_t c = 0;
  return f != nullptr && f->anno != nullptr && S_content(f, &c) && (c & KRS_CONTENT_ANNO);
}

int KRS_comp_feature_has_cad(const KRS_comp_feature *f) {
  int32_t c = 0;
  return f != nullptr && f->cad != nullptr && f->cad->count != 0 && S_content(f, &c) &&
         (c & KRS_CONTENT_CAD);
}

// Asks the stored header alone, so unlike KRS_comp_feature_has_cad it can be true while f->cad is
// still null.
int KRS_comp_feature_entity_has_cad(const KRS_comp_feature *f) {
  int32_t c = 0;
  return S_content(f, &c) && (c & KRS_CONTENT_CAD);
}

int KRS_comp_feature_has_3D(const KRS_comp_feature *f) {
  int32_t c = 0;
  return f != nullptr && f->shape.z != nullptr && S_content(f, &c) && (c & KRS_CONTENT_Z);
}

int KRS_comp_feature_has_measure(const KRS_comp_feature *f) {
  int32_t c = 0;
  return f != nullptr && f->shape.m != nullptr && S_content(f, &c) && (c & KRS_CONTENT_M);
}

int KRS_comp_feature_is_parametric(const KRS_comp_feature *f) {
  int32_t c = 0;
  return S_content(f, &c) && (c & KRS_CONTENT_SHAPE_FLAGS) && (f->buffer[7] & 0x01);
}

// Decodes into a scratch feature so that f's shape is not changed. Returns 0 both for a shape that
// is not parametric and for one that fails to decode.
int KRS_comp_feature_get_parametric_type(const KRS_comp_feature *f) {
  if (!KRS_comp_feature_is_parametric(f)) return 0;
  KRS_comp_feature scratch{};
  scratch.buffer = f->buffer;
  scratch.buffer_length = f->buffer_length;
  int kind = 0;
  if (KRS_feature_uncompress2(1, &scratch, nullptr) == KRS_OK && scratch.shape.parametric)
    kind = static_cast<int>(scratch.shape.parametric->kind);
  TqsShapeFree(&scratch.shape);
  std::free(scratch.shape.parametric);
  return kind;
}

int KRS_comp_feature_get_eflags(const KRS_comp_feature *f) {
  int32_t c = 0;
  if (!S_content(f, &c)) return 0;
  // The content bits stay in the result beside the z and m request flags, so callers should mask
  // out the flag they want, as KRS_feature_convert does.
  int e = c;
  if (c & KRS_CONTENT_Z) e += KRS_EFLAG_Z;
  if (c & KRS_CONTENT_M) e += KRS_EFLAG_M;
  return e;
}

int KRS_feature_convert(KRS_comp_feature *f, int eflags) {
  if (f == nullptr) return KRS_ERR_FAILED;
  TqShape *s = &f->shape;
  const bool want_z = (eflags & KRS_EFLAG_Z) != 0;
  const bool want_m = (eflags & KRS_EFLAG_M) != 0;
  bool has_z = s->z != nullptr, has_m = s->m != nullptr;
  // When there is a buffer, its header decides whether z and m are present; the arrays in memory
  // decide only when there is none.
  if (f->buffer != nullptr && f->buffer_length > 0) {
    const int stored = KRS_comp_feature_get_eflags(f);
    has_z = (stored & KRS_EFLAG_Z) != 0;
    has_m = (stored & KRS_EFLAG_M) != 0;
  }
  const bool add_z = want_z && !has_z;
  const bool add_m = want_m && !has_m;
  if (add_z || add_m) {
    const int status = TqsShapeAllocate(s, 1, add_z ? 1 : 0, add_m ? 1 : 0);
    if (status != TQ_OK) return KRS_map_shape_error_to_qrv(status);
    if (add_m && s->m != nullptr) {
      // The fill runs over the capacity rather than the point count, so points later added within
      // that capacity also start with the default.
      for (int32_t i = 0; i < s->capacity; ++i) s->m[i] = -1;
    }
    if (add_z && s->z != nullptr) {
      // The default height is 0.0 in the reference's units, converted to its grid. Without a
      // coordinate reference the raw grid value 0 is used.
      int64_t zero = 0;
      if (s->coordref != nullptr) {
        const int st = TqsValueToSystem(&zero, s->coordref->false_z, s->coordref->z_units, 0.0);
        if (st != TQ_OK) return KRS_map_shape_error_to_qrv(st);
      }
      for (int32_t i = 0; i < s->capacity; ++i) s->z[i] = zero;
    }
  }
  if (has_z && !want_z) {
    std::free(s->z);
    s->z = nullptr;
  }
  if (has_m && !want_m) {
    std::free(s->m);
    s->m = nullptr;
  }
  return KRS_OK;
}

// Returns a range inside f's buffer, not a copy: the caller must not free it, and it goes stale
// once the buffer is reallocated or released. With neither section present the result is null with
// length 0 and still KRS_OK.
int KRS_get_compressed_anno_cad(const KRS_comp_feature *f, const uint8_t **start, int *length) {
  if (start == nullptr || length == nullptr) return KRS_ERR_FAILED;
  Header h;
  if (!S_header(f, &h)) return KRS_ERR_FAILED;
  if (!(h.content & (KRS_CONTENT_ANNO | KRS_CONTENT_CAD))) {
    *start = nullptr;
    *length = 0;
    return KRS_OK;
  }
  const uint8_t *c = nullptr, *e = nullptr;
  if (S_walk_points(f, h, &c, &e) != KRS_OK) return KRS_ERR_FAILED;
  *start = c;
  *length = static_cast<int>(e - c);
  return KRS_OK;
}

int KRS_get_cad_buffer(const KRS_comp_feature *f, const uint8_t **start, int *length) {
  if (start == nullptr || length == nullptr) return KRS_ERR_FAILED;
  Header h;
  if (!S_header(f, &h)) return KRS_ERR_FAILED;
  if (!(h.content & (KRS_CONTENT_ANNO | KRS_CONTENT_CAD))) {
    *start = nullptr;
    *length = 0;
    return KRS_OK;
  }
  const uint8_t *c = nullptr, *e = nullptr;
  if (S_walk_points(f, h, &c, &e) != KRS_OK) return KRS_ERR_FAILED;
  // Annotation is stored ahead of CAD, so it is decoded with no destination merely to move the
  // cursor past it. Without annotation the cursor already stands at the CAD data.
  if ((h.content & KRS_CONTENT_ANNO) &&
      KRS_uncompress_anno_bounded(h.anno, (h.content & KRS_CONTENT_CAD) ? 1 : 0, &c, nullptr, e) !=
          KRS_OK)
    return KRS_ERR_FAILED;
  *start = c;
  *length = static_cast<int>(e - c);
  return KRS_OK;
}

int KRS_calc_notransmit_fields(KRS_comp_feature *f) {
  if (f == nullptr) return KRS_map_shape_error_to_qrv(TQ_ERR_NULL_POINTER);
  TqShape *s = &f->shape;
  // The low byte alone selects the case, so flags in the higher bits of entity do not matter. An
  // entity outside the listed ones keeps its area and length as they were.
  switch (s->entity & 0xff) {
    case 0:
    case TQ_ENTITY_POINT:
      s->area = 0;
      s->length = 0;
      break;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      s->length = TqsNbShapeLength(s);
      TqsShapeSetLengthFlag(s, 1);
      s->area = 0;
      break;
    case TQ_ENTITY_AREA:
      s->area = TqsNbShapeArea(s);
      TqsShapeSetAreaFlag(s, 1);
      s->length = TqsNbShapeLength(s);
      TqsShapeSetLengthFlag(s, 1);
      break;
    default:
      break;
  }
  // The envelope is computed whatever the entity, and its status alone becomes the result. The
  // extent flag is set only when it succeeded.
  const int status = TqsNbNvelop(s);
  if (status == TQ_OK) TqsShapeSetExtentFlag(s, 1);
  return KRS_map_shape_error_to_qrv(status);
}

// Builds a newly allocated feature with the curve replaced by plain points and encoded in its own
// buffer. The caller owns the copy, but the source must outlive it while its annotation and CAD
// data are in use. A null f is refused by the parametric test.
int KRS_comp_feature_make_nonparametric_copy(KRS_comp_feature *f, KRS_comp_feature **out) {
  if (out == nullptr || !KRS_comp_feature_is_parametric(f)) return KRS_ERR_INVALID_SHAPE;
  bool decoded_here = false;
  // Drops a definition that was decoded here, so that f leaves without one, as it came. Each exit
  // after the decoding attempt has to run it.
  auto restore = [&]() {
    if (decoded_here) {
      std::free(f->shape.parametric);
      f->shape.parametric = nullptr;
    }
  };
  if (f->shape.parametric == nullptr) {
    KRS_precision_context none{};
    const int status = KRS_feature_uncompress(0, f, &none);
    // Set before the status is looked at, so that a definition left by a failed decode is released
    // too.
    decoded_here = true;
    if (status != KRS_OK) {
      restore();
      return status;
    }
  }
  int request = 0;
  if (f->anno != nullptr) request |= KRS_EFLAG_ANNO;
  if (f->cad != nullptr && f->cad->count >= 1) request |= KRS_EFLAG_CAD;
  if (f->buffer[4] == 1) request |= KRS_EFLAG_HIGH_PRECISION;

  KRS_comp_feature *copy = static_cast<KRS_comp_feature *>(std::calloc(1, sizeof *copy));
  if (copy == nullptr) {
    restore();
    return KRS_ERR_NO_MEMORY;
  }
  // The bitwise copy brings over the plain fields but also f's pointers. The shape and buffer are
  // reset at once, because otherwise discard would free memory that f still owns.
  std::memcpy(static_cast<void *>(copy), f, sizeof *copy);
  std::memset(static_cast<void *>(&copy->shape), 0, sizeof copy->shape);
  copy->buffer = nullptr;
  copy->buffer_length = 0;
  // The copy only refers to the source's annotation and CAD data.
  copy->borrowed = (copy->anno ? KRS_BORROWED_ANNO : 0) | (copy->cad ? KRS_BORROWED_CAD : 0);
  // Undoes a half-built copy. Annotation and CAD are left alone because they still belong to the
  // source.
  auto discard = [&](int status) {
    TqsShapeFree(&copy->shape);
    std::free(copy->shape.parametric);
    std::free(copy->buffer);
    std::free(copy);
    *out = nullptr;
    restore();
    return status;
  };

  int status = TqsShapeDuplicate(&f->shape, &copy->shape);
  if (status == TQ_OK) status = TqsNbMakeNonParametric(&copy->shape);
  if (status != TQ_OK) return discard(KRS_map_shape_error_to_qrv(status));

  // Read from the converted shape, so the request matches the arrays that will really be encoded.
  if (copy->shape.z != nullptr) request |= KRS_EFLAG_Z;
  if (copy->shape.m != nullptr) request |= KRS_EFLAG_M;
  // Points of both annotation shapes are counted as well, since they go into the same buffer. With
  // 100 shape points and annotation shapes of 4 and 2 the count is 106, which without z or m
  // reserves (106 + 50) * 20 = 3120 bytes plus annotation room and header.
  int64_t count = copy->shape.num_points > 0 ? copy->shape.num_points : 0;
  if ((request & KRS_EFLAG_ANNO) && copy->anno != nullptr) {
    if (copy->anno->shape1 != nullptr && copy->anno->shape1->num_points > 0)
      count += copy->anno->shape1->num_points;
    if (copy->anno->shape2 != nullptr && copy->anno->shape2->num_points > 0)
      count += copy->anno->shape2->num_points;
  }
  if (count > kInt32Max) return discard(KRS_ERR_TOO_MANY_POINTS);
  // The last argument is 0 because the duplicated shape already has its arrays; just the buffer is
  // needed.
  status = KRS_comp_feature_alloc(copy, static_cast<int>(count), request, 0);
  if (status == KRS_OK) status = KRS_feature_compress(copy, request);
  if (status != KRS_OK) return discard(status);
  *out = copy;
  restore();
  return KRS_OK;
}

}  // extern "C"
