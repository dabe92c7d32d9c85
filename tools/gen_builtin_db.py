#!/usr/bin/env python3
"""Writes the compiled-in definition tables of the built-in database
(coord/db/generated/qo_db_builtin_t_*.cpp, one group of tables per file, or per numbered files
where a group would make a large source)
from the EPSG geodetic parameter dataset, read from its SQLite distribution. Only rows of the EPSG
authority are read; every other authority's rows are left out.

  gen_builtin_db.py [--db PATH]            rewrite the table sources of this repository
  gen_builtin_db.py [--db PATH] --stdout   print every file, each after a "//// <path>" line
  gen_builtin_db.py [--db PATH] --check    exit 1 when a committed file differs
  gen_builtin_db.py [--db PATH] --summary  print the row counts and the rows left out

Names. A definition's name is its canonical name, the first of these that no other definition of
its type holds already (current definitions are named before deprecated ones): the name the object
model's standard tables give its code (units, spheroids); the name the object model's synonym
tables give its EPSG spelling (with the type's prefix); the name the system's naming rules give it
(geographic systems "GCS_" and the short name with the year in full and the best-known
abbreviations spelled out, "GCS_OSGB_1936", "GCS_North_American_1983", three-dimensional ones
ending in "_3D"; datums "D_" and the short name of their geographic system, "D_OSGB_1936";
projected systems the short name with the year in full and the rest of the EPSG name,
"ETRS_1989_UTM_Zone_32N", US state planes with their zone number,
"NAD_1983_StatePlane_New_York_Long_Island_FIPS_3104_Feet"; transformations both short names
joined by "_To_" and the variant, "OSGB_1936_To_WGS_1984_6"); otherwise the EPSG name folded to
ASCII with every run of characters other than letters and digits replaced by one "_" (none at
either end; a "+" closing a word is kept), cut to 79 characters. Whenever the EPSG spelling differs
from the canonical name it becomes a synonym row (authority "EPSG") of the type's synonym table,
beside the object model's own rows.

Ranking. Transformations that the dataset supersedes while keeping them in use are listed
(qo_db_builtin_geogtran_superseded_tbl); the ranking of transformations prefers the replacement.
A pair of geographic systems with a grid-based transformation covering the whole area they share
gets an exception record naming it (qo_obj_geogtran_exception_tbl), which the ranking puts first
when no area of interest is given.

Areas and descriptions. Geographic, projected and vertical systems get area information (the name
of their area of use and its leading part as the category: qo_obj_<type>_areainfo_tbl); systems
and datums that the dataset gives no remarks of get a description made of their EPSG name, scope
and area of use (qo_obj_<type>_description_tbl), transformations their EPSG remarks.
"""

import math
import os
import re
import sqlite3
import sys
import unicodedata
from collections import defaultdict

DEFAULT_DB = '/usr/share/proj/proj.db'
OUT_DIR = os.path.join('coord', 'db', 'generated')
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORE = os.path.join(ROOT, 'coord', 'core', 'model')

# Object type bits.
T = dict(geogcs=0x1, projcs=0x2, geoxyzcs=0x4, vertcs=0x8, hvcoordsys=0x10, datum=0x20,
         vdatum=0x40, geogtran=0x80, linunit=0x100, angunit=0x200, primem=0x400, spheroid=0x800,
         method=0x1000, htmethod=0x2000, projection=0x4000, parameter=0x8000, verttran=0x80000,
         vtmethod=0x100000, scaleunit=0x400000, extent=0x2000000, areaunit=0x4000000)

# Three-letter abbreviations of the types, as the object model names them; a macro name is
# "QO_", the abbreviation, "_" and the canonical name without its type prefix, upper-cased.
ABBR = dict(geogcs='GCS', projcs='PCS', geoxyzcs='XYZ', vertcs='VCS', hvcoordsys='HVC',
            datum='DAT', vdatum='VDT', geogtran='GTF', verttran='VTF', linunit='LIN',
            angunit='ANG', scaleunit='SCL', primem='PRI', spheroid='SPH')

# The prefixes of the names of geographic systems, datums and compound systems; a macro name
# leaves the prefix out ("QO_GCS_WGS_1984").
TYPE_PREFIX = dict(geogcs='GCS_', datum='D_', hvcoordsys='HVC_')

STATUS_DISCONTINUED = 0x20

# EPSG conversion methods and the projection list's projections that compute them.
PROJECTIONS = {
    9807: 43006,   # Transverse Mercator
    9801: 43091,   # Lambert Conic Conformal (1SP)
    9802: 43092,   # Lambert Conic Conformal (2SP)
    9822: 43007,   # Albers Equal Area
    9806: 43028,   # Cassini-Soldner
    9809: 43038,   # Oblique Stereographic
    9810: 43066,   # Polar Stereographic (variant A)
    9829: 43067,   # Polar Stereographic (variant B)
    9830: 43068,   # Polar Stereographic (variant C)
    9812: 43053,   # Hotine Oblique Mercator (variant A): turned by the rectified grid angle
    9815: 43054,   # Hotine Oblique Mercator (variant B): turned by the rectified grid angle
    9820: 43033,   # Lambert Azimuthal Equal Area
    1027: 43133,   # Lambert Azimuthal Equal Area (Spherical)
    9804: 43069,   # Mercator (variant A)
    9805: 43004,   # Mercator (variant B)
    1024: 43104,   # Popular Visualisation Pseudo Mercator
    1078: 43085,   # Equal Earth
    9818: 43021,   # American Polyconic
    9819: 43039,   # Krovak
    9813: 43063,   # Laborde Oblique Mercator
    9811: 43040,   # New Zealand Map Grid
    1028: 43061,   # Equidistant Cylindrical
    9842: 43061,   # Equidistant Cylindrical (former code)
    1029: 43102,   # Equidistant Cylindrical (Spherical)
    9823: 43102,   # Equidistant Cylindrical (Spherical) (former code)
    9835: 43034,   # Lambert Cylindrical Equal Area
    1052: 43064,   # Colombia Urban
    1041: 43039,   # Krovak (North Orientated): Krovak turned to easting and northing
    1111: 43006,   # Transverse Mercator 3D: in the plane, Transverse Mercator
    9841: 43069,   # Mercator (1SP) (Spherical): on a sphere, Mercator (variant A)
    9834: 43034,   # Lambert Cylindrical Equal Area (Spherical)
}

# EPSG parameters and the parameter list's codes; per-projection exceptions after it.
PARAMETERS = {
    8801: 100021, 8802: 100010, 8805: 100003, 8806: 100001, 8807: 100002,
    8811: 100022, 8812: 100012, 8813: 100004, 8814: 100039, 8815: 100003,
    8816: 100001, 8817: 100002, 8818: 100027, 8819: 100003, 8821: 100021,
    8822: 100010, 8823: 100025, 8824: 100026, 8826: 100001, 8827: 100002,
    8832: 100025, 8833: 100010, 1036: 100004, 1039: 100005,
    # transformations
    8601: 100052, 8602: 100051, 8603: 100060, 8605: 100040, 8606: 100041, 8607: 100042,
    8608: 100043, 8609: 100044, 8610: 100045, 8611: 100046, 8617: 100061, 8618: 100062,
    8667: 100048, 8668: 100049, 8669: 100050, 8730: 100063, 8731: 100064,
}
PARAMETERS_BY_PROJECTION = {43039: {8833: 100012}, 43064: {8801: 100022, 8802: 100012}}
# Per method: the former Equidistant Cylindrical methods name their standard parallel the latitude
# of natural origin.
PARAMETERS_BY_METHOD = {9823: {8801: 100025}, 9842: {8801: 100025}}
# Parameters a method implies (code, unit, value): the sphere of the auxiliary-sphere projections
# (0 the semi-major axis, 2 the authalic radius) and the turn of a north orientated Krovak.
IMPLIED_PARAMETERS = {
    1027: [(100035, 0, 2.0)],
    1029: [(100035, 0, 0.0)],
    9823: [(100035, 0, 0.0)],
    1041: [(100037, 9201, -1.0), (100038, 9201, 1.0), (100039, 9102, 90.0)],
}

# EPSG transformation methods and the method lists' codes.
GEOG_METHODS = {9603: 9603, 9606: 9606, 9607: 9607, 9636: 9636, 9601: 9601, 9619: 9619,
                9613: 9613, 9615: 9615, 1074: 109615}
VERT_METHODS = {9616: 129616, 1046: 129657, 9658: 129658, 9665: 129665, 1084: 129600}
EGM_METHOD = 9661  # the list has one method per geopotential model
EGM_MODELS = (('96', 129661), ('84', 129861))

# Units whose values are written in a sexagesimal notation rather than scaled by a factor; the
# generator converts such values to degrees.
SEXAGESIMAL = {9110, 9111, 9121}
DEGREE = 9102
# Representations of the degree that the object model keeps as the degree.
DEGREE_ALIASES = {9122: DEGREE}

AXIS_CODES = {'U': 1, 'D': 2, 'EN': 17, 'WN': 18, 'ES': 19, 'WS': 20, 'NE': 21, 'NW': 22,
              'SE': 23, 'SW': 24, 'ENU': 33, 'WNU': 34, 'ESU': 35, 'WSU': 36, 'NEU': 37,
              'NWU': 38, 'SEU': 39, 'SWU': 40, 'END': 49, 'WND': 50, 'ESD': 51, 'WSD': 52,
              'NED': 53, 'NWD': 54, 'SED': 55, 'SWD': 56}
AXIS_LETTER = {'east': 'E', 'west': 'W', 'north': 'N', 'south': 'S', 'up': 'U', 'down': 'D'}

NAME_MAX = 79
DESCRIPTION_MAX = 255

# A transformation's remark is kept as the dataset words it, but for a grid file's conformance note
# ("non-conformant with NTv2 " and the document's name), which is written of the grid format itself.
REMARK_WORDING = ((re.compile(r'non-conformant with NTv2 [a-z]+'), 'non-conformant with the NTv2 format'),)


def remark(text):
  for pattern, new in REMARK_WORDING:
    text = pattern.sub(new, text)
  return text[:DESCRIPTION_MAX]
# An area category leaves room for the longest prefix of its object type
# ("Projected Coordinate Systems/").
CATEGORY_MAX = DESCRIPTION_MAX - 30

NOTICE = """\
 * Source: the EPSG geodetic parameter dataset, version {version} ({date}), EPSG rows only.
 * Terms of use: the EPSG dataset is owned by the International Association of Oil & Gas
 * Producers (IOGP) and is used under the EPSG terms of use (https://epsg.org/terms-of-use.html);
 * the data was not changed in substance: names are given in this system's form, sexagesimal values
 * are converted to degrees and only the definitions this system can compute are kept."""


# ---- Comparison and hash of names, as the engine does them ----

SEPARATORS = set(b' \t\n\v\f\r()-/\\_')


def fold(text):
  b = text.encode('utf-8')
  return bytes(c + 32 if 65 <= c <= 90 else c for c in b if c not in SEPARATORS)


def name_hash(text):
  h = 0
  for c in fold(text):
    h = (h * 65599 + c) & 0xffffffff
  return h


def fold_case(text):
  """The order of area categories and names: bytes, without regard to the case of ASCII letters,
  "-" equal to "_"."""
  return bytes(c + 32 if 65 <= c <= 90 else 95 if c == 45 else c for c in text.encode('utf-8'))


def sentence(text):
  """A text as a sentence: stripped, ending in a full stop; empty stays empty."""
  text = (text or '').strip()
  return text if not text or text.endswith('.') else text + '.'


def shorten(text, limit):
  """A text of at most limit characters: a longer one is cut at a word and ends in "..."."""
  if len(text) <= limit:
    return text
  cut = text[:limit - 3]
  if ' ' in cut:
    cut = cut[:cut.rindex(' ')]
  return cut.rstrip(' ,;:') + '...'


# ---- Areas of longitude and latitude boxes ----

def box_pieces(extent):
  """An extent row's box as pieces (west, east, south, north) in degrees, one box crossing the
  antimeridian in two; none for a missing extent."""
  if extent is None or extent['south_lat'] is None:
    return []
  w, e, s, n = extent['west_lon'], extent['east_lon'], extent['south_lat'], extent['north_lat']
  spans = [(w, e)] if w <= e else [(w, 180.0), (-180.0, e)]
  return [(lo, hi, s, n) for lo, hi in spans]


def box_intersection(a, b):
  out = []
  for p in a:
    for q in b:
      lo, hi, s, n = max(p[0], q[0]), min(p[1], q[1]), max(p[2], q[2]), min(p[3], q[3])
      if lo < hi and s < n:
        out.append((lo, hi, s, n))
  return out


def box_measure(pieces):
  """The pieces' area on the unit sphere."""
  return sum(math.radians(hi - lo) * (math.sin(math.radians(n)) - math.sin(math.radians(s)))
             for lo, hi, s, n in pieces)


# ---- Names ----

def ascii_fold(text):
  text = unicodedata.normalize('NFKD', text)
  return text.encode('ascii', 'ignore').decode('ascii')


def mechanical_name(text):
  # A "+" closing a word is part of the name ("CH1903+"); any other one separates.
  out = re.sub(r'(?<=[A-Za-z0-9])\+(?![A-Za-z0-9])', '\x01', ascii_fold(text))
  out = re.sub(r'[^A-Za-z0-9\x01]+', '_', out).strip('_').replace('\x01', '+')
  return out[:NAME_MAX].rstrip('_') or 'Unnamed'


def read_core_tables():
  """The object model's standard unit and spheroid names by code, and its synonym rows."""
  names = {}
  with open(os.path.join(CORE, 'qo_unit_tables.cpp'), encoding='utf-8') as f:
    text = f.read()
  factors = {}
  for kind, body in re.findall(r'qo_(\w+?)_tbl\[\] = \{(.*?)\n\};', text, re.S):
    for code, name, factor in re.findall(r'\{(\d+), "([^"]+)", ([^,}]+)', body):
      names.setdefault(kind, {}).setdefault(int(code), name)
      if re.fullmatch(r'[-+0-9.e]+', factor.strip()):
        factors.setdefault(kind, {}).setdefault(int(code), float(factor))
  synonyms = defaultdict(list)
  with open(os.path.join(CORE, 'qo_synonym_tables.cpp'), encoding='utf-8') as f:
    text = f.read()
  for tname, body in re.findall(r'qo_obj_(\w+)_synonym_list\[\] = \{(.*?)\n\};', text, re.S):
    body = re.sub(r'\s*\n\s*', ' ', body)
    for row in re.findall(r'\{("(?:[^"\\]|\\.)*"|nullptr), ("(?:[^"\\]|\\.)*"|nullptr), '
                          r'("(?:[^"\\]|\\.)*"|nullptr), (\d)\}', body):
      syn, act, auth, flag = row
      if syn == 'nullptr':
        continue
      unq = lambda s: None if s == 'nullptr' else bytes(s[1:-1], 'utf-8').decode('unicode_escape')
      synonyms[tname].append((unq(syn), unq(act), unq(auth), int(flag)))
  return names, factors, synonyms


# The system's own spelling of geographic systems and datums: a short name of letters and a
# two-digit year writes the year in full ("OSGB36" OSGB_1936, "WGS 84" WGS_1984, "IGD05"
# IGD_2005: years to 20 are of this century), and the geographic systems and datums spell out the
# best-known abbreviations of their datums. Projected systems and transformations keep the
# abbreviations with the full year ("NAD_1983_UTM_Zone_18N").
SPELLED_OUT = {'NAD': 'North_American', 'ED': 'European', 'AGD': 'Australian',
               'SAD': 'South_American', 'HD': 'Hungarian', 'BD': 'Belge', 'NZGD': 'New_Zealand',
               'DHDN': 'Deutsches_Hauptdreiecksnetz'}
# Short names that keep their digits as they are (a grid's name, not a year).
KEPT_SHORT = {'TM65', 'TM75'}
# National grids known by the grid's name alone.
GRID_NAMES = {27700: 'British_National_Grid', 28991: 'RD_Old', 28992: 'RD_New'}


def short_name(text, spell_out=False):
  """A geographic system's name in the system's spelling, without its prefix."""
  m = re.fullmatch(r'([A-Za-z]+)( ?)(\d\d)(?:\(([^()]*)\))?', text)
  if m and text not in KEPT_SHORT and (not m.group(2) or m.group(1).isupper()):
    letters = SPELLED_OUT.get(m.group(1), m.group(1)) if spell_out else m.group(1)
    out = '%s_%s%s' % (letters, '20' if int(m.group(3)) <= 20 else '19', m.group(3))
    if m.group(4):
      out += '_' + mechanical_name(m.group(4))
    return out
  if spell_out and text in SPELLED_OUT:
    return SPELLED_OUT[text]
  return mechanical_name(text)


def geog_name(text, three_d):
  """"GCS_" and the short name; a three-dimensional system ends in "_3D"."""
  base = re.sub(r'\s*\((?:geographic )?3D\)$', '', text)
  out = 'GCS_' + short_name(base, spell_out=True)
  return out + '_3D' if three_d else out


def projcs_name(code, text, conversion, spcs_zone):
  """The short name of the geographic system and the rest of the EPSG name: "zone" as "Zone",
  Gauss-Kruger zones as the system's Gauss zones, the US state planes with their zone number."""
  if code in GRID_NAMES:
    return GRID_NAMES[code]
  geog, sep, rest = text.partition(' / ')
  if not sep:
    return mechanical_name(text)
  zone = spcs_zone(conversion)
  if zone is not None:
    rest = re.sub(r'\s*\((?:ftUS|ft|m)\)$', '', rest)
    unit = re.search(r'\((ftUS|ft)\)$', text)
    rest = 'StatePlane %s FIPS %04d%s' % (
        rest, zone, {None: '', 'ftUS': ' Feet', 'ft': ' Feet Intl'}[unit and unit.group(1)])
  rest = re.sub(r'(\d+)-degree Gauss-Kruger zone', r'\1 Degree Gauss Zone', rest)
  rest = re.sub(r'Gauss-Kruger zone', 'GK Zone', rest)
  rest = re.sub(r'\bzone\b', 'Zone', rest)
  return mechanical_name('%s_%s' % (short_name(geog), rest))


def geogtran_name(text):
  """Both systems' short names joined by "_To_", then the variant number."""
  m = re.fullmatch(r'(.+?) to (.+?)(?: \((\d+)\))?', text)
  if not m:
    return mechanical_name(text)
  out = '%s_To_%s' % (short_name(m.group(1)), short_name(m.group(2)))
  return mechanical_name(out + ('_' + m.group(3) if m.group(3) else ''))


class Namer:
  def __init__(self, core_names, core_synonyms):
    self.core_names = core_names
    self.epsg_syn = {}
    for tname, rows in core_synonyms.items():
      for syn, act, auth, _ in rows:
        if auth == 'EPSG':
          self.epsg_syn.setdefault((tname, fold(syn)), act)
    self.synonyms = defaultdict(list)
    self.used = defaultdict(set)

  def name(self, tname, code, epsg_name, table=None, rule=None, prefix=''):
    """The canonical name: the object model's standard name of the code, its EPSG synonym (with
    the type's prefix), the name the rule gives, the EPSG name as a name; a name another
    definition of the type already holds falls back to the next."""
    choices = []
    if table:
      choices.append(self.core_names.get(table, {}).get(code))
    act = self.epsg_syn.get((tname, fold(epsg_name)))
    if act is not None and prefix and not act.startswith(prefix):
      act = prefix + act
    choices += [act, rule, mechanical_name(epsg_name)]
    choices = [c[:NAME_MAX] for c in choices if c]
    # A name every choice of which another definition holds ends in the code.
    choices.append('%s_%d' % (choices[-1][:NAME_MAX - 12], code))
    canon = next((c for c in choices if fold(c) not in self.used[tname]), choices[-1])
    self.used[tname].add(fold(canon))
    if epsg_name != canon and len(epsg_name.encode('utf-8')) <= NAME_MAX:
      self.synonyms[tname].append((epsg_name, canon, 'EPSG', 0))
    return canon


# ---- C++ output ----

def cstr(text):
  if text is None:
    return 'nullptr'
  out = ['"']
  for b in text.encode('utf-8'):
    if b in (0x22, 0x5c):
      out.append('\\' + chr(b))
    elif 0x20 <= b < 0x7f and b != 0x3f:  # '?' escaped to avoid trigraph look-alikes
      out.append(chr(b))
    else:
      out.append('\\%03o' % b)
  out.append('"')
  return ''.join(out)


def num(x):
  r = repr(float(x))
  return r if ('e' in r or '.' in r or 'n' in r) else r + '.0'


# Generated sources are kept below this size (bytes) so that each compiles quickly and the
# tables of one type build in parallel; a file that would grow past it continues in the next one.
FILE_LIMIT = 280 * 1024
# A single table (with its string pool) cannot be split: one past this size is an error.
PIECE_LIMIT = 300 * 1024


class ParmArray:
  """The parameters of a type's rows: each row names a run of the array; rows with equal
  parameters share one run."""

  def __init__(self):
    self.rows = []
    self.start = {}

  def add(self, parms):
    key = tuple(parms)
    if key not in self.start:
      self.start[key] = len(self.rows)
      self.rows.extend(parms)
    return self.start[key]


class Piece:
  """One definition of a generated source: a string pool, a table with its descriptor, a
  parameter array or a synonym set. Defines the names in `defines`, refers to those in `uses`."""

  def __init__(self, lines, defines=(), uses=()):
    self.lines = lines
    self.defines = list(defines)
    self.uses = list(uses)
    self.size = sum(len(line) + 1 for line in lines)


def pool_lines(var, texts):
  out = ['const char %s[] =' % var]
  for t in texts:
    out.append('    %s "\\0"' % cstr(t))
  out.append('    "";')
  out.append('')
  return out


class Pool:
  """Texts gathered into one zero-separated string pool; an offset names each text."""

  def __init__(self, var):
    self.var = var
    self.offsets = {}
    self.texts = []
    self.size = 0

  def s(self, text):
    """The pool offset of a text (added on first use), as C++; -1 for none."""
    if text is None:
      return '-1'
    if text not in self.offsets:
      self.offsets[text] = self.size
      self.texts.append(text)
      self.size += len(text.encode('utf-8')) + 1
    return str(self.offsets[text])

  def piece(self):
    return Piece(pool_lines(self.var, self.texts), defines=[('char', self.var)])


class PoolChain:
  """Texts spread over as many pools as their size needs, each text named by its pool and
  offset as a pointer expression (for tables that hold pointers rather than offsets)."""

  def __init__(self, var):
    self.var = var
    self.pools = []
    self.where = {}

  def p(self, text):
    if text is None:
      return 'nullptr'
    if text not in self.where:
      if not self.pools or self.pools[-1].size > FILE_LIMIT // 2:
        self.pools.append(Pool('%s_%d' % (self.var, len(self.pools) + 1)))
      pool = self.pools[-1]
      self.where[text] = ('S%d' % len(self.pools), pool.s(text))
    var, off = self.where[text]
    return '%s + %s' % (var, off)

  def names(self):
    return [('char', pool.var) for pool in self.pools]

  def aliases(self):
    """Short names of the pools for the rows that point into them."""
    return ['constexpr const char *%s = %s;' % (alias, pool.var)
            for alias, pool in zip(self.alias_names(), self.pools)]

  def alias_names(self):
    return ['S%d' % (i + 1) for i in range(len(self.pools))]


class Unit:
  """One group of generated sources: its pieces, written to one file or, past the size limit,
  to numbered files."""

  def __init__(self, filename, what, meta):
    self.filename = filename
    self.what = what
    self.meta = meta
    self.pieces = []

  def table(self, var, ctype, rows, fmt, parms=None):
    """A descriptor named var over rows formatted by fmt, with a string pool of its own for the
    texts fmt names through pool.s; returns the descriptor's name."""
    if not rows:
      return None
    pool = Pool(var + '_strings')
    lst = var + '_list'
    lines = ['static const %s %s[] = {' % (ctype, lst)]
    for r in rows:
      lines.append('    {%s},' % fmt(r, pool))
    lines.append('};')
    plist = 'nullptr, 0'
    uses = []
    if parms is not None:
      pl = var + '_parms'
      plines = ['const qo_db_builtin_parm %s[] = {' % pl]
      cells = ['{%d,%d,%s},' % (p[0], p[1], num(p[2])) for p in parms or [(0, 0, 0.0)]]
      for i in range(0, len(cells), 4):
        plines.append('    ' + ' '.join(cells[i:i + 4]))
      plines.append('};')
      plines.append('')
      self.pieces.append(Piece(plines, defines=[('qo_db_builtin_parm', pl)]))
      plist = '%s, %d' % (pl, len(parms))
      uses.append(('qo_db_builtin_parm', pl))
    strings = 'nullptr'
    if pool.texts:
      self.pieces.append(pool.piece())
      uses.append(('char', pool.var))
      strings = pool.var
    size = '0' if ctype == 'qo_db_builtin_name' else 'sizeof(%s)' % ctype
    lines.append('const qo_db_builtin_tbl %s = {%s, %d, %s, %s, %s};' %
                 (var, lst, len(rows), size, plist, strings))
    lines.append('')
    self.pieces.append(Piece(lines, defines=[('tbl', var)], uses=uses))
    return var

  def files(self):
    """{file name: text}: the pieces in order, a new file begun when one would pass the limit."""
    groups = [[]]
    size = 0
    for piece in self.pieces:
      if piece.size > PIECE_LIMIT:
        raise ValueError('%s: one table of %d bytes does not fit in a source of %d' %
                         (self.filename, piece.size, PIECE_LIMIT))
      if groups[-1] and size + piece.size > FILE_LIMIT:
        groups.append([])
        size = 0
      groups[-1].append(piece)
      size += piece.size
    base = os.path.splitext(self.filename)[0]
    out = {}
    for i, group in enumerate(groups):
      name = self.filename if len(groups) == 1 else '%s_%d.cpp' % (base, i + 1)
      part = '' if len(groups) == 1 else ' (part %d of %d)' % (i + 1, len(groups))
      out[name] = self.text(group, part)
    return out

  def text(self, pieces, part):
    head = ['/* Compiled-in definition tables of the built-in database: %s%s.' % (self.what, part),
            ' * Generated by tools/gen_builtin_db.py; do not edit.',
            NOTICE.format(**self.meta),
            ' */',
            '#include "coord/db/backends/qo_db_builtin.h"',
            '',
            'extern "C" {',
            '']
    declared = []
    for piece in pieces:
      for d in piece.defines + piece.uses:
        if d not in declared:
          declared.append(d)
    for kind, var in declared:
      if kind == 'tbl':
        head.append('STGEOM_EXPORT extern const qo_db_builtin_tbl %s;' % var)
      elif kind == 'char':
        head.append('extern const char %s[];' % var)
      elif kind == 'synfn':
        head.append('STGEOM_EXPORT const qo_synonym_set *%s(void);' % var)
      else:
        head.append('extern const %s %s[];' % (kind, var))
    head.append('')
    body = [line for piece in pieces for line in piece.lines]
    return '\n'.join(head + body + ['}  // extern "C"', ''])


# ---- Reading the dataset ----

class Dataset:
  def __init__(self, path):
    self.c = sqlite3.connect('file:%s?mode=ro' % path, uri=True)
    self.c.row_factory = sqlite3.Row
    meta = dict(self.c.execute('SELECT key, value FROM metadata').fetchall())
    self.version = meta.get('EPSG.VERSION', 'unknown').lstrip('v')
    self.date = meta.get('EPSG.DATE', 'unknown')

  def q(self, sql, *args):
    return self.c.execute(sql, args).fetchall()


def generate(db):
  core_names, core_factors, core_syn = read_core_tables()
  namer = Namer(core_names, core_syn)
  ds = Dataset(db)
  meta = dict(version=ds.version, date=ds.date)
  left_out = defaultdict(int)   # (type, reason) -> rows
  kept = {}

  def skip(tname, reason):
    left_out[(tname, reason)] += 1

  # Units.
  units = {'angunit': [], 'linunit': [], 'scaleunit': []}
  unit_kind = {}
  unit_factor = {}
  notations = set()  # angle notations without a factor: systems using them are in degrees
  for r in ds.q("SELECT code, name, type, conv_factor, deprecated FROM unit_of_measure "
                "WHERE auth_name = 'EPSG' ORDER BY code"):
    code = int(r['code'])
    kind = {'angle': 'angunit', 'length': 'linunit', 'scale': 'scaleunit'}.get(r['type'])
    if kind is None:
      skip('unit', 'a unit of time')
      continue
    if r['conv_factor'] is None:
      notations.add(code)
      skip(kind, 'a notation without a factor (converted to degrees where used)')
      continue
    if code in DEGREE_ALIASES:
      skip(kind, 'a representation of the degree (read as the degree)')
      continue
    name = namer.name(kind, code, r['name'], kind)
    # The object model's standard factor where it has the unit (the dataset rounds some).
    factor = core_factors.get(kind, {}).get(code, r['conv_factor'])
    units[kind].append(dict(code=code, name=name, epsg=r['name'], factor=factor,
                            deprecated=r['deprecated']))
    unit_kind[code] = kind
    unit_factor[code] = r['conv_factor']

  def unit_code(code):
    code = int(code) if code is not None else 0
    return DEGREE_ALIASES.get(code, code)

  def value_in(value, uom):
    """(value, unit code) with sexagesimal notations converted to degrees."""
    uom = unit_code(uom)
    if uom in SEXAGESIMAL:
      return sexagesimal_to_degrees(value, uom), DEGREE
    return value, uom

  # Prime meridians and spheroids.
  primems = []
  for r in ds.q("SELECT * FROM prime_meridian WHERE auth_name = 'EPSG' ORDER BY code"):
    code = int(r['code'])
    lon, uom = value_in(r['longitude'], r['uom_code'])
    primems.append(dict(code=code, name=namer.name('primem', code, r['name']), angunit=uom,
                        lon=lon, deprecated=r['deprecated']))
  spheroids = []
  for r in ds.q("SELECT * FROM ellipsoid WHERE auth_name = 'EPSG' ORDER BY code"):
    code = int(r['code'])
    a = r['semi_major_axis']
    if r['inv_flattening'] is not None:
      f = 1.0 / r['inv_flattening'] if r['inv_flattening'] else 0.0
    else:
      f = (a - r['semi_minor_axis']) / a
    spheroids.append(dict(code=code, name=namer.name('spheroid', code, r['name'], 'spheroid'),
                          linunit=unit_code(r['uom_code']), a=a, f=f,
                          deprecated=r['deprecated'], description=r['description']))

  # Datums.
  datums, vdatums = [], []
  datum_primem = {}
  datum_epoch = {}
  # A datum takes the name of its geographic system (the current one of lowest code).
  datum_geog = {}
  for r in ds.q("SELECT datum_code, name FROM geodetic_crs WHERE auth_name = 'EPSG' AND "
                "datum_auth_name = 'EPSG' AND type = 'geographic 2D' ORDER BY deprecated, code"):
    datum_geog.setdefault(int(r[0]), r[1])
  for r in ds.q("SELECT * FROM geodetic_datum WHERE auth_name = 'EPSG' ORDER BY deprecated, code"):
    code = int(r['code'])
    geog = datum_geog.get(code)
    rule = 'D_' + (short_name(geog, spell_out=True) if geog else mechanical_name(r['name']))
    datums.append(dict(code=code, name=namer.name('datum', code, r['name'], rule=rule,
                                                  prefix='D_'),
                       spheroid=int(r['ellipsoid_code']), deprecated=r['deprecated'],
                       description=r['description']))
    datum_primem[code] = int(r['prime_meridian_code'])
    if r['frame_reference_epoch'] is not None:
      datum_epoch[code] = r['frame_reference_epoch']
  datums.sort(key=lambda d: d['code'])
  vdatum_epoch = {}
  for r in ds.q("SELECT * FROM vertical_datum WHERE auth_name = 'EPSG' ORDER BY code"):
    code = int(r['code'])
    vdatums.append(dict(code=code, name=namer.name('vdatum', code, r['name']),
                        deprecated=r['deprecated'], description=r['description']))
    if r['frame_reference_epoch'] is not None:
      vdatum_epoch[code] = r['frame_reference_epoch']
  ensembles = [(int(r['ensemble_code']), int(r['member_code'])) for r in ds.q(
      "SELECT ensemble_code, member_code FROM geodetic_datum_ensemble_member "
      "WHERE ensemble_auth_name = 'EPSG' AND member_auth_name = 'EPSG' "
      "ORDER BY ensemble_code, sequence")]
  vensembles = ds.q("SELECT count(*) FROM vertical_datum_ensemble_member "
                    "WHERE ensemble_auth_name = 'EPSG'")[0][0]
  if vensembles:
    left_out[('vdatum', 'ensemble members (the vertical datum table has no ensemble kind)')] += \
        vensembles

  # Coordinate systems: their axes.
  cs_axes = defaultdict(list)
  for r in ds.q("SELECT coordinate_system_code, orientation, uom_code, coordinate_system_order "
                "FROM axis WHERE auth_name = 'EPSG' AND coordinate_system_auth_name = 'EPSG' "
                "ORDER BY coordinate_system_code, coordinate_system_order"):
    cs_axes[int(r[0])].append((r[1], unit_code(r[2])))

  def axis_code(cs):
    letters = ''.join(AXIS_LETTER.get(o, '?') for o, _ in cs_axes.get(cs, []))
    return AXIS_CODES.get(letters, 0)

  # Geodetic systems.
  geogcs, geoxyz = [], []
  axis = defaultdict(list)
  epochs = defaultdict(list)
  geog_of_datum = {}
  geog3d_of_datum = {}
  rows = ds.q("SELECT * FROM geodetic_crs WHERE auth_name = 'EPSG' ORDER BY deprecated, code")
  for r in rows:
    if r['type'] in ('geographic 2D', 'geographic 3D') and r['datum_auth_name'] == 'EPSG':
      d = geog_of_datum if r['type'] == 'geographic 2D' else geog3d_of_datum
      d.setdefault(int(r['datum_code']), int(r['code']))
  geogcs_codes = set()
  # Current definitions are named first: a name two definitions would share goes to the current one.
  for r in sorted(rows, key=lambda r: (r['deprecated'], int(r['code']))):
    code = int(r['code'])
    if r['datum_auth_name'] != 'EPSG' or r['coordinate_system_auth_name'] != 'EPSG':
      skip('geogcs', 'no EPSG datum or coordinate system')
      continue
    cs = int(r['coordinate_system_code'])
    axes = cs_axes.get(cs, [])
    datum = int(r['datum_code'])
    if r['type'] == 'geocentric':
      base = geog_of_datum.get(datum)
      if base is None or not axes:
        skip('geoxyzcs', 'no geographic system of its datum')
        continue
      geoxyz.append(dict(code=code, name=namer.name('geoxyzcs', code, r['name']), geogcs=base,
                         linunit=axes[0][1], deprecated=r['deprecated'],
                         description=r['description']))
      continue
    if r['type'] not in ('geographic 2D', 'geographic 3D'):
      skip('geogcs', 'a geodetic system of another type')
      continue
    if len(axes) < 2 or unit_kind.get(axes[0][1]) != 'angunit' and axes[0][1] not in notations:
      skip('geogcs', 'axes without an angular unit')
      continue
    ang = DEGREE if axes[0][1] in notations else axes[0][1]
    height = axes[2][1] if len(axes) > 2 else 0
    rule = geog_name(r['name'], r['type'] == 'geographic 3D')
    geogcs.append(dict(code=code, name=namer.name('geogcs', code, r['name'], rule=rule,
                                                  prefix='GCS_'), datum=datum,
                       primem=datum_primem.get(datum, 8901), angunit=ang, linunit=height,
                       deprecated=r['deprecated'], description=r['description']))
    geogcs_codes.add(code)
    ac = axis_code(cs)
    if ac:
      axis['geogcs'].append((code, ac))
    if datum in datum_epoch:
      epochs['geogcs'].append((code, datum_epoch[datum], None))
  geogcs.sort(key=lambda g: g['code'])
  geoxyz.sort(key=lambda g: g['code'])
  gcsvcs = []
  for g in geogcs:
    if g['linunit'] == 0:
      g3 = geog3d_of_datum.get(g['datum'], 0)
      if g3:
        gcsvcs.append((g['code'], g3, 0))

  # Projected systems.
  conversions = {}
  for r in ds.q("SELECT * FROM conversion_table WHERE auth_name = 'EPSG'"):
    conversions[int(r['code'])] = r
  conversion_code = {r['name']: code for code, r in conversions.items()}

  def spcs_zone(conv):
    """The zone number of a US state plane conversion: its code less 10000 (1927) or 10030
    (1983, in metres; the other units' conversions name their metre twin)."""
    if conv is None or not re.search(r'\bSPCS83\b|\bCS27\b', conv['name']):
      return None
    twin = conversion_code.get(re.sub(r'\((?:US Survey |international )?feet\)$', '(meters)',
                                      conv['name'], flags=re.I), int(conv['code']))
    zone = twin - (10030 if 'SPCS83' in conv['name'] else 10000)
    return zone if 100 <= zone < 10000 else None

  projcs, projcs_parms = [], ParmArray()
  for r in ds.q("SELECT * FROM projected_crs WHERE auth_name = 'EPSG' ORDER BY deprecated, code"):
    code = int(r['code'])
    base = int(r['geodetic_crs_code']) if r['geodetic_crs_auth_name'] == 'EPSG' else 0
    if base not in geogcs_codes:
      skip('projcs', 'its geographic system is not kept')
      continue
    conv = conversions.get(int(r['conversion_code'])) if r['conversion_auth_name'] == 'EPSG' \
        else None
    if conv is None or conv['method_auth_name'] != 'EPSG':
      skip('projcs', 'no EPSG conversion')
      continue
    proj = PROJECTIONS.get(int(conv['method_code']))
    if proj is None:
      skip('projcs', 'a projection method the projection list lacks')
      continue
    parms, ok = [], True
    method = int(conv['method_code'])
    pmap = {**PARAMETERS, **PARAMETERS_BY_PROJECTION.get(proj, {}),
            **PARAMETERS_BY_METHOD.get(method, {})}
    for i in range(1, 8):
      pc = conv['param%d_code' % i]
      if pc is None:
        continue
      ours = pmap.get(int(pc)) if conv['param%d_auth_name' % i] == 'EPSG' else None
      if ours is None:
        ok = False
        break
      value, uom = value_in(conv['param%d_value' % i], conv['param%d_uom_code' % i])
      parms.append((ours, uom, value))
    if not ok:
      skip('projcs', 'a parameter the parameter list lacks')
      continue
    parms.extend(IMPLIED_PARAMETERS.get(method, []))
    axes = cs_axes.get(int(r['coordinate_system_code']), []) \
        if r['coordinate_system_auth_name'] == 'EPSG' else []
    if len(axes) < 2 or unit_kind.get(axes[0][1]) != 'linunit':
      skip('projcs', 'axes without a linear unit')
      continue
    rule = projcs_name(code, r['name'], conv, spcs_zone)
    projcs.append(dict(code=code, name=namer.name('projcs', code, r['name'], rule=rule),
                       geogcs=base,
                       projection=proj, linunit=axes[0][1],
                       hlinunit=axes[2][1] if len(axes) > 2 else 0,
                       parm_start=projcs_parms.add(parms), parm_count=len(parms),
                       deprecated=r['deprecated'], description=r['description']))
    ac = axis_code(int(r['coordinate_system_code']))
    if ac:
      axis['projcs'].append((code, ac))

  projcs.sort(key=lambda p: p['code'])

  # Vertical systems.
  vertcs = []
  vdatum_codes = {v['code'] for v in vdatums}
  for r in ds.q("SELECT * FROM vertical_crs WHERE auth_name = 'EPSG' ORDER BY code"):
    code = int(r['code'])
    axes = cs_axes.get(int(r['coordinate_system_code']), [])
    datum = int(r['datum_code'])
    if datum not in vdatum_codes or len(axes) != 1 or unit_kind.get(axes[0][1]) != 'linunit':
      skip('vertcs', 'no vertical datum or linear axis')
      continue
    direction = -1.0 if axes[0][0] == 'down' else 1.0
    vertcs.append(dict(code=code, name=namer.name('vertcs', code, r['name']), datum=datum,
                       linunit=axes[0][1], direction=direction, deprecated=r['deprecated'],
                       description=r['description']))
    ac = axis_code(int(r['coordinate_system_code']))
    if ac:
      axis['vertcs'].append((code, ac))
    if datum in vdatum_epoch:
      epochs['vertcs'].append((code, vdatum_epoch[datum], None))
  vertcs_codes = {v['code'] for v in vertcs}
  projcs_codes = {p['code'] for p in projcs}

  # Compound systems.
  hvcs = []
  for r in ds.q("SELECT * FROM compound_crs WHERE auth_name = 'EPSG' ORDER BY code"):
    code = int(r['code'])
    h = int(r['horiz_crs_code']) if r['horiz_crs_auth_name'] == 'EPSG' else 0
    v = int(r['vertical_crs_code']) if r['vertical_crs_auth_name'] == 'EPSG' else 0
    if (h not in geogcs_codes and h not in projcs_codes) or v not in vertcs_codes:
      skip('hvcoordsys', 'a part that is not kept')
      continue
    hvcs.append(dict(code=code, name=namer.name('hvcoordsys', code, r['name']), coordsys=h,
                     vertcs=v, deprecated=r['deprecated'], description=r['description']))

  # Transformations.
  geogtran, geogtran_parms = [], ParmArray()
  verttran, verttran_parms = [], ParmArray()
  accuracy = {}

  def helmert_parms(r):
    out = []
    tu = unit_code(r['translation_uom_code'])
    for name, pc in (('tx', 100040), ('ty', 100041), ('tz', 100042)):
      out.append((pc, tu, r[name]))
    if r['rx'] is not None:
      ru = unit_code(r['rotation_uom_code'])
      for name, pc in (('rx', 100043), ('ry', 100044), ('rz', 100045)):
        out.append((pc, ru, r[name]))
    if r['scale_difference'] is not None:
      out.append((100046, unit_code(r['scale_difference_uom_code']), r['scale_difference']))
    if r['px'] is not None:
      pu = unit_code(r['pivot_uom_code'])
      for name, pc in (('px', 100048), ('py', 100049), ('pz', 100050)):
        out.append((pc, pu, r[name]))
    return out

  def other_parms(r):
    out = []
    for i in range(1, 8):
      pc = r['param%d_code' % i]
      if pc is None:
        continue
      ours = PARAMETERS.get(int(pc)) if r['param%d_auth_name' % i] == 'EPSG' else None
      if ours is None:
        return None
      value, uom = value_in(r['param%d_value' % i], r['param%d_uom_code' % i])
      out.append((ours, uom, value))
    return out

  def dataset_of(r):
    files = [g for g in (r['grid_name'], r['grid2_name']) if g]
    base = os.path.splitext(files[0])[0] if files else ''
    return base[:NAME_MAX]

  def add_geogtran(r, method, parms, dataset):
    code = int(r['code'])
    src = int(r['source_crs_code']) if r['source_crs_auth_name'] == 'EPSG' else 0
    dst = int(r['target_crs_code']) if r['target_crs_auth_name'] == 'EPSG' else 0
    if src not in geogcs_codes or dst not in geogcs_codes:
      skip('geogtran', 'systems that are not geographic systems kept here')
      return
    geogtran.append(dict(code=code, name=namer.name('geogtran', code, r['name'],
                                                    rule=geogtran_name(r['name'])), gcs1=src,
                         gcs2=dst, method=method, dataset=dataset,
                         parm_start=geogtran_parms.add(parms), parm_count=len(parms),
                         deprecated=r['deprecated'], description=r['description']))
    accuracy[('geogtran', code)] = r['accuracy']

  def crs_kind(code):
    if code in geogcs_codes:
      return 0x1
    if code in vertcs_codes:
      return 0x8
    return 0

  def add_verttran(r, method, parms, dataset):
    code = int(r['code'])
    src = int(r['source_crs_code']) if r['source_crs_auth_name'] == 'EPSG' else 0
    dst = int(r['target_crs_code']) if r['target_crs_auth_name'] == 'EPSG' else 0
    k1, k2 = crs_kind(src), crs_kind(dst)
    if not k1 or not k2:
      skip('verttran', 'systems that are not kept')
      return
    horiz = 0
    if r['interpolation_crs_auth_name'] == 'EPSG' and r['interpolation_crs_code'] is not None:
      horiz = int(r['interpolation_crs_code'])
    elif k1 == 0x1:
      horiz = src
    if horiz and horiz not in geogcs_codes:
      horiz = 0
    verttran.append(dict(code=code, name=namer.name('verttran', code, r['name']), geogcs=horiz,
                         type1=k1, type2=k2, code1=src, code2=dst, method=method,
                         dataset=dataset, parm_start=verttran_parms.add(parms),
                         parm_count=len(parms), deprecated=r['deprecated'],
                         description=r['description']))
    accuracy[('verttran', code)] = r['accuracy']

  for r in ds.q("SELECT * FROM helmert_transformation_table WHERE auth_name = 'EPSG' "
                "ORDER BY code"):
    method = GEOG_METHODS.get(int(r['method_code']))
    if method is None:
      skip('geogtran', 'a method the method list lacks')
      continue
    add_geogtran(r, method, helmert_parms(r), '')
  for r in ds.q("SELECT * FROM grid_transformation WHERE auth_name = 'EPSG' ORDER BY code"):
    mc = int(r['method_code'])
    if mc in GEOG_METHODS:
      add_geogtran(r, GEOG_METHODS[mc], [], dataset_of(r))
      continue
    method = VERT_METHODS.get(mc)
    if mc == EGM_METHOD:
      method = next((m for tag, m in EGM_MODELS if tag in (r['grid_name'] or '')), None)
    if method is None:
      skip('transformation', 'a method the method lists lack')
      continue
    add_verttran(r, method, [], dataset_of(r))
  for r in ds.q("SELECT * FROM other_transformation WHERE auth_name = 'EPSG' ORDER BY code"):
    mc = int(r['method_code'])
    parms = other_parms(r)
    if mc in GEOG_METHODS and parms is not None:
      add_geogtran(r, GEOG_METHODS[mc], parms, '')
    elif mc in VERT_METHODS and parms is not None:
      add_verttran(r, VERT_METHODS[mc], parms, '')
    else:
      skip('transformation', 'a method or parameter the lists lack')
  geogtran.sort(key=lambda t: t['code'])
  verttran.sort(key=lambda t: t['code'])

  # Areas of use.
  table_of = dict(geogcs='geodetic_crs', geoxyzcs='geodetic_crs', projcs='projected_crs',
                  vertcs='vertical_crs', hvcoordsys='compound_crs')
  usage = {}
  usage_scope = {}  # the scope of the same (first) usage, when it names one of the EPSG scopes
  for r in ds.q("SELECT u.object_table_name, u.object_code, u.extent_code, s.scope FROM usage u "
                "JOIN extent e ON e.auth_name = u.extent_auth_name AND e.code = u.extent_code "
                "LEFT JOIN scope s ON s.auth_name = u.scope_auth_name AND s.code = u.scope_code "
                "AND s.auth_name = 'EPSG' "
                "WHERE u.object_auth_name = 'EPSG' AND u.extent_auth_name = 'EPSG' "
                "AND e.south_lat IS NOT NULL "
                "ORDER BY u.object_table_name, u.object_code, u.code"):
    if (r[0], int(r[1])) not in usage:
      usage[(r[0], int(r[1]))] = int(r[2])
      usage_scope[(r[0], int(r[1]))] = r[3]

  def area_of(tname, code):
    if tname in table_of:
      return usage.get((table_of[tname], code))
    for t in ('helmert_transformation', 'grid_transformation', 'other_transformation'):
      if (t, code) in usage:
        return usage[(t, code)]
    return None

  # Code changes: deprecated definitions and their replacements, and superseded transformations
  # that are deprecated too.
  replaced = defaultdict(dict)
  kind_of_table = dict(geodetic_crs=('geogcs', 'geoxyzcs'), projected_crs=('projcs',),
                       vertical_crs=('vertcs',), compound_crs=('hvcoordsys',))
  for r in ds.q("SELECT table_name, deprecated_code, replacement_code FROM deprecation "
                "WHERE deprecated_auth_name = 'EPSG' AND replacement_auth_name = 'EPSG' "
                "ORDER BY table_name, deprecated_code, replacement_code"):
    for k in kind_of_table.get(r[0], ()):
      replaced[k].setdefault(int(r[1]), int(r[2]))
  superseded = {}
  for r in ds.q("SELECT superseded_table_name, superseded_code, replacement_code FROM "
                "supersession WHERE superseded_auth_name = 'EPSG' AND "
                "replacement_auth_name = 'EPSG' ORDER BY 1, 2, 3"):
    if r[0].endswith('transformation'):
      replaced['transformation'].setdefault(int(r[1]), int(r[2]))
      superseded.setdefault(int(r[1]), int(r[2]))
  # Transformations that the dataset says another one replaces while leaving them in use: the
  # ranking of transformations prefers the replacement.
  geogtran_codes = {t['code'] for t in geogtran}
  geogtran_superseded = sorted((o, n) for o, n in superseded.items()
                               if o in geogtran_codes and n in geogtran_codes and o != n)
  kept['superseded geogtran'] = len(geogtran_superseded)

  extent_rows = {int(r['code']): r for r in ds.q(
      "SELECT code, name, description, south_lat, north_lat, west_lon, east_lon FROM extent "
      "WHERE auth_name = 'EPSG'")}

  def usage_extent(table, code):
    return extent_rows.get(usage.get((table, code)))

  # Descriptions of the systems and datums, which the dataset gives no remarks of here: the EPSG
  # name in its own spelling (a geographic system's with its datum's), then the scope and the area
  # of use of the definition's first usage, as areacode takes it ("WGS 84, datum World Geodetic
  # System 1984 ensemble. Horizontal component of 3D system. Area of use: World."). Projected
  # systems get none: theirs would be a megabyte of text that says little more than the name, the
  # areacode and the areainfo of the system.
  described = dict(geogcs='geodetic_crs', geoxyzcs='geodetic_crs', vertcs='vertical_crs',
                   hvcoordsys='compound_crs', datum='geodetic_datum', vdatum='vertical_datum')
  epsg_names = {}
  for table in sorted(set(described.values())):
    for r in ds.q("SELECT code, name FROM %s WHERE auth_name = 'EPSG'" % table):
      epsg_names[(table, int(r[0]))] = r[1]

  def describe(table, code, datum=None):
    head = epsg_names.get((table, code), '')
    datum_name = epsg_names.get(('geodetic_datum', datum)) if datum is not None else None
    if datum_name and fold(datum_name) != fold(head):
      head += ', datum ' + datum_name
    parts = [sentence(head), sentence(usage_scope.get((table, code)))]
    ext = usage_extent(table, code)
    if ext is not None and ext['description']:
      parts.append('Area of use: ' + sentence(ext['description']))
    return shorten(' '.join(p for p in parts if p), DESCRIPTION_MAX)

  for tname, table in described.items():
    for r in dict(geogcs=geogcs, geoxyzcs=geoxyz, vertcs=vertcs, hvcoordsys=hvcs, datum=datums,
                  vdatum=vdatums)[tname]:
      if not r.get('description'):
        r['description'] = describe(table, r['code'],
                                    r['datum'] if tname == 'geogcs' else None) or None

  # Area information of the geographic, projected and vertical systems, for lists of systems by
  # area: the area of use of the definition's first usage (as areacode takes it), its EPSG name as
  # the area name and the part of the name before the first " - " (the country or region it names
  # first, "Germany" of "Germany - onshore") as the category; sorted by category, area name and
  # code.
  def areainfo(tname, rows):
    out = []
    for r in rows:
      ext = usage_extent(table_of[tname], r['code'])
      if ext is None or not ext['name']:
        continue
      area = ext['name'].strip()
      category = area.split(' - ')[0].strip()
      out.append((r['code'], shorten(category, CATEGORY_MAX), shorten(area, NAME_MAX)))
    out.sort(key=lambda e: (fold_case(e[1]), fold_case(e[2]), e[0]))
    return out

  # Exception records of geographic transformations: a pair of geographic systems joined by a
  # grid-based transformation that covers the whole of the area common to the two systems (a
  # national grid such as DHDN to ETRS89 by BETA2007) has that transformation as its grid path, the
  # one covering most of that area, then the most accurate, then the lowest code. The non-grid
  # fields repeat the grid path (the six-value form of the record files): the ranking moves a
  # leading non-grid path of an exception one place down, below whatever follows it, which when
  # the grid cannot be used would put a transformation of a smaller area first; with the grid path
  # alone, an unusable grid leaves the ranking as it is without a record. Only current
  # transformations that no other one supersedes take part, only pairs with more than one of them
  # get a record, and the path is one step, its direction 0 from the record's first system (the
  # lower code) to its second and 1 back.
  superseded_codes = {o for o, _ in geogtran_superseded}
  geogcs_area = {g['code']: usage_extent('geodetic_crs', g['code']) for g in geogcs}
  by_pair = defaultdict(list)
  for t in geogtran:
    if t['deprecated'] or t['code'] in superseded_codes or t['gcs1'] == t['gcs2']:
      continue
    by_pair[(min(t['gcs1'], t['gcs2']), max(t['gcs1'], t['gcs2']))].append(t)
  exceptions = []
  for (c1, c2), ts in sorted(by_pair.items()):
    if len(ts) < 2:
      continue
    common = box_intersection(box_pieces(geogcs_area.get(c1)), box_pieces(geogcs_area.get(c2)))
    total = box_measure(common)
    if total <= 0:
      continue
    grid = []
    for t in ts:
      if not t['dataset']:
        continue
      ext = extent_rows.get(area_of('geogtran', t['code']))
      cover = box_measure(box_intersection(common, box_pieces(ext))) / total
      acc = accuracy.get(('geogtran', t['code']))
      grid.append((-round(cover, 9), acc if acc is not None else float('inf'), t['code'], t))
    if not grid:
      continue
    cover, _, code, t = min(grid, key=lambda g: g[:3])
    if -cover < 0.999:
      continue
    path = (code, 0 if t['gcs1'] == c1 else 1, 0, 0)
    exceptions.append((c1, c2) + path + path)
  kept['exception geogtran'] = len(exceptions)

  rows_by_type = dict(angunit=units['angunit'], linunit=units['linunit'],
                      scaleunit=units['scaleunit'], primem=primems, spheroid=spheroids,
                      datum=datums, vdatum=vdatums, geogcs=geogcs, geoxyzcs=geoxyz,
                      projcs=projcs, vertcs=vertcs, hvcoordsys=hvcs, geogtran=geogtran,
                      verttran=verttran)
  extents_used = set()
  aux = defaultdict(dict)
  for tname, rows in rows_by_type.items():
    codes = {r['code'] for r in rows}
    kept[tname] = len(rows)
    aux[tname]['deprecated'] = [(r['code'], STATUS_DISCONTINUED) for r in rows
                                if r['deprecated']]
    rep = replaced.get(tname) or (replaced.get('transformation')
                                  if tname in ('geogtran', 'verttran') else None) or {}
    depset = {r['code'] for r in rows if r['deprecated']}
    aux[tname]['codechange'] = sorted((o, n) for o, n in rep.items()
                                      if o in codes and n in codes and o != n and o in depset)
    aux[tname]['version'] = [(r['code'],) for r in rows]
    aux[tname]['description'] = [(r['code'], remark(r['description']))
                                 for r in rows if r.get('description')]
    aux[tname]['names'] = sorted((name_hash(r['name']), r['code']) for r in rows)
    # Macro names: one per name, the current definition before deprecated ones, then the lowest
    # code; sorted under the name comparison.
    macros = {}
    for r in sorted(rows, key=lambda r: (r['deprecated'], r['code'])):
      name = r['name']
      prefix = TYPE_PREFIX.get(tname, '')
      if prefix and name.upper().startswith(prefix):
        name = name[len(prefix):]
      macro = ('QO_%s_%s' % (ABBR[tname], name.upper()))[:NAME_MAX]
      macros.setdefault(fold(macro), (r['code'], macro))
    aux[tname]['defstring'] = [macros[k] for k in sorted(macros)]
    if tname in ('geogcs', 'projcs', 'vertcs', 'geoxyzcs', 'hvcoordsys', 'geogtran', 'verttran'):
      ac = []
      for r in rows:
        area = area_of(tname, r['code'])
        if area is not None:
          acc = accuracy.get((tname, r['code']))
          ac.append((r['code'], area, acc if acc is not None else 0.0))
          extents_used.add(area)
      aux[tname]['areacode'] = ac
  aux['geogcs']['axis'] = sorted(axis['geogcs'])
  aux['projcs']['axis'] = sorted(axis['projcs'])
  aux['vertcs']['axis'] = sorted(axis['vertcs'])
  for tname in ('geogcs', 'projcs', 'vertcs'):
    aux[tname]['areainfo'] = areainfo(tname, rows_by_type[tname])
  aux['geogtran']['exception'] = exceptions
  for tname in rows_by_type:
    for kind in ('areainfo', 'description'):
      if aux[tname].get(kind):
        kept['%s %s' % (kind, tname)] = len(aux[tname][kind])
  aux['geogcs']['gcsvcs'] = sorted(gcsvcs)
  aux['geogcs']['epoch'] = sorted(epochs['geogcs'])
  aux['vertcs']['epoch'] = epochs['vertcs']
  datum_codes = {d['code'] for d in datums}
  aux['datum']['ensemble'] = [e for e in ensembles if e[0] in datum_codes and e[1] in datum_codes]

  extents = []
  for r in ds.q("SELECT code, name, south_lat, north_lat, west_lon, east_lon FROM extent "
                "WHERE auth_name = 'EPSG' ORDER BY code"):
    if int(r[0]) in extents_used and r[2] is not None:
      extents.append((int(r[0]), ascii_fold(r[1])[:NAME_MAX], r[2], r[3], r[4], r[5]))
  kept['extent'] = len(extents)

  # ---- Output ----
  files = {}

  def emit(unit):
    for name, text in unit.files().items():
      files[os.path.join(OUT_DIR, name)] = text

  def aux_tables(u, tname):
    a = aux[tname]
    refs = {}
    p = 'qo_obj_%s_' % tname
    refs['deprecated'] = u.table(p + 'deprecated_tbl', 'qo_db_builtin_pair', a.get('deprecated'),
                                 lambda e, q: '%d, %d' % e)
    refs['codechange'] = u.table(p + 'codechange_tbl', 'qo_db_builtin_pair', a.get('codechange'),
                                 lambda e, q: '%d, %d' % e)
    refs['defstring'] = u.table(p + 'defstring_tbl', 'qo_db_builtin_text', a.get('defstring'),
                                lambda e, q: '%d, %s' % (e[0], q.s(e[1])))
    refs['names'] = u.table(p + 'name_tbl', 'qo_db_builtin_name', a.get('names'),
                            lambda e, q: '%du, %d' % e)
    refs['version'] = u.table(p + 'version_tbl', 'qo_db_builtin_version', a.get('version'),
                              lambda e, q: '%d, %s, %s' % (e[0], q.s('EPSG'), q.s(ds.version)))
    refs['description'] = u.table(p + 'description_tbl', 'qo_db_builtin_text',
                                  a.get('description'), lambda e, q: '%d, %s' % (e[0], q.s(e[1])))
    refs['areainfo'] = u.table(p + 'areainfo_tbl', 'qo_db_builtin_areainfo', a.get('areainfo'),
                               lambda e, q: '%d, %s, %s' % (e[0], q.s(e[1]), q.s(e[2])))
    refs['exception'] = u.table(p + 'exception_tbl', 'qo_db_builtin_exception',
                                a.get('exception'), lambda e, q: '{%s}' % ', '.join(map(str, e)))
    refs['areacode'] = u.table(p + 'areacode_tbl', 'qo_db_builtin_areacode', a.get('areacode'),
                               lambda e, q: '%d, %d, %s' % (e[0], e[1], num(e[2])))
    refs['axis'] = u.table(p + 'axis_tbl', 'qo_db_builtin_pair', a.get('axis'),
                           lambda e, q: '%d, %d' % e)
    refs['gcsvcs'] = u.table(p + 'gcsvcs_tbl', 'qo_db_builtin_gcsvcs', a.get('gcsvcs'),
                             lambda e, q: '%d, %d, %d' % e)
    refs['ensemble'] = u.table(p + 'ensemble_tbl', 'qo_db_builtin_pair', a.get('ensemble'),
                               lambda e, q: '%d, %d' % e)
    refs['epoch'] = u.table(p + 'epoch_tbl', 'qo_db_builtin_epoch', a.get('epoch'),
                            lambda e, q: '%d, %s, %s' % (e[0], num(e[1]), q.s(e[2])))
    return refs

  refs = {}

  u = Unit('qo_db_builtin_t_units.cpp', 'units, prime meridians, spheroids and extents', meta)
  for kind in ('angunit', 'linunit', 'scaleunit'):
    d = u.table('qo_obj_%s_data_tbl' % kind, 'qo_db_builtin_unit', units[kind],
                lambda r, q: '%s, %d, %s, %s, -1, -1, 0' % (
                    q.s(r['name']), r['code'], num(r['factor']), q.s(r['epsg'])))
    refs[kind] = dict(data=d, **aux_tables(u, kind))
  d = u.table('qo_obj_primem_data_tbl', 'qo_db_builtin_primem', primems,
              lambda r, q: '%s, %d, %d, %s' % (q.s(r['name']), r['code'], r['angunit'],
                                            num(r['lon'])))
  refs['primem'] = dict(data=d, **aux_tables(u, 'primem'))
  d = u.table('qo_obj_spheroid_data_tbl', 'qo_db_builtin_spheroid', spheroids,
              lambda r, q: '%s, %d, %d, %s, %s' % (q.s(r['name']), r['code'], r['linunit'],
                                                num(r['a']), num(r['f'])))
  refs['spheroid'] = dict(data=d, **aux_tables(u, 'spheroid'))
  d = u.table('qo_obj_extent_data_tbl', 'qo_db_builtin_extent', extents,
              lambda e, q: '%d, %s, %s, %s, %s, %s' % (e[0], q.s(e[1][:NAME_MAX]), num(e[2]),
                                                    num(e[3]), num(e[4]), num(e[5])))
  refs['extent'] = dict(data=d)
  emit(u)

  u = Unit('qo_db_builtin_t_geodetic.cpp',
           'datums, geographic, geocentric, vertical and compound systems', meta)
  d = u.table('qo_obj_datum_data_tbl', 'qo_db_builtin_datum', datums,
              lambda r, q: '%s, %d, %d' % (q.s(r['name']), r['code'], r['spheroid']))
  refs['datum'] = dict(data=d, **aux_tables(u, 'datum'))
  d = u.table('qo_obj_vdatum_data_tbl', 'qo_db_builtin_vdatum', vdatums,
              lambda r, q: '%s, %d' % (q.s(r['name']), r['code']))
  refs['vdatum'] = dict(data=d, **aux_tables(u, 'vdatum'))
  d = u.table('qo_obj_geogcs_data_tbl', 'qo_db_builtin_geogcs', geogcs,
              lambda r, q: '%s, %d, %d, %d, %d, %d' % (q.s(r['name']), r['code'], r['datum'],
                                                    r['primem'], r['angunit'], r['linunit']))
  refs['geogcs'] = dict(data=d, **aux_tables(u, 'geogcs'))
  d = u.table('qo_obj_geoxyzcs_data_tbl', 'qo_db_builtin_geoxyzcs', geoxyz,
              lambda r, q: '%s, %d, %d, %d' % (q.s(r['name']), r['code'], r['geogcs'],
                                            r['linunit']))
  refs['geoxyzcs'] = dict(data=d, **aux_tables(u, 'geoxyzcs'))
  d = u.table('qo_obj_vertcs_data_tbl', 'qo_db_builtin_vertcs', vertcs,
              lambda r, q: '%s, %d, %d, %d, %s' % (q.s(r['name']), r['code'], r['datum'],
                                                r['linunit'], num(r['direction'])))
  refs['vertcs'] = dict(data=d, **aux_tables(u, 'vertcs'))
  d = u.table('qo_obj_hvcoordsys_data_tbl', 'qo_db_builtin_hvcoordsys', hvcs,
              lambda r, q: '%s, %d, %d, %d' % (q.s(r['name']), r['code'], r['coordsys'],
                                            r['vertcs']))
  refs['hvcoordsys'] = dict(data=d, **aux_tables(u, 'hvcoordsys'))
  emit(u)

  # Projected systems.
  u = Unit('qo_db_builtin_t_projcs.cpp', 'projected systems', meta)
  d = u.table('qo_obj_projcs_data_tbl', 'qo_db_builtin_projcs', projcs,
              lambda r, q: '%s, %d, %d, %d, %d, %d, %d, %d' % (
                  q.s(r['name']), r['code'], r['geogcs'], r['projection'], r['linunit'],
                  r['hlinunit'], r['parm_start'], r['parm_count']), parms=projcs_parms.rows)
  refs['projcs'] = dict(data=d, **aux_tables(u, 'projcs'))
  emit(u)

  u = Unit('qo_db_builtin_t_transforms.cpp', 'geographic and vertical transformations', meta)
  d = u.table('qo_obj_geogtran_data_tbl', 'qo_db_builtin_geogtran', geogtran,
              lambda r, q: '%s, %d, %d, %d, %d, %s, %d, %d' % (
                  q.s(r['name']), r['code'], r['gcs1'], r['gcs2'], r['method'],
                  q.s(r['dataset']), r['parm_start'], r['parm_count']), parms=geogtran_parms.rows)
  refs['geogtran'] = dict(data=d, **aux_tables(u, 'geogtran'))
  d = u.table('qo_obj_verttran_data_tbl', 'qo_db_builtin_verttran', verttran,
              lambda r, q: '%s, %d, %d, %d, %d, %d, %d, %d, %s, %d, %d' % (
                  q.s(r['name']), r['code'], r['geogcs'], r['type1'], r['type2'], r['code1'],
                  r['code2'], r['method'], q.s(r['dataset']), r['parm_start'],
                  r['parm_count']), parms=verttran_parms.rows)
  refs['verttran'] = dict(data=d, **aux_tables(u, 'verttran'))
  u.table('qo_db_builtin_geogtran_superseded_tbl', 'qo_db_builtin_pair', geogtran_superseded,
          lambda e, q: '%d, %d' % e)
  emit(u)

  # Synonym sets: the object model's rows and the EPSG spellings, in the lookups' order.
  u = Unit('qo_db_builtin_t_synonyms.cpp', 'synonyms', meta)
  syn_types = ['geogcs', 'projcs', 'geoxyzcs', 'vertcs', 'hvcoordsys', 'datum', 'vdatum',
               'geogtran', 'verttran', 'angunit', 'linunit', 'scaleunit', 'areaunit', 'primem',
               'spheroid', 'htmethod', 'method', 'vtmethod', 'projection', 'parameter']
  syn_fns = {}
  for tname in syn_types:
    ordered = sorted(core_syn.get(tname, []) + namer.synonyms.get(tname, []),
                     key=lambda row: (fold(row[0]), fold(row[2] or '')))
    seen, uniq = set(), []
    for row in ordered:  # one row per synonym and authority under the comparison
      k = (fold(row[0]), fold(row[2] or ''))
      if k not in seen:
        seen.add(k)
        uniq.append(row)
    chain = PoolChain('qo_db_builtin_%s_synonym_strings' % tname)
    rows = ['    {%s, %s, %s, %d},' % (chain.p(syn), chain.p(act), chain.p(auth), flag)
            for syn, act, auth, flag in uniq]
    # The rows point into the pools through short names, kept apart per type.
    ns = 'qo_db_builtin_%s_synonyms' % tname
    lines = ['namespace %s {' % ns] + chain.aliases()
    lines.append('const qo_synonym_entry list[] = {')
    lines.extend(rows)
    lines.append('    {nullptr, nullptr, nullptr, 0},')
    lines.append('};')
    lines.append('const qo_synonym_set set = {list, %d};' % len(uniq))
    lines.append('}  // namespace %s' % ns)
    fn = 'qo_db_builtin_%s_synonym_tbl_rtn' % tname
    lines.append('const qo_synonym_set *%s(void) {' % fn)
    lines.append('  return &%s::set;' % ns)
    lines.append('}')
    lines.append('')
    for pool in chain.pools:
      u.pieces.append(pool.piece())
    u.pieces.append(Piece(lines, defines=[('synfn', fn)], uses=chain.names()))
    syn_fns[tname] = fn
    kept['synonym:' + tname] = len(uniq)
  emit(u)

  # The per-type rows.
  u = Unit('qo_db_builtin_t_types.cpp', 'the row of tables of each object type', meta)
  order = ['geogcs', 'projcs', 'vertcs', 'geoxyzcs', 'hvcoordsys', 'datum', 'vdatum',
           'geogtran', 'verttran', 'angunit', 'linunit', 'scaleunit', 'areaunit', 'primem',
           'spheroid', 'htmethod', 'method', 'vtmethod', 'projection', 'parameter', 'extent']
  lines, uses = [], []
  for tname in order:
    if tname in syn_fns:
      uses.append(('synfn', syn_fns[tname]))
  lines.append('const qo_db_builtin_obj_data qo_db_builtin_obj_data_tbl[] = {')
  fields = ['deprecated', 'codechange', 'synonyms', 'data', 'names', 'version', 'defstring',
            'areainfo', 'areacode', 'description', 'exception', 'gcsvcs', 'axis', 'ensemble',
            'epoch']
  for tname in order:
    r = refs.get(tname, {})
    vals = []
    for f in fields:
      if f == 'synonyms':
        vals.append(syn_fns.get(tname, 'nullptr'))
      else:
        v = r.get(f)
        if v:
          uses.append(('tbl', v))
        vals.append('&' + v if v else 'nullptr')
    lines.append('    {0x%x, // %s' % (T[tname], tname))
    lines.append('     ' + ', '.join(vals) + '},')
  lines.append('    {0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, '
               'nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},')
  lines.append('};')
  lines.append('')
  u.pieces.append(Piece(lines, uses=sorted(set(uses), key=lambda d: (d[0] != 'synfn', d[1]))))
  emit(u)
  return files, kept, left_out, meta


def sexagesimal_to_degrees(value, uom):
  """EPSG's sexagesimal notations: 9110 and 9121 DDD.MMSSsss, 9111 DDD.MM."""
  sign = -1.0 if value < 0 else 1.0
  text = '%.10f' % abs(value)
  whole, frac = text.split('.')
  frac = frac.ljust(10, '0')
  minutes = int(frac[0:2])
  if uom == 9111:
    seconds = float('0.' + frac[2:]) * 60 if frac[2:].strip('0') else 0.0
    return sign * (int(whole) + (minutes + seconds / 60.0) / 60.0)
  seconds = float(frac[2:4] + '.' + frac[4:])
  return sign * (int(whole) + minutes / 60.0 + seconds / 3600.0)


def main(argv):
  db = DEFAULT_DB
  if '--db' in argv:
    db = argv[argv.index('--db') + 1]
  if not os.path.exists(db):
    sys.stderr.write('no dataset at %s\n' % db)
    return 2
  files, kept, left_out, meta = generate(db)
  if '--summary' in argv:
    print('EPSG dataset %(version)s (%(date)s)' % meta)
    for k in sorted(kept):
      print('kept %-22s %6d' % (k, kept[k]))
    for (t, reason) in sorted(left_out):
      print('left out %-12s %6d  %s' % (t, left_out[(t, reason)], reason))
    return 0
  if '--stdout' in argv:
    for path in sorted(files):
      sys.stdout.write('//// %s\n' % path)
      sys.stdout.write(files[path])
    return 0
  stale = 0
  out_dir = os.path.join(ROOT, OUT_DIR)
  for name in sorted(os.listdir(out_dir)):
    path = os.path.join(OUT_DIR, name)
    if re.fullmatch(r'qo_db_builtin_t_\w+\.cpp', name) and path not in files:
      if '--check' in argv:
        sys.stderr.write('%s is no longer generated\n' % path)
        stale = 1
      else:
        os.remove(os.path.join(ROOT, path))
  for path in sorted(files):
    full = os.path.join(ROOT, path)
    old = None
    if os.path.exists(full):
      with open(full, encoding='utf-8') as f:
        old = f.read()
    if old != files[path]:
      if '--check' in argv:
        sys.stderr.write('%s is stale\n' % path)
        stale = 1
      else:
        with open(full, 'w', encoding='utf-8') as f:
          f.write(files[path])
  return stale


if __name__ == '__main__':
  sys.exit(main(sys.argv[1:]))
