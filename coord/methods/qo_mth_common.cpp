/* The shared steps of the method files: ellipsoids of the systems, parameter checks and defaults by
 * code, the constants arrays of the formula methods and loads on negated clones. */
#include "coord/methods/qo_mth_common.h"

#include <cmath>
#include <cstring>

#include "coord/core/model/qo_datum.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/math/qo_trig.h"

namespace qo_mth {

namespace {
// Length of the ivals array: its own length, then the number of doubles. attach_doubles writes
// both and loaded_doubles tests both.
constexpr int32_t kIntegers = 2;
}

Sphere sphere_of(const qo_struct_t *gcs) {
  const qo_struct_t *spheroid = qo_datum_spheroid(qo_geogcs_datum(gcs));
  if (spheroid == nullptr) return {0.0, 0.0};
  return {qo_spheroid_axis(spheroid), qo_spheroid_esquared(spheroid)};
}

void spheres(const qo_struct_t *gt, bool forward, Sphere *source, Sphere *target) {
  const Sphere first = sphere_of(qo_geogtran_geogcs1(gt));
  const Sphere second = sphere_of(qo_geogtran_geogcs2(gt));
  *source = forward ? first : second;
  *target = forward ? second : first;
}

double slot_value(qo_struct_t *const *slots, int slot) {
  return slots != nullptr ? qo_parameter_value_si(slots[slot]) : 0.0;
}

int32_t check(qo_struct_t **slots, const char *name, qo_errext *err, const int32_t *codes,
              std::size_t count) {
  int32_t valid = 1;
  for (std::size_t i = 0; i < count; ++i) {
    // There is no early exit, so one call reports each missing parameter, and a single 0 keeps the
    // result at 0.
    valid &= qo_parmlist_check_present(slots, codes[i], QO_SEV_ERROR, name, err);
  }
  return valid;
}

int32_t defaults(qo_struct_t **slots, const int32_t *codes, std::size_t count) {
  if (slots == nullptr) return 0;
  int32_t stored = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int32_t slot = qo_parmlist_index_from_code(codes[i]);
    // A code without a slot in the array is skipped, so the returned number can be smaller than
    // count.
    if (slot < 0 || slot >= QO_PARM_ARRAY_SIZE) continue;
    qo_struct_t *p = qo_parmlist_parameter_from_code(codes[i], nullptr);
    if (p == nullptr) continue;
    // The old parameter is deleted only once its replacement exists; when none can be made, the
    // slot keeps what it had.
    qo_object_del(slots[slot]);
    slots[slot] = p;
    ++stored;
  }
  return stored;
}

double *attach_doubles(qo_constants *c, int32_t n) {
  if (c == nullptr || n < 1) return nullptr;
  auto *ivals = static_cast<int32_t *>(qo_allocate_rtn(kIntegers * sizeof(int32_t), 0, 0));
  auto *dvals = static_cast<double *>(qo_allocate_rtn(n * sizeof(double), 0, 0));
  // Both blocks are obtained before either is attached, so a failure leaves the record as it was.
  if (ivals == nullptr || dvals == nullptr) {
    qo_deallocate_rtn(ivals, 0, 0);
    qo_deallocate_rtn(dvals, 0, 0);
    return nullptr;
  }
  ivals[0] = kIntegers;
  ivals[1] = n;
  std::memset(dvals, 0, n * sizeof(double));
  // The returned pointer is the block the record now holds, so callers fill the values in place
  // after attaching.
  qo_constants_ivals_set(c, ivals);
  qo_constants_dvals_set(c, dvals);
  return dvals;
}

const double *loaded_doubles(const qo_struct_t *gt, int32_t n) {
  if (qo_geogtran_constants_status(gt) != QO_TRANSFORM_CONSTANTS_LOADED) return nullptr;
  const qo_constants *c = qo_geogtran_constants(gt);
  const int32_t *ivals = qo_constants_ivals(c);
  // ivals[0] is tested first because it tells whether ivals[1] exists. A null result makes
  // helmert_convert build the similarity from the call's parameters instead.
  if (ivals == nullptr || ivals[0] < kIntegers || ivals[1] < n) return nullptr;
  return qo_constants_dvals(c);
}

// The entries of negate are slot indices, not parameter codes, and must lie within the slot array,
// as they are not checked. An index listed twice is negated twice and so ends unchanged. The
// caller's own slots keep their values.
int32_t load_negated(QO_MTH_LOADFUNC load, qo_constants *c, qo_struct_t **slots, int32_t read_all,
                     const qo_gcs_extent *extent, const int *negate, std::size_t count) {
  if (load == nullptr || slots == nullptr) return -1;
  qo_struct_t *clones[QO_PARM_ARRAY_SIZE];
  if (!qo_tran_impl::clone_slots(slots, clones)) return -1;
  for (std::size_t i = 0; i < count; ++i) {
    qo_struct_t *p = clones[negate[i]];
    if (p != nullptr) qo_parameter_value_set_si(p, -qo_parameter_value_si(p));
  }
  const int32_t r = load(c, clones, read_all, extent);
  // The clones end here, so the load must copy what it needs and keep no pointer to them.
  qo_tran_impl::delete_slots(clones);
  return r;
}

// Angles are in radians, and the signs turn the axes rather than the point: rz = 90 degrees alone
// takes (1, 0, 0) to (0, -1, 0). The opposite sense of rotation needs all three angles negated.
void rotation(double rx, double ry, double rz, double r[9]) {
  const double sx = std::sin(rx), cx = std::cos(rx);
  const double sy = std::sin(ry), cy = std::cos(ry);
  const double sz = std::sin(rz), cz = std::cos(rz);
  r[0] = cy * cz;
  r[1] = cx * sz + sx * sy * cz;
  r[2] = sx * sz - cx * sy * cz;
  r[3] = -cy * sz;
  r[4] = cx * cz - sx * sy * sz;
  r[5] = sx * cz + cx * sy * sz;
  r[6] = sy;
  r[7] = -sx * cy;
  r[8] = cx * cy;
}

Helmert helmert(const double t[3], double rx, double ry, double rz, double s, const double *p) {
  Helmert hm;
  double r[9];
  rotation(rx, ry, rz, r);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      hm.m[3 * i + j] = (1.0 + s) * r[3 * i + j];
      // The inverse of a rotation is its transpose, hence the swapped indices. s is a plain
      // fraction (one part per million is 0.000001) and must not be -1, where M has no inverse.
      hm.minv[3 * i + j] = r[3 * j + i] / (1.0 + s);
    }
  }
  for (int i = 0; i < 3; ++i) {
    hm.t[i] = t[i];
    if (p != nullptr) {
      // Turning about P means X' = M (X - P) + P + T, so P folds into the translation and later
      // steps need not know it. Without rotation, s = 0.000001 and p[0] = 6000000 change t[0] by
      // -6.
      hm.t[i] += p[i] - (hm.m[3 * i] * p[0] + hm.m[3 * i + 1] * p[1] + hm.m[3 * i + 2] * p[2]);
    }
  }
  return hm;
}

// Layout shared with helmert_read: m at 0 to 8, minv at 9 to 17, t at 18 to 20. Change both
// together, along with kHelmertDoubles.
void helmert_store(const Helmert &hm, double *dvals) {
  std::memcpy(dvals, hm.m, sizeof hm.m);
  std::memcpy(dvals + 9, hm.minv, sizeof hm.minv);
  std::memcpy(dvals + 18, hm.t, sizeof hm.t);
}

Helmert helmert_read(const double *dvals) {
  Helmert hm;
  std::memcpy(hm.m, dvals, sizeof hm.m);
  std::memcpy(hm.minv, dvals + 9, sizeof hm.minv);
  std::memcpy(hm.t, dvals + 18, sizeof hm.t);
  return hm;
}

int32_t helmert_apply(const Helmert &hm, bool inverse, Sphere source, Sphere target, int32_t n,
                      double (*xy)[2], double *h) {
  if (n <= 0) return n;
  const double *m = inverse ? hm.minv : hm.m;
  for (int32_t i = 0; i < n; ++i) {
    double v[3];
    // Points hold longitude first, while this call takes latitude first. Without heights the point
    // is taken to lie on the ellipsoid.
    qo_curv_to_cart(&v[0], &v[1], &v[2], source.a, source.e2, xy[i][1], xy[i][0],
                    h != nullptr ? h[i] : 0.0);
    // The order matters: the inverse removes the translation before its matrix, and the forward
    // adds it after.
    if (inverse) {
      for (int k = 0; k < 3; ++k) v[k] -= hm.t[k];
    }
    // A separate result is needed because each row reads all three values of v.
    double w[3];
    for (int k = 0; k < 3; ++k) w[k] = m[3 * k] * v[0] + m[3 * k + 1] * v[1] + m[3 * k + 2] * v[2];
    if (!inverse) {
      for (int k = 0; k < 3; ++k) w[k] += hm.t[k];
    }
    double lat = 0.0, lon = 0.0, height = 0.0;
    qo_cart_to_curv(&lat, &lon, &height, target.a, target.e2, w[0], w[1], w[2]);
    xy[i][1] = clamp_latitude(lat);
    xy[i][0] = qo_delta(lon);
    if (h != nullptr) h[i] = height;
  }
  return n;
}

namespace {
Helmert helmert_of(const double *parm, bool with_origin) {
  // parm itself serves as the translation, since its first three values are X, Y and Z.
  return helmert(parm, parm[3], parm[4], parm[5], parm[6], with_origin ? parm + 7 : nullptr);
}
}  // namespace

int32_t helmert_convert(const qo_struct_t *gt, const double *parm, bool with_origin, int32_t n,
                        double (*xy)[2], double *h, bool forward) {
  if (n <= 0 || parm == nullptr || xy == nullptr) return n;
  Sphere source, target;
  spheres(gt, forward, &source, &target);
  const double *d = loaded_doubles(gt, kHelmertDoubles);
  // Loaded constants already have the rotation origin folded in, so with_origin counts only when
  // building from parm. A method must therefore pass the same with_origin here and to
  // helmert_load.
  const Helmert hm = d != nullptr ? helmert_read(d) : helmert_of(parm, with_origin);
  return helmert_apply(hm, !forward, source, target, n, xy, h);
}

int32_t helmert_load(qo_constants *c, qo_struct_t **slots, bool with_origin) {
  double *d = attach_doubles(c, kHelmertDoubles);
  if (d == nullptr) return -1;
  qo_parm_array parm;
  qo_geogtran_parm_array(slots, parm);
  helmert_store(helmert_of(parm, with_origin), d);
  return 1;
}

// The corrections are first-order and taken at the input point, so an inverse after a forward
// comes back close to the start, not exactly to it.
int32_t molodensky(const qo_struct_t *gt, const double *parm, int32_t n, double (*xy)[2], double *h,
                   bool forward, bool abridged) {
  if (n <= 0 || parm == nullptr || xy == nullptr) return n;
  Sphere source, target;
  spheres(gt, forward, &source, &target);
  // Only the translations need the sign; da and df change theirs because spheres swaps the
  // ellipsoids.
  const double sign = forward ? 1.0 : -1.0;
  const double dx = sign * parm[0], dy = sign * parm[1], dz = sign * parm[2];
  const double a = source.a, e2 = source.e2;
  const double f = 1.0 - std::sqrt(1.0 - source.e2);
  const double ft = 1.0 - std::sqrt(1.0 - target.e2);
  const double da = target.a - source.a;
  const double df = ft - f;
  // This is the first-order change of a * f, the difference between the semi-axes.
  const double big_f = a * df + f * da;  // the abridged formulas' combined term
  for (int32_t i = 0; i < n; ++i) {
    const double lam = xy[i][0], phi = xy[i][1];
    const double height = abridged || h == nullptr ? 0.0 : h[i];
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double sl = std::sin(lam), cl = std::cos(lam);
    const double m = qo_m(a, e2, phi);
    const double nn = qo_n(a, e2, phi);
    const double w = qo_w(e2, phi);
    // The translation resolved along the local east, north and up directions: at latitude 0 and
    // longitude 0 they are dy, dz and dx.
    const double east = -sl * dx + cl * dy;
    const double north = -sp * cl * dx - sp * sl * dy + cp * dz;
    const double up = cp * cl * dx + cp * sl * dy + sp * dz;
    double dlam = 0.0, dphi, dh;
    if (abridged) {
      // At a pole the division by cp would fail and longitude has no meaning, so it stays as
      // given.
      if (!qo_eq(cp, 0.0)) dlam = east / (nn * cp);
      dphi = (north + 2.0 * big_f * sp * cp) / m;
      dh = up + big_f * sp * sp - da;
    } else {
      if (!qo_eq(cp, 0.0)) dlam = east / ((nn + height) * cp);
      dphi = (north + e2 * sp * cp * da / w + sp * cp * (m / (1.0 - f) + nn * (1.0 - f)) * df) /
             (m + height);
      // A larger target ellipsoid lowers the height: at the equator, with no translation and da =
      // 100, dh is -100.
      dh = up - w * da + a * (1.0 - f) * sp * sp * df / w;
    }
    xy[i][1] = clamp_latitude(phi + dphi);
    xy[i][0] = qo_delta(lam + dlam);
    // The change is added even in the abridged case, where the input height played no part in
    // computing it.
    if (h != nullptr) h[i] += dh;
  }
  return n;
}

}  // namespace qo_mth
