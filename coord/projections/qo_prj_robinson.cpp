/* Robinson: the pseudocylindrical compromise world map interpolated in Robinson's table of
 * parallel lengths and distances, scaled on the authalic sphere. Its constants are the authalic
 * radius and the scales of x and y.
 * Formulas: Robinson's table, after Snyder and Voxland, An Album of Map Projections. */
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_robinson.h"

namespace {

// Length of each parallel, as a fraction of the equator's.
constexpr double kParallelLength[kQoPrjRobinsonRows] = {
    0.9986, 1.0,    0.9986, 0.9954, 0.99,   0.9822, 0.973,  0.96,   0.9427, 0.9216,
    0.8962, 0.8679, 0.835,  0.7986, 0.7597, 0.7186, 0.6732, 0.6213, 0.5722, 0.5322};

// Double constants: the authalic radius and the x and y scales of the table, 0.8487 R and
// 1.3523 R.
enum class K { AuthRadius, XScale, YScale, Count };

int32_t qo_prj_robinson_constants(qo_constants *c, const double *sphere, double *) {
  if (sphere == nullptr) return -1;
  double *dvals = qo_prj_constants_attach(c, 2, qo_prj_count(K::Count));
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  d[K::AuthRadius] = qo_auth_r(sphere[0], sphere[1]);
  d[K::XScale] = 0.8487 * d[K::AuthRadius];
  d[K::YScale] = d[K::XScale] * 0.5072 * kQoPrjPi;
  return qo_prj_count(K::Count);
}

int32_t qo_prj_robinson_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_robinson_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_robinson_forward(kParallelLength, d[K::XScale], d[K::YScale],
                                                      parm[qo_slot::Central_Meridian], n, xy);
                     });
}

int32_t qo_prj_robinson_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_robinson_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_robinson_inverse(kParallelLength, d[K::XScale], d[K::YScale],
                                                      parm[qo_slot::Central_Meridian], n, xy);
                     });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_robinson_vector =
    qo_prj_record(QO_PRJ_ROBINSON, "Robinson", qo_prj_robinson_fwd, qo_prj_robinson_inv,
                  qo_prj_robinson_constants, qo_prj_valid_list<qo_prj_meridian_parms>);
