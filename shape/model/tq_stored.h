/* The stored form of a shape value as a row keeps it: a header of fixed fields (srid, point
 * count, entity, SQL type, envelope, ranges, area, length and the block's length word), then
 * the compressed shape. The readers here take the fields where they lie, from offset 4 on
 * (behind whichever length header the value has), and never read past the value's size; they
 * know nothing of the server that stores the value. */
#ifndef STGEOM_TQ_STORED_H
#define STGEOM_TQ_STORED_H

#include <stdint.h>
#include <string.h>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_shape.h"

/* Offsets in the value counted with its 4-byte length header; they are part of the format. */
#define TQ_STORED_SRID_OFFSET 4
#define TQ_STORED_NUMPTS_OFFSET 8
#define TQ_STORED_ENTITY_OFFSET 12
#define TQ_STORED_BLOCK_OFFSET 96
#define TQ_STORED_HEADER_SIZE 100
/* Bytes of the length header that fields lie behind. */
#define TQ_STORED_LENGTH_HEADER 4

/* 0 when the lengths of a value of size bytes (counted with a 4-byte length header) whose bytes
 * from offset 4 on lie at fields hold together: at least the whole header, the block's length
 * word not negative and its count within the value, a point count not below 0. Else 1. */
inline int TqStoredCheck(const uint8_t *fields, int32_t size) {
  if (size < TQ_STORED_HEADER_SIZE) return 1;
  int32_t block_length, numpts;
  memcpy(&block_length, fields + (TQ_STORED_BLOCK_OFFSET - TQ_STORED_LENGTH_HEADER),
         sizeof block_length);
  if (block_length < 0 || block_length / 4 > size - TQ_STORED_BLOCK_OFFSET) return 1;
  memcpy(&numpts, fields + (TQ_STORED_NUMPTS_OFFSET - TQ_STORED_LENGTH_HEADER), sizeof numpts);
  return numpts < 0 ? 1 : 0;
}

/* The length of the compressed bytes behind a block's length word, room bytes from the word's
 * start lying in the value: as many as the word counts and the room holds, 0 for none. */
inline int32_t TqStoredCompressedLength(const uint8_t *block, int32_t room) {
  if (block == NULL || room < 4) return 0;
  int32_t word;
  memcpy(&word, block, sizeof word);
  int32_t length = word / 4;
  if (length > room - 4) length = room - 4;
  return length > 0 ? length : 0;
}

/* 1, the srid and the grid point of a value (laid out as TqStoredCheck takes it) that holds one
 * plain x/y point, read as decoding the value reads it; 0 for every other value, for a value
 * TqStoredCheck refuses and for bytes that do not read, which are left to the decoding of the
 * whole value (that reports them). Inline: the readers of every row call it first. */
inline int TqStoredPlainPoint(const uint8_t *fields, int32_t size, int32_t *srid,
                              TqSimpleIntPoint *grid) {
  if (TqStoredCheck(fields, size) != 0) return 0;
  int32_t numpts;
  int16_t entity;
  memcpy(&numpts, fields + (TQ_STORED_NUMPTS_OFFSET - TQ_STORED_LENGTH_HEADER), sizeof numpts);
  memcpy(&entity, fields + (TQ_STORED_ENTITY_OFFSET - TQ_STORED_LENGTH_HEADER), sizeof entity);
  if (entity != TQ_ENTITY_POINT || numpts != 1) return 0;
  const uint8_t *block = fields + (TQ_STORED_BLOCK_OFFSET - TQ_STORED_LENGTH_HEADER);
  const int32_t length = TqStoredCompressedLength(block, size - TQ_STORED_BLOCK_OFFSET);
  if (length <= 0 || KRS_feature_single_point(block + 4, length, grid) != KRS_OK) return 0;
  memcpy(srid, fields + (TQ_STORED_SRID_OFFSET - TQ_STORED_LENGTH_HEADER), sizeof *srid);
  return 1;
}

#endif
