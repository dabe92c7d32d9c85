#!/usr/bin/env python3
"""Moves the flat rooms coord/core, coord/db and coord/text into subfolders, and everything that
names their files along with them.

  tools/relayout.py            (from the repository root) move and rewrite; safe to run again
  tools/relayout.py --dry-run  print the moves and the files that would change

The rooms after the move:
  coord/core/base      the foundation: memory, errors and messages, log, strings, 16-bit text,
                       names of types and statuses, numbers, files, locks, vectors, constants
                       records, version and library loader
  coord/core/math      trigonometry and longitudes, complex numbers, elliptic integrals and
                       functions, solvers, auxiliary latitudes, ellipsoid mathematics, extents,
                       small vector geometry, polygon areas
  coord/core/model     the object model: objects and their headers, units, spheroids, datums,
                       coordinate systems, parameters, projection and method lists,
                       transformations, synonyms, the formatter table
  coord/core/apply     the object model applied to points: point conversions, transformation
                       application, projected-system information, azimuths and convergence
  coord/db/backends    the database back-ends and their records
  coord/db/factory     the object factory and the list of open databases
  coord/db/search      the transformation cache, graph and ranked transformation lists
  coord/db/generated   only what tools/gen_builtin_db.py writes
  coord/text           the entry points every text form fills (qo_textforms.h, formatter rows)
  coord/text/wkt       the WKT core both dialects share: tokens, tokenizer, frame, fix-ups
  coord/text/wkt1      WKT (version 1) specifics
  coord/text/wkt2      WKT2 specifics
  coord/text/proj4     PROJ.4 strings
and the unit tests under tests/ in the same shape.

What it does, each step skipped where it is done already:
  - `git mv` of every file of the three rooms (and of their tests) into its subfolder; a file the
    tables below do not know goes where its name's prefix, its twin header or source, or the
    highest core subfolder it includes puts it (and is printed);
  - every path of a moved file in every tracked text file (includes, comments, CMake, scripts,
    tools, README), and the includes of a moved file that named a neighbour by its bare name;
  - the engine library and test globs (cmake/stgeom.cmake, tests/CMakeLists.txt) take subfolders;
  - tools/check_includes.py's room table, rules and public headers follow the subfolders;
  - tools/gen_builtin_db.py writes into coord/db/generated and reads the object model's tables
    from coord/core/model;
  - README.md's layout table and map of the rooms.
"""
import os
import re
import subprocess
import sys

DRY = "--dry-run" in sys.argv

CORE = {
    "base": "export memory error messages log string unicode names number file mutex vector "
            "constants version",
    "math": "trig lon complex ellint jacobi solve auxlat ellipsoid extent vecgeom polyarea",
    "model": "object header authority remark metadata axis unit unit_tables genunit spheroid datum "
             "primem vdatum geogcs projcs geoxyzcs vertcs hvcoordsys adjhcs coordsys array "
             "conversion parameter parmlist parm_codes projection projlist method methlist "
             "geogtran verttran transform synonym synonym_tables format objfamily",
    "apply": "pointconv transapply pcsinfo gcazimuth",
}
CORE_ORDER = ["base", "math", "model", "apply"]  # bottom up

DB = {
    "backends": "db db_backend db_builtin db_csv db_csv_internal db_csv_obj db_csv_rec db_extern "
                "db_ff db_file_internal db_objedit db_objedit_kinds db_objedit_save db_records "
                "db_temp db_xml db_xml_internal db_xml_obj db_xml_rec db_xmledit xml",
    "factory": "factory factory_internal factory_code factory_create factory_dbtemp factory_entry "
               "factory_find factory_start database_list",
    "search": "factory_gtlist factory_hvtlist factory_xtlist factory_xtlist_save graph "
              "graph_extent graph_gt graph_hvt graph_node graph_search",
}

TEXT = {
    "": "textforms formatters",
    "wkt": "wkt wkt_frame wkt_token wkt_fixups",
}

# Unit tests whose name is not the name of the source they test.
TESTS = {
    "tests/coord/core": {"combined": "model", "mutex_vector": "base"},
    "tests/coord/db": {
        "builtin": "backends", "builtin_tables": "generated", "builtin_names": "generated",
        "builtin_oblique_grids": "generated", "csv_codec": "backends", "flatfile": "backends",
        "xml_codec": "backends", "xml_doc": "backends", "extern": "backends",
        "records": "backends", "objedit": "backends", "xmledit": "backends",
        "dbtemp": "factory", "factory_databases": "factory", "factory_objects": "factory",
        "xtlist_cache": "search", "gtlist": "search", "hvtlist": "search",
        "db_files.h": "backends", "extdb": "backends",
    },
    "tests/coord/text": {},
}

ROOMS = {"coord/core": list(CORE), "coord/db": list(DB) + ["generated"],
         "coord/text": ["wkt", "wkt1", "wkt2", "proj4"]}

INCLUDE = re.compile(r'^(\s*#\s*include\s*")([^"]+)(")', re.M)
TEXT_SUFFIX = re.compile(r"(\.(c|cc|cpp|h|hpp|inc|py|md|txt|cmake|sh|sql|in)|CMakeLists\.txt|"
                         r"^scripts/[^/.]+)$")


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def stem(name):
    base = name.split(".")[0]
    return base[3:] if base.startswith("qo_") else base


def table(rooms):
    out = {}
    for sub, names in rooms.items():
        for s in names.split():
            out[s] = sub
    return out


CORE_T, DB_T, TEXT_T = table(CORE), table(DB), table(TEXT)


def includes_of(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return [m.group(2) for m in INCLUDE.finditer(f.read())]
    except OSError:
        return []


def highest_core(path):
    """The highest core subfolder that a file includes (by old or new path), or base."""
    best = 0
    for inc in includes_of(path):
        m = re.match(r"coord/core/(?:(base|math|model|apply)/)?([^/]+)$", inc)
        if m:
            sub = m.group(1) or CORE_T.get(stem(m.group(2)))
            if sub:
                best = max(best, CORE_ORDER.index(sub))
    return CORE_ORDER[best]


def place_engine(top, name, siblings):
    """The subfolder of a file of an engine room ("" for the room's top), and whether it was
    guessed."""
    s = stem(name)
    if top == "coord/core":
        if s in CORE_T:
            return CORE_T[s], False
        return highest_core(os.path.join(top, name)), True
    if top == "coord/db":
        if name.startswith("qo_db_builtin_t_"):
            return "generated", False
        if s in DB_T:
            return DB_T[s], False
        for prefix, sub in (("graph", "search"), ("factory_gtlist", "search"),
                            ("factory_hvtlist", "search"), ("factory_xtlist", "search"),
                            ("factory", "factory"), ("db", "backends"), ("xml", "backends")):
            if s.startswith(prefix):
                return sub, True
        return "factory", True
    if s in TEXT_T:
        return TEXT_T[s], False
    for prefix, sub in (("wkt2", "wkt2"), ("wkt", "wkt1"), ("proj4", "proj4")):
        if s.startswith(prefix):
            return sub, False
    return "", True


def place_test(top, name, engine_place):
    """The subfolder of a test file of tests/<top>."""
    known = TESTS[top]
    s = name[:-len("_test.cpp")] if name.endswith("_test.cpp") else name
    if name in known:
        return known[name], False
    if s in known:
        return known[s], False
    engine_top = top[len("tests/"):]
    for cand in (s, "db_" + s, "factory_" + s, "graph_" + s):
        sub = engine_place.get((engine_top, cand))
        if sub is not None:
            return sub, False
    if engine_top == "coord/text":
        for prefix, sub in (("wkt2", "wkt2"), ("wkt", "wkt1"), ("proj4", "proj4")):
            if s.startswith(prefix):
                return sub, False
    if engine_top == "coord/core":
        return highest_core(os.path.join(top, name)), True
    # Where most of its includes of the room point.
    votes = {}
    for inc in includes_of(os.path.join(top, name)):
        m = re.match(re.escape(engine_top) + r"/(?:([a-z0-9]+)/)?([^/]+)$", inc)
        if m:
            sub = m.group(1) if m.group(1) in ROOMS[engine_top] else \
                engine_place.get((engine_top, stem(m.group(2))))
            if sub:
                votes[sub] = votes.get(sub, 0) + 1
    if votes:
        return max(sorted(votes), key=votes.get), True
    return ROOMS[engine_top][0], True


def plan():
    """old path -> new path for every file of the rooms (already moved files too), and the
    files placed by a guess."""
    moves, guessed = {}, []
    engine_place = {}
    for top, subs in ROOMS.items():
        for name in sorted(os.listdir(top)):
            full = os.path.join(top, name)
            if name in subs and os.path.isdir(full):
                for dirpath, _, names in os.walk(full):
                    for n in names:
                        p = os.path.join(dirpath, n)
                        moves[os.path.join(top, os.path.relpath(p, full))] = p
                        engine_place[(top, stem(n))] = name
                continue
            if os.path.isdir(full):
                continue
            sub, guess = place_engine(top, name, None)
            engine_place[(top, stem(name))] = sub
            if sub:
                moves[full] = os.path.join(top, sub, name)
                if guess:
                    guessed.append(full)
            elif guess:
                guessed.append(full + " (left at the top of its room)")
    for top in ROOMS:
        ttop = "tests/" + top
        if not os.path.isdir(ttop):
            continue
        subs = ROOMS[top]
        for name in sorted(os.listdir(ttop)):
            full = os.path.join(ttop, name)
            if name in subs and os.path.isdir(full):
                for dirpath, _, names in os.walk(full):
                    for n in names:
                        p = os.path.join(dirpath, n)
                        moves[os.path.join(ttop, os.path.relpath(p, full))] = p
                continue
            sub, guess = place_test(ttop, name, engine_place)
            if os.path.isdir(full):
                for dirpath, _, names in os.walk(full):
                    for n in names:
                        p = os.path.join(dirpath, n)
                        moves[p] = os.path.join(ttop, sub, os.path.relpath(p, ttop))
            else:
                moves[full] = os.path.join(ttop, sub, name)
            if guess:
                guessed.append(full)
    return moves, guessed


def git_moves(moves):
    tracked = set(run("git", "ls-files").split("\n"))
    done = 0
    for old, new in sorted(moves.items()):
        if old == new or not os.path.exists(old) or os.path.exists(new):
            continue
        done += 1
        if DRY:
            print(f"move {old} -> {new}")
            continue
        os.makedirs(os.path.dirname(new), exist_ok=True)
        if old in tracked:
            run("git", "mv", old, new)
        else:
            os.rename(old, new)
    for top in list(ROOMS) + ["tests/" + t for t in ROOMS]:
        for dirpath, dirs, files in os.walk(top, topdown=False):
            if not dirs and not files and not DRY:
                os.rmdir(dirpath)
    return done


def path_pattern(path):
    return re.compile(r"(?<![\w/.-])" + re.escape(path) + r"(?![\w/-])(?!\.\w)")


def rewrite_text(path, text, moves, tests_moves, by_dir):
    """The text of one file with the moved paths rewritten."""
    # Includes of a neighbour by its bare name, from a file whose neighbours moved apart.
    new_dir = os.path.dirname(path)
    old_path = next((o for o, n in moves.items() if n == path), path)
    old_dir = os.path.dirname(old_path)

    def bare(m):
        name = m.group(2)
        if "/" in name:
            return m.group(0)
        target_old = os.path.join(old_dir, name)
        target_new = moves.get(target_old)
        if target_new is None or os.path.dirname(target_new) == new_dir:
            return m.group(0)
        spelled = target_new[len("tests/"):] if target_new.startswith("tests/") else target_new
        return m.group(1) + spelled + m.group(3)

    text = INCLUDE.sub(bare, text)
    for old, new in moves.items():
        if old in text:
            text = path_pattern(old).sub(new, text)
    if path.startswith("tests/"):
        for old, new in tests_moves.items():
            if old in text:
                text = path_pattern(old).sub(new, text)
    return text


def rewrite_tree(moves):
    tests_moves = {o[len("tests/"):]: n[len("tests/"):] for o, n in moves.items()
                   if o.startswith("tests/") and o != n}
    for short in tests_moves:
        if os.path.exists(short) or short in moves:
            sys.exit(f"relayout: {short} names both a test file and a file of the tree")
    moves = {o: n for o, n in moves.items() if o != n}
    changed = []
    for path in run("git", "ls-files").split("\n"):
        if not path or not TEXT_SUFFIX.search(path) or not os.path.isfile(path):
            continue
        if path == "tools/relayout.py":
            continue
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
        new = rewrite_text(path, text, moves, tests_moves, None)
        if new != text:
            changed.append(path)
            if not DRY:
                with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                    f.write(new)
    return changed


def edit(path, pairs, required=True):
    """Replaces each old text by its new one unless the new one is there already."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    orig = text
    for old, new in pairs:
        if new in text and (old not in text or old in new):
            continue
        if old not in text:
            msg = f"relayout: {path}: text not found, edit by hand:\n  {old[:200]!r}"
            if required:
                sys.exit(msg)
            print(msg, file=sys.stderr)
            continue
        text = text.replace(old, new)
    if text != orig:
        if not DRY:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return [path]
    return []


def edit_block(path, start, end, new_block):
    """Replaces the text from the line starting with start up to (not including) the line
    starting with end."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    i = text.find(start)
    j = text.find(end, i)
    if i < 0 or j < 0:
        sys.exit(f"relayout: {path}: cannot find the block from {start!r} to {end!r}")
    if text[i:j] == new_block:
        return []
    if not DRY:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text[:i] + new_block + text[j:])
    return [path]


CMAKE_EDITS = [
    ('# The engine library of one folder: every .cpp in it, compiled position',
     '# The engine library of one folder: every .cpp in it and its subfolders, compiled position'),
    ('file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")',
     'file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")'),
]
TESTS_CMAKE_EDITS = [
    ('# Unit tests mirror the engine folders: every *_test.cpp under tests/<dir>\n'
     '# joins one GoogleTest program for that folder.',
     '# Unit tests mirror the engine folders: every *_test.cpp under tests/<dir> (and its\n'
     '# subfolders) joins one GoogleTest program for that folder.'),
    ('file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)',
     'file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)'),
]
TOP_CMAKE_EDITS = [
    ('# Engine libraries, bottom up. Each folder is one static library, linked to the libraries it\n'
     '# calls:',
     '# Engine libraries, bottom up. Each folder is one static library (its subfolders included:\n'
     '# coord/core, coord/db and coord/text are each one library), linked to the libraries it\n'
     '# calls:'),
]

GEN_EDITS = [
    ("OUT_DIR = os.path.join('coord', 'db')",
     "OUT_DIR = os.path.join('coord', 'db', 'generated')"),
    ("CORE = os.path.join(ROOT, 'coord', 'core')",
     "CORE = os.path.join(ROOT, 'coord', 'core', 'model')"),
    ('"""Writes the compiled-in definition tables of the built-in database (coord/db/qo_db_builtin_t_*.cpp,\n'
     'one group of tables per file, or per numbered files where a group would make a large source)\n',
     '"""Writes the compiled-in definition tables of the built-in database\n'
     '(coord/db/generated/qo_db_builtin_t_*.cpp, one group of tables per file, or per numbered files\n'
     'where a group would make a large source)\n'),
]

CHECK_BLOCK = '''# The rooms, most specific path first. Files elsewhere (tools, cmake, examples) are not checked.
# coord/core, coord/db and coord/text are split into subfolders, each a room of its own; a file
# left at the top of coord/core or coord/db falls into the room of the whole folder.
CORE_ROOMS = ["coord/core/base", "coord/core/math", "coord/core/model", "coord/core/apply"]
DB_ROOMS = ["coord/db/backends", "coord/db/factory", "coord/db/search", "coord/db/generated"]
TEXT_ROOMS = ["coord/text/wkt", "coord/text/wkt1", "coord/text/wkt2", "coord/text/proj4"]
ROOMS = CORE_ROOMS + DB_ROOMS + TEXT_ROOMS + [
    "coord/core", "coord/db", "coord/text", "coord/linetype", "coord/projections",
    "coord/methods", "coord/horizons", "shape/model", "shape/relate", "geometry", "binding",
    "tests",
]

ENGINES = {
    "coord": CORE_ROOMS + DB_ROOMS + TEXT_ROOMS + [
        "coord/core", "coord/db", "coord/text", "coord/linetype", "coord/projections",
        "coord/methods", "coord/horizons"],
    "shape": ["shape/model", "shape/relate", "geometry"],
}

# Which rooms each room may include besides its own, from the way the subsystems meet:
# - the foundation (coord/core/base) stands on nothing, the mathematics (math) on the
#   foundation, the object model (model) on both, and its application to points (apply) on all
#   three; they reach projections, methods, horizons and text forms only through tables of
#   records filled from above (projection, method and horizon lists, formatter rows), never by
#   including them;
# - line types, methods and the text forms use the core alone; the projections use the core
#   and the line types; the horizons use those and the projection records;
# - the text forms: the entry points at the top of coord/text, the WKT core (wkt) both dialects
#   share, the dialects (wkt1, wkt2) over it, and PROJ.4 (proj4);
# - the databases (coord/db): the back-ends and the factory call each other (the factory reaches
#   each back-end through its table of operations, the back-ends use the factory's code and name
#   conversions), the transformation search stands on both and the factory starts and stops it;
#   the generated tables fill the built-in back-end's records;
# - the shape engine (shape model, relations, geometry) works on its own records, calls the
#   coordinate engine through its public headers; the shape model stands below geometry;
# - the binding stands over the shape engine and the coordinate engine (public headers) and
#   never reaches geometry directly;
# - the tests may include anything of the tree (their own fixtures too), never the server.
CORE_BASE, CORE_MATH, CORE_MODEL, CORE_APPLY = CORE_ROOMS
DB_BACKENDS, DB_FACTORY, DB_SEARCH, DB_GENERATED = DB_ROOMS
TEXT_WKT, TEXT_WKT1, TEXT_WKT2, TEXT_PROJ4 = TEXT_ROOMS
COORD_PUBLIC_ROOMS = CORE_ROOMS + [DB_FACTORY, DB_SEARCH, "coord/linetype", "coord/horizons"]
RULES = {
    CORE_BASE: [],
    CORE_MATH: [CORE_BASE],
    CORE_MODEL: [CORE_BASE, CORE_MATH],
    CORE_APPLY: [CORE_BASE, CORE_MATH, CORE_MODEL],
    "coord/core": CORE_ROOMS,
    "coord/linetype": CORE_ROOMS,
    "coord/projections": CORE_ROOMS + ["coord/linetype"],
    "coord/methods": CORE_ROOMS,
    "coord/horizons": CORE_ROOMS + ["coord/linetype", "coord/projections"],
    "coord/text": CORE_ROOMS,
    TEXT_WKT: CORE_ROOMS,
    TEXT_WKT1: CORE_ROOMS + ["coord/text", TEXT_WKT],
    TEXT_WKT2: CORE_ROOMS + ["coord/text", TEXT_WKT],
    TEXT_PROJ4: CORE_ROOMS + ["coord/text"],
    DB_BACKENDS: CORE_ROOMS + [DB_FACTORY],
    DB_FACTORY: CORE_ROOMS + [DB_BACKENDS, DB_SEARCH],
    DB_SEARCH: CORE_ROOMS + [DB_BACKENDS, DB_FACTORY],
    DB_GENERATED: CORE_ROOMS + [DB_BACKENDS],
    "coord/db": CORE_ROOMS + DB_ROOMS,
    "shape/model": ["shape/relate"] + COORD_PUBLIC_ROOMS,
    "shape/relate": ["shape/model", "geometry"] + COORD_PUBLIC_ROOMS,
    "geometry": ["shape/model", "shape/relate"] + COORD_PUBLIC_ROOMS,
    "binding": ["shape/model", "shape/relate"] + CORE_ROOMS + [DB_FACTORY, DB_SEARCH],
    "tests": [r for r in ROOMS if r != "tests"],
}

# The headers an engine shows to rooms outside it (a pattern over the path in the tree). The
# other headers of a room (qo_prj_common.h, qo_hzn_common.h, qo_proj4_prj.h ...) are internal
# to its engine.
PUBLIC = {
    "coord": [r"coord/core/(base|math|model|apply)/[^/]+\\.h",
              r"coord/db/(factory/qo_factory|search/qo_factory_gtlist)\\.h",
              r"coord/linetype/qo_linetype\\.h", r"coord/horizons/qo_horizon\\.h"],
    "shape": [r"shape/model/[^/]+\\.h", r"shape/relate/[^/]+\\.h"],
}

'''

CHECK_TEST_EDITS = [
    ('self.write("coord/projections/a.cpp", \'"coord/core/qo_a.h"\', \'"coord/linetype/qo_l.h"\',\n'
     '                   "<cmath>")',
     'self.write("coord/projections/a.cpp", \'"coord/core/base/qo_a.h"\',\n'
     '                   \'"coord/linetype/qo_l.h"\', "<cmath>")'),
    ('\'"shape/model/tq_shape.h"\', \'"coord/db/qo_factory.h"\')',
     '\'"shape/model/tq_shape.h"\', \'"coord/db/factory/qo_factory.h"\')'),
    ('("coord/core/a.cpp", \'"coord/text/qo_textforms.h"\', "may not include coord/text"),',
     '("coord/core/model/a.cpp", \'"coord/text/qo_textforms.h"\',\n'
     '             "may not include coord/text"),\n'
     '            ("coord/core/base/a.cpp", \'"coord/core/model/qo_object.h"\',\n'
     '             "may not include coord/core/model"),\n'
     '            ("coord/text/wkt2/a.cpp", \'"coord/text/wkt1/qo_w.h"\',\n'
     '             "may not include coord/text/wkt1"),'),
    ('("coord/db/a.cpp", \'"fmgr.h"\', "server header"),',
     '("coord/db/backends/a.cpp", \'"fmgr.h"\', "server header"),'),
    ('KNOWN_EXCEPTIONS[("coord/core/a.cpp", "coord/linetype/qo_l.h")] = "why"\n'
     '        self.write("coord/core/a.cpp", \'"coord/linetype/qo_l.h"\')\n'
     '        self.assertEqual(self.violations(), [])\n'
     '        self.write("coord/core/b.cpp", \'"coord/linetype/qo_l.h"\')',
     'KNOWN_EXCEPTIONS[("coord/core/math/a.cpp",\n'
     '                                         "coord/linetype/qo_l.h")] = "why"\n'
     '        self.write("coord/core/math/a.cpp", \'"coord/linetype/qo_l.h"\')\n'
     '        self.assertEqual(self.violations(), [])\n'
     '        self.write("coord/core/math/b.cpp", \'"coord/linetype/qo_l.h"\')'),
    ('KNOWN_EXCEPTIONS[("coord/core/a.cpp", "coord/linetype/qo_l.h")] = "why"\n'
     '        self.write("coord/core/a.cpp", \'"coord/core/qo_a.h"\')',
     'KNOWN_EXCEPTIONS[("coord/core/math/a.cpp",\n'
     '                                         "coord/linetype/qo_l.h")] = "why"\n'
     '        self.write("coord/core/math/a.cpp", \'"coord/core/base/qo_a.h"\')'),
]

README_EDITS = [
    ("| `coord/core/` | coordinate engine foundation, mathematics and object model |",
     "| `coord/core/` | coordinate engine: `base/` foundation (memory, errors, strings, names, "
     "numbers, files, locks), `math/` mathematics (trigonometry, complex numbers, solvers, "
     "auxiliary latitudes, ellipsoid), `model/` object model (objects, coordinate systems, "
     "datums, parameters, projection and method lists), `apply/` the model applied to points "
     "(point conversion, transformation application, projected-system information) |"),
    ("| `coord/text/` | WKT, WKT2 and PROJ.4 text forms |",
     "| `coord/text/` | text forms: their entry points, `wkt/` the WKT core both dialects share "
     "(tokens, tokenizer, frame), `wkt1/` and `wkt2/` the dialects, `proj4/` PROJ.4 strings |"),
    ("| `coord/db/` | databases of definitions, object factory, transformation search |",
     "| `coord/db/` | `backends/` databases of definitions, `factory/` object factory, "
     "`search/` transformation cache and search, `generated/` the built-in tables that "
     "`tools/gen_builtin_db.py` writes (nothing else) |"),
    ("unit tests in the same shape (`tests/coord/core/...`)",
     "unit tests in the same shape (`tests/coord/core/model/...`)"),
    ("Each engine folder is one static library (every `.cpp` in it is part of\n"
     "it); all of them are linked whole into the module. Only `binding/` includes\n"
     "server headers,",
     "Each engine folder is one static library (every `.cpp` in it and its\n"
     "subfolders is part of it); all of them are linked whole into the module.\n"
     "Only `binding/` includes server headers,"),
    ("- `coord/core`: memory, errors and messages, strings, files, locks, vectors, constants records,\n"
     "  the ellipsoid mathematics, and the object model (every `qo_*` object type, the parameter list,\n"
     "  the point conversions `qo_geog_to_proj`/`qo_proj_to_geog`, the transformation application\n"
     "  `qo_geog1_to_geog2`). It declares the tables the rooms above fill: the projection and horizon\n"
     "  lists (`qo_projlist.h`), the method lists (`qo_methlist.h`) and the formatter rows\n"
     "  (`qo_format.h`, filled by `coord/text/qo_formatters.cpp`), and the port through which the\n"
     "  factory reads a PROJ.4 \"+init=\" code (`qo_proj4_init_code`). Includes nothing above it but\n"
     "  the known exceptions (line types for the geodesic polygon area and series, horizons for the\n"
     "  point-to-horizon and projected-extent helpers).\n",
     "- `coord/core`, in four subfolders, each using only those before it: `base` (memory, errors\n"
     "  and messages, strings, names, numbers, files, locks, vectors, constants records), `math`\n"
     "  (trigonometry, complex numbers, elliptic functions, solvers, auxiliary latitudes, the\n"
     "  ellipsoid, extents, polygon areas), `model` (every `qo_*` object type, the parameter list,\n"
     "  the projection and method lists, the formatter table) and `apply` (the point conversions\n"
     "  `qo_geog_to_proj`/`qo_proj_to_geog`, the transformation application `qo_geog1_to_geog2`,\n"
     "  projected-system information, convergence and point-to-horizon). It declares the tables\n"
     "  the rooms above fill: the projection and horizon lists (`qo_projlist.h`), the method lists\n"
     "  (`qo_methlist.h`) and the formatter rows (`qo_format.h`, filled by\n"
     "  `coord/text/qo_formatters.cpp`), and the port through which the factory reads a PROJ.4\n"
     "  \"+init=\" code (`qo_proj4_init_code`). Includes nothing above it but the known exceptions\n"
     "  (line types for the geodesic polygon area and series, horizons for the point-to-horizon and\n"
     "  projected-extent helpers).\n"),
    ("- `coord/text`: WKT (`qo_wkt_*`), WKT2 (`qo_wkt2_*`) and PROJ.4 (`qo_proj4_*`). Uses core.",
     "- `coord/text`: the entry points every form fills (`qo_textforms.h`, `qo_formatters.cpp`),\n"
     "  `wkt` the WKT core both dialects share (tokens, tokenizer, reader and writer frame,\n"
     "  fix-ups), `wkt1` (`qo_wkt_*`) and `wkt2` (`qo_wkt2_*`) over it, and `proj4`\n"
     "  (`qo_proj4_*`). Uses core."),
    ("- `coord/db`: the database back-ends and the object factory (`qo_factory_*`), transformation\n"
     "  search. Uses core.",
     "- `coord/db`: `backends` (the database back-ends, `qo_db_*`) and `factory` (the object\n"
     "  factory, `qo_factory_*`, and the list of open databases), which call each other;\n"
     "  `search` (the transformation cache, graph and ranked lists) over both; `generated` (the\n"
     "  built-in tables, written by `tools/gen_builtin_db.py` only). Uses core."),
    ("  coordinate engine through its public headers (`coord/core/*.h`, `coord/db/qo_factory*.h`,\n"
     "  `coord/linetype/qo_linetype.h`, `coord/horizons/qo_horizon.h`).",
     "  coordinate engine through its public headers (`coord/core/*/*.h`,\n"
     "  `coord/db/factory/qo_factory.h`, `coord/db/search/qo_factory_gtlist.h`,\n"
     "  `coord/linetype/qo_linetype.h`, `coord/horizons/qo_horizon.h`)."),
    # Lines of the first walk that the longer paths make too long.
    ("   (`coord/core/model/qo_objfamily.cpp`) -> `qo_formatter_str_to_object` "
     "(`coord/core/model/qo_format.cpp`),\n",
     "   (`coord/core/model/qo_objfamily.cpp`) -> `qo_formatter_str_to_object`\n"
     "   (`coord/core/model/qo_format.cpp`),\n"),
    ("   (`coord/text/wkt1/qo_wkt_entry.cpp`) -> the per-type reader "
     "(`coord/text/wkt1/qo_wkt_dispatch.cpp`,\n",
     "   (`coord/text/wkt1/qo_wkt_entry.cpp`) -> the per-type reader\n"
     "   (`coord/text/wkt1/qo_wkt_dispatch.cpp`,\n"),
    ("`coord/text/qo_proj4_prj_", "`coord/text/proj4/qo_proj4_prj_"),
    ("`coord/db/qo_db_builtin_t_<group>", "`coord/db/generated/qo_db_builtin_t_<group>"),
]


# The block of tools/check_includes.py that CHECK_BLOCK replaces, as it was written for the flat
# rooms (its sha256): a block changed since then is merged by hand rather than overwritten.
CHECK_BLOCK_FLAT = "d665a98d63e97b83a33f35139878ca56528bb51fd088295e189bfe0b85c7e72e"


def preflight():
    """Fails before anything moves when an edit would not apply."""
    import hashlib
    with open("tools/check_includes.py", encoding="utf-8") as f:
        text = f.read()
    i = text.find("# The rooms, most specific path first.")
    j = text.find("# The rooms that may include the server's headers.", i)
    block = text[i:j] if i >= 0 and j >= 0 else None
    if block != CHECK_BLOCK and (
            block is None or hashlib.sha256(block.encode()).hexdigest() != CHECK_BLOCK_FLAT):
        sys.exit("relayout: the room table of tools/check_includes.py changed since this script "
                 "was written; merge its change into CHECK_BLOCK and run again")
    for path, pairs in (("cmake/stgeom.cmake", CMAKE_EDITS),
                        ("tests/CMakeLists.txt", TESTS_CMAKE_EDITS),
                        ("tools/gen_builtin_db.py", GEN_EDITS)):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for old, new in pairs:
            if old not in text and new not in text:
                sys.exit(f"relayout: {path}: text not found, update this script:\n  {old!r}")


def main():
    if not os.path.isdir(".git") and not os.path.isfile(".git"):
        sys.exit("relayout: run from the repository root")
    preflight()
    moves, guessed = plan()
    n = git_moves(moves)
    print(f"relayout: {n} file(s) moved")
    for g in guessed:
        print(f"relayout: placed by a guess, check: {g} -> "
              f"{moves.get(g.split(' ')[0], '(top)')}")
    changed = rewrite_tree(moves)
    changed += edit("cmake/stgeom.cmake", CMAKE_EDITS)
    changed += edit("tests/CMakeLists.txt", TESTS_CMAKE_EDITS)
    changed += edit("CMakeLists.txt", TOP_CMAKE_EDITS, required=False)
    changed += edit("tools/gen_builtin_db.py", GEN_EDITS)
    changed += edit_block("tools/check_includes.py", "# The rooms, most specific path first.",
                          "# The rooms that may include the server's headers.", CHECK_BLOCK)
    changed += edit("tests/tools/check_includes_test.py", CHECK_TEST_EDITS, required=False)
    changed += edit("README.md", README_EDITS, required=False)
    for path in sorted(set(changed)):
        print(f"relayout: {'would change' if DRY else 'changed'} {path}")
    if not DRY:
        run("git", "add", "-u")
    return 0


if __name__ == "__main__":
    sys.exit(main())
