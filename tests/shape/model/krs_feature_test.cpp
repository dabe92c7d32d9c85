// Record operations of the storage codec: buffer sizing, release, header predicates, z and m
// layout, computed fields and the non-parametric copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tests/shape/model/krs_feature_fixture.h"
#include "shape/model/krs_codec.h"

namespace krs_feature_test {

namespace {

using krs_feature_fixture::Feature;

// Replaces the record's buffer with a bare eight-byte header: zeros except the content flags in
// byte 5 and the shape flags' high byte in byte 7. No payload follows, so a call that needs a
// section finds nothing to decode. The earlier buffer is freed first, so one record can take
// several headers in turn.
void SetHeader(KRS_comp_feature *f, uint8_t content, uint8_t flags_byte = 0) {
  std::free(f->buffer);
  f->buffer = static_cast<uint8_t *>(std::calloc(8, 1));
  f->buffer_length = 8;
  f->buffer[5] = content;
  f->buffer[7] = flags_byte;
}

// The expected lengths follow (points + 50) * bytes per point + 8 for the header, with 20 bytes
// for x and y and 10 more for each of z and m. For 100 points that is 150 * 20 + 8 = 3008, or 150
// * 40 + 8 = 6008 with both; the annotation adds 112.
TEST(FeatureAlloc, SizingRule) {
  struct Case {
    int eflags;
    int32_t length;
  } cases[] = {
      {0x80, 3008}, {0x80 | KRS_EFLAG_Z | KRS_EFLAG_M, 6008}, {0x80 | KRS_EFLAG_ANNO, 3120}};
  for (const Case &c : cases) {
    Feature r;
    ASSERT_EQ(KRS_comp_feature_alloc2(&r.f, 100, nullptr, c.eflags, 0, 0), 0);
    EXPECT_EQ(r.f.buffer_length, c.length) << c.eflags;
  }
  Feature r;
  ASSERT_EQ(KRS_comp_feature_alloc2(&r.f, 100, nullptr, 0x80, 0, 0), 0);
  uint8_t *kept = r.f.buffer;
  ASSERT_EQ(KRS_comp_feature_alloc2(&r.f, 100, nullptr, 0x80, 0, 0), 0);
  EXPECT_EQ(r.f.buffer, kept);  // 2008 needed, 3008 held
  EXPECT_EQ(r.f.buffer_length, 3008);
  // 200 points need 200 * 20 + 8 = 4008 bytes, more than the 3008 held, so this time the buffer
  // grows, again with room for 50 spare points.
  ASSERT_EQ(KRS_comp_feature_alloc2(&r.f, 200, nullptr, 0x80, 0, 0), 0);
  EXPECT_EQ(r.f.buffer_length, 250 * 20 + 8);

  PARAMETRIC_SHAPE circle{};
  circle.kind = TQ_PARAMETRIC_CIRCLE;
  Feature p;
  ASSERT_EQ(KRS_comp_feature_alloc2(&p.f, 0, &circle, 0x80, TQ_FLAG_PARAMETRIC, 0), 0);
  EXPECT_EQ(p.f.buffer_length, 36 + 1000 + 8);
  PARAMETRIC_SHAPE bad{};
  bad.kind = 7;
  Feature q;
  EXPECT_EQ(KRS_comp_feature_alloc2(&q.f, 0, &bad, 0x80, TQ_FLAG_PARAMETRIC, 0), -1);
  // With the spare points this comes to 200000050 * 20 + 8, about 4 * 10^9 bytes, which a 32-bit
  // signed length cannot hold. The call must fail before it allocates, leaving the buffer null.
  Feature huge;
  EXPECT_EQ(KRS_comp_feature_alloc2(&huge.f, 200000000, nullptr, 0x80, 0, 0), -36);
  EXPECT_EQ(huge.f.buffer, nullptr);
}

TEST(FeatureAlloc, SizesArraysWhenAsked) {
  Feature r;
  ASSERT_EQ(KRS_comp_feature_alloc2(&r.f, 60, nullptr, 0x80 | KRS_EFLAG_M, 0, 1), 0);
  EXPECT_EQ(r.f.shape.capacity, 105);  // 60 / 3 * 5 + 5
  EXPECT_NE(r.f.shape.m, nullptr);
  EXPECT_EQ(r.f.shape.z, nullptr);
}

// The size asked for gets spare room on top: 4000 becomes 6000 with z and m, 7000 becomes 8000
// without. The 5000 in between fits the 6000 already held, so the length stays; a smaller request
// does not shrink the buffer.
TEST(FeatureAlloc, BySize) {
  Feature r;
  ASSERT_EQ(KRS_comp_feature_alloc_by_size(&r.f, KRS_EFLAG_Z | KRS_EFLAG_M, 4000), 0);
  EXPECT_EQ(r.f.buffer_length, 6000);
  ASSERT_EQ(KRS_comp_feature_alloc_by_size(&r.f, 0, 5000), 0);
  EXPECT_EQ(r.f.buffer_length, 6000);
  ASSERT_EQ(KRS_comp_feature_alloc_by_size(&r.f, 0, 7000), 0);
  EXPECT_EQ(r.f.buffer_length, 8000);
}

TEST(FeatureHeader, Predicates) {
  Feature r;
  EXPECT_EQ(KRS_comp_feature_get_eflags(&r.f), 0);  // no buffer
  EXPECT_EQ(KRS_comp_feature_is_parametric(nullptr), 0);
  SetHeader(&r.f, 0x03);
  EXPECT_EQ(KRS_comp_feature_get_eflags(&r.f), 0x90003);
  EXPECT_EQ(KRS_comp_feature_has_3D(&r.f), 0);  // no z array
  // Gives the record a z array but no m array. The header is unchanged, so the answers below turn
  // on the arrays present and not on the content byte alone.
  TqsShapeAllocate(&r.f.shape, 1, 1, 0);
  EXPECT_EQ(KRS_comp_feature_has_3D(&r.f), 1);
  EXPECT_EQ(KRS_comp_feature_has_measure(&r.f), 0);
  SetHeader(&r.f, 0x10, 0x01);
  EXPECT_EQ(KRS_comp_feature_get_eflags(&r.f), 0x10);
  EXPECT_EQ(KRS_comp_feature_is_parametric(&r.f), 1);
  EXPECT_EQ(KRS_comp_feature_get_parametric_type(&r.f), 0);  // the section does not decode
  // The two predicates differ: one answers from the content byte, the other stays 0 because no CAD
  // blob is attached to the record.
  SetHeader(&r.f, 0x08);
  EXPECT_EQ(KRS_comp_feature_entity_has_cad(&r.f), 1);
  EXPECT_EQ(KRS_comp_feature_has_cad(&r.f), 0);
  // One byte short of a full header: the content byte is still in memory, but the predicate must
  // go by the stated length and answer 0, and the size query reports -1.
  r.f.buffer_length = 7;
  EXPECT_EQ(KRS_comp_feature_entity_has_cad(&r.f), 0);
  EXPECT_EQ(KRS_get_compressed_buffer_size(&r.f), -1);
}

TEST(FeatureConvert, AddsAndDropsArrays) {
  Feature r;
  TqsShapeAllocate(&r.f.shape, 3, 1, 0);
  r.f.shape.num_points = 3;
  // The flags name the whole wanted layout, not an addition to it: asking for m alone drops the z
  // array, and the new m values are filled with -1, the missing measure.
  ASSERT_EQ(KRS_feature_convert(&r.f, KRS_EFLAG_M), 0);
  ASSERT_NE(r.f.shape.m, nullptr);
  EXPECT_EQ(r.f.shape.z, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.f.shape.m[i], -1);

  Feature s;
  TqCoordRef *c = nullptr;
  TqCoordRefCreate(&c);
  TqCoordRefSetZ(c, -100, 10);
  s.f.shape.coordref = c;
  ASSERT_EQ(KRS_feature_convert(&s.f, KRS_EFLAG_Z), 0);
  ASSERT_NE(s.f.shape.z, nullptr);
  EXPECT_EQ(s.f.shape.z[0], 1000);  // z = 0 on a grid from -100 at 10 per unit
  TqCoordRefFree(c);
  // The grid has just been freed, so the record must not still point to it when the fixture
  // releases it at scope end.
  s.f.shape.coordref = nullptr;
}

TEST(FeatureFields, LengthAreaAndEnvelope) {
  Feature r;
  TqsShapeAllocate(&r.f.shape, 5, 0, 0);
  const TqSimpleIntPoint ring[5] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
  std::memcpy(r.f.shape.points, ring, sizeof ring);
  r.f.shape.num_points = 5;
  r.f.shape.entity = TQ_ENTITY_AREA;
  ASSERT_EQ(KRS_calc_notransmit_fields(&r.f), 0);
  EXPECT_EQ(r.f.shape.area, 12.0);
  EXPECT_EQ(r.f.shape.length, 14.0);
  EXPECT_EQ(r.f.shape.envelope.maxx, 4);
  EXPECT_EQ(r.f.shape.envelope.maxy, 3);
  EXPECT_TRUE(TqsShapeIsExtentFlagSet(&r.f.shape));
  EXPECT_TRUE(TqsShapeIsAreaFlagSet(&r.f.shape));
  // The same closed ring taken as a line: the 12.0 from the earlier call must be overwritten with
  // 0, not left standing.
  r.f.shape.entity = TQ_ENTITY_LINE;
  ASSERT_EQ(KRS_calc_notransmit_fields(&r.f), 0);
  EXPECT_EQ(r.f.shape.area, 0.0);
  r.f.shape.entity = 3;
  EXPECT_EQ(KRS_calc_notransmit_fields(&r.f), -29);  // invalid entity type
}

TEST(FeatureFree, SafeWithoutBufferAndBorrowedRecordsFreedOnce) {
  KRS_comp_feature empty{};
  KRS_comp_feature_free(&empty);
  KRS_comp_feature_free(nullptr);

  KRS_comp_feature owner{};
  owner.anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
  TqShapeCreate(nullptr, &owner.anno->shape1);
  owner.cad = static_cast<KRS_cad_blob *>(std::calloc(1, sizeof(KRS_cad_blob)));
  owner.cad->data = static_cast<uint8_t *>(std::malloc(4));
  // A plain struct copy, so both records hold the same annotation and CAD pointers. The borrowed
  // bits are what keep the first release from freeing them; it only clears the borrower's
  // pointers.
  KRS_comp_feature borrower = owner;
  borrower.borrowed = KRS_BORROWED_ANNO | KRS_BORROWED_CAD;
  KRS_comp_feature_free(&borrower);  // leaves them to the owner
  EXPECT_EQ(borrower.anno, nullptr);
  KRS_comp_feature_free(&owner);  // the sanitizer build catches a second free
  EXPECT_EQ(owner.cad, nullptr);
}

TEST(FeatureCopy, NonParametricCopy) {
  Feature r;
  TqsShapeAllocate(&r.f.shape, 1, 0, 0);
  r.f.shape.points[0] = {5, 5};
  r.f.shape.num_points = 1;
  r.f.shape.entity = TQ_ENTITY_POINT;
  ASSERT_EQ(KRS_comp_feature_alloc(&r.f, 1, 0x80, 0), 0);
  ASSERT_EQ(KRS_feature_compress(&r.f, 0x80), 0);
  // A marker address that is never dereferenced: a source that is not parametric is refused with
  // -27, and the output pointer must come through untouched.
  KRS_comp_feature *copy = reinterpret_cast<KRS_comp_feature *>(0x1);
  EXPECT_EQ(KRS_comp_feature_make_nonparametric_copy(&r.f, &copy), -27);
  EXPECT_EQ(copy, reinterpret_cast<KRS_comp_feature *>(0x1));

  // A stored circle with an annotation: the copy holds the circle's points and refers to the
  // source's annotation without owning it.
  Feature c;
  c.f.shape.parametric = static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
  c.f.shape.parametric->kind = TQ_PARAMETRIC_CIRCLE;
  // Centre 1000 and radius 100 keep the circle between about 900 and 1100 on both axes, clear of
  // negative grid values.
  c.f.shape.parametric->center_x = c.f.shape.parametric->center_y = 1000;
  c.f.shape.parametric->u.circle.radius = 100;
  c.f.shape.parametric->u.circle.num_points = 16;
  c.f.shape.entity = TQ_ENTITY_AREA;
  TqsShapeSetParametricShape(&c.f.shape, 1);
  c.f.anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
  c.f.anno->number1 = 11;
  const int eflags = 0x80 | KRS_EFLAG_ANNO;
  ASSERT_EQ(KRS_comp_feature_alloc(&c.f, 0, eflags, 0), 0);
  ASSERT_EQ(KRS_feature_compress(&c.f, eflags), 0);
  // With the in-memory description gone, the copy can only get the circle by decoding the
  // compressed buffer.
  std::free(c.f.shape.parametric);
  c.f.shape.parametric = nullptr;
  ASSERT_EQ(KRS_comp_feature_make_nonparametric_copy(&c.f, &copy), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(c.f.shape.parametric, nullptr);  // decoded for the copy, then released again
  EXPECT_FALSE(KRS_comp_feature_is_parametric(copy));
  EXPECT_EQ(copy->anno, c.f.anno);
  EXPECT_EQ(copy->borrowed & KRS_BORROWED_ANNO, KRS_BORROWED_ANNO);
  const int n = copy->shape.num_points;
  EXPECT_GE(n, 16);

  // Decodes the copy's bytes in a separate record with its own buffer and annotation, so that its
  // release at scope end touches neither the copy nor the source.
  Feature d;
  d.f.buffer = static_cast<uint8_t *>(std::malloc(KRS_get_compressed_buffer_size(copy)));
  std::memcpy(d.f.buffer, copy->buffer, KRS_get_compressed_buffer_size(copy));
  d.f.buffer_length = KRS_get_compressed_buffer_size(copy);
  // The stored header holds neither the point count nor the entity type, so both must be set
  // before decoding.
  d.f.shape.num_points = n;
  d.f.shape.entity = copy->shape.entity;
  d.f.anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
  ASSERT_EQ(KRS_feature_uncompress(0, &d.f, nullptr), 0);
  EXPECT_EQ(d.f.anno->number1, 11);
  for (int i = 0; i < n; ++i) {
    const double dx = static_cast<double>(d.f.shape.points[i].x - 1000);
    const double dy = static_cast<double>(d.f.shape.points[i].y - 1000);
    // Points lie on whole grid steps, so their distance from the centre can differ a little from
    // the radius; one step is allowed.
    EXPECT_NEAR(std::hypot(dx, dy), 100.0, 1.0) << i;
  }
  // This releases what the copy holds but not the struct itself, which needs its own free
  // afterwards.
  KRS_comp_feature_free(copy);  // leaves the annotation to its owner
  std::free(copy);
}

}  // namespace

}  // namespace krs_feature_test
