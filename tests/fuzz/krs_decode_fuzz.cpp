// Feeds arbitrary bytes to every reader of stored shape bytes: the decoders with and without
// sections and conversion, the header predicates, the section locators, the annotation reader
// and the bounded integer readers; and holds the writer of WKB straight from stored bytes to the
// shape-based writer byte for byte, and its one-pass road (vector and scalar) to it. The first four
// bytes choose the point count, the entity type and the options; the rest is the stored buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/krs_codec.h"
#include "tests/fuzz/fuzz_grid.h"
#include "tests/shape/model/stored_wkb_reference.h"

namespace {

const int16_t kEntities[] = {0, 1, 257, 2, 258, 4, 260, 8, 264};

void ReleaseAnno(KRS_annotation *a) {
  if (a == nullptr) return;
  TqShapeFree(a->shape1);
  TqShapeFree(a->shape2);
  std::free(a->block);
  std::free(a);
}

void Decode(const uint8_t *bytes, size_t size, int32_t n, int16_t entity, uint8_t options,
            TqCoordRef *basic, TqCoordRef *high) {
  KRS_comp_feature f{};
  TqsShapeSetActive(&f.shape);
  f.buffer = static_cast<uint8_t *>(std::malloc(size == 0 ? 1 : size));
  if (size > 0) std::memcpy(f.buffer, bytes, size);
  f.buffer_length = static_cast<int32_t>(size);
  f.shape.num_points = n;
  f.shape.entity = entity;
  if (options & 0x01) {
    f.anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
  }
  if (options & 0x02) {
    f.cad = static_cast<KRS_cad_blob *>(std::calloc(1, sizeof(KRS_cad_blob)));
  }
  if (options & 0x04) TqsShapeAllocate(&f.shape, 1, 1, (options & 0x08) ? 1 : 0);
  KRS_precision_context ctx{high, KRS_CONVERT_BASIC, basic};
  const int skip = (options & 0x10) ? 1 : 0;
  if (options & 0x20)
    KRS_feature_uncompress2(skip, &f, (options & 0x40) ? &ctx : nullptr);
  else
    KRS_feature_uncompress(skip, &f, (options & 0x40) ? &ctx : nullptr);

  KRS_get_compressed_buffer_size(&f);
  KRS_comp_feature_get_eflags(&f);
  KRS_comp_feature_is_parametric(&f);
  KRS_comp_feature_get_parametric_type(&f);
  KRS_comp_feature_has_anno(&f);
  KRS_comp_feature_has_cad(&f);
  const uint8_t *start = nullptr;
  int length = 0;
  KRS_get_compressed_anno_cad(&f, &start, &length);
  KRS_get_cad_buffer(&f, &start, &length);

  const uint8_t *cursor = f.buffer;
  KRS_annotation *anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
  KRS_uncompress_anno_bounded(options & 0x3f, options & 0x80, &cursor, anno, f.buffer + size);
  ReleaseAnno(anno);
  cursor = f.buffer;
  KRS_uncompress_anno_bounded(options & 0x3f, 1, &cursor, nullptr, f.buffer + size);

  int32_t v32;
  int64_t v64;
  for (const uint8_t *c = f.buffer; c != nullptr && c < f.buffer + size;)
    c = KRS_decode_varLONG_bounded(c, &v32, f.buffer + size);
  for (const uint8_t *c = f.buffer; c != nullptr && c < f.buffer + size;)
    c = KRS_decode_varINT64_bounded(c, &v64, f.buffer + size);

  KRS_comp_feature_free(&f);
  std::free(f.shape.parametric);
}

// The one-pass writer's WKB, with the vector road allowed or not: its size, or -1 where it
// leaves the value to the reader of every line and area.
int64_t PlainWkb(KrsStoredShape *stored, const uint8_t *bytes, size_t size, int32_t n,
                 int16_t entity, bool vector, std::vector<uint8_t> *out) {
  if (n <= 0) return -1;
  KRS_decode_vector(vector ? 1 : 0);
  const int64_t room = KrsStoredShape::PlainWkbRoom(n);
  out->assign(static_cast<size_t>(room), 0);
  uint8_t *copy = stored_wkb_reference::HeapCopy(bytes, size);
  const int64_t written =
      stored->PlainWkb(copy, static_cast<int32_t>(size), n, entity, FuzzGrid(), out->data(), room);
  std::free(copy);
  KRS_decode_vector(1);
  if (written >= 0) out->resize(static_cast<size_t>(written));
  return written;
}

// Where the stored-shape writer writes the bytes, the shape-based writer must write the same;
// where the one-pass writer does (on either road), the stored-shape writer must.
void StoredWkb(const uint8_t *bytes, size_t size, int32_t n, int16_t entity) {
  static KrsStoredShape stored;
  std::vector<uint8_t> direct, shaped, plain;
  const int general =
      stored_wkb_reference::StoredWkb(&stored, bytes, size, n, entity, FuzzGrid(), &direct);
  for (const bool vector : {true, false}) {
    if (PlainWkb(&stored, bytes, size, n, entity, vector, &plain) >= 0 &&
        (general != KRS_OK || plain != direct))
      std::abort();
  }
  if (general != KRS_OK) return;
  if (stored_wkb_reference::ShapeWkb(bytes, size, n, entity, FuzzGrid(), &shaped) != 0 ||
      shaped != direct)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  static TqCoordRef *basic = nullptr;
  static TqCoordRef *high = nullptr;
  if (basic == nullptr) {
    TqCoordRefCreate(&basic);
    TqCoordRefCreate(&high);
    TqCoordRefSetXY(basic, 0, 0, 10);
    TqCoordRefSetXY(high, -100, -100, 1000);
  }
  const int32_t n = static_cast<int32_t>(data[0] | (data[1] << 8)) - 16;  // -16 .. 65519
  const int16_t entity = kEntities[data[2] % (sizeof kEntities / sizeof kEntities[0])];
  Decode(data + 4, size - 4, n, entity, data[3], basic, high);
  StoredWkb(data + 4, size - 4, n, entity);
  return 0;
}
