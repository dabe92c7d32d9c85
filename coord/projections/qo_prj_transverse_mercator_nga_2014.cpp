/* Transverse_Mercator_NGA_2014: the ellipsoidal transverse Mercator by Kruger's series in the
 * third flattening, carried to the order the ellipsoid needs for a relative accuracy of 1e-16
 * (at most 18): conformal latitude, the transverse Mercator of the conformal sphere, then the
 * series; the inverse takes the reverse series and polishes it by Newton's method on the forward
 * series. Closed forms on the sphere.
 * Formulas: after NGA.SIG.0012, Universal Transverse Mercator and Universal Polar
 * Stereographic (2014), Kruger's series in the third flattening. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

constexpr int kMaxOrder = 18;
constexpr int kTableSize = kMaxOrder * (kMaxOrder + 1) / 2;  // 171
// ln(1e-16): the order is the smallest N with n^N <= 1e-16.
constexpr double kLogAccuracy = -36.841361487904734;

// Layout of the ellipsoidal constants for series order N: k0 A, xi0, then N alpha, N -beta and
// the conformal-latitude block, whose places the order sets (Series). Integers {4, 2N + 20, N, 2N}.
enum class K { ScaledRadius, Xi0, Alpha };
constexpr int kEllipsoidIntegers = 4;
constexpr int kSphereIntegers = 2;
constexpr int32_t kSphereDoubles = qo_prj_count(QoPrjTmSphere::Count);

int32_t ellipsoid_doubles(int order) {
  return qo_prj_count(K::Alpha) + 2 * order + QO_AUXLAT_CONSTANTS_COUNT;
}

// The ellipsoidal constants of one order: the named slots and the three blocks after them. T is
// const double for the conversions, double for the constants function.
template <class T>
struct Series {
  QoPrjConsts<K, T> d;
  int order;
  T *alpha() const { return d.at(K::Alpha); }
  T *minus_beta() const { return alpha() + order; }
  T *conformal() const { return alpha() + 2 * order; }
};

// Kruger's coefficients as power series in n: the upper triangle of an 18 x 18 matrix, row i
// holding the coefficients of n^(i+1) .. n^18 in alpha_(i+1) (qo_prj_tm_nga_coef_fwd) and in
// -beta_(i+1) (qo_prj_tm_nga_coef_inv), where mu = chi + sum alpha_k sin 2k chi and
// chi = mu - sum beta_k sin 2k mu for the rectifying latitude mu and the conformal latitude chi.
// clang-format off
constexpr double qo_prj_tm_nga_coef_fwd[kTableSize] = {
    // alpha_1: n^1 .. n^18
    0.5, -0.6666666666666666, 0.3125, 0.22777777777777777, -0.4409722222222222,
    0.20875661375661375, 0.1864278480489418, -0.37350220064877804, 0.20734471795083775,
    0.13112610577222847, -0.32431483831452507, 0.21392796272395662, 0.07023001877917262,
    -0.2543873457161698, 0.1840018841725916, 0.04520681163172888, -0.1991064712296155,
    0.13696037029770045,
    // alpha_2: n^2 .. n^18
    0.2708333333333333, -0.6, 0.38680555555555557, 0.44603174603174606, -1.0248393063822752,
    0.4780902777777778, 0.8497063021292622, -1.5144777515804302, 0.529147493753463,
    1.312809732114058, -2.0235725520444614, 0.5544652088147669, 1.801095196923595,
    -2.508125080674352, 0.5036572726966747, 2.365521359061316, -3.0070710403184573,
    // alpha_3: n^3 .. n^18
    0.25416666666666665, -0.7357142857142858, 0.5603050595238095, 0.9237378747795415,
    -2.311452098489859, 0.9981064489137406, 2.96160312152402, -5.048584790534795,
    0.8477026504684221, 6.974220839965805, -8.976365661630647, -0.5126299184439763,
    13.587037430425323, -14.02253147120267, -3.8613674774876228, 23.552754294400774,
    // alpha_4: n^4 .. n^18
    0.30729786706349205, -1.0654761904761905, 0.9096203979276896, 1.9529621612954946,
    -5.242170513235237, 2.0813957581770084, 9.193315354713942, -15.529576153539779,
    0.13527799085327938, 29.362851391342343, -34.16443627564819, -12.775158702122646,
    73.1304911796419, -61.29532985464261, -50.492145390692215,
    // alpha_5: n^5 .. n^18
    0.4306671626984127, -1.713007555715889, 1.6050354894430414, 4.184045119939217,
    -12.007258691441868, 4.451021280833884, 26.79407924857048, -45.77054498687594,
    -5.87510014413961, 109.45388572331538, -119.61999970327324, -81.36511353748529,
    332.2396781221697, -233.41005787581784,
    // alpha_6: n^6 .. n^18
    0.6650675310896665, -2.9586039924581593, 3.01475845168321, 9.05857555985681,
    -27.768859106101704, 9.87629259973159, 75.12449938051469, -131.47711685139657,
    -31.9655509089073, 378.5186845545516, -398.3521528162198, -386.4099964752337,
    1361.1229270641081,
    // alpha_7: n^7 .. n^18
    1.100069482745264, -5.3829705849063485, 5.940011659541811, 19.78528970152639,
    -64.7638670821245, 22.842762984661814, 205.25735879311446, -371.3653004566724,
    -124.70848594213092, 1244.0067849182794, -1284.8084663924265, -1587.1393775235636,
    // alpha_8: n^8 .. n^18
    1.9151617577185567, -10.187966742787667, 12.146370440639409, 43.53764578283208,
    -152.12883920218613, 55.016513047119695, 550.618250077906, -1036.5895611224037,
    -422.10173658396155, 3940.17275822916, -4055.9948222652483,
    // alpha_9: n^9 .. n^18
    3.468948309568494, -19.88623091970563, 25.572538619645073, 96.41488439559991,
    -359.49513420358176, 137.26977568402157, 1457.0323717779065, -2867.8381213378543,
    -1315.0985292344446, 12133.818557534758,
    // alpha_10: n^10 .. n^18
    6.484881783433982, -39.78915335004786, 55.10058749670874, 214.66871060783348,
    -853.7864098537075, 352.1772722673242, 3814.9470874725766, -7878.501626541026,
    -3872.1827529391658,
    // alpha_11: n^11 .. n^18
    12.439085484760463, -81.24077457024764, 120.94721125389701, 480.1609667810712,
    -2036.209379786413, 921.8558659008636, 9904.238742263085, -21517.36843573251,
    // alpha_12: n^12 .. n^18
    24.376265373325808, -168.69674869677402, 269.49531964365, 1078.1893574123335,
    -4873.217337618352, 2445.040207220126, 25533.617998196718,
    // alpha_13: n^13 .. n^18
    48.6395256850942, -355.3227947223129, 607.8873878321725, 2429.013923571702,
    -11697.241939965583, 6535.2654150208755,
    // alpha_14: n^14 .. n^18
    98.56433700219304, -757.5735219967406, 1385.0688099473755, 5487.330607694712,
    -28146.3259994958,
    // alpha_15: n^15 .. n^18
    202.41970447180506, -1632.2695820760991, 3182.3871005093993, 12424.65291555579,
    // alpha_16: n^16 .. n^18
    420.5851925373535, -3549.2695675354994, 7363.37041567227,
    // alpha_17: n^17 .. n^18
    882.9170526268387, -7780.080543396145,
    // alpha_18: n^18 .. n^18
    1870.4607886267893,
};
constexpr double qo_prj_tm_nga_coef_inv[kTableSize] = {
    // -beta_1: n^1 .. n^18
    -0.5, 0.6666666666666666, -0.3854166666666667, 0.002777777777777778, 0.158203125,
    -0.15905919312169312, 0.13967600343088624, -0.11728137696050643, 0.07564682993845204,
    -0.031220110524583594, 0.0014415305709325297, 0.016348478180886486, -0.02767358215396392,
    0.03160026169520056, -0.027824314918465494, 0.020585335477312287, -0.01445635045323609,
    0.010679447610380751,
    // -beta_2: n^2 .. n^18
    -0.020833333333333332, -0.06666666666666667, 0.3034722222222222, -0.4380952380952381,
    0.2890188388723545, -0.04285796957671958, -0.07104472954787625, 0.0825257127682723,
    -0.10655334542825998, 0.13970140794593158, -0.13525826263310378, 0.10554667808818942,
    -0.08049856759324452, 0.05822244711373838, -0.029904788412303963, 0.0039723133284120605,
    0.010089824309115676,
    // -beta_3: n^3 .. n^18
    -0.035416666666666666, 0.04404761904761905, 0.046651785714285715, -0.06138668430335097,
    -0.15952069210207231, 0.3639893916847042, -0.26628241074442655, 0.04074740799829801,
    0.013974391202439597, 0.04607609804597448, -0.023456526487585817, -0.06128457204354774,
    0.09082578709529536, -0.07725521886605309, 0.08632122903706237, -0.10536019567353767,
    // -beta_4: n^4 .. n^18
    -0.02726314484126984, 0.021825396825396824, 0.11439745921516754, -0.1869933461600128,
    -0.042295589017865495, 0.24099671496199274, 0.017036401873367607, -0.36716588412934315,
    0.23909711728806848, 0.10602743142598085, -0.10055017854306832, -0.12832160712442828,
    0.13817768757297452, 0.01595627334411208, -0.03474227173956213,
    // -beta_5: n^5 .. n^18
    -0.02841641865079365, 0.027268468414301746, 0.1253518412047058, -0.1838313515830877,
    -0.20204924280973116, 0.5153270518502853, -0.02905659312934429, -0.5560656870519499,
    0.12295295913217995, 0.6342488106434552, -0.361778927128394, -0.4158226164957692,
    0.3505863814786787, 0.24942667682069644,
    // -beta_6: n^6 .. n^18
    -0.03233083094085698, 0.031533210231126894, 0.17070029912733595, -0.2501531511367821,
    -0.3279611048084538, 0.7425533410668113, 0.2539493388121005, -1.300660379622775,
    0.18382568409294658, 1.4420167405037325, -0.46750643381052365, -1.5162492204799043,
    0.8779401853179376,
    // -beta_7: n^7 .. n^18
    -0.03973552796306703, 0.03993272440972094, 0.23917275861375797, -0.34215442318796035,
    -0.5826076066935718, 1.2046765941495543, 0.6662272375369473, -2.440950241892392,
    -0.22926996468331712, 3.594315308635834, -0.7124845537296999, -4.102045942763505,
    // -beta_8: n^8 .. n^18
    -0.05155756577373631, 0.052912663590483675, 0.3494328202453706, -0.492821386722647,
    -1.0073738689525376, 1.9514127489837674, 1.5664500649631803, -4.655618416731202,
    -1.2287843021369096, 7.921683013661574, -0.266506891498951,
    // -beta_9: n^9 .. n^18
    -0.06974577174373775, 0.07284532481968396, 0.525236462992583, -0.7316847537544965,
    -1.7458709654354365, 3.222780077836474, 3.3314519838857253, -8.713576393910389,
    -3.8535464929800236, 17.028091289501774,
    // -beta_10: n^10 .. n^18
    -0.09750167787472064, 0.10333745816269763, 0.8076164903111578, -1.1139452825981566,
    -3.030716540941538, 5.3862525912732995, 6.794953320144481, -16.242637676980472,
    -9.944602493665084,
    // -beta_11: n^11 .. n^18
    -0.13997471609237172, 0.15022191079059696, 1.2645923885497892, -1.7299673403377707,
    -5.277383340572104, 9.09680569029875, 13.505879527899111, -30.178160960232983,
    // -beta_12: n^12 .. n^18
    -0.20540766410750524, 0.22285267844822781, 2.009924570212355, -2.730774327158544,
    -9.219677529081338, 15.496418921043908, 26.41397063813792,
    // -beta_13: n^13 .. n^18
    -0.30703266794726486, 0.33630271807668194, 3.2346280120488995, -4.369355816849274,
    -16.159198827870494, 26.590818219539944,
    // -beta_14: n^14 .. n^18
    -0.4661927068924095, 0.5149804820665419, 5.260889031286122, -7.071591751390856,
    -28.40888396021081,
    // -beta_15: n^15 .. n^18
    -0.7174932495206093, 0.798617522978413, 8.63442535164086, -11.557525118096986,
    // -beta_16: n^16 .. n^18
    -1.1173334540566022, 1.2522133776151694, 14.283190323978733,
    // -beta_17: n^17 .. n^18
    -1.758085045382733, 1.9826124732862493,
    // -beta_18: n^18 .. n^18
    -2.791740838663389,
};
// clang-format on

// Entry (i, j), 0 <= i <= j < 18, of a coefficient table.
double coefficient_value(const double *table, int i, int j) {
  return table[j + kMaxOrder * i - i * (i + 1) / 2];
}

// The series order for e2 in (0, 1); 0 for an eccentricity that admits none.
int series_order(double e2) {
  if (!(e2 > 0.0 && e2 < 1.0)) return 0;
  const double f = 1.0 - std::sqrt(1.0 - e2);
  const double n = f / (2.0 - f);
  const double order = std::ceil(kLogAccuracy / std::log(n));
  if (!(order >= 1.0)) return 0;
  return order > kMaxOrder ? kMaxOrder : static_cast<int>(order);
}

// cos(2k theta) and sin(2k theta) for k = 0 .. order from one sine and cosine.
void multiple_angles(double theta, int order, double *c, double *s) {
  c[0] = 1.0;
  s[0] = 0.0;
  c[1] = qo_cos(2.0 * theta);
  s[1] = qo_sin(2.0 * theta);
  for (int k = 2; k <= order; ++k) {
    c[k] = 2.0 * c[1] * c[k - 1] - c[k - 2];
    s[k] = (k % 2 == 0) ? 2.0 * s[k / 2] * c[k / 2] : s[k - 2] + 2.0 * s[1] * c[k - 1];
  }
}

// cosh(2k t) and sinh(2k t) for k = 0 .. order.
void multiple_hyperbolic(double t, int order, double *ch, double *sh) {
  ch[0] = 1.0;
  sh[0] = 0.0;
  ch[1] = std::cosh(2.0 * t);
  sh[1] = std::sinh(2.0 * t);
  for (int k = 2; k <= order; ++k) {
    ch[k] = 2.0 * ch[1] * ch[k - 1] - ch[k - 2];
    sh[k] = (k % 2 == 0) ? 2.0 * sh[k / 2] * ch[k / 2] : sh[k - 2] + 2.0 * sh[1] * ch[k - 1];
  }
}

// The Kruger series with coefficients coef[0..order-1] at (eta, xi): eta + sum c_k SH C and
// xi + sum c_k CH S, and when asked the sums of 2k c_k CH C and 2k c_k SH S.
struct SeriesValue {
  double eta, xi, sum1, sum2;
};
SeriesValue series(const double *coef, int order, double eta, double xi) {
  double c[kMaxOrder + 1];
  double s[kMaxOrder + 1];
  double ch[kMaxOrder + 1];
  double sh[kMaxOrder + 1];
  multiple_angles(xi, order, c, s);
  multiple_hyperbolic(eta, order, ch, sh);
  SeriesValue v{0.0, 0.0, 0.0, 0.0};
  for (int k = order; k >= 1; --k) {
    const double a = coef[k - 1];
    v.eta += a * sh[k] * c[k];
    v.xi += a * ch[k] * s[k];
    v.sum1 += 2.0 * k * a * ch[k] * c[k];
    v.sum2 += 2.0 * k * a * sh[k] * s[k];
  }
  v.eta += eta;
  v.xi += xi;
  return v;
}

// The forward Kruger series on the unit sphere at (eta', xi') less the offset, with its Jacobian
// by (eta', xi') when asked; the argument order of a qo_lnsrch callback, with the constants as a
// Series<const double>.
void qo_local_uv_to_xy(const double *point, void *offset, void *constants, void *, double *out,
                       double **jacobian) {
  const auto *o = static_cast<const double *>(offset);
  const auto &k = *static_cast<const Series<const double> *>(constants);
  const SeriesValue v = series(k.alpha(), k.order, point[0], point[1]);
  out[0] = v.eta - o[0];
  out[1] = v.xi - o[1];
  if (jacobian == nullptr) return;
  jacobian[0][0] = 1.0 + v.sum1;
  jacobian[0][1] = -v.sum2;
  jacobian[1][0] = v.sum2;
  jacobian[1][1] = 1.0 + v.sum1;
}

int32_t qo_prj_transverse_mercator_nga_2014_constants(qo_constants *c, const double *sphere,
                                                      double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const double k0 = parm[qo_slot::Scale_Factor];
  if (qo_sphere(e2)) {
    double *dvals = qo_prj_constants_attach(c, kSphereIntegers, kSphereDoubles);
    if (dvals == nullptr) return -1;
    const QoPrjConsts<QoPrjTmSphere, double> d(dvals);
    d[QoPrjTmSphere::ScaledRadius] = a * k0;
    d[QoPrjTmSphere::HalfScaledRadius] = a * k0 / 2.0;
    return kSphereDoubles;
  }
  // No order fits an eccentricity of 1 or more: refused before anything is built.
  const int order = series_order(e2);
  if (order == 0) return -1;
  const int32_t count = ellipsoid_doubles(order);
  double *dvals = qo_prj_constants_attach(c, kEllipsoidIntegers, count);
  if (dvals == nullptr) return -1;
  int32_t *ivals = qo_constants_ivals(c);
  ivals[2] = order;
  ivals[3] = 2 * order;

  const Series<double> k{QoPrjConsts<K, double>(dvals), order};
  k.d[K::ScaledRadius] = k0 * qo_rect_r(a, e2);
  const double f = 1.0 - std::sqrt(1.0 - e2);
  const double n = f / (2.0 - f);
  double p[kMaxOrder + 1];
  p[0] = 1.0;
  for (int m = 0; m < order; ++m) p[m + 1] = n * p[m];
  for (int i = order - 1; i >= 0; --i) {
    double alpha = 0.0;
    double beta = 0.0;
    for (int j = order - 1; j >= i; --j) {
      alpha += coefficient_value(qo_prj_tm_nga_coef_fwd, i, j) * p[j + 1];
      beta += coefficient_value(qo_prj_tm_nga_coef_inv, i, j) * p[j + 1];
    }
    k.alpha()[i] = alpha;
    k.minus_beta()[i] = beta;
  }
  double *block = k.conformal();
  qo_chi_conformal_constants(block, 0, e2);
  const double chi0 = qo_phi_to_chi_wconst(block, e2, parm[qo_slot::Latitude_Of_Origin]);
  double cs[kMaxOrder + 1];
  double sn[kMaxOrder + 1];
  multiple_angles(chi0, order, cs, sn);
  double xi0 = 0.0;
  for (int j = order; j >= 1; --j) xi0 += k.alpha()[j - 1] * sn[j];
  k.d[K::Xi0] = xi0 + chi0;
  return count;
}

// The integer constants of an ellipsoid: those given, or rebuilt from e2 when the caller passes
// none or none that hold a series order.
struct Order {
  int32_t ivals[kEllipsoidIntegers];
  const int32_t *use;
  Order(const int32_t *given, double e2) : ivals{}, use(given) {
    if (given != nullptr && given[0] >= kEllipsoidIntegers && given[2] >= 1 &&
        given[2] <= kMaxOrder) {
      return;
    }
    const int order = series_order(e2);
    ivals[0] = kEllipsoidIntegers;
    ivals[1] = ellipsoid_doubles(order);
    ivals[2] = order;
    ivals[3] = 2 * order;
    use = ivals;
  }
};

int32_t qo_prj_transverse_mercator_nga_2014_fwd(const double *sphere, double *parm, int32_t n,
                                                double (*xy)[2], const int32_t *ivals,
                                                const double *dvals) {
  auto ellipsoid = [&](const int32_t *iv, const double *d) {
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double e2 = sphere[1];
    const Series<const double> k{QoPrjConsts<K>(d), Order(iv, e2).use[2]};
    const double *block = k.conformal();
    double origin[2] = {0.0, 0.0};
    for (int32_t i = 0; i < n; ++i) {
      const double lam = qo_delta(xy[i][0] - lam0);
      const double chi = qo_phi_to_chi_wconst(block, e2, qo_prj_snap_pole(xy[i][1]));
      const double cchi = qo_cos(chi);
      const double uv[2] = {qo_atanh(cchi * qo_sin(lam)),
                            std::atan2(qo_sin(chi), cchi * qo_cos(lam))};
      double out[2];
      qo_local_uv_to_xy(uv, origin, const_cast<Series<const double> *>(&k), nullptr, out, nullptr);
      xy[i][0] = k.d[K::ScaledRadius] * out[0];
      xy[i][1] = k.d[K::ScaledRadius] * (out[1] - k.d[K::Xi0]);
    }
    return n;
  };
  return qo_prj_tm_call(true, qo_prj_transverse_mercator_nga_2014_constants, sphere, parm, n, xy,
                        ivals, dvals, ellipsoid);
}

int32_t qo_prj_transverse_mercator_nga_2014_inv(const double *sphere, double *parm, int32_t n,
                                                double (*xy)[2], const int32_t *ivals,
                                                const double *dvals) {
  auto ellipsoid = [&](const int32_t *iv, const double *d) {
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double e2 = sphere[1];
    const Series<const double> k{QoPrjConsts<K>(d), Order(iv, e2).use[2]};
    const double *block = k.conformal();
    for (int32_t i = 0; i < n; ++i) {
      double target[2] = {xy[i][0] / k.d[K::ScaledRadius],
                          xy[i][1] / k.d[K::ScaledRadius] + k.d[K::Xi0]};
      const SeriesValue estimate = series(k.minus_beta(), k.order, target[0], target[1]);
      const double start[2] = {estimate.eta, estimate.xi};
      double uv[2];
      qo_prj_newton_pair(start, qo_local_uv_to_xy, target, const_cast<Series<const double> *>(&k),
                         nullptr, uv);
      const double lam = std::atan2(std::sinh(uv[0]), std::cos(uv[1]));
      const double chi = qo_asin(std::sin(uv[1]) / std::cosh(uv[0]));
      xy[i][0] = qo_delta(lam0 + lam);
      xy[i][1] = qo_chi_to_phi_wconst(block, e2, chi);
    }
    return n;
  };
  return qo_prj_tm_call(false, qo_prj_transverse_mercator_nga_2014_constants, sphere, parm, n, xy,
                        ivals, dvals, ellipsoid);
}

int32_t qo_prj_transverse_mercator_nga_2014_valid(qo_struct_t **slots, const char *name,
                                                  qo_errext *err) {
  return qo_prj_tm_valid(slots, name, err);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_transverse_mercator_nga_2014_vector = qo_prj_record(
    QO_PRJ_TRANSVERSE_MERCATOR_NGA_2014, "Transverse_Mercator_NGA_2014",
    qo_prj_transverse_mercator_nga_2014_fwd, qo_prj_transverse_mercator_nga_2014_inv,
    qo_prj_transverse_mercator_nga_2014_constants, qo_prj_transverse_mercator_nga_2014_valid);
