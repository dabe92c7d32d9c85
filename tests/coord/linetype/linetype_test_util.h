// Helpers the line type tests share: the WGS 84 figure, degree conversions and a trajectory cut
// into points that frees itself.
#ifndef STGEOM_TESTS_LINETYPE_TEST_UTIL_H
#define STGEOM_TESTS_LINETYPE_TEST_UTIL_H

#include "coord/core/base/qo_memory.h"

namespace lttest {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = kPi / 2;
constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;
constexpr double kE2 = kF * (2 - kF);

inline double rad(double deg) {
  return deg * kPi / 180;
}
inline double deg(double r) {
  return r * 180 / kPi;
}

using TrajectorySetup = double *(*)(int *, double *, double, double, double, double, double,
                                    double);

// The points a trajectory setup hands out, with the count and length it reports.
template <TrajectorySetup Setup>
struct TrajectoryPoints {
  int count = -1;
  double length = -1;
  double *p = nullptr;
  TrajectoryPoints(double a, double e2, double lon, double lat, double d, double az) {
    p = Setup(&count, &length, a, e2, lon, lat, d, az);
  }
  TrajectoryPoints(const TrajectoryPoints &) = delete;
  TrajectoryPoints &operator=(const TrajectoryPoints &) = delete;
  ~TrajectoryPoints() { qo_deallocate_rtn(p, 0, 0); }
};

}  // namespace lttest

#endif
