#!/usr/bin/env python3
"""Writes coord/core/math/qo_gudermannian_data.cpp: the coefficients of the piecewise polynomial
that evaluates the Gudermannian gd(w) = 2 atan(e^w) - pi/2 for |w| < 4 (coord/core/math/
qo_gudermannian.h).

Below 3/32 the odd series of gd about 0; piece k, for k = -64..64, serves w within 1/32 of its
middle c = k/16 (pieces -1..1 are kept for an even layout and not used): a polynomial of degree
8 in t = w - c, the Taylor series of gd about c to degree 30 economized (written in Chebyshev
polynomials on |t| <= 1/32 and cut after the eighth), with its constant term kept as the sum of
two doubles. The series come from gd'(w) = sech(w) = 2 / (e^w + e^-w), computed with 70
significant digits; those about 0 are the Euler numbers over the odd factorials (exact
rationals), and those about -c follow from those about c by the oddness of gd. Nothing here is
typed in by hand.

  gen_gudermannian.py            rewrite the data file next to this repository's sources
  gen_gudermannian.py --stdout   print the file instead
  gen_gudermannian.py --check    exit 1 when the committed file differs from what is written
"""

import os
import sys
from decimal import Decimal, getcontext
from fractions import Fraction
from math import comb, factorial

DATA_FILE = os.path.join('coord', 'core', 'math', 'qo_gudermannian_data.cpp')
STEPS = 16  # pieces a unit of w
HALF = 64  # pieces -HALF..HALF, covering |w| < (HALF + 1/2) / STEPS
DEGREE = 8  # of each piece's polynomial in w - c
TAYLOR = 30  # degree of the series each piece's polynomial is made from
ODD_TERMS = 6  # coefficients of w^3 .. w^13 of the odd series about 0, used below 3/32

getcontext().prec = 70
TINY = Decimal(10)**-80


def euler_numbers(count):
  """E_0, E_2, ..., E_{2(count-1)}: sech x = sum E_2n x^2n / (2n)!."""
  out = []
  for n in range(count):
    # sum_{k=0..n} C(2n, 2k) E_2k = 0 for n > 0 (cosh x sech x = 1).
    out.append(Fraction(1) if n == 0 else -sum(comb(2 * n, 2 * k) * out[k] for k in range(n)))
  assert [int(e) for e in out[:5]] == [1, -1, 5, -61, 1385]
  return out


def dexp(x):
  halvings = 0
  while abs(x) > Decimal('0.001'):
    x /= 2
    halvings += 1
  total, term, n = Decimal(1), Decimal(1), 1
  while True:
    term = term * x / n
    if abs(term) < TINY:
      break
    total += term
    n += 1
  for _ in range(halvings):
    total *= total
  return total


def datan(x):
  doublings = 0
  while abs(x) > Decimal('0.001'):
    x = x / (1 + (1 + x * x).sqrt())  # tan(a/2) from tan(a)
    doublings += 1
  total, power, n, x2 = Decimal(0), x, 1, x * x
  while True:
    term = power / n
    if abs(term) < TINY:
      break
    total += term if (n // 2) % 2 == 0 else -term
    power *= x2
    n += 2
  return total * (2**doublings)


PI = 4 * datan(Decimal(1))


def gd(w):
  return 2 * datan(dexp(w)) - PI / 2


def taylor(c):
  """gd(c), then the coefficients of t^1 .. t^TAYLOR of gd(c + t), for c > 0."""
  e, ei = dexp(c), 1 / dexp(c)
  # e^(c+t) + e^-(c+t) = sum_k (e + (-1)^k / e) t^k / k!
  den = [(e + (ei if k % 2 == 0 else -ei)) / factorial(k) for k in range(TAYLOR)]
  inv = [1 / den[0]]
  for k in range(1, TAYLOR):
    inv.append(-sum(den[i] * inv[k - i] for i in range(1, k + 1)) / den[0])
  return [gd(c)] + [2 * inv[k - 1] / k for k in range(1, TAYLOR + 1)]


def economize(series, half_width):
  """The polynomial of degree DEGREE nearest the series on |t| <= half_width in the sense of
  Chebyshev: the series in s = t / half_width written in Chebyshev polynomials T_k(s), cut after
  T_DEGREE and written back in powers of t; with the bound of what was cut."""
  n = len(series) - 1
  scaled = [series[m] * half_width**m for m in range(n + 1)]
  cheb = [Decimal(0)] * (n + 1)
  for m, b in enumerate(scaled):
    # s^m = 2^(1 - m) sum_j C(m, j) T_(m - 2j), the term in T_0 halved.
    for j in range(m // 2 + 1):
      weight = Decimal(comb(m, j)) / Decimal(2)**(m - 1) if m > 0 else Decimal(1)
      if m > 0 and m - 2 * j == 0:
        weight /= 2
      cheb[m - 2 * j] += b * weight
  cut = sum(abs(v) for v in cheb[DEGREE + 1:])
  power = [[Decimal(1)], [Decimal(0), Decimal(1)]]  # T_0, T_1 in powers of s
  while len(power) <= DEGREE:
    a, b = power[-1], power[-2]
    nxt = [Decimal(0)] + [2 * v for v in a]
    for i, v in enumerate(b):
      nxt[i] -= v
    power.append(nxt)
  out = [Decimal(0)] * (DEGREE + 1)
  for k in range(DEGREE + 1):
    for m, v in enumerate(power[k]):
      out[m] += cheb[k] * v
  return [out[m] / half_width**m for m in range(DEGREE + 1)], cut


def about_zero(degree):
  """The series of gd about 0 to the given degree: E_2n / (2n + 1)! at t^(2n + 1)."""
  euler = euler_numbers(degree // 2 + 1)
  out = [Fraction(0)] * (degree + 1)
  for n in range(degree // 2 + 1):
    if 2 * n + 1 <= degree:
      out[2 * n + 1] = euler[n] / factorial(2 * n + 1)
  return out


def literal(x):
  return repr(float(x))


def render():
  lines = [
      '// Coefficients of the piecewise polynomial of the Gudermannian. Written by',
      '// tools/gen_gudermannian.py (70-digit arithmetic from the series of sech, economized);',
      '// regenerate rather than edit.',
      '#include "coord/core/math/qo_gudermannian.h"',
      '',
      'namespace qo_gudermannian_tables {',
      '',
      '// clang-format off',
      f'// gd(w) = w + w^3 (k[0] + w^2 (k[1] + ...)) below 3/32: E_2n / (2n + 1)! for n = 1..{ODD_TERMS}.',
      f'extern const double kOdd[{ODD_TERMS}] = {{',
  ]
  odd = about_zero(2 * ODD_TERMS + 1)
  for n in range(1, ODD_TERMS + 1):
    q = odd[2 * n + 1]
    lines.append(f'    {literal(q)},  // {q}')
  lines += [
      '};',
      '',
      f'// Piece k = -{HALF}..{HALF} at index k + {HALF}: its middle c = k/{STEPS}, then the polynomial',
      '// that stands for gd(c + t): its constant term as hi + lo, its coefficients of t, t^2, ...',
      f'extern const Piece kPieces[{2 * HALF + 1}] = {{',
  ]
  half_width = Decimal(1) / (2 * STEPS)
  positive = {}
  for k in range(0, HALF + 1):
    series = ([Decimal(v.numerator) / v.denominator for v in about_zero(TAYLOR)] if k == 0 else
              taylor(Decimal(k) / STEPS))
    positive[k], cut = economize(series, half_width)
    # What was cut stays below 2^-58 of the least result the piece serves (pieces -1..1 serve
    # none); the series' own tail past degree 30 is below 1e-40.
    if k >= 2:
      assert cut < gd((Decimal(k) - Decimal('0.5')) / STEPS) * Decimal(2)**-58, k
  for k in range(-HALF, HALF + 1):
    # gd(-c + t) = -gd(c - t): the coefficient of t^n changes sign when n is even.
    series = positive[k] if k >= 0 else [
        (-v if n % 2 == 0 else v) for n, v in enumerate(positive[-k])]
    hi = float(series[0])
    lo = float(series[0] - Decimal(hi))
    lines.append(f'    {{{literal(Fraction(k, STEPS))}, {literal(hi)}, {literal(lo)},  // {k}')
    tail = [literal(v) for v in series[1:]]
    lines.append('     {' + ', '.join(tail[:3]) + ',')
    lines.append('      ' + ', '.join(tail[3:6]) + ',')
    lines.append('      ' + ', '.join(tail[6:]) + '}},')
  lines.append('};')
  lines.append('// clang-format on')
  lines.append('')
  lines.append('}  // namespace qo_gudermannian_tables')
  return '\n'.join(lines) + '\n'


def main():
  text = render()
  root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
  path = os.path.join(root, DATA_FILE)
  if '--stdout' in sys.argv[1:]:
    sys.stdout.write(text)
  elif '--check' in sys.argv[1:]:
    with open(path, encoding='utf-8') as f:
      sys.exit(0 if f.read() == text else 1)
  else:
    with open(path, 'w', encoding='utf-8') as f:
      f.write(text)


if __name__ == '__main__':
  main()
