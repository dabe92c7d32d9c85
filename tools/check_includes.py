#!/usr/bin/env python3
"""Checks every #include of the tree against the rules of which room may include which.

The rooms are the engine folders, the server binding and the tests. A room includes its own
headers, the C and C++ standard headers, and the headers of the rooms below it that RULES
allows; from outside its engine it sees only that engine's public headers (PUBLIC). Only the
binding includes the server's headers. An include that no rule allows fails the check, unless it
is one of the KNOWN_EXCEPTIONS below: arrows that climb back up today, listed file by file so
that a new one fails too. An exception that no longer occurs fails as well, so that the list
shrinks when an arrow is removed.

Usage: tools/check_includes.py [--root DIR] [--arrows]
  --arrows  also print every arrow between rooms with its number of include lines, and the
            arrows back up (the exceptions in use).
Exit status 0 when every include is allowed, 1 otherwise. Reads files only; takes well under a
second.
"""
import argparse
import os
import re
import subprocess
import sys
from collections import Counter, defaultdict

# The rooms, most specific path first. Files elsewhere (tools, cmake, examples) are not checked.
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
    "coord": [r"coord/core/(base|math|model|apply)/[^/]+\.h",
              r"coord/db/(factory/qo_factory|search/qo_factory_gtlist)\.h",
              r"coord/linetype/qo_linetype\.h", r"coord/horizons/qo_horizon\.h"],
    "shape": [r"shape/model/[^/]+\.h", r"shape/relate/[^/]+\.h"],
}

# The rooms that may include the server's headers.
SERVER_ROOMS = {"binding"}
# Top-level names of the server's include directory (pg_config --includedir-server).
SERVER_HEADERS = {
    "c.h", "fmgr.h", "funcapi.h", "miscadmin.h", "pg_config.h", "pg_config_ext.h",
    "pg_config_manual.h", "pg_config_os.h", "pg_trace.h", "pgstat.h", "pgtime.h", "postgres.h",
    "postgres_ext.h", "postgres_fe.h", "windowapi.h",
}
SERVER_DIRS = {
    "access", "bootstrap", "catalog", "commands", "common", "datatype", "executor", "extension",
    "fe_utils", "foreign", "jit", "lib", "libpq", "mb", "nodes", "optimizer", "parser",
    "partitioning", "port", "portability", "postmaster", "regex", "replication", "rewrite",
    "snowball", "statistics", "storage", "tcop", "tsearch", "utils",
}

# Arrows back up that exist today: (including file, included header) -> why it is there.
KNOWN_EXCEPTIONS = {
    # The object model's point-to-horizon and convergence helpers generate and free horizons.
    ("coord/core/apply/qo_gcazimuth.cpp", "coord/horizons/qo_horizon.h"):
        "core to horizons: point-to-horizon relation generates the system's horizon",
    # Projected-system information falls back to the generic extent of the generated horizon.
    ("coord/core/apply/qo_pcsinfo.cpp", "coord/horizons/qo_horizon.h"):
        "core to horizons: default projected extent from the horizon",
    # The geodetic polygon area measures its edges along the chosen line type.
    ("coord/core/math/qo_polyarea.cpp", "coord/linetype/qo_linetype.h"):
        "core to line types: geodesic polygon area",
    # A geographic system loads the geodesic series coefficients of its ellipsoid.
    ("coord/core/model/qo_geogcs.cpp", "coord/linetype/qo_geodesic_series.h"):
        "core to line types: geodesic series constants of a geographic system",
    # The shape model builds, measures and encodes shapes with the overlays and the reprojection
    # of the geometry algorithms.
    ("shape/model/tq_build.cpp", "geometry/tq_filter.h"): "shape model to geometry",
    ("shape/model/tq_build.cpp", "geometry/tq_project.h"): "shape model to geometry",
    ("shape/model/tq_measure.cpp", "geometry/tq_overlay.h"): "shape model to geometry",
    ("shape/model/tq_wkb.cpp", "geometry/tq_overlay.h"): "shape model to geometry",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = re.compile(r"\.(c|cc|cpp|cxx|h|hh|hpp|inc)$")


def room_of(path):
    for room in ROOMS:
        if path == room or path.startswith(room + "/"):
            return room
    return None


def engine_of(room):
    for engine, rooms in ENGINES.items():
        if room in rooms:
            return engine
    return None


def is_server_header(name):
    first = name.split("/", 1)[0]
    return name in SERVER_HEADERS or ("/" in name and first in SERVER_DIRS)


def source_files(root):
    try:
        out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                             cwd=root, capture_output=True, text=True, check=True).stdout
        files = out.split()
    except (OSError, subprocess.CalledProcessError):
        files = []
        for top, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            files += [os.path.relpath(os.path.join(top, n), root) for n in names]
    return sorted(f for f in files if SOURCE.search(f) and room_of(f)
                  and os.path.isfile(os.path.join(root, f)))


def check(root):
    """Returns (violations, arrows, exceptions used)."""
    violations = []
    arrows = Counter()
    used = Counter()
    public = {e: [re.compile(p + "$") for p in ps] for e, ps in PUBLIC.items()}
    for path in source_files(root):
        src = room_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(2)
                where = f"{path}:{number}"
                if is_server_header(name):
                    if src not in SERVER_ROOMS:
                        violations.append(f"{where}: {src} includes the server header {name}")
                    continue
                dst = room_of(name)
                if dst is None:
                    continue  # a standard header or a file beside the includer
                if dst != src:
                    arrows[(src, dst)] += 1
                if (path, name) in KNOWN_EXCEPTIONS:
                    used[(path, name)] += 1
                    continue
                if dst == src:
                    continue
                if dst not in RULES[src]:
                    violations.append(f"{where}: {src} may not include {dst} ({name})")
                    continue
                engine = engine_of(dst)
                if src != "tests" and engine != engine_of(src) and engine in public:
                    if not any(p.match(name) for p in public[engine]):
                        violations.append(
                            f"{where}: {name} is internal to the {engine} engine")
    for key in KNOWN_EXCEPTIONS:
        if key not in used:
            violations.append(f"{key[0]}: the known exception for {key[1]} no longer occurs; "
                              "remove it from tools/check_includes.py")
    return violations, arrows, used


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--arrows", action="store_true")
    args = parser.parse_args()
    violations, arrows, used = check(args.root)
    if args.arrows:
        print("arrows between rooms (include lines):")
        for (src, dst), n in sorted(arrows.items()):
            if src != "tests":
                print(f"  {src} -> {dst}: {n}")
        back = defaultdict(list)
        for (path, name) in used:
            back[(room_of(path), room_of(name))].append(f"{path} -> {name}")
        print(f"arrows back up: {len(back)} between rooms, {sum(used.values())} include lines")
        for (src, dst), lines in sorted(back.items()):
            print(f"  {src} -> {dst}")
            for entry in sorted(lines):
                print(f"    {entry}")
    for v in violations:
        print(v, file=sys.stderr)
    if violations:
        print(f"check_includes: {len(violations)} include(s) break the rules "
              "(see tools/check_includes.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
