#!/usr/bin/env python3
"""Writes coord/linetype/qo_geodesic_series_data.cpp: the exact rational coefficients of the
high-order geodesic series (longitude series matrix and distance series), each stored as the
nearest double. Computed with exact integer arithmetic; nothing here is typed in by hand.

  gen_geodesic_series.py            rewrite the data file next to this repository's sources
  gen_geodesic_series.py --stdout   print the file instead
  gen_geodesic_series.py --check    exit 1 when the committed file differs from what is written
"""

import os
import sys
from fractions import Fraction
from math import comb

MAX_ORDER = 22
DATA_FILE = os.path.join('coord', 'linetype', 'qo_geodesic_series_data.cpp')


# Trigonometric polynomials in s whose coefficients are polynomials in x:
# {h: [c0, c1, ...]} stands for sum_h (sum_k c_k x^k) cos(2 h s).

def poly_add(p, q):
  out = [Fraction(0)] * max(len(p), len(q))
  for i, c in enumerate(p):
    out[i] += c
  for i, c in enumerate(q):
    out[i] += c
  return out


def poly_mul(p, q):
  out = [Fraction(0)] * (len(p) + len(q) - 1)
  for i, a in enumerate(p):
    for j, b in enumerate(q):
      out[i + j] += a * b
  return out


def trig_mul(t, const, cos2):
  """t times (const + cos2 cos 2s); const and cos2 are polynomials in x."""
  out = {}

  def put(h, p):
    out[h] = poly_add(out.get(h, [Fraction(0)]), p)

  for h, p in t.items():
    put(h, poly_mul(p, const))
    half = poly_mul(p, [c / 2 for c in cos2])
    # cos 2s cos 2hs = (cos 2(h+1)s + cos 2(h-1)s) / 2; cos(-a) = cos a.
    put(h + 1, half)
    put(abs(h - 1), half)
  return out


def coefficient(t, h, k):
  p = t.get(h, [])
  return p[k] if k < len(p) else Fraction(0)


def catalan(n):
  return comb(2 * n, n) // (n + 1)


def d_closed(n, r, k):
  """Coefficient of x^k cos 2rs in (cos^2 s + x sin^2 s)^n, by its closed form."""
  if r > n or k > n:
    return Fraction(0)
  if r == 0:
    return Fraction(comb(2 * k, k) * comb(2 * (n - k), n - k), 4**n)
  total = 0
  for a in range(0, 2 * k + 1):
    b = n + r - a
    if 0 <= b <= 2 * (n - k):
      total += (-1)**a * comb(2 * k, a) * comb(2 * (n - k), b)
  return Fraction(2 * comb(n, k) * (-1)**k * total, 4**n)


def longitude_coefficients():
  """L[r][k][n]: coefficient of e2^n in entry (r, k) of the longitude matrix.

  G(s) = 2 / (1 + sqrt(1 - w)) = sum_n Cat(n) (w / 4)^n with w = e2 (cos^2 s + x sin^2 s);
  entry (0, k) is the mean of G over s, entry (r, k) its cos 2rs coefficient divided by r,
  both as polynomials in x.
  """
  # (cos^2 s + x sin^2 s) = (1 + x) / 2 + ((1 - x) / 2) cos 2s, raised to n by repeated product;
  # the closed form of the harmonics must agree with the direct expansion at every n.
  const = [Fraction(1, 2), Fraction(1, 2)]
  cos2 = [Fraction(1, 2), Fraction(-1, 2)]
  power = {0: [Fraction(1)]}
  table = [[[Fraction(0)] * (MAX_ORDER + 1) for _ in range(MAX_ORDER + 1)]
           for _ in range(MAX_ORDER + 1)]
  for n in range(MAX_ORDER + 1):
    if n > 0:
      power = trig_mul(power, const, cos2)
    weight = Fraction(catalan(n), 4**n)
    for r in range(MAX_ORDER + 1):
      for k in range(MAX_ORDER + 1):
        d = coefficient(power, r, k)
        assert d == d_closed(n, r, k), (n, r, k)
        table[r][k][n] = weight * d / (r if r > 0 else 1)
  return table


def half_binomial(n):
  """C(1/2, n)."""
  c = Fraction(1)
  for i in range(n):
    c *= (Fraction(1, 2) - i) / (i + 1)
  return c


def distance_coefficients():
  """D[j][n]: coefficient of x^n in entry j of the distance series.

  sqrt(1 + x sin^2 s) = a_0 + sum_j a_j cos 2js; entry 0 is a_0, entry j the power series
  a_j / (j a_0), all truncated after x^22.
  """
  n_max = MAX_ORDER
  # Harmonics of (x sin^2 s)^n = x^n ((1 - cos 2s) / 2)^n by direct expansion, checked
  # against the closed form 4^-n (C(2n, n) + 2 sum_j (-1)^j C(2n, n - j) cos 2js).
  a = [[Fraction(0)] * (n_max + 1) for _ in range(n_max + 1)]
  power = {0: [Fraction(1)]}
  for n in range(n_max + 1):
    if n > 0:
      power = trig_mul(power, [Fraction(1, 2)], [Fraction(-1, 2)])
    for j in range(n_max + 1):
      h = coefficient(power, j, 0)
      closed = Fraction(comb(2 * n, n - j) if j <= n else 0, 4**n) * (1 if j == 0 else 2 * (-1)**j)
      assert h == closed, (n, j)
      a[j][n] = half_binomial(n) * h
  # 1 / a_0 as a power series (a_0 starts with 1).
  inv = [Fraction(0)] * (n_max + 1)
  inv[0] = Fraction(1)
  for n in range(1, n_max + 1):
    inv[n] = -sum(a[0][i] * inv[n - i] for i in range(1, n + 1))
  table = [a[0][:]]
  for j in range(1, n_max + 1):
    row = [sum(a[j][i] * inv[n - i] for i in range(0, n + 1)) / j for n in range(n_max + 1)]
    assert all(c == 0 for c in row[:j]), j
    table.append(row)
  return table


def double_literal(q):
  # float() of a Fraction rounds to nearest, ties to even; hex literals are read back exactly.
  value = float(q)
  return '0.0' if value == 0 else value.hex()


def rational_text(q):
  return str(q.numerator) if q.denominator == 1 else f'{q.numerator}/{q.denominator}'


def emit_entries(lines, entries):
  for literal, comment in entries:
    lines.append(f'    {literal},  // {comment}')


def render():
  lon = longitude_coefficients()
  dist = distance_coefficients()
  lines = [
      '// Exact coefficients of the high-order geodesic series, each the double nearest to its',
      '// rational. Written by tools/gen_geodesic_series.py from the series definitions with exact',
      '// integer arithmetic; regenerate rather than edit.',
      '#include "coord/linetype/qo_geodesic_series.h"',
      '',
      'namespace qo_geodesic_series_tables {',
      '',
      '// clang-format off',
      '// Longitude matrix: for row r = 0..22 and column k = 0..22, the coefficients of',
      '// e2^n for n = max(r, k)..22.',
  ]
  lon_entries = []
  for r in range(MAX_ORDER + 1):
    for k in range(MAX_ORDER + 1):
      for n in range(max(r, k), MAX_ORDER + 1):
        q = lon[r][k][n]
        lon_entries.append((double_literal(q), f'[{r}][{k}] e2^{n}: {rational_text(q)}'))
  lines.append(f'extern const double kLongitudeCoefficients[{len(lon_entries)}] = {{')
  emit_entries(lines, lon_entries)
  lines.append('};')
  lines.append('')
  lines.append('// Distance series: for entry j = 0..22, the coefficients of x^n for n = j..22.')
  dist_entries = []
  for j in range(MAX_ORDER + 1):
    for n in range(j, MAX_ORDER + 1):
      q = dist[j][n]
      dist_entries.append((double_literal(q), f'[{j}] x^{n}: {rational_text(q)}'))
  lines.append(f'extern const double kDistanceCoefficients[{len(dist_entries)}] = {{')
  emit_entries(lines, dist_entries)
  lines.append('};')
  lines.append('// clang-format on')
  lines.append('')
  lines.append('}  // namespace qo_geodesic_series_tables')
  assert len(lon_entries) == 4324 and len(dist_entries) == 276
  return '\n'.join(lines) + '\n'


def main(argv):
  root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
  path = os.path.join(root, DATA_FILE)
  text = render()
  if '--stdout' in argv:
    sys.stdout.write(text)
    return 0
  if '--check' in argv:
    try:
      with open(path, encoding='utf-8') as f:
        committed = f.read()
    except OSError as error:
      print(f'cannot read {path}: {error}', file=sys.stderr)
      return 1
    if committed != text:
      print(f'{path} differs from what {os.path.basename(__file__)} writes', file=sys.stderr)
      return 1
    return 0
  with open(path, 'w', encoding='utf-8') as f:
    f.write(text)
  return 0


if __name__ == '__main__':
  sys.exit(main(sys.argv[1:]))
