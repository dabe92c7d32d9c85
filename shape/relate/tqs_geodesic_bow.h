/* How far a geodesic can bow from the straight line of longitude and latitude between its ends:
 * the bound the geodesic measures and the geodesic distance use to decide which edges must be
 * laid out along their geodesics. */
#pragma once

#include <algorithm>
#include <cmath>

// An upper bound, in the unit of a, of how far the geodesic between two points (radians) bows
// from the straight line of longitude and latitude between them: its length is at most that of
// the way along a meridian and then along the parallel of the end nearer a pole (radii of
// curvature at most a / sqrt(1 - e2)), it reaches no further from the equator than that length
// allows, and a geodesic of length L bows by about L^2 (1 + |tan latitude|) / (8 a). The latitude
// it may reach comes back in *reach when reach is not null.
inline double TqsGeodesicBowBound(double a, double e2, double lon1, double lat1, double lon2,
                                  double lat2, double *reach) {
  constexpr double kHalfTurn = 3.14159265358979323846;
  const double dlat = std::fabs(lat2 - lat1);
  double dlon = std::fabs(lon2 - lon1);
  if (dlon > kHalfTurn) dlon = 2.0 * kHalfTurn - dlon;
  const double top = std::max(std::fabs(lat1), std::fabs(lat2));
  const double length = a / std::sqrt(1.0 - e2) * (dlat + dlon * std::cos(top));
  const double most = std::min(top + length / (a * (1.0 - e2)), kHalfTurn / 2.0);
  if (reach != nullptr) *reach = most;
  return length * length * (1.0 + std::tan(most)) / (8.0 * a);
}
