/* Runs a verification guard on both of verification's roads. */
#ifndef STGEOM_TESTS_VERIFY_ROADS_H
#define STGEOM_TESTS_VERIFY_ROADS_H

#include <gtest/gtest.h>

#include <cstdint>

#include "shape/relate/tqs_verify.h"

namespace verify_roads {

// Expects `digest()` to give the recorded checksum on the four-lane road (where the processor has
// it) and on the scalar road, then allows the four-lane road again.
template <class Digest>
void ExpectRecordedOnBothRoads(uint64_t recorded, Digest digest) {
  for (int lanes : {1, 0}) {
    SCOPED_TRACE(TqsVerifyAllowLanes(lanes) ? "four lanes" : "scalar");
    EXPECT_EQ(digest(), recorded);
  }
  TqsVerifyAllowLanes(1);
}

}  // namespace verify_roads

#endif
