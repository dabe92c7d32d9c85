// The coordinate reference every shape fuzz target reads into: false origin -1000 on every axis
// and 1000 units per coordinate unit, made once per process.
#ifndef STGEOM_TESTS_FUZZ_FUZZ_GRID_H
#define STGEOM_TESTS_FUZZ_FUZZ_GRID_H

#include "shape/model/tq_shape.h"

inline TqCoordRef *FuzzGrid() {
  static TqCoordRef *cr = [] {
    TqCoordRef *made = nullptr;
    TqCoordRefCreate(&made);
    TqCoordRefSetXY(made, -1000, -1000, 1000);
    TqCoordRefSetZ(made, -1000, 1000);
    TqCoordRefSetM(made, -1000, 1000);
    return made;
  }();
  return cr;
}

#endif
