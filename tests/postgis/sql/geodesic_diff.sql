-- Differential test against PostGIS: the geodesic measures of values on
-- geographic srids (ST_Area, ST_Perimeter and ST_Length with a linear unit,
-- ST_Distance with a linear unit) against PostGIS's geography on the same
-- ellipsoid (ST_Area(g, true), ST_Perimeter, ST_Length, ST_Distance), on
-- generated shapes: polygons from a metre across to continents, with holes
-- and several parts, clockwise and counter-clockwise, in both hemispheres,
-- over the 180th meridian, near and round a pole, long thin slivers; lines
-- from metres to thousands of kilometres and multilines; and pairs of every
-- kind for distances, apart, touching and overlapping, nearly antipodal
-- points, points beside the middle of long segments, points and lines
-- against areas over the 180th meridian and round a pole, and written pairs at
-- the poles, on the equator and over the 180th meridian. Besides WGS 84 the
-- values lie on NAD83 (GRS 1980), ED50 (International 1924), NAD27 (Clarke
-- 1866), OSGB 1936 (Airy 1830) and Tokyo (Bessel 1841). PostGIS reads each
-- shape from this extension's WKB, so both measure the same coordinates.
-- Accepted differences are rules in `accepted`, each with its reason and its
-- bound; any other difference is printed and fails the test.
-- Its tables live in a schema of its own, dropped at the end.
SET client_min_messages = error;
CREATE EXTENSION IF NOT EXISTS stgeom;
CREATE SCHEMA IF NOT EXISTS pgis;
CREATE EXTENSION IF NOT EXISTS postgis SCHEMA pgis;
CREATE SCHEMA geodiff;
SET search_path = geodiff, public;

-- A mixing hash of two small non-negative integers into [0, 2^31) (every
-- product below 2^63) and a number in [lo, hi) drawn by (seed, k), rounded
-- to 1e-7: reproducible without random().
CREATE FUNCTION mix(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT ((y # (y >> 16)) * 45989 % 2147483648)
    FROM (SELECT ((x # (x >> 15)) * 73244475 % 2147483648) AS y
            FROM (SELECT (a * 1000003 + b * 7919 + 12345) % 2147483648 AS x) AS s0) AS s1
$$;
CREATE FUNCTION u(seed bigint, k bigint, lo float8, hi float8) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$
  SELECT round((lo + (hi - lo) * mix(mix(seed, k), 77) / 2147483648.0)::numeric, 7)::float8
$$;
-- A longitude brought into [-180, 180).
CREATE FUNCTION lon(x float8) RETURNS float8 LANGUAGE sql IMMUTABLE AS $$
  SELECT round((x - 360 * floor((x + 180) / 360))::numeric, 7)::float8
$$;
CREATE FUNCTION xy(x float8, y float8) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT lon(x) || ' ' || round(y::numeric, 7)::float8
$$;

-- A star-shaped ring of n vertices about (cx, cy): radius r (degrees of
-- latitude) times [q, 1] drawn per vertex, longitude offsets widened by
-- 1 / cos(latitude) up to `wmax` degrees, counter-clockwise unless cw. q = 1
-- gives an ellipse-like ring, whose halves east and west of its centre each
-- rise or fall monotonically (so it stays a valid area when the 180th
-- meridian splits it).
CREATE FUNCTION star(seed bigint, cx float8, cy float8, r float8, n int, cw boolean,
                     q float8 DEFAULT 0.35, wmax float8 DEFAULT 60) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  WITH v AS (
    SELECT i, t, r * CASE WHEN q >= 1 THEN 1 ELSE u(seed, 100 + i, q, 1) END AS d
      FROM generate_series(0, n - 1) AS i,
           LATERAL (SELECT (i + u(seed, 200 + i, 0.15, 0.85)) * 2 * pi() / n
                           * CASE WHEN cw THEN -1 ELSE 1 END AS t) AS a),
  p AS (
    SELECT i, xy(cx + least(d / greatest(cos(radians(cy + d * sin(t))), 1e-3), wmax) * cos(t),
                 cy + d * sin(t)) AS c
      FROM v)
  SELECT '(' || string_agg(c, ', ' ORDER BY i) || ', ' || (SELECT c FROM p WHERE i = 0) || ')' FROM p
$$;
-- A ring round the pole of sign s: n vertices at longitudes rising from
-- just east of -180 (falling from just west of 180 when cw), spaced less than
-- 170 degrees, latitudes in [lo, hi], the first and the last nearest the pole
-- (in [hi, top]): drawn in the plane of longitude and latitude the ring stays
-- simple, its short edge over the 180th meridian passing poleward of the rest.
CREATE FUNCTION polar(seed bigint, s int, n int, lo float8, hi float8, top float8, cw boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  WITH v AS (
    SELECT i, xy((CASE WHEN cw THEN -1 ELSE 1 END) * (-180 + (i + u(seed, 300 + i, 0.3, 0.7)) * 360.0 / n),
                 s * CASE WHEN i IN (0, n - 1) THEN u(seed, 400 + i, hi, top)
                          ELSE u(seed, 400 + i, lo, hi) END) AS c
      FROM generate_series(0, n - 1) AS i)
  SELECT '(' || string_agg(c, ', ' ORDER BY i) || ', ' || (SELECT c FROM v WHERE i = 0) || ')' FROM v
$$;
-- A walk of m steps from (x0, y0), each of length up to `step` degrees in a
-- drawn direction.
CREATE FUNCTION walk(seed bigint, x0 float8, y0 float8, m int, step float8) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  WITH st AS (
    SELECT j, d * cos(t) / greatest(cos(radians(y0)), 0.05) AS dx, d * sin(t) AS dy
      FROM generate_series(1, m) AS j,
           LATERAL (SELECT u(seed, 500 + j, 0.2, 1) * step AS d,
                           u(seed, 600 + j, 0, 2 * pi()) AS t) AS a),
  p AS (SELECT 0 AS j, x0 AS x, y0 AS y
        UNION ALL
        SELECT j, x0 + sum(dx) OVER (ORDER BY j), y0 + sum(dy) OVER (ORDER BY j) FROM st)
  SELECT '(' || string_agg(xy(x, greatest(-89.9, least(89.9, y))), ', ' ORDER BY j) || ')' FROM p
$$;
-- A sliver: the quadrilateral along the segment of length len (degrees) at
-- angle t from (x0, y0), w wide (degrees), its far end narrowed by half.
CREATE FUNCTION sliver(x0 float8, y0 float8, len float8, t float8, w float8, cw boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT format(CASE WHEN cw THEN '(%1$s, %4$s, %3$s, %2$s, %1$s)' ELSE '(%1$s, %2$s, %3$s, %4$s, %1$s)' END,
                xy(x0, y0), xy(x0 + len * cos(t), y0 + len * sin(t)),
                xy(x0 + len * cos(t) - w / 2 * sin(t), y0 + len * sin(t) + w / 2 * cos(t)),
                xy(x0 - w * sin(t), y0 + w * cos(t)))
$$;

-- The geographic systems: WGS 84 as srid 4326, the others added to the
-- catalogue from their EPSG codes (srids of this catalogue's own choosing);
-- PostGIS's geography takes the EPSG code.
CREATE TABLE systems (epsg int PRIMARY KEY, srid int NOT NULL);
INSERT INTO systems
SELECT e, CASE WHEN e = 4326 THEN 4326 ELSE ST_get_spatialref_id(e::text) END
  FROM unnest(ARRAY[4326, 4269, 4230, 4267, 4277, 4301]) AS e;

CREATE TABLE cases (name text PRIMARY KEY, epsg int NOT NULL, wkt text NOT NULL);
-- Stars from a metre to thousands of kilometres across (radius 10^-5 to
-- 10^1.5 degrees), anywhere below 75 degrees of latitude, both orientations.
INSERT INTO cases
SELECT format('star %s', s), 4326,
       format('POLYGON (%s)', star(s, u(s, 1, -179, 179), u(s, 2, -75, 75),
                                   10 ^ u(s, 3, -5, 1.5), 3 + (mix(s, 4) % 12)::int, s % 2 = 1))
  FROM generate_series(1, 160) AS s;
-- With one or two holes (the shell keeps beyond a third of its radius).
INSERT INTO cases
SELECT format('holed %s', s), 4326,
       format('POLYGON (%s, %s%s)', star(s, x, y, r, 6 + (mix(s, 4) % 8)::int, s % 3 = 0),
              star(s + 1000, x - r / 8, y, r / 10, 3 + (mix(s, 5) % 6)::int, s % 3 <> 0),
              CASE WHEN s % 2 = 0 THEN ', ' || star(s + 2000, x + r / 8, y, r / 10, 5, s % 3 <> 0, 1) ELSE '' END)
  FROM (SELECT s, u(s, 1, -179, 179) AS x, u(s, 2, -70, 70) AS y, 10 ^ u(s, 3, -4, 1.3) AS r
          FROM generate_series(1001, 1060) AS s) AS g;
-- Two or three parts, apart.
INSERT INTO cases
SELECT format('multi %s', s), 4326,
       format('MULTIPOLYGON ((%s), (%s)%s)', star(s, x, y, r, 3 + (mix(s, 4) % 9)::int, s % 2 = 1),
              star(s + 1, x + 3 * r / greatest(cos(radians(y)), 0.1), y, r, 4, s % 3 = 1),
              CASE WHEN s % 2 = 0 THEN format(', (%s)', star(s + 2, x, y - 3 * r, r, 5, false)) ELSE '' END)
  FROM (SELECT s, u(s, 1, -170, 170) AS x, u(s, 2, -60, 60) AS y, 10 ^ u(s, 3, -4, 0.8) AS r
          FROM generate_series(2001, 2040) AS s) AS g;
-- A drawn star whose longitudes wrap over the 180th meridian crosses
-- itself in the plane of longitude and latitude (and is refused): such are
-- left out (the rings made for the meridian follow).
DELETE FROM cases WHERE NOT pgis.ST_IsValid(pgis.ST_GeomFromText(wkt));
-- Ellipse-like rings over and beside the 180th meridian.
INSERT INTO cases
SELECT format('meridian %s', s), 4326,
       format('POLYGON (%s)', star(s, u(s, 1, 177, 183), u(s, 2, -70, 70), 10 ^ u(s, 3, -3, 1.2),
                                   5 + (mix(s, 4) % 10)::int, s % 2 = 1, 1))
  FROM generate_series(3001, 3040) AS s;
-- Near a pole without holding it, and round a pole.
INSERT INTO cases
SELECT format('nearpole %s', s), 4326,
       format('POLYGON (%s)', star(s, u(s, 1, -150, 150), (CASE WHEN s % 2 = 0 THEN 1 ELSE -1 END) * u(s, 2, 80, 89),
                                   u(s, 3, 0.05, 0.9), 3 + (mix(s, 4) % 8)::int, s % 4 < 2))
  FROM generate_series(4001, 4020) AS s;
INSERT INTO cases
SELECT format('aroundpole %s', s), 4326,
       format('POLYGON (%s)', polar(s, CASE WHEN s % 2 = 0 THEN 1 ELSE -1 END, 3 + (mix(s, 4) % 10)::int,
                                    u(s, 2, 45, 80), u(s, 3, 80, 89), u(s, 5, 89, 89.99), s % 4 < 2))
  FROM generate_series(5001, 5030) AS s;
-- Long thin slivers, up to 60 degrees long and down to 10 m wide.
INSERT INTO cases
SELECT format('sliver %s', s), 4326,
       format('POLYGON (%s)', sliver(u(s, 1, -150, 150), u(s, 2, -25, 25), u(s, 3, 0.1, 60),
                                     u(s, 4, 0, 2 * pi()), 10 ^ u(s, 5, -4, -1), s % 2 = 1))
  FROM generate_series(6001, 6030) AS s;
-- Lines from metres to thousands of kilometres, some over the 180th
-- meridian, and multilines.
INSERT INTO cases
SELECT format('line %s', s), 4326,
       format('LINESTRING %s', walk(s, u(s, 1, -180, 180), u(s, 2, -80, 80), 1 + (mix(s, 4) % 9)::int,
                                     10 ^ u(s, 3, -5, 1.6)))
  FROM generate_series(7001, 7100) AS s;
INSERT INTO cases
SELECT format('multiline %s', s), 4326,
       format('MULTILINESTRING (%s, %s)', walk(s, x, y, 1 + (mix(s, 4) % 5)::int, st),
              walk(s + 1, x + 1, y - 2, 1 + (mix(s, 5) % 5)::int, st))
  FROM (SELECT s, u(s, 1, -180, 180) AS x, u(s, 2, -70, 70) AS y, 10 ^ u(s, 3, -4, 1.3) AS st
          FROM generate_series(8001, 8030) AS s) AS g;
-- A triangle near a pole whose edge between points 163 degrees of longitude
-- apart passes by the pole on the other side of it than the ring drawn in
-- the plane.
INSERT INTO cases VALUES
  ('edge by the pole', 4326,
   'POLYGON ((-128.450676 83.7802665, -44.014308 80.1015347, 153.409932 84.005561, -128.450676 83.7802665))');
-- Triangles near either pole with an edge of 120 to 179 degrees of
-- longitude, both orientations: the edge's geodesic passes by the pole, at
-- times beyond the third vertex (the ring then runs round the other way than
-- drawn in the plane), at times with the pole inside.
INSERT INTO cases
SELECT format('triangle by a pole %s', s), 4326,
       format('POLYGON ((%s %s, %s %s, %s %s, %s %s))', x1, y1, x2, y2, x3, y3, x1, y1)
  FROM (SELECT s, x1, y1, y2, y3,
               x2 - 360 * floor((x2 + 180) / 360) AS x2, x3 - 360 * floor((x3 + 180) / 360) AS x3
          FROM (SELECT s, u(s, 1, -180, 180) AS x1,
                       u(s, 1, -180, 180) + (CASE WHEN s % 4 < 2 THEN 1 ELSE -1 END) * u(s, 2, 120, 179) AS x2,
                       u(s, 1, -180, 180) + u(s, 3, -180, 180) AS x3,
                       (CASE WHEN s % 2 = 0 THEN 1 ELSE -1 END) * u(s, 4, 60, 89) AS y1,
                       (CASE WHEN s % 2 = 0 THEN 1 ELSE -1 END) * u(s, 5, 60, 89) AS y2,
                       (CASE WHEN s % 2 = 0 THEN 1 ELSE -1 END) * u(s, 6, 60, 89) AS y3
                  FROM generate_series(9001, 9060) AS s) AS r) AS g;
-- Shapes drawn past 89.9 degrees of latitude are left out.
DELETE FROM cases
 WHERE greatest(abs(pgis.ST_YMin(pgis.ST_GeomFromText(wkt))), abs(pgis.ST_YMax(pgis.ST_GeomFromText(wkt)))) > 89.9;
-- Some of each on the other ellipsoids.
INSERT INTO cases
SELECT format('%s on %s', c.name, e), e, c.wkt
  FROM cases AS c, unnest(ARRAY[4269, 4230, 4267, 4277, 4301]) AS e
 WHERE c.epsg = 4326 AND mix(hashtext(c.name) & 1048575, e) % 12 = 0;

-- Pairs for distances, each of one system: point and point over the whole
-- globe (every fourth a few kilometres apart, every tenth nearly antipodal);
-- a point near a line, two lines near each other, a point in or near an
-- area, two areas overlapping or apart, with segments of up to `seg`
-- degrees; and pairs that touch (a point on a vertex, a line from a vertex,
-- areas sharing a vertex).
CREATE TABLE pairs (name text PRIMARY KEY, epsg int NOT NULL, a text NOT NULL, b text NOT NULL);
INSERT INTO pairs
SELECT format('points %s', s), 4326, format('POINT (%s)', xy(x, y)),
       format('POINT (%s)', CASE WHEN s % 4 = 0 THEN xy(x + u(s, 3, -0.05, 0.05), greatest(-90, least(90, y + u(s, 4, -0.05, 0.05))))
                                 WHEN s % 10 = 1 THEN xy(x + 180 + u(s, 3, -1, 1), greatest(-90, least(90, -y + u(s, 4, -1, 1))))
                                 ELSE xy(u(s, 3, -180, 180), u(s, 4, -90, 90)) END)
  FROM (SELECT s, u(s, 1, -180, 180) AS x, u(s, 2, -90, 90) AS y FROM generate_series(1, 600) AS s) AS g;
INSERT INTO pairs
SELECT format('point-line %s', s), 4326,
       format('LINESTRING %s', walk(s, x, y, 1 + (mix(s, 5) % 6)::int, st)),
       format('POINT (%s)', xy(x + u(s, 6, -2, 2) * st, y + u(s, 7, -2, 2) * st))
  FROM (SELECT s, u(s, 1, -180, 180) AS x, u(s, 2, -75, 75) AS y, 10 ^ u(s, 3, -4, 1.3) AS st
          FROM generate_series(10001, 10150) AS s) AS g;
INSERT INTO pairs
SELECT format('line-line %s', s), 4326,
       format('LINESTRING %s', walk(s, x, y, 1 + (mix(s, 5) % 5)::int, st)),
       format('LINESTRING %s', walk(s + 1, x + u(s, 6, -2, 2) * st, y + u(s, 7, -2, 2) * st, 1 + (mix(s, 8) % 5)::int, st))
  FROM (SELECT s, u(s, 1, -180, 180) AS x, u(s, 2, -75, 75) AS y, 10 ^ u(s, 3, -4, 1.3) AS st
          FROM generate_series(11001, 11150) AS s) AS g;
INSERT INTO pairs
SELECT format('area-point %s', s), 4326,
       format('POLYGON (%s)', star(s, x, y, r, 3 + (mix(s, 5) % 10)::int, s % 2 = 0)),
       format('POINT (%s)', xy(x + u(s, 6, -2.5, 2.5) * r, y + u(s, 7, -2.5, 2.5) * r))
  FROM (SELECT s, u(s, 1, -150, 150) AS x, u(s, 2, -70, 70) AS y, 10 ^ u(s, 3, -4, 1.2) AS r
          FROM generate_series(12001, 12150) AS s) AS g;
INSERT INTO pairs
SELECT format('area-area %s', s), 4326,
       format('POLYGON (%s)', star(s, x, y, r, 3 + (mix(s, 5) % 10)::int, s % 2 = 0)),
       format('POLYGON (%s)', star(s + 1, x + u(s, 6, -3, 3) * r, y + u(s, 7, -3, 3) * r, r * u(s, 8, 0.2, 1),
                                   3 + (mix(s, 9) % 10)::int, s % 3 = 0))
  FROM (SELECT s, u(s, 1, -150, 150) AS x, u(s, 2, -70, 70) AS y, 10 ^ u(s, 3, -4, 1.2) AS r
          FROM generate_series(13001, 13150) AS s) AS g;
-- A point beside the middle of a long segment (5 to 60 degrees), up to 15
-- degrees off it, on either side: the closest point lies well inside the
-- segment.
INSERT INTO pairs
SELECT format('point-middle %s', s), 4326, format('LINESTRING (%s, %s)', xy(x0, y0), xy(x1, y1)),
       format('POINT (%s)', xy((x0 + x1) / 2 + o * sin(t) * k, (y0 + y1) / 2 - o * cos(t) * k))
  FROM (SELECT s, x0, y0, x0 + len * cos(t) AS x1, greatest(-85, least(85, y0 + len * sin(t))) AS y1, t,
               u(s, 5, 0.5, 15) AS o, u(s, 6, -0.3, 0.3) AS k0,
               CASE WHEN s % 2 = 0 THEN 1 ELSE -1 END AS k
          FROM (SELECT s, u(s, 1, -180, 180) AS x0, u(s, 2, -60, 60) AS y0, u(s, 3, 5, 60) AS len,
                       u(s, 4, 0, 2 * pi()) AS t
                  FROM generate_series(15001, 15100) AS s) AS g0) AS g;
-- Areas over the 180th meridian, and round a pole, against a point or a
-- short line inside, near or far (each shape is read as the area measure
-- reads it).
INSERT INTO pairs
SELECT format('meridian-%s %s', CASE WHEN s % 2 = 0 THEN 'point' ELSE 'line' END, s), 4326,
       format('POLYGON (%s)', star(s, x, y, r, 5 + (mix(s, 4) % 10)::int, s % 3 = 1, 1)),
       CASE WHEN s % 2 = 0 THEN format('POINT (%s)', xy(px, py))
            ELSE format('LINESTRING %s', walk(s, px, py, 1 + (mix(s, 5) % 4)::int, r / 3)) END
  FROM (SELECT s, x, y, r,
               CASE WHEN s % 5 = 0 THEN u(s, 6, -180, 180) ELSE x + u(s, 6, -2, 2) * r / cos(radians(y)) END AS px,
               CASE WHEN s % 5 = 0 THEN u(s, 7, -80, 80) ELSE greatest(-89, least(89, y + u(s, 7, -2, 2) * r)) END AS py
          FROM (SELECT s, u(s, 1, 177, 183) AS x, u(s, 2, -70, 70) AS y, 10 ^ u(s, 3, -3, 1.2) AS r
                  FROM generate_series(16001, 16060) AS s) AS g0) AS g;
INSERT INTO pairs
SELECT format('cap-%s %s', CASE WHEN s % 2 = 0 THEN 'point' ELSE 'line' END, s), 4326,
       format('POLYGON (%s)', polar(s, sg, 3 + (mix(s, 4) % 10)::int, u(s, 2, 45, 80), u(s, 3, 80, 89),
                                    u(s, 5, 89, 89.99), s % 4 < 2)),
       CASE WHEN s % 2 = 0 THEN format('POINT (%s)', xy(px, sg * py))
            ELSE format('LINESTRING %s', walk(s, px, sg * least(py, 88), 1 + (mix(s, 6) % 3)::int, 0.5)) END
  FROM (SELECT s, CASE WHEN s % 3 = 0 THEN 1 ELSE -1 END AS sg, u(s, 7, -180, 180) AS px,
               CASE WHEN s % 7 = 0 THEN 90 WHEN s % 7 = 1 THEN u(s, 8, -60, 40) ELSE u(s, 8, 40, 89.9) END AS py
          FROM generate_series(17001, 17060) AS s) AS g;
-- Written pairs: points at the poles, nearly antipodal, antipodal on the
-- equator and across it, on one meridian and over a pole; segments along the equator, along a
-- meridian and up to a pole; crossing lines, also over the 180th meridian;
-- a point on a line's vertex; a line and a point either side of the
-- meridian; a point and a line on either side of a long edge at 70 degrees
-- north (its geodesic bows to 72.5 degrees); the pole and points beyond and
-- inside triangles with an edge passing by the pole.
INSERT INTO pairs VALUES
  ('pole to pole', 4326, 'POINT (0 90)', 'POINT (45 -90)'),
  ('nearly antipodal', 4326, 'POINT (-24.1831685 -17.6442453)', 'POINT (156.3690258 17.8118107)'),
  ('nearly antipodal, other side', 4326, 'POINT (85.5 41.5)', 'POINT (-94.945 -41.635)'),
  ('pole to point', 4326, 'POINT (10 90)', 'POINT (-120 -33.5)'),
  ('equator antipodes', 4326, 'POINT (10 0)', 'POINT (-170 0)'),
  ('symmetric about the equator', 4326, 'POINT (10 20)', 'POINT (-165 -20)'),
  ('one meridian', 4326, 'POINT (10 20)', 'POINT (10 -70)'),
  ('over a pole', 4326, 'POINT (10 80)', 'POINT (-170 70)'),
  ('same point', 4326, 'POINT (10 20)', 'POINT (10 20)'),
  ('along the equator', 4326, 'POINT (0 0)', 'POINT (179 0)'),
  ('segment over a pole', 4326, 'LINESTRING (0 80, 180 80)', 'POINT (90 89)'),
  ('segment on the equator', 4326, 'LINESTRING (0 0, 100 0)', 'POINT (50 1)'),
  ('segment on a meridian', 4326, 'LINESTRING (30 -40, 30 40)', 'POINT (31 0)'),
  ('segment to a pole', 4326, 'LINESTRING (30 0, 30 90)', 'POINT (40 60)'),
  ('segment from a pole', 4326, 'LINESTRING (-20 -90, -20 -10)', 'POINT (-35 -50)'),
  ('long segment south', 4326, 'LINESTRING (100 -60, 160 -20)', 'POINT (140 -50)'),
  ('lines crossing', 4326, 'LINESTRING (0 0, 10 10)', 'LINESTRING (0 10, 10 0)'),
  ('lines crossing the meridian', 4326, 'LINESTRING (179 -1, -179 1)', 'LINESTRING (179 1, -179 -1)'),
  ('point on a vertex', 4326, 'LINESTRING (0 0, 10 10)', 'POINT (0 0)'),
  ('point over the meridian', 4326, 'LINESTRING (179.5 10, 179.9 10.2)', 'POINT (-179.8 10.1)'),
  ('bow: point inside the geodesic edge', 4326, 'POLYGON ((0 70, 30 60, 60 70, 0 70))', 'POINT (30 72)'),
  ('bow: point beyond the geodesic edge', 4326, 'POLYGON ((0 70, 60 70, 30 80, 0 70))', 'POINT (30 71)'),
  ('bow: line across the geodesic', 4326, 'LINESTRING (0 70, 60 70)', 'LINESTRING (30 71, 30 74)'),
  ('bow: line across the straight edge', 4326, 'LINESTRING (0 70, 60 70)', 'LINESTRING (30 69, 30 71)'),
  ('area with a pole vertex', 4326, 'POLYGON ((0 90, 0 60, 30 60.5, 0 90))', 'POINT (15 70)'),
  ('across: point inside east', 4326, 'POLYGON ((179 -1, -179 -1.1, -179 1, 179 1.1, 179 -1))', 'POINT (179.5 0)'),
  ('across: point inside west', 4326, 'POLYGON ((179 -1, -179 -1.1, -179 1, 179 1.1, 179 -1))', 'POINT (-179.5 0)'),
  ('across: point far away', 4326, 'POLYGON ((179 -1, -179 -1.1, -179 1, 179 1.1, 179 -1))', 'POINT (0 0)'),
  ('across: area inside', 4326, 'POLYGON ((179 -1, -179 -1.1, -179 1, 179 1.1, 179 -1))',
   'POLYGON ((179.5 -0.5, 179.6 -0.5, 179.6 -0.4, 179.5 -0.5))'),
  ('cap: the pole', 4326, 'POLYGON ((0 80, 120 80.5, -120 81, 0 80))', 'POINT (0 90)'),
  ('cap: point inside', 4326, 'POLYGON ((0 80, 120 80.5, -120 81, 0 80))', 'POINT (50 89)'),
  ('cap: line inside', 4326, 'POLYGON ((0 80, 120 80.5, -120 81, 0 80))', 'LINESTRING (50 89, 60 89.5)'),
  ('edge by the pole: the pole', 4326, 'POLYGON ((-10 85, 169 85.3, 80 80, -10 85))', 'POINT (0 90)'),
  ('edge by the pole: point beyond', 4326,
   'POLYGON ((-128.450676 83.7802665, -44.014308 80.1015347, 153.409932 84.005561, -128.450676 83.7802665))',
   'POINT (-127 89.5)'),
  ('edge by the pole: point inside', 4326,
   'POLYGON ((-128.450676 83.7802665, -44.014308 80.1015347, 153.409932 84.005561, -128.450676 83.7802665))',
   'POINT (-127 88)');
-- The generated triangles by a pole and their pole (a long edge passes by it).
INSERT INTO pairs
SELECT format('pole by a triangle %s', split_part(name, ' ', 5)), epsg, wkt,
       CASE WHEN pgis.ST_YMax(pgis.ST_GeomFromText(wkt)) < 0 THEN 'POINT (0 -90)' ELSE 'POINT (0 90)' END
  FROM cases WHERE name LIKE 'triangle by a pole %' AND name NOT LIKE '% on %';
-- Touching pairs: a point on a vertex of a line or an area, a line from a
-- vertex of an area outward, two areas sharing a vertex (the second turned
-- half round about it); and a copy of some pairs on the other ellipsoids.
INSERT INTO pairs
SELECT format('touching %s', s), 4326, format('POLYGON (%s)', r),
       CASE s % 4 WHEN 0 THEN format('POINT (%s)', v1)
                  WHEN 1 THEN format('LINESTRING (%s, %s)', v1, xy(x1 + 2 * (x1 - x), y1 + 2 * (y1 - y)))
                  WHEN 2 THEN format('POINT (%s)', xy(x, y))
                  ELSE format('POLYGON ((%s, %s, %s, %s))', v1, xy(2 * x1 - x + rr, 2 * y1 - y), xy(2 * x1 - x, 2 * y1 - y + rr), v1) END
  FROM (SELECT s, x, y, rr, star(s, x, y, rr, 5, false, 1) AS r FROM
          (SELECT s, u(s, 1, -150, 150) AS x, u(s, 2, -60, 60) AS y, 10 ^ u(s, 3, -4, 1) AS rr
             FROM generate_series(14001, 14040) AS s) AS g0) AS g
  CROSS JOIN LATERAL (SELECT split_part(substr(r, 2), ',', 1) AS v1) AS v
  CROSS JOIN LATERAL (SELECT split_part(v1, ' ', 1)::float8 AS x1, split_part(v1, ' ', 2)::float8 AS y1) AS w;
INSERT INTO pairs
SELECT format('%s on %s', p.name, e), e, p.a, p.b
  FROM pairs AS p, unnest(ARRAY[4269, 4230, 4267, 4277, 4301]) AS e
 WHERE p.epsg = 4326 AND mix(hashtext(p.name) & 1048575, e) % 16 = 0;
DELETE FROM pairs WHERE NOT pgis.ST_IsValid(pgis.ST_GeomFromText(a)) OR NOT pgis.ST_IsValid(pgis.ST_GeomFromText(b));
-- Pairs drawn past a pole are left out.
DELETE FROM pairs
 WHERE greatest(abs(pgis.ST_YMin(pgis.ST_GeomFromText(a))), abs(pgis.ST_YMax(pgis.ST_GeomFromText(a))),
                abs(pgis.ST_YMin(pgis.ST_GeomFromText(b))), abs(pgis.ST_YMax(pgis.ST_GeomFromText(b)))) > 90;

-- The stored value, or null when the text is refused; PostGIS's geography
-- read from its WKB.
CREATE FUNCTION stored(wkt text, srid int) RETURNS ST_Geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Geometry_WKT(wkt, srid);
EXCEPTION WHEN others THEN
  RETURN NULL;
END $$;
CREATE FUNCTION geog(g ST_Geometry, epsg int) RETURNS pgis.geography LANGUAGE sql AS $$
  SELECT pgis.ST_SetSRID(pgis.ST_GeomFromWKB(ST_AsBinary(g)), epsg)::pgis.geography
$$;
-- The longest segment of a geography, in metres on its ellipsoid, and the
-- sum over its segments of min(D, 1 km)^2 * D (D the segment's length).
CREATE FUNCTION longest(p pgis.geography) RETURNS float8 LANGUAGE sql AS $$
  SELECT coalesce(max(pgis.ST_Length(pgis.ST_SetSRID(geom, pgis.ST_SRID(p))::pgis.geography)), 0)
    FROM pgis.ST_DumpSegments(p::pgis.geometry)
$$;
CREATE FUNCTION pieces(p pgis.geography) RETURNS float8 LANGUAGE sql AS $$
  SELECT coalesce(sum(least(d, 1000) ^ 2 * d), 0)
    FROM (SELECT pgis.ST_Length(pgis.ST_SetSRID(geom, pgis.ST_SRID(p))::pgis.geography) AS d
            FROM pgis.ST_DumpSegments(p::pgis.geometry)) AS s
$$;

-- True when a segment of a geography spans more than 180 degrees of
-- longitude in the plane (its short geodesic crosses the 180th meridian).
CREATE FUNCTION wraps(p pgis.geography) RETURNS boolean LANGUAGE sql AS $$
  SELECT coalesce(bool_or(abs(pgis.ST_X(pgis.ST_EndPoint(geom)) - pgis.ST_X(pgis.ST_StartPoint(geom))) > 180), false)
    FROM pgis.ST_DumpSegments(p::pgis.geometry)
$$;

CREATE TABLE measures AS
SELECT name, epsg, wkt, g IS NOT NULL AS stored,
       ST_Area(g, 'meter') AS area, pgis.ST_Area(p, true) AS p_area,
       ST_Perimeter(g, 'meter') AS perimeter, pgis.ST_Perimeter(p, true) AS p_perimeter,
       ST_Length(g, 'meter') AS length, pgis.ST_Length(p, true) AS p_length,
       pieces(p) AS pieces
  FROM (SELECT c.name, c.epsg, c.wkt, g, geog(g, c.epsg) AS p
          FROM cases AS c JOIN systems USING (epsg), LATERAL stored(c.wkt, systems.srid) AS g) AS v;
CREATE TABLE distances AS
SELECT name, epsg, a, b, ga IS NOT NULL AND gb IS NOT NULL AS stored,
       ST_Distance(ga, gb, 'meter') AS ours, ST_Distance(gb, ga, 'meter') AS ours_ba,
       pgis.ST_Distance(pa, pb, true) AS theirs,
       greatest(longest(pa), longest(pb)) AS longest, wraps(pa) OR wraps(pb) AS over_meridian,
       greatest(abs(pgis.ST_YMin(pa::pgis.geometry)), abs(pgis.ST_YMax(pa::pgis.geometry)),
                abs(pgis.ST_YMin(pb::pgis.geometry)), abs(pgis.ST_YMax(pb::pgis.geometry))) AS top
  FROM (SELECT p.*, ga, gb, geog(ga, p.epsg) AS pa, geog(gb, p.epsg) AS pb
          FROM pairs AS p JOIN systems USING (epsg),
               LATERAL stored(p.a, systems.srid) AS ga, LATERAL stored(p.b, systems.srid) AS gb) AS v;

-- Every case is stored (a refused text would not be compared).
SELECT name FROM measures WHERE NOT stored UNION ALL SELECT name FROM distances WHERE NOT stored;
SELECT count(*) FILTER (WHERE wkt LIKE '%POLYGON%') AS areas,
       count(*) FILTER (WHERE wkt LIKE '%LINESTRING%') AS lines,
       count(DISTINCT epsg) AS systems
  FROM measures;
SELECT count(*) AS pairs, count(*) FILTER (WHERE theirs = 0) AS pairs_at_zero, count(DISTINCT epsg) AS systems,
       count(*) FILTER (WHERE over_meridian) AS over_meridian,
       count(*) FILTER (WHERE over_meridian AND theirs = 0) AS over_meridian_at_zero
  FROM distances;
-- Our own answers hang together: the length of an area is its perimeter, a
-- line has neither area nor perimeter, and a distance does not depend on the
-- order of its arguments (to 1e-9 relative: the inverse problem is not solved
-- bit for bit alike both ways).
SELECT name, length, perimeter, area FROM measures
 WHERE CASE WHEN wkt LIKE '%POLYGON%' THEN length IS DISTINCT FROM perimeter OR area IS NULL
            ELSE area IS NOT NULL OR perimeter IS NOT NULL OR length IS NULL END;
SELECT name, ours, ours_ba FROM distances WHERE NOT abs(ours - ours_ba) <= 1e-9 * ours + 1e-9;

-- One row per difference beyond 1e-9 relative (and 1e-3 m^2 for areas,
-- 1e-6 m for lengths and distances): areas and perimeters of areas, lengths
-- of lines, distances.
CREATE TABLE differences AS
SELECT m.name, d.what, d.ours, d.theirs, m.pieces AS size, NULL::boolean AS over_meridian,
       NULL::float8 AS top
  FROM measures AS m
  CROSS JOIN LATERAL (VALUES ('area', m.area, m.p_area, 1e-3), ('perimeter', m.perimeter, m.p_perimeter, 1e-6),
                             ('length', m.length, m.p_length, 1e-6)) AS d(what, ours, theirs, floor)
 WHERE (d.what = 'length') = (m.wkt LIKE '%LINESTRING%')
   AND ((d.ours IS NULL) <> (d.theirs IS NULL)
        OR NOT abs(d.ours - d.theirs) <= greatest(1e-9 * abs(d.theirs), d.floor))
UNION ALL
SELECT name, 'distance', ours, theirs, longest, over_meridian, top
  FROM distances
 WHERE (ours IS NULL) <> (theirs IS NULL) OR NOT abs(ours - theirs) <= greatest(1e-9 * theirs, 1e-6);

-- The accepted differences: each a rule on the difference, with its reason.
-- e2 = 0.00681 and f = 0.00342 bound those of every ellipsoid used; a =
-- 6378137 m.
CREATE TABLE accepted (rule text PRIMARY KEY, reason text NOT NULL);
INSERT INTO accepted VALUES
  ('area of 1 km pieces',
   'the area here cuts each edge into pieces of at most 1 km and takes each piece as an arc '
   'of a great circle on the sphere of equal area; PostGIS sums exact geodesic edges. A piece '
   'of length l bends from the geodesic by about e2 l^2 / (8 a), so the areas part by at most '
   '0.05 e2 / a * sum over edges of min(D, 1 km)^2 D, plus 1e-9 relative and 1e-3 m^2 '
   '(seen: about 1e-8 relative for areas of a few km^2)'),
  ('closest point on a sphere',
   'PostGIS finds the closest point of a segment on a sphere through the same longitudes and '
   'latitudes and measures the spheroid distance to it. Along a short segment that point is '
   'off the true foot by an angle up to e2, which lengthens the distance by up to e2^2 / 2 '
   '(2.3e-5) of it; along a long segment PostGIS''s great-circle arc bends from our geodesic '
   'by up to about f L^2 / (4 a), L the longest segment of the pair (seen: half of that). Our '
   'walk to the foot stops when the angle there is right within 1e-4, up to 2e-8 relative '
   'above the minimum. Bound: -(2.4e-5 theirs + f L^2 / (4 a)) <= ours - theirs '
   '<= 2e-8 theirs + f L^2 / (4 a), plus 1e-6 m');
CREATE FUNCTION accepted_rule(d differences) RETURNS text LANGUAGE sql AS $$
  SELECT CASE
    WHEN d.what = 'area' AND abs(d.ours - d.theirs)
           <= 1e-9 * abs(d.theirs) + 1e-3 + 0.05 * 0.00681 / 6378137 * d.size
      THEN 'area of 1 km pieces'
    WHEN d.what = 'distance' AND d.name NOT LIKE 'points%'
         AND d.ours - d.theirs <= 2e-8 * d.theirs + 0.00342 * d.size ^ 2 / (4 * 6378137) + 1e-6
         AND d.theirs - d.ours <= 2.4e-5 * d.theirs + 0.00342 * d.size ^ 2 / (4 * 6378137) + 1e-6
      THEN 'closest point on a sphere'
  END
$$;

-- Accepted differences found, by rule.
SELECT k.rule, count(*) AS differences, k.reason
  FROM differences AS d JOIN accepted AS k ON k.rule = accepted_rule(d)
 GROUP BY k.rule, k.reason ORDER BY k.rule;
-- Any difference no rule accepts: none.
SELECT name, what, ours, theirs FROM differences AS d
 WHERE accepted_rule(d) IS NULL
 ORDER BY name, what;
-- The written pairs, in metres: closed forms at the poles and on the
-- equator agree; a point beside a segment to or from a pole finds its foot;
-- inside the areas across the meridian and round a pole is at 0.
SELECT name, round(ours::numeric, 1) AS ours, round(theirs::numeric, 1) AS theirs
  FROM distances WHERE name NOT SIMILAR TO '%[0-9]' ORDER BY name;
RESET search_path;
DROP SCHEMA geodiff CASCADE;
