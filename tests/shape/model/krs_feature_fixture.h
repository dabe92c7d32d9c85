// A compressed-feature record for the codec tests that owns its shape arrays and buffer,
// released at scope end.
#ifndef STGEOM_TESTS_SHAPE_MODEL_KRS_FEATURE_FIXTURE_H
#define STGEOM_TESTS_SHAPE_MODEL_KRS_FEATURE_FIXTURE_H

#include <cstdlib>

#include "shape/model/krs_codec.h"

namespace krs_feature_fixture {

struct Feature {
  KRS_comp_feature f{};
  Feature() { TqsShapeSetActive(&f.shape); }
  ~Feature() {
    KRS_comp_feature_free(&f);
    std::free(f.shape.parametric);
  }
};

}  // namespace krs_feature_fixture

#endif  // STGEOM_TESTS_SHAPE_MODEL_KRS_FEATURE_FIXTURE_H
