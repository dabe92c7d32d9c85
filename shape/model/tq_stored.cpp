/* Reading a single plain point from a stored value where it lies (see tq_stored.h). */
#include "shape/model/tq_stored.h"

#include <cstring>

#include "shape/model/krs_codec.h"

extern "C" {

// Refuses cheaply before it decodes: lengths first, then entity and point count, and only then the
// compressed bytes, which start 4 behind the block's length word. The lambda takes 4 off an
// offset, so the block at 96 lies at fields + 92. A refusal leaves srid unwritten.
int TqStoredPlainPoint(const uint8_t *fields, int32_t size, int32_t *srid, TqSimpleIntPoint *grid) {
  if (TqStoredCheck(fields, size) != 0) return 0;
  const auto at = [fields](int offset) { return fields + (offset - TQ_STORED_LENGTH_HEADER); };
  int32_t numpts;
  int16_t entity;
  std::memcpy(&numpts, at(TQ_STORED_NUMPTS_OFFSET), sizeof numpts);
  std::memcpy(&entity, at(TQ_STORED_ENTITY_OFFSET), sizeof entity);
  if (entity != TQ_ENTITY_POINT || numpts != 1) return 0;
  const uint8_t *block = at(TQ_STORED_BLOCK_OFFSET);
  const int32_t length = TqStoredCompressedLength(block, size - TQ_STORED_BLOCK_OFFSET);
  if (length <= 0 || KRS_feature_single_point(block + 4, length, grid) != KRS_OK) return 0;
  std::memcpy(srid, at(TQ_STORED_SRID_OFFSET), sizeof *srid);
  return 1;
}

}  // extern "C"
