-- Differential test against PostGIS on generated shapes: the eight named
-- predicates, the DE-9IM matrix of ST_Relate, the areas of ST_Intersection,
-- ST_Union and ST_Difference and ST_Distance over sampled ordered pairs, and
-- ST_Length and ST_Area of every shape. The shapes are made with integer
-- arithmetic only (a mixing hash of small integers, no random()), on the grid
-- of srid 0 (every coordinate an integer or a half, exact on its 1e-6 grid),
-- and chosen for the hard cases: star-shaped polygons of 3 to 30 vertices,
-- polygons with holes (some touching the shell at a vertex), multipolygons
-- (one with an island in a hole), halves sharing an edge whole or in part,
-- the same ring started elsewhere or reversed, shifted copies, boundaries
-- and arcs of polygons as lines, random walks that meet along edges and at
-- vertices, points on vertices, on edge midpoints and in the open.
-- PostGIS lives in a schema of its own and reads this extension's WKB, so
-- both compare the same coordinates. Accepted differences are listed in
-- `accepted` with their reason; any other difference is printed and fails.
-- Its tables live in a schema of its own, dropped at the end.
SET client_min_messages = error;
CREATE EXTENSION IF NOT EXISTS stgeom;
CREATE SCHEMA IF NOT EXISTS pgis;
CREATE EXTENSION IF NOT EXISTS postgis SCHEMA pgis;
CREATE SCHEMA generated;
SET search_path = generated, public;

-- A mixing hash of two small non-negative integers into [0, 2^31): every
-- product stays below 2^63, so bigint arithmetic is exact everywhere.
CREATE FUNCTION mix(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT ((y # (y >> 16)) * 45989 % 2147483648)
    FROM (SELECT ((x # (x >> 15)) * 73244475 % 2147483648) AS y
            FROM (SELECT (a * 1000003 + b * 7919 + 12345) % 2147483648 AS x) AS s0) AS s1
$$;
-- A number in [0, n) drawn by (seed, k).
CREATE FUNCTION draw(seed bigint, k bigint, n bigint) RETURNS int LANGUAGE sql IMMUTABLE AS $$
  SELECT (mix(mix(seed, k), n) % n)::int
$$;

-- Star-shaped rings: around an integer centre, up to 30 integer offsets of
-- distinct directions, sorted by angle with exact rational keys (the half
-- plane, then the cotangent). A unit of 0.5 puts the vertices on halves.
CREATE TABLE star AS
WITH params AS (
  SELECT s, 4 + draw(s, 1, 32) AS cx, 4 + draw(s, 2, 32) AS cy,
         3 + draw(s, 3, 28) AS n, 2 + draw(s, 4, 8) AS r,
         CASE WHEN s % 4 = 3 THEN 0.5 ELSE 1 END AS unit
    FROM generate_series(1, 130) AS s),
cand AS (
  SELECT s, k, draw(s, 100 + k, 2 * r + 1) - r AS dx, draw(s, 200 + k, 2 * r + 1) - r AS dy
    FROM params CROSS JOIN LATERAL generate_series(1, 3 * n) AS k),
dirs AS (
  SELECT DISTINCT ON (s, dx / gcd(dx, dy), dy / gcd(dx, dy)) s, k, dx, dy
    FROM cand WHERE (dx, dy) <> (0, 0)
   ORDER BY s, dx / gcd(dx, dy), dy / gcd(dx, dy), k),
kept AS (
  SELECT d.* FROM dirs AS d JOIN params AS p USING (s)
   WHERE (SELECT count(*) FROM dirs AS e WHERE e.s = d.s AND e.k < d.k) < p.n)
SELECT p.s, p.cx, p.cy, p.unit,
       row_number() OVER (PARTITION BY p.s
         ORDER BY CASE WHEN k.dy > 0 OR (k.dy = 0 AND k.dx > 0) THEN 0 ELSE 1 END,
                  CASE WHEN k.dy = 0 THEN NULL ELSE -(k.dx::numeric / k.dy) END NULLS FIRST) AS i,
       k.dx, k.dy
  FROM kept AS k JOIN params AS p USING (s);

-- The ring of star s as WKT coordinates: offsets times f about the centre
-- moved by (sx, sy), started at its vertex `first`, reversed when `rev`;
-- vertex `keep` (when not 0) stays at its full offset (a hole touching the
-- shell there). Every coordinate is printed as its float8 text (7, 7.5).
CREATE FUNCTION ring(star_s int, f numeric, first int DEFAULT 1, rev boolean DEFAULT false,
                     sx numeric DEFAULT 0, sy numeric DEFAULT 0, keep int DEFAULT 0)
RETURNS text LANGUAGE sql STABLE AS $$
  WITH v AS (
    SELECT (i - first + n) % n AS pos,
           (cx + sx + dx * CASE WHEN i = keep THEN 1 ELSE f END)::float8 AS x,
           (cy + sy + dy * CASE WHEN i = keep THEN 1 ELSE f END)::float8 AS y
      FROM star, (SELECT count(*) AS n FROM star WHERE s = star_s) AS c
     WHERE s = star_s),
  o AS (SELECT CASE WHEN rev THEN -pos ELSE pos END AS ord, x, y FROM v WHERE pos > 0
        UNION ALL
        SELECT ord, x, y FROM v, (VALUES (-1e9), (1e9)) AS e(ord) WHERE pos = 0)
  SELECT '(' || string_agg(x || ' ' || y, ', ' ORDER BY ord) || ')' FROM o
$$;
-- The vertices first .. first + m of star s (an arc of its ring).
CREATE FUNCTION arc(star_s int, first int, m int) RETURNS text LANGUAGE sql STABLE AS $$
  WITH v AS (SELECT i, cx + dx AS x, cy + dy AS y, n FROM star,
               (SELECT count(*) AS n FROM star WHERE s = star_s) AS c WHERE s = star_s)
  SELECT '(' || string_agg(v.x || ' ' || v.y, ', ' ORDER BY j) || ')'
    FROM generate_series(0, m) AS j JOIN v ON v.i = (first - 1 + j) % v.n + 1
$$;
-- A random walk of m steps from (x0, y0), each step one of the eight
-- directions times 1 or 2 (so walks meet along edges and at vertices).
CREATE FUNCTION walk(w int, x0 int, y0 int, m int) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  WITH st AS (SELECT j, (draw(w, 300 + j, 3) - 1) * (1 + draw(w, 500 + j, 2)) AS dx,
                        (draw(w, 400 + j, 3) - 1) * (1 + draw(w, 500 + j, 2)) AS dy
                FROM generate_series(1, m) AS j),
  pts AS (SELECT 0 AS j, x0 AS x, y0 AS y
          UNION ALL
          SELECT j, x0 + sum(dx) OVER (ORDER BY j), y0 + sum(dy) OVER (ORDER BY j) FROM st)
  SELECT '(' || string_agg(x || ' ' || y, ', ' ORDER BY j) || ')' FROM pts
$$;
CREATE FUNCTION vertex(star_s int, i int, f numeric DEFAULT 1) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT (cx + dx * f)::float8 || ' ' || (cy + dy * f)::float8 FROM star
   WHERE s = star_s AND i = (SELECT (vertex.i - 1) % count(*) + 1 FROM star WHERE s = star_s)
$$;
-- The midpoint of the edge from vertex i of star s to the next (a half).
CREATE FUNCTION midpoint(star_s int, i int) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT ((a.cx * 2 + a.dx + b.dx) / 2.0)::float8 || ' ' || ((a.cy * 2 + a.dy + b.dy) / 2.0)::float8
    FROM star AS a, star AS b, (SELECT count(*) AS n FROM star WHERE s = star_s) AS c
   WHERE a.s = star_s AND b.s = star_s AND a.i = (midpoint.i - 1) % c.n + 1 AND b.i = midpoint.i % c.n + 1
$$;

CREATE TABLE shapes (name text PRIMARY KEY, wkt text NOT NULL);
-- Polygons: stars, the same ring started at another vertex, reversed,
-- shifted by one unit, and scaled by one half about its centre.
INSERT INTO shapes
SELECT 'star' || s, 'POLYGON (' || ring(s, CASE WHEN s % 4 = 3 THEN 0.5 ELSE 1 END) || ')'
  FROM generate_series(1, 50) AS s;
INSERT INTO shapes
SELECT 'star' || s || '_' || kind, 'POLYGON (' || r || ')'
  FROM generate_series(1, 16) AS s
  CROSS JOIN LATERAL (VALUES ('rot', ring(s, CASE WHEN s % 4 = 3 THEN 0.5 ELSE 1 END, 3)),
                             ('rev', ring(s, CASE WHEN s % 4 = 3 THEN 0.5 ELSE 1 END, 2, true)),
                             ('shift', ring(s, CASE WHEN s % 4 = 3 THEN 0.5 ELSE 1 END, 1, false,
                                            s % 2, 1 - s % 2)),
                             ('half', ring(s, 0.5))) AS k(kind, r)
 WHERE s % 4 <> 3 OR kind <> 'half';
-- Polygons with holes (every other hole touches its shell at a vertex), the
-- hole filled, and a hole with an island inside.
INSERT INTO shapes
SELECT 'holed' || s, format('POLYGON (%s, %s)', ring(s, 1), ring(s, 0.5, 1, true, 0, 0, s % 2))
  FROM generate_series(51, 70) AS s;
INSERT INTO shapes
SELECT 'fill' || s, format('POLYGON (%s)', ring(s, 0.5, 1, false, 0, 0, s % 2))
  FROM generate_series(51, 58) AS s;
INSERT INTO shapes
SELECT 'island' || s, format('MULTIPOLYGON ((%s, %s), (%s))', ring(s, 2), ring(s, 1, 1, true),
                             ring(s, 0.5))
  FROM generate_series(71, 80) AS s;
-- Multipolygons of two stars (kept only where valid: apart or meeting in points).
INSERT INTO shapes
SELECT 'multi' || s, format('MULTIPOLYGON ((%s), (%s))', ring(s, 1), ring(s + 10, 1))
  FROM generate_series(81, 100) AS s;
-- Half stars against a vertical edge through the centre, with their mirror
-- image (sharing that edge whole) and the mirror moved up by one (sharing
-- part of it).
CREATE TABLE half_star AS
SELECT s, cx, cy, dx, dy FROM star WHERE s BETWEEN 101 AND 116 AND dx < 0
UNION ALL
SELECT s, min(cx), min(cy), 0, -1 - draw(s, 7, 5) FROM star WHERE s BETWEEN 101 AND 116 GROUP BY s
UNION ALL
SELECT s, min(cx), min(cy), 0, 1 + draw(s, 8, 5) FROM star WHERE s BETWEEN 101 AND 116 GROUP BY s;
CREATE FUNCTION half_ring(hs int, mirror int, up int) RETURNS text LANGUAGE sql STABLE AS $$
  WITH v AS (SELECT cx + mirror * dx AS x, cy + up + dy AS y,
                    row_number() OVER (
                      ORDER BY CASE WHEN dy > 0 OR (dy = 0 AND dx > 0) THEN 0 ELSE 1 END,
                               CASE WHEN dy = 0 THEN NULL ELSE -(dx::numeric / dy) END NULLS FIRST) AS ord
               FROM half_star WHERE s = hs)
  SELECT '(' || string_agg(x || ' ' || y, ', ' ORDER BY ord) || ', ' ||
         (SELECT x || ' ' || y FROM v WHERE ord = 1) || ')' FROM v
$$;
INSERT INTO shapes
SELECT 'west' || s || kind, 'POLYGON (' || half_ring(s, m, u) || ')'
  FROM generate_series(101, 116) AS s
  CROSS JOIN (VALUES ('', 1, 0), ('_east', -1, 0), ('_east_up', -1, 1)) AS k(kind, m, u);

-- Lines: boundaries of stars, arcs of their rings, chords between two of
-- their vertices, random walks; multilines of a shell and its hole, of two
-- arcs meeting end to end, of two walks.
INSERT INTO shapes
SELECT 'bound' || s, 'LINESTRING ' || ring(s, CASE WHEN s % 4 = 3 THEN 0.5 ELSE 1 END)
  FROM generate_series(1, 12) AS s;
INSERT INTO shapes
SELECT 'arc' || s, 'LINESTRING ' || arc(s, 1 + draw(s, 20, 5), 1 + draw(s, 21, 6))
  FROM generate_series(51, 70) AS s;
INSERT INTO shapes
SELECT 'chord' || s, format('LINESTRING (%s, %s)', vertex(s, 1), vertex(s, 2 + draw(s, 22, 6)))
  FROM generate_series(1, 30) AS s WHERE s % 4 <> 3;
INSERT INTO shapes
SELECT 'walk' || w, 'LINESTRING ' || walk(w, 4 + draw(w, 30, 30), 4 + draw(w, 31, 30),
                                          1 + draw(w, 32, 10))
  FROM generate_series(1, 30) AS w;
INSERT INTO shapes
SELECT 'bounds' || s, format('MULTILINESTRING (%s, %s)', ring(s, 1), ring(s, 0.5, 1, true, 0, 0, s % 2))
  FROM generate_series(51, 56) AS s;
INSERT INTO shapes
SELECT 'arcs' || s, format('MULTILINESTRING (%s, %s)', arc(s, 1, 2), arc(s, 3, 2 + draw(s, 23, 3)))
  FROM generate_series(57, 66) AS s;
INSERT INTO shapes
SELECT 'walks' || w, format('MULTILINESTRING (%s, %s)',
                            walk(w, 4 + draw(w, 30, 30), 4 + draw(w, 31, 30), 2 + draw(w, 32, 6)),
                            walk(w + 100, 4 + draw(w, 33, 30), 4 + draw(w, 34, 30), 2 + draw(w, 35, 6)))
  FROM generate_series(31, 42) AS w;
-- Points on vertices (of shells and of holes), on edge midpoints, at
-- centres, in the open; multipoints mixing them.
INSERT INTO shapes
SELECT 'vx' || s, format('POINT (%s)', vertex(s, 1 + draw(s, 40, 30)))
  FROM generate_series(1, 24) AS s WHERE s % 4 <> 3;
INSERT INTO shapes
SELECT 'hvx' || s, format('POINT (%s)', vertex(s, 2, 0.5)) FROM generate_series(51, 56) AS s;
INSERT INTO shapes
SELECT 'centre' || s, format('POINT (%s %s)', min(cx), min(cy))
  FROM star WHERE s BETWEEN 51 AND 70 GROUP BY s;
INSERT INTO shapes
SELECT 'mid' || s, format('POINT (%s)', midpoint(s, 1 + draw(s, 41, 30)))
  FROM generate_series(1, 30) AS s WHERE s % 4 <> 3;
INSERT INTO shapes
SELECT 'pt' || k, format('POINT (%s %s)', (2 + draw(k, 42, 80) / 2.0)::float8, (2 + draw(k, 43, 80) / 2.0)::float8)
  FROM generate_series(1, 12) AS k;
INSERT INTO shapes
SELECT 'mpt' || s, format('MULTIPOINT ((%s), (%s), (%s %s))', vertex(s, 2), midpoint(s + 1, 1),
                          (2 + draw(s, 44, 80) / 2.0)::float8, (2 + draw(s, 45, 80) / 2.0)::float8)
  FROM generate_series(1, 20) AS s WHERE s % 4 <> 3 AND (s + 1) % 4 <> 3;

-- Each shape in both systems; PostGIS reads this extension's WKB. Shapes
-- that are not valid (a star whose rounded vertices turned back on
-- themselves, two stars of a multipolygon that overlap) are left out, and
-- so are shapes this extension reads as another shape (none).
CREATE FUNCTION ours(wkt text) RETURNS ST_Geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Geometry_WKT(wkt, 0);
EXCEPTION WHEN others THEN
  RETURN NULL;
END $$;
CREATE FUNCTION theirs(wkt text) RETURNS pgis.geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN pgis.ST_GeomFromText(wkt);
EXCEPTION WHEN others THEN
  RETURN NULL;
END $$;
CREATE TABLE both_sides AS
SELECT row_number() OVER (ORDER BY name) AS id, name, wkt, g, pgis.ST_GeomFromWKB(ST_AsBinary(g)) AS p
  FROM (SELECT name, wkt, ours(wkt) AS g FROM shapes
         WHERE pgis.ST_IsValid(theirs(wkt))) AS s;
SELECT count(*) FILTER (WHERE pgis.ST_IsValid(theirs(wkt)) IS NOT TRUE) AS not_valid,
       count(*) AS shapes FROM shapes;
SELECT name FROM both_sides
 WHERE g IS NULL OR NOT pgis.ST_Equals(p, theirs(wkt)) ORDER BY 1;
DELETE FROM both_sides WHERE g IS NULL;
SELECT pgis.GeometryType(p) AS kind, count(*) AS shapes, min(pgis.ST_NPoints(p)) AS min_points,
       max(pgis.ST_NPoints(p)) AS max_points
  FROM both_sides GROUP BY 1 ORDER BY 1;

-- The ordered pairs compared: every pair whose envelopes meet, and one in
-- ten of the pairs whose envelopes are apart (picked by arithmetic on the
-- two ids).
CREATE TABLE pairs AS
SELECT a.id AS ia, b.id AS ib
  FROM both_sides AS a CROSS JOIN both_sides AS b
 WHERE (a.id * 7919 + b.id * 104729 + a.id * b.id * 31) % 2147483647
       % CASE WHEN a.p OPERATOR(pgis.&&) b.p THEN 1 ELSE 10 END = 0;

CREATE FUNCTION overlay_area(kind text, a ST_Geometry, b ST_Geometry) RETURNS float8
LANGUAGE plpgsql AS $$
DECLARE
  r ST_Geometry;
BEGIN
  r := CASE kind WHEN 'intersection' THEN ST_Intersection(a, b)
                 WHEN 'union' THEN ST_Union(a, b)
                 ELSE ST_Difference(a, b) END;
  RETURN coalesce(ST_Area(r), 0);
EXCEPTION WHEN others THEN
  RETURN 'NaN';
END $$;

CREATE TABLE answers AS
SELECT a.name AS a, b.name AS b,
       ST_Intersects(a.g, b.g) AS intersects, pgis.ST_Intersects(a.p, b.p) AS p_intersects,
       ST_Disjoint(a.g, b.g) AS disjoint, pgis.ST_Disjoint(a.p, b.p) AS p_disjoint,
       ST_Touches(a.g, b.g) AS touches, pgis.ST_Touches(a.p, b.p) AS p_touches,
       ST_Crosses(a.g, b.g) AS crosses, pgis.ST_Crosses(a.p, b.p) AS p_crosses,
       ST_Within(a.g, b.g) AS within, pgis.ST_Within(a.p, b.p) AS p_within,
       ST_Contains(a.g, b.g) AS contains, pgis.ST_Contains(a.p, b.p) AS p_contains,
       ST_Overlaps(a.g, b.g) AS overlaps, pgis.ST_Overlaps(a.p, b.p) AS p_overlaps,
       ST_Equals(a.g, b.g) AS equals, pgis.ST_Equals(a.p, b.p) AS p_equals,
       pgis.ST_Relate(a.p, b.p) AS p_matrix,
       ST_Relate(a.g, b.g, pgis.ST_Relate(a.p, b.p)) AS same_matrix,
       overlay_area('intersection', a.g, b.g) AS intersection_area,
       pgis.ST_Area(pgis.ST_Intersection(a.p, b.p)) AS p_intersection_area,
       overlay_area('union', a.g, b.g) AS union_area,
       pgis.ST_Area(pgis.ST_Union(a.p, b.p)) AS p_union_area,
       overlay_area('difference', a.g, b.g) AS difference_area,
       pgis.ST_Area(pgis.ST_Difference(a.p, b.p)) AS p_difference_area,
       ST_Distance(a.g, b.g) AS distance, pgis.ST_Distance(a.p, b.p) AS p_distance,
       -- The bound on an area's rounding: every crossing of the two
       -- boundaries is a vertex of the overlay, rounded to the nearest point
       -- of the 1e-6 grid (moved at most 0.5e-6 * sqrt(2)). Moving a vertex
       -- by d changes its ring's area by at most d * |next - previous| / 2,
       -- at most d * D / 2 with D the diagonal of the pair's envelope; a
       -- crossing is a vertex of at most two rings of a result (more only
       -- where crossings coincide, which rounding cannot move apart). So
       -- 1e-6 * D per crossing bounds it; the crossings counted are the
       -- points where PostGIS's boundaries meet.
       1e-6 * coalesce(pgis.ST_NPoints(pgis.ST_Intersection(pgis.ST_Boundary(a.p),
                                                            pgis.ST_Boundary(b.p))), 0)
         * (SELECT sqrt((pgis.ST_XMax(e) - pgis.ST_XMin(e)) ^ 2 + (pgis.ST_YMax(e) - pgis.ST_YMin(e)) ^ 2)
              FROM (SELECT pgis.ST_Envelope(pgis.ST_Collect(a.p, b.p)) AS e) AS env) AS rounding
  FROM pairs JOIN both_sides AS a ON a.id = pairs.ia JOIN both_sides AS b ON b.id = pairs.ib;

-- Our matrix, cell by cell, where it differs from PostGIS's.
CREATE FUNCTION our_matrix(a ST_Geometry, b ST_Geometry) RETURNS text
LANGUAGE sql AS $$
  SELECT string_agg((SELECT v FROM unnest(ARRAY['F', '0', '1', '2']) AS v
                      WHERE ST_Relate(a, b, overlay(repeat('*', 9) PLACING v FROM i FOR 1))
                      LIMIT 1), '' ORDER BY i)
    FROM generate_series(1, 9) AS i
$$;

-- One row per difference: what differs, ours, PostGIS's, and the kinds of
-- the two values.
CREATE TABLE differences AS
SELECT x.a, x.b, c.what, c.ours, c.theirs,
       pgis.GeometryType(pa.p) AS ka, pgis.GeometryType(pb.p) AS kb,
       pgis.ST_Dimension(pa.p) AS da, pgis.ST_Dimension(pb.p) AS db
  FROM answers AS x
  JOIN both_sides AS pa ON pa.name = x.a
  JOIN both_sides AS pb ON pb.name = x.b
  CROSS JOIN LATERAL (VALUES
    ('intersects', x.intersects::text, x.p_intersects::text, NULL),
    ('disjoint', x.disjoint::text, x.p_disjoint::text, NULL),
    ('touches', x.touches::text, x.p_touches::text, NULL),
    ('crosses', x.crosses::text, x.p_crosses::text, NULL),
    ('within', x.within::text, x.p_within::text, NULL),
    ('contains', x.contains::text, x.p_contains::text, NULL),
    ('overlaps', x.overlaps::text, x.p_overlaps::text, NULL),
    ('equals', x.equals::text, x.p_equals::text, NULL),
    ('matrix', CASE WHEN x.same_matrix THEN x.p_matrix END, x.p_matrix, NULL),
    ('intersection area', x.intersection_area::text, x.p_intersection_area::text, x.rounding),
    ('union area', x.union_area::text, x.p_union_area::text, x.rounding),
    ('difference area', x.difference_area::text, x.p_difference_area::text, x.rounding),
    -- Distances between segments on the grid: float rounding only (a null
    -- answer is a difference too).
    ('distance', x.distance::text, x.p_distance::text, 1e-12))
    AS c(what, ours, theirs, bound)
 WHERE CASE WHEN c.bound IS NOT NULL
            THEN NOT coalesce(abs(c.ours::float8 - c.theirs::float8)
                                <= c.bound + 1e-9 * greatest(abs(c.ours::float8), abs(c.theirs::float8)),
                              false)
            ELSE c.ours IS DISTINCT FROM c.theirs END;
UPDATE differences AS d SET ours = our_matrix(a.g, b.g)
  FROM both_sides AS a, both_sides AS b
 WHERE d.what = 'matrix' AND a.name = d.a AND b.name = d.b;

-- The accepted differences: each a rule on the difference, with its reason.
CREATE TABLE accepted (rule text PRIMARY KEY, reason text NOT NULL);
INSERT INTO accepted VALUES
  ('union of kinds',
   'ST_Union of two values of different dimensions answers null (the two kinds cannot be '
   'united into one value of this type system); PostGIS answers a collection holding the area'),
  ('relate of a line that is not simple',
   'GEOS 3.11 (behind PostGIS 3.3) gives wrong cells in the matrix of a pair holding a line '
   'that crosses, touches or runs over itself (1 where two parts meet in points only, 0 where '
   'they do not meet, 1 for a line outside another that holds it whole; not the same cells for '
   'the pair taken the other way round). Each such cell is checked here with PostGIS''s own '
   'overlay: the dimension of the intersection (or difference, for a cell of an exterior) of '
   'the closures of the two parts, less the boundary points an interior leaves out, as '
   'answered here; every other cell is the same, and the predicates follow the matrices');
-- The cells (1 to 9) where two matrices differ.
CREATE FUNCTION differing_cells(m1 text, m2 text) RETURNS int[] LANGUAGE sql IMMUTABLE AS $$
  SELECT coalesce(array_agg(i ORDER BY i), '{}') FROM generate_series(1, 9) AS i
   WHERE substr(m1, i, 1) <> substr(m2, i, 1)
$$;
-- The closure of the interior (1) or the boundary (2) of a value, and what
-- the part leaves out of that closure (the boundary of the interior).
CREATE FUNCTION part_hull(p pgis.geometry, part int) RETURNS pgis.geometry LANGUAGE sql AS $$
  SELECT CASE part WHEN 1 THEN p ELSE pgis.ST_Boundary(p) END
$$;
CREATE FUNCTION part_left_out(p pgis.geometry, part int) RETURNS pgis.geometry LANGUAGE sql AS $$
  SELECT CASE WHEN part = 1 AND pgis.ST_Dimension(p) > 0 THEN pgis.ST_Boundary(p)
              ELSE 'POINT EMPTY'::pgis.geometry END
$$;
-- Cell i of the matrix of a and b (rows and columns: 1 interior, 2
-- boundary, 3 exterior) from PostGIS's overlay of the parts' closures.
CREATE FUNCTION overlay_cell(a pgis.geometry, b pgis.geometry, i int) RETURNS text
LANGUAGE sql AS $$
  SELECT CASE WHEN pgis.ST_IsEmpty(cell) THEN 'F' ELSE pgis.ST_Dimension(cell)::text END
    FROM (SELECT pgis.ST_Difference(pgis.ST_Difference(meet, part_left_out(a, r)),
                                    part_left_out(b, c)) AS cell
            FROM (SELECT r, c, CASE WHEN c = 3 THEN pgis.ST_Difference(part_hull(a, r), b)
                                    WHEN r = 3 THEN pgis.ST_Difference(part_hull(b, c), a)
                                    ELSE pgis.ST_Intersection(part_hull(a, r), part_hull(b, c))
                               END AS meet
                    FROM (SELECT (i - 1) / 3 + 1 AS r, (i - 1) % 3 + 1 AS c) AS rc) AS m) AS x
$$;
CREATE FUNCTION accepted_rule(d differences) RETURNS text LANGUAGE sql AS $$
  SELECT CASE
    WHEN d.what = 'union area' AND d.da <> d.db AND d.ours::float8 = 0 THEN 'union of kinds'
    WHEN d.what = 'matrix' AND 1 IN (d.da, d.db)
         AND NOT (pgis.ST_IsSimple(a.p) AND pgis.ST_IsSimple(b.p))
         AND cardinality(differing_cells(d.ours, d.theirs)) > 0
         AND (SELECT bool_and(i <> 9 AND substr(d.ours, i, 1) = overlay_cell(a.p, b.p, i))
                FROM unnest(differing_cells(d.ours, d.theirs)) AS i)
      THEN 'relate of a line that is not simple'
    -- A predicate of such a pair follows the wrong matrix in PostGIS.
    WHEN d.what NOT IN ('matrix', 'distance') AND d.what NOT LIKE '% area'
         AND EXISTS (SELECT FROM differences AS m
                      WHERE (m.a, m.b, m.what) = (d.a, d.b, 'matrix')
                        AND accepted_rule(m) = 'relate of a line that is not simple')
      THEN 'relate of a line that is not simple'
  END
  FROM both_sides AS a, both_sides AS b WHERE a.name = d.a AND b.name = d.b
$$;

SELECT count(*) AS pairs_compared,
       count(*) FILTER (WHERE x.intersects) AS intersecting,
       count(*) FILTER (WHERE x.touches) AS touching,
       count(*) FILTER (WHERE x.crosses) AS crossing,
       count(*) FILTER (WHERE x.overlaps) AS overlapping,
       count(*) FILTER (WHERE x.within) AS within,
       count(*) FILTER (WHERE x.equals) AS equal
  FROM answers AS x;
-- Accepted differences found, by rule.
SELECT k.rule, count(*) AS differences, k.reason
  FROM differences AS d JOIN accepted AS k ON k.rule = accepted_rule(d)
 GROUP BY k.rule, k.reason ORDER BY k.rule;
-- Any difference no rule accepts: none.
SELECT a, b, what, ours, theirs FROM differences AS d
 WHERE accepted_rule(d) IS NULL
 ORDER BY a, b, what;

-- The length and area of every shape, to float rounding. The length of an
-- area is its perimeter here (PostGIS answers 0 and measures it with
-- ST_Perimeter).
SELECT count(*) AS shapes,
       count(*) FILTER (WHERE NOT abs(coalesce(ST_Length(g), 0) - theirs_length)
                                  <= 1e-12 * theirs_length) AS length_differing,
       count(*) FILTER (WHERE NOT abs(coalesce(ST_Area(g), 0) - pgis.ST_Area(p))
                                  <= 1e-12 * pgis.ST_Area(p)) AS area_differing
  FROM (SELECT g, p, CASE WHEN pgis.ST_Dimension(p) = 2 THEN pgis.ST_Perimeter(p)
                          ELSE pgis.ST_Length(p) END AS theirs_length
          FROM both_sides) AS s;

-- A hole touching its shell at a vertex is kept in the shell's ring, which
-- passes twice through that vertex; a point against such an area (the path
-- of one point in an area) reads the whole ring, not a ring cut short at the
-- vertex. Points in the hole, on its edge, at the shared vertex, in the area
-- and outside, against PostGIS and against this extension's own matrix.
SELECT w AS point,
       ST_Intersects(a, p) AS intersects, pgis.ST_Intersects(pa, pp) AS p_intersects,
       ST_Contains(a, p) AS contains, pgis.ST_Contains(pa, pp) AS p_contains,
       ST_Within(p, a) AS within, pgis.ST_Within(pp, pa) AS p_within,
       ST_Relate(a, p, 'T********') = ST_Contains(a, p)
         AND ST_Relate(a, p, 'FF*FF****') <> ST_Intersects(a, p) AS agrees_with_matrix
  FROM (SELECT ST_Geometry_WKT('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), '
                               '(0 0, 6 3, 7 7, 3 6, 0 0))', 0) AS a,
               pgis.ST_GeomFromText('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), '
                                    '(0 0, 6 3, 7 7, 3 6, 0 0))') AS pa) AS area,
       LATERAL (SELECT w, ST_Geometry_WKT(w, 0) AS p, pgis.ST_GeomFromText(w) AS pp
                  FROM unnest(ARRAY['POINT (5 5)', 'POINT (4 4)', 'POINT (6 3)', 'POINT (3 1.5)',
                                    'POINT (0 0)', 'POINT (8 2)', 'POINT (2 8)',
                                    'POINT (11 5)']) AS w) AS pts;
RESET search_path;
DROP SCHEMA generated CASCADE;
