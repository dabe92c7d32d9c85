/* Conversion between coordinates (doubles) and system units (integer grid steps from the false
 * origin of a coordinate reference), for points, single values and envelopes, both ways, each
 * value through the grid's one conversion (tq_grid.h). These loops allocate nothing; they never
 * change the coordinate reference. */
#include <cmath>
#include <cstdint>
#include <limits>

#include "shape/model/tq_grid.h"
#include "shape/model/tq_shape.h"

extern "C" {
int TqGlobalCoordinateTruncationFlag = 0;
}

namespace {

constexpr double kInvertedEnvelope = 9.999e35;
constexpr int64_t kNoMeasure = -1;

// An axis of the conversion to coordinates: the grid's own conversion, and the rounding grid and
// half step of truncation.
struct Axis {
  Axis(double f, double u, double r, double h) : plane(f, u), f(f), u(u), r(r), h(h) {}
  tq_grid::PlaneAxis plane;
  double f, u, r, h;
};

double S_Limit(const TqCoordRef *c) {
  return (c->precision_bits & (TQ_PRECISION_64 | TQ_PRECISION_0)) ? TQ_SU_LIMIT_64 : TQ_SU_LIMIT_32;
}

inline double S_ToPlane(int64_t s, const Axis &ax, bool truncate) {
  if (!truncate) return ax.plane(s);
  const double w = static_cast<double>(s) / ax.u + ax.h;
  return w - std::fmod(w, ax.r) + ax.f;
}

inline double S_Nan() {
  return std::numeric_limits<double>::quiet_NaN();
}

// The x and y axes of the conversion to steps for a grid (origin, units and limit), kept by the
// thread for the last few grids asked for: a move converts to two grids for every shape.
struct XYAxes {
  tq_grid::SystemAxis x, y;
};

const XYAxes &S_XYAxes(const TqCoordRef *c, double limit) {
  static thread_local tq_grid::KeptByBits<XYAxes, 4> kept;
  const double key[4] = {c->false_x, c->false_y, c->xy_units, limit};
  return kept.Get(key, [&] {
    return XYAxes{tq_grid::SystemAxis(c->false_x, c->xy_units, limit),
                  tq_grid::SystemAxis(c->false_y, c->xy_units, limit)};
  });
}

int S_SimpleToSystem(const TqCoordRef *c, int count, const TqSimplePoint *xy_in, const double *z_in,
                     const double *m_in, TqSimpleIntPoint *xy_out, int64_t *z_out, int64_t *m_out) {
  const double limit = S_Limit(c);
  const XYAxes &axes = S_XYAxes(c, limit);
  // Copies of the thread's axes: the stores of the steps cannot change them, so that their values
  // stay in registers through the loop.
  const tq_grid::SystemAxis x = axes.x, y = axes.y;
  if (x.Whole() && y.Whole()) {
    for (int i = 0; i < count; ++i) {
      if (!x.OnWhole(xy_in[i].x, &xy_out[i].x) || !y.OnWhole(xy_in[i].y, &xy_out[i].y))
        return TQ_ERR_OUT_OF_GRID;
    }
  } else {
    for (int i = 0; i < count; ++i) {
      if (!x(xy_in[i].x, &xy_out[i].x) || !y(xy_in[i].y, &xy_out[i].y)) return TQ_ERR_OUT_OF_GRID;
    }
  }
  if (z_out != nullptr) {
    const tq_grid::SystemAxis z(c->false_z, c->z_units, limit);
    for (int i = 0; i < count; ++i) {
      if (z_in == nullptr)
        z_out[i] = 0;
      else if (!z(z_in[i], &z_out[i]))
        return TQ_ERR_OUT_OF_GRID;
    }
  }
  if (m_out != nullptr) {
    const tq_grid::SystemAxis m(c->false_m, c->m_units, limit);
    for (int i = 0; i < count; ++i) {
      if (m_in == nullptr || std::isnan(m_in[i]))
        m_out[i] = kNoMeasure;
      else if (!m(m_in[i], &m_out[i]))
        return TQ_ERR_OUT_OF_GRID;
    }
  }
  return TQ_OK;
}

int S_SimpleToPlane(const TqCoordRef *c, int count, int reverse, const TqSimpleIntPoint *xy_in,
                    const int64_t *z_in, const int64_t *m_in, TqSimplePoint *xy_out, double *z_out,
                    double *m_out, bool truncate) {
  const Axis x{c->false_x, c->xy_units, c->xy_round, c->xy_half};
  const Axis y{c->false_y, c->xy_units, c->xy_round, c->xy_half};
  if (!truncate && reverse != 1) {
    // The common call, without the tests of each point.
    for (int i = 0; i < count; ++i) {
      xy_out[i].x = x.plane(xy_in[i].x);
      xy_out[i].y = y.plane(xy_in[i].y);
    }
  } else {
    for (int i = 0; i < count; ++i) {
      const int k = reverse == 1 ? count - 1 - i : i;
      xy_out[i].x = S_ToPlane(xy_in[k].x, x, truncate);
      xy_out[i].y = S_ToPlane(xy_in[k].y, y, truncate);
    }
  }
  if (z_out != nullptr) {
    const Axis z{c->false_z, c->z_units, c->z_round, c->z_half};
    for (int i = 0; i < count; ++i) {
      const int k = reverse == 1 ? count - 1 - i : i;
      z_out[i] = z_in != nullptr ? S_ToPlane(z_in[k], z, truncate) : 0.0;
    }
  }
  if (m_out != nullptr) {
    const Axis m{c->false_m, c->m_units, c->m_round, c->m_half};
    for (int i = 0; i < count; ++i) {
      const int k = reverse == 1 ? count - 1 - i : i;
      m_out[i] = (m_in == nullptr || m_in[k] < 0) ? S_Nan() : S_ToPlane(m_in[k], m, truncate);
    }
  }
  return TQ_OK;
}

}  // namespace

extern "C" {

void TqsCalcHalfSU(double *half, double rounding) {
  *half = rounding * 0.5;
}

void TqsCalcCRound(double *rounding, double units) {
  if (units <= 1) {
    *rounding = 1.0;
    return;
  }
  const double t = std::trunc(std::log10(units - 1) + 1);
  *rounding = std::pow(10.0, -t);
}

double TqsSystemUnitLimit(const TqCoordRef *coordref) {
  return S_Limit(coordref);
}

int TqsSimplePointsToSystem(const TqCoordRef *coordref, int count, const TqSimplePoint *xy_in,
                            const double *z_in, const double *m_in, TqSimpleIntPoint *xy_out,
                            int64_t *z_out, int64_t *m_out) {
  return S_SimpleToSystem(coordref, count, xy_in, z_in, m_in, xy_out, z_out, m_out);
}

// The NaN test is folded into the range test, so this form costs nothing extra; it is kept for
// callers that name it.
int TqsSimplePointsToSystemNoNaNTest(const TqCoordRef *coordref, int count,
                                     const TqSimplePoint *xy_in, const double *z_in,
                                     const double *m_in, TqSimpleIntPoint *xy_out, int64_t *z_out,
                                     int64_t *m_out) {
  return S_SimpleToSystem(coordref, count, xy_in, z_in, m_in, xy_out, z_out, m_out);
}

int TqsPointsToSystem(const TqCoordRef *c, int count, const TqPointZM *in, TqIntPointZM *out) {
  const double limit = S_Limit(c);
  const tq_grid::SystemAxis x(c->false_x, c->xy_units, limit), y(c->false_y, c->xy_units, limit);
  const tq_grid::SystemAxis z(c->false_z, c->z_units, limit), m(c->false_m, c->m_units, limit);
  for (int i = 0; i < count; ++i) {
    if (!x(in[i].x, &out[i].x) || !y(in[i].y, &out[i].y) || !z(in[i].z, &out[i].z))
      return TQ_ERR_OUT_OF_GRID;
    if (std::isnan(in[i].m))
      out[i].m = kNoMeasure;
    else if (!m(in[i].m, &out[i].m))
      return TQ_ERR_OUT_OF_GRID;
  }
  return TQ_OK;
}

int TqsValueToSystem(int64_t *out, double false_origin, double units, double value) {
  if (std::isnan(value)) {
    *out = kNoMeasure;
    return TQ_OK;
  }
  return tq_grid::ToSystem(value, false_origin, units, TQ_SU_LIMIT_64, out) ? TQ_OK
                                                                             : TQ_ERR_OUT_OF_GRID;
}

int TqsEnvelopeToSystem(const TqCoordRef *c, const TqEnvelope *in, TqIntEnvelope *out) {
  if (in->minx > in->maxx || in->miny > in->maxy) {
    *out = TqIntEnvelope{INT64_MAX, INT64_MAX, 0, 0};
    return TQ_OK;
  }
  int status = TqsValueToSystem(&out->minx, c->false_x, c->xy_units, in->minx);
  if (status == TQ_OK) status = TqsValueToSystem(&out->miny, c->false_y, c->xy_units, in->miny);
  if (status == TQ_OK) status = TqsValueToSystem(&out->maxx, c->false_x, c->xy_units, in->maxx);
  if (status == TQ_OK) status = TqsValueToSystem(&out->maxy, c->false_y, c->xy_units, in->maxy);
  return status;
}

int TqsSimplePointsToPlane(const TqCoordRef *coordref, int count, int reverse,
                           const TqSimpleIntPoint *xy_in, const int64_t *z_in, const int64_t *m_in,
                           TqSimplePoint *xy_out, double *z_out, double *m_out) {
  return S_SimpleToPlane(coordref, count, reverse, xy_in, z_in, m_in, xy_out, z_out, m_out,
                         TqGlobalCoordinateTruncationFlag != 0);
}

int TqsSimplePointsToPlaneTruncCoords(const TqCoordRef *coordref, int count, int reverse,
                                      const TqSimpleIntPoint *xy_in, const int64_t *z_in,
                                      const int64_t *m_in, TqSimplePoint *xy_out, double *z_out,
                                      double *m_out) {
  return S_SimpleToPlane(coordref, count, reverse, xy_in, z_in, m_in, xy_out, z_out, m_out, true);
}

int TqsPointsToPlane(const TqCoordRef *c, int count, int reverse, const TqIntPointZM *in,
                     TqPointZM *out) {
  const Axis x{c->false_x, c->xy_units, c->xy_round, c->xy_half};
  const Axis y{c->false_y, c->xy_units, c->xy_round, c->xy_half};
  const Axis z{c->false_z, c->z_units, c->z_round, c->z_half};
  const Axis m{c->false_m, c->m_units, c->m_round, c->m_half};
  for (int i = 0; i < count; ++i) {
    const int k = reverse == 1 ? count - 1 - i : i;
    const bool truncate = TqGlobalCoordinateTruncationFlag != 0;
    out[i].x = S_ToPlane(in[k].x, x, truncate);
    out[i].y = S_ToPlane(in[k].y, y, truncate);
    out[i].z = S_ToPlane(in[k].z, z, truncate);
    out[i].m = in[k].m == kNoMeasure ? S_Nan() : S_ToPlane(in[k].m, m, truncate);
  }
  return TQ_OK;
}

int TqsValueToPlane(int64_t value, double *out, double false_origin, double units, double rounding,
                    double half_unit) {
  if (value == kNoMeasure) {
    *out = S_Nan();
    return TQ_OK;
  }
  *out = S_ToPlane(value, Axis{false_origin, units, rounding, half_unit},
                   TqGlobalCoordinateTruncationFlag != 0);
  return TQ_OK;
}

int TqsLFloatValueToPlane(double *out, double false_origin, double units, double rounding,
                          double half_unit, double value) {
  if (value == -1.0) {
    *out = -1.0;
    return TQ_OK;
  }
  if (TqGlobalCoordinateTruncationFlag == 0) {
    *out = tq_grid::ToPlaneSteps(value, false_origin, units);
  } else {
    const double w = value / units + half_unit;
    *out = w - std::fmod(w, rounding) + false_origin;
  }
  return TQ_OK;
}

int TqsEnvelopeToPlane(const TqCoordRef *c, const TqIntEnvelope *in, TqEnvelope *out) {
  if (in->maxx < in->minx || in->maxy < in->miny) {
    *out = TqEnvelope{kInvertedEnvelope, kInvertedEnvelope, -kInvertedEnvelope, -kInvertedEnvelope};
    return TQ_OK;
  }
  TqsValueToPlane(in->minx, &out->minx, c->false_x, c->xy_units, c->xy_round, c->xy_half);
  TqsValueToPlane(in->miny, &out->miny, c->false_y, c->xy_units, c->xy_round, c->xy_half);
  TqsValueToPlane(in->maxx, &out->maxx, c->false_x, c->xy_units, c->xy_round, c->xy_half);
  TqsValueToPlane(in->maxy, &out->maxy, c->false_y, c->xy_units, c->xy_round, c->xy_half);
  return TQ_OK;
}

}  // extern "C"
