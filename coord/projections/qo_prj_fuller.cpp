/* Fuller: the sphere on the twenty faces of an inscribed icosahedron in one fixed orientation,
 * each face's spherical triangle mapped onto an equilateral plane triangle and the triangles laid
 * out in one fixed net (faces 6 and 17 cut into pieces). Spherical, on the semi-major axis; the
 * Option chooses the whole net or one face or piece. The inverse refuses points off the net. */
#include <cmath>
#include <initializer_list>
#include <span>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/projections/qo_prj_fuller.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

using namespace qo_fuller_net;

// The icosahedron on the unit sphere.
constexpr double kE = 1.1071487177940904;      // atan 2: arc of an edge, edge of a net triangle
constexpr double kHalfE = 0.5535743588970452;  // E/2
constexpr double kRhoI = 0.36486382811348317;  // face centre to the middle of an edge
constexpr double kRhoO = 0.6523581397843682;   // face centre to a vertex
constexpr double kG = 0.7946544722917661;      // sphere centre to the plane of a face
constexpr double kG2 = 0.6314757303333053;     // g^2
constexpr double kP = 1.0514622242382672;      // edge of the inscribed icosahedron
constexpr double kHalfP = 0.5257311121191336;  // p/2
constexpr double kQ = 0.3035309991033431;      // inradius of a face of the icosahedron
constexpr double kM = 0.8506508083520399;      // sphere centre to the middle of an edge
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kHalfSqrt3 = 0.8660254037844386;
constexpr double kInvSqrt3 = 0.5773502691896257;
constexpr double kFiveSixthsPi = 2.617993877991494;

constexpr double kThird = 1.0471975511965979;      // pi/3
constexpr double kTwoThirds = 2.0943951023931957;  // 2 pi/3

// The turns (alpha, beta, gamma) into each face's frame; row 0 names no face.
constexpr double kRotation[21][3] = {
    {0.0, 0.0, 0.0},
    {-2.077291908981555, 1.801757973853031, -1.185576034523458},
    {-1.972784525276525, 1.079080901107153, -2.247311285091269},
    {-1.120192414103419, 0.9706047321480954, 2.524864469470249},
    {-0.8373668082289278, 1.649862445486841, 1.399909904577838},
    {-1.38312699649713, 2.176725649891282, 0.1586296528331375},
    {2.91831368662726, 2.625547581759695, -1.827411210233713},
    {-2.823512775633688, 1.998166847539455, 1.703075751850868},
    {3.034242100443246, 1.398051001075497, -1.495912500396974},
    {-2.819193740185659, 0.7672136794967376, 1.43116806199316},
    {2.175443985364061, 0.2630484428505735, -0.5228462357039394},
    {-0.2232789669625335, 0.516045071830098, -1.314181443356081},
    {0.3180798779561054, 1.143425806050338, 1.438516901738925},
    {-0.1073505531465477, 1.743541652514296, -1.645680153192819},
    {0.3223989134041336, 2.374378974093055, 1.710424591596633},
    {-0.9661486682257328, 2.87854421073922, -2.618746417885854},
    {2.021400239486374, 2.170987921441698, 0.6167281841195429},
    {2.304225845360865, 1.491730208102952, 1.741682749011956},
    {1.758465657092664, 0.9648670036985111, 2.982963000756656},
    {1.064300744608238, 1.339834679736762, -1.956016619066336},
    {1.168808128313268, 2.06251175248264, -0.8942813684985254},
};

// Placements: the plane rotation and the shift (units of the radius) that put a face frame in
// the net. 1 to 20 hold their faces (6 and 17 in part), 21 the other half of face 6, 22 the cut
// third of face 17, 23 face 6 whole.
struct Placement {
  double theta, sx, sy;
};
constexpr Placement kPlacement[24] = {
    {0.0, 0.0, 0.0},          {-kThird, -kH25, kR35},      {0.0, -kH15, kR25},
    {kThird, -kH05, kR35},    {0.0, kH25, kR25},           {0.0, kH45, kR25},
    {0.0, kH55, -kR05},       {kQoPrjPi, -kH35, kR05},     {0.0, -kH25, -kR05},
    {kQoPrjPi, -kH15, kR05},  {0.0, -kH05, -kR05},         {kQoPrjPi, kH05, kR05},
    {0.0, kH15, -kR05},       {kQoPrjPi, kH25, kR05},      {0.0, kH35, -kR05},
    {kQoPrjPi, kH45, kR05},   {-kTwoThirds, -kH35, -kR35}, {kQoPrjPi, -kH25, -kR25},
    {kQoPrjPi, -kH05, -kR25}, {kQoPrjPi, kH15, -kR25},     {kTwoThirds, kH25, -kR35},
    {kThird, -kH45, -kR25},   {-kTwoThirds, -kH15, -kR35}, {0.0, -kH45, -kR05},
};

constexpr qo_prj_valid_parm kFullerParms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Option, QO_SEV_WARNING},
};

// The Option: the integer part of value + 0.001 toward zero; negative values, NaN and values
// above 20 other than 106, 117, 206 and 217 are 0.
int option_of(double value) {
  const double v = value + 0.001;
  if (!(v >= 0.0) || !(v < 1e6)) return 0;
  const int o = static_cast<int>(v);
  if (o <= 20 || o == 106 || o == 117 || o == 206 || o == 217) return o;
  return 0;
}

struct Vec3 {
  double x, y, z;
};

// The unit vector of (lam, phi) in the frame of face f, the face centre at (0, 0, 1).
Vec3 into_frame(int f, double lam, double phi) {
  const double *rot = kRotation[f];
  Vec3 v;
  qo_curv_to_cart(&v.x, &v.y, &v.z, 1.0, 0.0, phi, qo_delta(lam + rot[0]), 0.0);
  const double cb = std::cos(rot[1]), sb = std::sin(rot[1]);
  const double y = v.y * cb + v.z * sb;
  const double z = -v.y * sb + v.z * cb;
  double phi2, lam2, h;
  qo_cart_to_curv(&phi2, &lam2, &h, 1.0, 0.0, v.x, y, z);
  qo_curv_to_cart(&v.x, &v.y, &v.z, 1.0, 0.0, phi2, qo_delta(lam2 + rot[2]), 0.0);
  return v;
}

// The (longitude, latitude) of a vector of the frame of face f.
QoPrjPair out_of_frame(int f, Vec3 v) {
  const double *rot = kRotation[f];
  double phi, lam, h;
  qo_cart_to_curv(&phi, &lam, &h, 1.0, 0.0, v.x, v.y, v.z);
  qo_curv_to_cart(&v.x, &v.y, &v.z, 1.0, 0.0, phi, qo_delta(lam - rot[2]), 0.0);
  const double cb = std::cos(rot[1]), sb = std::sin(rot[1]);
  const double y = v.y * cb - v.z * sb;
  const double z = v.y * sb + v.z * cb;
  qo_cart_to_curv(&phi, &lam, &h, 1.0, 0.0, v.x, y, z);
  return {qo_delta(lam - rot[0]), phi};
}

// Fuller's transformation of a unit vector of a face frame onto the upright plane triangle of
// edge E centred at the origin, in units of the radius.
QoPrjPair to_triangle(const Vec3 &v) {
  const double k = kG / v.z;
  const double px = v.x * k, py = v.y * k;
  const double t1 = (py + kQ) / kHalfSqrt3;
  const double u = kP - t1;
  const double t2 = px + u / 2.0;
  const double t3 = u - t2;
  const double psi1 = std::atan((t1 - kHalfP) / kM) + kHalfE;
  const double psi2 = std::atan((t2 - kHalfP) / kM) + kHalfE;
  const double psi3 = std::atan((t3 - kHalfP) / kM) + kHalfE;
  return {(psi2 - psi3) / 2.0, (2.0 * psi1 - psi2 - psi3) * kInvSqrt3 / 2.0};
}

// The unit vector of the face frame whose transformation is (x, y): Newton's method on the second
// arc, at most 100 steps.
Vec3 from_triangle(double x, double y) {
  const double s = std::sin(kHalfE), c = std::cos(kHalfE), t = std::tan(kHalfE);
  const double p = kSqrt3 * y;
  const double k1 = p - kHalfE - x;
  const double k2 = -2.0 * x - kHalfE;
  auto sec2 = [](double a) {
    const double ca = std::cos(a);
    return 1.0 / (ca * ca);
  };
  double psi = x + kHalfE;
  double next = psi;
  for (int i = 0; i < 100; ++i) {
    const double f = std::tan(psi + k1) + std::tan(psi - kHalfE) + std::tan(psi + k2) + t;
    const double d = sec2(psi + k1) + sec2(psi - kHalfE) + sec2(psi + k2);
    next = psi - f / d;
    if (next == psi ||
        std::fabs(psi - next) <= ((std::fabs(psi) + std::fabs(next)) / 2.0 + 1.0) * QO_EPS) {
      break;
    }
    psi = next;
  }
  const double psi2 = next;
  const double psi3 = psi2 - 2.0 * x;
  const double psi1 = p + (psi2 + psi3) / 2.0;
  const double t1 = (std::tan(psi1 - kHalfE) + t) * c;
  const double t2 = (std::tan(psi2 - kHalfE) + t) * c;
  const double px = t2 - s + t1 / 2.0;
  const double py = t1 * kHalfSqrt3 - s / kSqrt3;
  const double n = std::sqrt(px * px + py * py + kG2);
  return {px / n, py / n, kG / n};
}

// The face whose frame projects (lam, phi): the first whose inscribed circle holds the point,
// else the nearest (the lowest number on a tie), or under a single-face Option its face unless
// the point lies beyond every face's reach.
int face_of(double a, int option, double lam, double phi) {
  int face = 0;
  double best = 1e60;
  for (int f = 1; f <= 20; ++f) {
    double d = 0.0;
    qo_geodesic_distance(&d, nullptr, nullptr, a, 0.0, kCentre[f][0], kCentre[f][1], lam, phi);
    if (d < a * kRhoI - 1e-6) return f;
    if (d < best) {
      best = d;
      face = f;
    }
  }
  if (option != 0 && !(best > a * kRhoO && !qo_eq(best, a * kRhoO))) face = option % 100;
  return face;
}

// The piece of the net that holds (x, y) of face f's triangle (metres): the cut faces 6 and 17
// go to 21 and 22 for part of the triangle; then the Option's own pieces.
int piece_of(int f, int option, double a, double x, double y) {
  const double c1 = a * kE * kInvSqrt3, c2 = c1 / 2.0, c3 = a * kE / 2.0;
  int piece = f;
  if (f == 6 && (qo_is_point_in_triangle(0.0, c1, 0.0, -c2, c3, -c2, x, y) || x > 0.0)) {
    piece = 21;
  } else if (f == 17) {
    const bool off_origin = x != 0.0 || y != 0.0;
    const double w = std::atan2(y, x);
    if (qo_is_point_in_triangle(0.0, c1, -c3, -c2, 0.0, 0.0, x, y) ||
        (off_origin && (w > kQoPrjHalfPi || w < -kFiveSixthsPi))) {
      piece = 22;
    }
  }
  switch (option) {
    case 106:
      return piece == 21 ? 6 : piece;
    case 6:
      return piece == 6 || piece == 21 ? 23 : piece;
    case 17:
    case 117:
      return piece == 22 ? 17 : piece;
    case 206:
      return piece == 6 ? 21 : piece;
    case 217:
      return piece == 17 ? 22 : piece;
    default:
      return piece;
  }
}

int32_t qo_prj_fuller_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                          const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const int option = option_of(parm[qo_slot::Option]);
  return qo_prj_world_fwd(0.0, n, xy, [a, option](double lam, double phi) {
    const int face = face_of(a, option, lam, phi);
    const QoPrjPair t = to_triangle(into_frame(face, lam, phi));
    const double x = t.u * a, y = t.v * a;
    const Placement &pl = kPlacement[piece_of(face, option, a, x, y)];
    const double ct = std::cos(pl.theta), st = std::sin(pl.theta);
    return QoPrjPair{pl.sx * a + x * ct - y * st, pl.sy * a + x * st + y * ct};
  });
}

bool in_facet(int f, double u, double v) {
  const double *p1 = kVertex[kFacet[f][0]], *p2 = kVertex[kFacet[f][1]],
               *p3 = kVertex[kFacet[f][2]];
  return qo_is_point_in_triangle(p1[0], p1[1], p2[0], p2[1], p3[0], p3[1], u, v) != 0;
}

// How far (u, v) lies outside facet f: 0 inside, else the most negative of its oriented signed
// areas against the three edges.
double facet_measure(int f, double u, double v) {
  const double *p1 = kVertex[kFacet[f][0]], *p2 = kVertex[kFacet[f][1]],
               *p3 = kVertex[kFacet[f][2]];
  int32_t orient = 0, where = 0;
  qo_is_ccw(&orient, &where, p1[0], p1[1], p2[0], p2[1], p3[0], p3[1]);
  const double x1 = p1[0] - u, y1 = p1[1] - v, x2 = p2[0] - u, y2 = p2[1] - v;
  const double x3 = p3[0] - u, y3 = p3[1] - v;
  const double s1 = (x1 * y2 - y1 * x2) / 2.0;
  const double s2 = (x2 * y3 - y2 * x3) / 2.0;
  const double s3 = (y1 * x3 - x1 * y3) / 2.0;
  return std::fmin(0.0, std::fmin(orient * s1, std::fmin(orient * s2, orient * s3)));
}

// The largest measure over the facets given, and its facet (0 when none beats the start).
struct Nearest {
  int facet;
  double measure;
};
Nearest nearest_facet(std::span<const int> facets, double u, double v) {
  Nearest best{0, -1e20};
  for (int f : facets) {
    const double m = facet_measure(f, u, v);
    if (m > best.measure) best = {f, m};
  }
  return best;
}

// The placement through which the inverse takes a point found on facet f (or nearest it) under
// a single-face Option; 0 when the point has none.
int placement_of(int f, int option, double u, double v, double tau) {
  auto near_any = [u, v, tau](std::initializer_list<int> candidates) {
    for (int c : candidates) {
      if (in_facet(c, u, v)) return true;
    }
    return nearest_facet({candidates.begin(), candidates.size()}, u, v).measure > tau;
  };
  if (f == 24 && option == 6) return 23;
  if (f == 25 && option == 17) return 17;
  if ((f == 24 && option == 106) || (f == 6 && option == 6)) return 0;
  if (f == 24 && option == 206) return near_any({21}) ? 21 : 0;
  if (f == 21 && option == 6) return near_any({24}) ? 23 : 0;
  if (f == 25 && option == 117) return near_any({17, 23}) ? 17 : 0;
  if (f == 25 && option == 217) return near_any({22}) ? 22 : 0;
  if (f == 22 && option == 17) return near_any({25}) ? 17 : 0;
  // Facets 24 and 25 serve only the Options above.
  return f >= 24 ? 0 : f;
}

int32_t qo_prj_fuller_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                          const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const int option = option_of(parm[qo_slot::Option]);
  const double tau = -5e-5 * a / 6378137.0;
  const int last = option == 0 ? kNetFacets : kFacets;
  return qo_prj_world_inv(0.0, n, xy, [a, option, tau, last](double x, double y) {
    const double nan = qo_double_nan();
    const double u = x / a, v = y / a;
    int facet = 0;
    for (int f = 1; f <= last && facet == 0; ++f) {
      if (in_facet(f, u, v)) facet = f;
    }
    if (facet == 0) {
      const Nearest best = nearest_facet(std::span(kFacetNumbers).first(last), u, v);
      if (best.facet == 0 || best.measure <= tau) return QoPrjPair{nan, nan};
      facet = best.facet;
    }
    if (facet == 23) facet = 17;
    const int placement = option == 0 ? facet : placement_of(facet, option, u, v, tau);
    if (placement == 0) return QoPrjPair{nan, nan};
    const Placement &pl = kPlacement[placement];
    const double du = u - pl.sx, dv = v - pl.sy;
    const double ct = std::cos(pl.theta), st = std::sin(pl.theta);
    const Vec3 w = from_triangle(du * ct + dv * st, -du * st + dv * ct);
    const int face = placement == 21 || placement == 23 ? 6 : placement == 22 ? 17 : placement;
    QoPrjPair g = out_of_frame(face, w);
    const double pole = g.v >= 0.0 ? kQoPrjHalfPi : -kQoPrjHalfPi;
    if (g.v == pole || qo_eq(g.v, pole)) g.u = kQoPrjPi;
    return g;
  });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_fuller_vector =
    qo_prj_record(QO_PRJ_FULLER, "Fuller", qo_prj_fuller_fwd, qo_prj_fuller_inv, nullptr,
                  qo_prj_valid_list<kFullerParms>);
