// Reference integrals for the mathematics tests, in extended precision (long double).
#ifndef STGEOM_TESTS_COORD_CORE_MATH_QUADRATURE_H
#define STGEOM_TESTS_COORD_CORE_MATH_QUADRATURE_H

namespace quadrature {

using Real = long double;

// Composite 10-point Gauss-Legendre quadrature of f over [lo, hi] in extended precision.
template <typename F>
Real quad(F f, Real lo, Real hi, int panels = 64) {
  static const Real x[5] = {0.1488743389816312108848260L, 0.4333953941292471907992659L,
                            0.6794095682990244062343274L, 0.8650633666889845107320967L,
                            0.9739065285171717200779640L};
  static const Real w[5] = {0.2955242247147528701738930L, 0.2692667193099963550912269L,
                            0.2190863625159820439955349L, 0.1494513491505805931457763L,
                            0.0666713443086881375935688L};
  Real h = (hi - lo) / panels, sum = 0;
  for (int i = 0; i < panels; ++i) {
    Real mid = lo + (i + 0.5L) * h;
    for (int j = 0; j < 5; ++j) sum += w[j] * (f(mid - x[j] * h / 2) + f(mid + x[j] * h / 2));
  }
  return sum * h / 2;
}

}  // namespace quadrature

#endif  // STGEOM_TESTS_COORD_CORE_MATH_QUADRATURE_H
