-- The constructive operations: overlays of two values on every pair of kinds,
-- their empty and null arguments and mixed srids; boundary, envelope,
-- centroid and convex hull of every kind; buffers in planar, projected and
-- geographic systems against their closed forms. Every result is checked
-- valid: read back through WKB, which verifies a shape (and orders the parts
-- of an area by size), it is the same point set with the same points.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990440, 'constructive test', -1000, -1000, 1000, -100000, 1000, -100000, 1000),
         (990441, 'constructive test, coarser grid', -2000, -2000, 100, -50000, 100, -50000, 100);
CREATE FUNCTION pg_temp.g(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990440) $$;
CREATE FUNCTION pg_temp.valid(g st_geometry) RETURNS boolean LANGUAGE sql AS $$
  SELECT ST_IsEmpty(g) OR (ST_Equals(g, r) AND ST_NumPoints(g) = ST_NumPoints(r))
    FROM (SELECT ST_Geometry_WKB(ST_AsBinary(g), ST_SRID(g)) AS r) s $$;
\ir include/try.sql
-- Area of a polygon's outer ring, or the sum over a multipolygon's parts.
CREATE FUNCTION pg_temp.ring_area(r st_geometry) RETURNS float8 LANGUAGE sql AS $$
  SELECT abs(sum(ST_X(ST_PointN(r, i)) * ST_Y(ST_PointN(r, i + 1))
               - ST_X(ST_PointN(r, i + 1)) * ST_Y(ST_PointN(r, i)))) / 2
    FROM generate_series(1, ST_NumPoints(r) - 1) i $$;
CREATE FUNCTION pg_temp.area(g st_geometry) RETURNS float8 LANGUAGE sql AS $$
  SELECT CASE WHEN ST_Entity(g) = 8 THEN pg_temp.ring_area(ST_ExteriorRing(g))
              ELSE (SELECT sum(pg_temp.ring_area(ST_ExteriorRing(ST_GeometryN(g, k))))
                      FROM generate_series(1, ST_NumGeometries(g)) k) END $$;
-- Smallest and largest distance of a polygon's vertices from a point.
CREATE FUNCTION pg_temp.radii(g st_geometry, x float8, y float8, OUT lo float8, OUT hi float8)
  LANGUAGE sql AS $$
  SELECT min(d), max(d) FROM (
    SELECT sqrt((ST_X(ST_PointN(r, i)) - x) ^ 2 + (ST_Y(ST_PointN(r, i)) - y) ^ 2) AS d
      FROM (SELECT ST_ExteriorRing(g) AS r) s, generate_series(1, ST_NumPoints(r)) i) t $$;

CREATE TEMP TABLE k (name text, g st_geometry);
INSERT INTO k VALUES
  ('point', pg_temp.g('POINT (5 5)')),
  ('point zm', pg_temp.g('POINT ZM (5 5 1 2)')),
  ('multipoint', pg_temp.g('MULTIPOINT ((5 5), (1 9), (3 2), (15 15))')),
  ('line', pg_temp.g('LINESTRING (-5 5, 5 5, 5 15)')),
  ('self-crossing line', pg_temp.g('LINESTRING (0 0, 10 10, 10 0, 0 10)')),
  ('line z', pg_temp.g('LINESTRING Z (0 0 1, 10 0 2, 10 10 3)')),
  ('vertical line', pg_temp.g('LINESTRING (3 1, 3 4)')),
  ('multiline', pg_temp.g('MULTILINESTRING ((0 0, 1 1), (5 5, 6 5, 6 6))')),
  ('polygon', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))')),
  ('L polygon', pg_temp.g('POLYGON ((0 0, 10 0, 10 1, 1 1, 1 10, 0 10, 0 0))')),
  ('polygon with hole', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))')),
  ('multipolygon', pg_temp.g('MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((10 10, 20 10, 20 20, 10 20, 10 10)))')),
  ('circle', ST_Geometry_Circle(5, 5, 3, 40, 990440)),
  ('wedge', ST_Geometry_Wedge(0, 0, 0, 90, 10, 5, 40, 990440)),
  ('empty point', pg_temp.g('POINT EMPTY')),
  ('empty polygon', pg_temp.g('POLYGON EMPTY'));

-- ---- Two values ----
CREATE TEMP TABLE pairs (name text, a st_geometry, b st_geometry);
INSERT INTO pairs VALUES
  ('overlapping squares', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                          pg_temp.g('POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))')),
  ('squares sharing an edge', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                              pg_temp.g('POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))')),
  ('disjoint squares', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                       pg_temp.g('POLYGON ((20 0, 30 0, 30 10, 20 10, 20 0))')),
  ('equal squares', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                    pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))')),
  ('square and holed square', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                              pg_temp.g('POLYGON ((1 1, 9 1, 9 9, 1 9, 1 1), (3 3, 3 7, 7 7, 7 3, 3 3))')),
  ('multipolygon and square', pg_temp.g('MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((10 10, 20 10, 20 20, 10 20, 10 10)))'),
                              pg_temp.g('POLYGON ((1 1, 15 1, 15 15, 1 15, 1 1))')),
  ('crossing lines', pg_temp.g('LINESTRING (0 0, 10 10)'), pg_temp.g('LINESTRING (0 10, 10 0)')),
  ('overlapping lines', pg_temp.g('LINESTRING (0 0, 10 0)'), pg_temp.g('LINESTRING (5 0, 15 0)')),
  ('line and self-crossing line', pg_temp.g('LINESTRING (0 5, 20 5)'),
                                  pg_temp.g('LINESTRING (0 0, 10 10, 10 0, 0 10)')),
  ('line across square', pg_temp.g('LINESTRING (-5 5, 15 5)'),
                         pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))')),
  ('square and line across', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                             pg_temp.g('LINESTRING (-5 5, 15 5)')),
  ('points and square', pg_temp.g('MULTIPOINT ((-5 5), (5 5))'),
                        pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))')),
  ('square and point', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                       pg_temp.g('POINT (5 5)')),
  ('points and points', pg_temp.g('MULTIPOINT ((1 1), (2 2), (3 3))'),
                        pg_temp.g('MULTIPOINT ((2 2), (4 4))')),
  ('point and line through it', pg_temp.g('POINT (5 0)'), pg_temp.g('LINESTRING (0 0, 10 0)')),
  ('circle and square', ST_Geometry_Circle(10, 10, 3, 40, 990440),
                        pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'));
SELECT name, ST_AsText(r) AS intersection, ST_Entity(r), pg_temp.valid(r) AS valid
  FROM (SELECT name, ST_Intersection(a, b) AS r FROM pairs) s ORDER BY name;
SELECT name, ST_AsText(r) AS difference, ST_Entity(r), pg_temp.valid(r) AS valid
  FROM (SELECT name, ST_Difference(a, b) AS r FROM pairs) s ORDER BY name;
SELECT name, ST_AsText(r) AS union, ST_Entity(r), pg_temp.valid(r) AS valid
  FROM (SELECT name, ST_Union(a, b) AS r FROM pairs) s ORDER BY name;
SELECT name, ST_AsText(r) AS symmetric_difference, ST_Entity(r), pg_temp.valid(r) AS valid
  FROM (SELECT name, ST_SymmetricDiff(a, b) AS r FROM pairs) s ORDER BY name;
-- A union of a line with the line it crosses stays a plain line; of a
-- point and an area there is none.
SELECT ST_GeometryType(ST_Union(a, b)) FROM pairs WHERE name = 'line and self-crossing line';
SELECT ST_Union(a, b) IS NULL AS no_union FROM pairs WHERE name = 'points and square';
-- Results carry the srid of the first value.
SELECT DISTINCT ST_SRID(ST_Intersection(a, b)), ST_SRID(ST_Difference(a, b)),
       ST_SRID(ST_SymmetricDiff(a, b)) FROM pairs;

-- Empty arguments: an intersection or union of two empties, and a difference
-- with any empty, is the first argument; a symmetric difference with one
-- empty is the other; an intersection with one empty is an empty
-- multipoint.
SELECT e.name AS empty, x.name AS other,
       ST_AsText(ST_Intersection(e.g, x.g)) AS e_x, ST_AsText(ST_Intersection(x.g, e.g)) AS x_e,
       ST_AsText(ST_Difference(e.g, x.g)) AS diff_e_x, ST_AsText(ST_Difference(x.g, e.g)) AS diff_x_e,
       ST_AsText(ST_Union(e.g, x.g)) AS union_e_x, ST_AsText(ST_Union(x.g, e.g)) AS union_x_e,
       ST_AsText(ST_SymmetricDiff(e.g, x.g)) AS sym_e_x, ST_AsText(ST_SymmetricDiff(x.g, e.g)) AS sym_x_e
  FROM k e, k x
 WHERE e.name IN ('empty point', 'empty polygon') AND x.name IN ('empty polygon', 'point', 'polygon')
 ORDER BY 1, 2;
-- Null arguments.
SELECT ST_Intersection(NULL, g) IS NULL, ST_Difference(g, NULL) IS NULL,
       ST_Union(NULL, NULL) IS NULL, ST_SymmetricDiff(g, NULL) IS NULL
  FROM k WHERE name = 'polygon';

-- Mixed srids. Another grid of the same coordinate system: the second value
-- is put onto the first's grid, and the result has the first's srid.
SELECT ST_SRID(r), ST_AsText(r), pg_temp.valid(r)
  FROM (SELECT ST_Intersection(pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                               ST_Geometry_WKT('POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))', 990441)) AS r
        UNION ALL
        SELECT ST_Union(ST_Geometry_WKT('POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))', 990441),
                        pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'))) s;
-- z and m come along onto the first's grid.
SELECT ST_AsText(ST_Union(pg_temp.g('MULTIPOINT ZM ((1 1 5 1), (2 2 6 2))'),
                          ST_Geometry_WKT('POINT ZM (3 3 7.5 3.25)', 990441)));
-- A point off the first grid cannot be put onto it.
SELECT pg_temp.try($$SELECT ST_Union(pg_temp.g('POINT (1 1)'),
                                     ST_Geometry_WKT('POINT (-1500 1)', 990441))$$);
-- On a coarser grid a sliver collapses: an area that collapses whole is
-- nothing there, one that collapses in part cannot be put onto it.
CREATE FUNCTION pg_temp.coarse(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990441) $$;
SELECT ST_AsText(ST_Intersection(pg_temp.coarse('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                                 pg_temp.g('POLYGON ((1 1, 9 1, 5 1.004, 1 1))'))) AS intersection,
       ST_AsText(ST_Union(pg_temp.coarse('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                          pg_temp.g('POLYGON ((20 1, 29 1, 25 1.004, 20 1))'))) AS union,
       ST_AsText(ST_Difference(pg_temp.coarse('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
                               pg_temp.g('POLYGON ((1 1, 9 1, 5 1.004, 1 1))'))) AS difference;
SELECT pg_temp.try($$SELECT ST_Union(pg_temp.coarse('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
    pg_temp.g('POLYGON ((20 0, 30 0, 30 10, 20 10, 20 0), (21 1, 21.002 1, 21.002 1.003, 21 1))'))$$);
-- Another coordinate system: the second value is moved onto the first one's.
SELECT pg_temp.try(format('SELECT %s(ST_Geometry_WKT(%L, 4326), ST_Geometry_WKT(%L, 32632))',
                          f, 'POINT (9 1)', 'POINT (500000 100000)'))
  FROM unnest(ARRAY['ST_Intersection', 'ST_Difference', 'ST_Union', 'ST_SymmetricDiff']) f;
SELECT ST_SRID(u), ST_AsText(u)
  FROM (SELECT ST_Union(ST_Geometry_WKT('POINT (9 1)', 4326),
                        ST_Geometry_WKT('POINT (500000 110568)', 32632)) AS u) AS t;

-- Two squares meeting at a corner, each with a triangular hole reaching that
-- corner: their union is the two-part region, although its holes touch where
-- the parts meet, and so is the aggregate's (the two alone, then with two
-- squares beside the upper one, whose union it unites with the region's).
CREATE TEMP TABLE corner_holes (n int, g st_geometry);
INSERT INTO corner_holes VALUES
  (1, pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (10 10, 8 5, 5 8, 10 10))')),
  (2, pg_temp.g('POLYGON ((10 10, 20 10, 20 20, 10 20, 10 10), (10 10, 12 15, 15 12, 10 10))')),
  (3, pg_temp.g('POLYGON ((20 10, 30 10, 30 20, 20 20, 20 10))')),
  (4, pg_temp.g('POLYGON ((20 20, 30 20, 30 30, 20 30, 20 20))'));
SELECT 'union' AS how, ST_AsText(r), ST_Area(r), ST_NumGeometries(r) AS parts
  FROM (SELECT ST_Union(a.g, b.g) AS r FROM corner_holes a, corner_holes b
         WHERE a.n = 1 AND b.n = 2) s
UNION ALL
SELECT 'aggregate of two', ST_AsText(r), ST_Area(r), ST_NumGeometries(r)
  FROM (SELECT ST_Union_Agg(g ORDER BY n) AS r FROM corner_holes WHERE n <= 2) s
UNION ALL
SELECT 'aggregate of four', ST_AsText(r), ST_Area(r), ST_NumGeometries(r)
  FROM (SELECT ST_Union_Agg(g ORDER BY n) AS r FROM corner_holes) s;

-- ---- One value ----
SELECT name, ST_AsText(ST_Boundary(g)) AS boundary, pg_temp.valid(ST_Boundary(g)) AS valid
  FROM k ORDER BY name;
SELECT name, ST_AsText(ST_Envelope(g)) AS envelope, ST_GeometryType(ST_Envelope(g)),
       pg_temp.valid(ST_Envelope(g)) AS valid
  FROM k ORDER BY name;
SELECT name, ST_AsText(ST_Centroid(g)) AS centroid FROM k ORDER BY name;
-- The centre of the L's envelope lies outside it; its point on surface inside.
SELECT ST_Contains(g, ST_Centroid(g)) AS centroid_inside,
       ST_Contains(g, ST_PointOnSurface(g)) AS point_on_surface_inside
  FROM k WHERE name = 'L polygon';
SELECT name, ST_AsText(ST_ConvexHull(g)) AS hull, ST_GeometryType(ST_ConvexHull(g)),
       pg_temp.valid(ST_ConvexHull(g)) AS valid
  FROM k ORDER BY name;
-- The envelope of a point is a square two grid cells each way; of a
-- horizontal segment a band that high.
SELECT ST_AsText(ST_Envelope(pg_temp.g('POINT (1 2)'))),
       ST_AsText(ST_Envelope(pg_temp.g('LINESTRING (0 3, 10 3)')));
SELECT ST_Boundary(NULL) IS NULL, ST_Envelope(NULL) IS NULL, ST_Centroid(NULL) IS NULL,
       ST_ConvexHull(NULL) IS NULL, ST_Buffer(NULL, 1) IS NULL,
       ST_Buffer(pg_temp.g('POINT (1 1)'), NULL) IS NULL,
       ST_Buffer(pg_temp.g('POINT (1 1)'), 1, NULL) IS NULL;

-- ---- Buffers in the plane ----
-- Circles have 96 vertices on the circle itself: a buffered point's area
-- is pi r^2 less the 96-gon's shortfall (7.1e-4 of it).
SELECT r, ST_GeometryType(b), ST_NumPoints(b) AS points, pg_temp.valid(b) AS valid,
       round((pg_temp.radii(b, 5, 5)).lo::numeric, 3) AS min_radius,
       round((pg_temp.radii(b, 5, 5)).hi::numeric, 3) AS max_radius,
       abs(pg_temp.area(b) / (pi() * r * r) - 1) < 1e-3 AS area_ok
  FROM (SELECT r, ST_Buffer(pg_temp.g('POINT (5 5)'), r) AS b
          FROM unnest(ARRAY[1, 10, 250.5]) r) s;
-- A segment of length 10: 2rL + pi r^2; a square of side 10: s^2 + 4sr + pi r^2,
-- and shrunk by r: (s - 2r)^2; three distant points: three circles.
SELECT name, ST_GeometryType(b), pg_temp.valid(b) AS valid,
       round(pg_temp.area(b)::numeric, 2) AS area, round(expected::numeric, 2) AS closed_form,
       abs(pg_temp.area(b) / expected - 1) < 1e-3 AS area_ok
  FROM (VALUES
    ('segment', ST_Buffer(pg_temp.g('LINESTRING (0 0, 10 0)'), 2), 2 * 2 * 10 + pi() * 4),
    ('square', ST_Buffer(pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'), 2),
               100 + 4 * 10 * 2 + pi() * 4),
    ('square shrunk', ST_Buffer(pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'), -2), 36),
    ('three points', ST_Buffer(pg_temp.g('MULTIPOINT ((0 0), (100 0), (200 0))'), 10),
                     3 * pi() * 100)) t(name, b, expected)
 ORDER BY name;
-- Buffers carry no z or m; a distance of 0 gives the value itself back,
-- kind and all, so that it reads back from its text form.
SELECT ST_Is3D(ST_Buffer(g, 1)), ST_IsMeasured(ST_Buffer(g, 1)),
       ST_AsText(ST_Buffer(g, 0)::text::st_geometry)
  FROM k WHERE name = 'point zm';
-- Buffers of every kind are valid areas; empty values come back unchanged.
SELECT name, ST_GeometryType(b), pg_temp.valid(b) AS valid, ST_AsText(b) = ST_AsText(g) AS same
  FROM (SELECT name, g, ST_Buffer(g, 0.5) AS b FROM k) s ORDER BY name;
-- A distance the grid cannot hold, or none at all, gives an empty polygon and
-- a warning.
SELECT ST_AsText(ST_Buffer(pg_temp.g('POINT (5 5)'), 0.0001));
SELECT ST_AsText(ST_Buffer(pg_temp.g('POINT (5 5)'), 'NaN'));
SELECT ST_AsText(ST_Buffer(pg_temp.g('LINESTRING (5 5, 6 6)'), '-Infinity'));
-- A named unit needs a coordinate system of the value.
SELECT ST_AsText(ST_Buffer(ST_Geometry_WKT('POINT (5 5)', 990441), 1, 'meter'));
-- Unit names that name no linear unit, checked even for an empty value.
SELECT pg_temp.try(format('SELECT ST_Buffer(%s, 1, %L)', g, u))
  FROM (VALUES ($$pg_temp.g('POINT (5 5)')$$), ($$pg_temp.g('POINT EMPTY')$$)) t(g),
       unnest(ARRAY['', 'furlongs of nothing', 'degree']) u;

-- ---- Buffers in a projected system ----
-- UTM 32N in metres: a distance in feet, in kilometres, and without a unit.
SELECT u, round((ST_MaxX(b) - 500000)::numeric, 4) AS radius, pg_temp.valid(b) AS valid,
       abs(pg_temp.area(b) / (pi() * (ST_MaxX(b) - 500000) ^ 2) - 1) < 1e-3 AS area_ok
  FROM (SELECT u, CASE WHEN u IS NULL THEN ST_Buffer(p, 100)
                       ELSE ST_Buffer(p, d, u) END AS b
          FROM (SELECT ST_Geometry_WKT('POINT (500000 4000000)', 32632) AS p) s,
               (VALUES ('foot', 1000), ('kilometer', 1), (NULL, 100)) t(u, d)) s;

-- ---- Buffers on the spheroid ----
-- WGS 84 in metres along geodesics. At latitude phi a small circle of radius
-- r reaches r / M north and r / (N cos phi) east (M, N the radii of
-- curvature in the meridian and the prime vertical), and its area in square
-- degrees is near pi (r / M)(r / N cos phi) (180 / pi)^2.
CREATE TEMP TABLE spheroid AS
  SELECT 6378137.0::float8 AS a, (1 / 298.257223563)::float8 AS f;
SELECT lat, r, pg_temp.valid(b) AS valid, ST_NumPoints(b) AS points,
       abs((ST_MaxY(b) - lat) / degrees(r / m) - 1) < 1e-5 AS north_ok,
       abs((lat - ST_MinY(b)) / degrees(r / m) - 1) < 1e-5 AS south_ok,
       abs((ST_MaxX(b) - 10) / degrees(r / (n * cos(radians(lat)))) - 1) < 1e-6 AS east_ok,
       abs(pg_temp.area(b) / (pi() * degrees(r / m) * degrees(r / (n * cos(radians(lat))))) - 1)
         < 1e-3 AS area_ok
  FROM (SELECT lat, r, ST_Buffer(ST_Geometry_WKT(format('POINT (10 %s)', lat), 4326), r, 'meter') AS b,
               a * (1 - e2) / (1 - e2 * sin(radians(lat)) ^ 2) ^ 1.5 AS m,
               a / sqrt(1 - e2 * sin(radians(lat)) ^ 2) AS n
          FROM (SELECT a, f * (2 - f) AS e2 FROM spheroid) s,
               (VALUES (0, 1000), (0, 10000), (60, 1000), (-45, 5000)) t(lat, r)) s
 ORDER BY lat, r;
-- A line along the equator and a polygon: valid areas reaching r / M
-- beyond the input's southern edge, on the equator (their edges are
-- geodesics: a northern edge along a parallel would bulge north).
SELECT name, ST_GeometryType(b), pg_temp.valid(b) AS valid,
       abs((ST_MinY(g) - ST_MinY(b)) / degrees(1000 / m) - 1) < 1e-5 AS south_ok
  FROM (VALUES ('equator line', ST_Geometry_WKT('LINESTRING (10 0, 11 0)', 4326)),
               ('cell', ST_Geometry_WKT('POLYGON ((10 0, 11 0, 11 1, 10 1, 10 0))', 4326))) t(name, g),
       LATERAL (SELECT ST_Buffer(g, 1, 'kilometer') AS b,
                       a * (1 - e2) / (1 - e2 * sin(radians(ST_MinY(g))) ^ 2) ^ 1.5 AS m
                  FROM (SELECT a, f * (2 - f) AS e2 FROM spheroid) e) s
 ORDER BY name;
-- Overlays of geographic values work on their grid of degrees.
SELECT ST_AsText(ST_Intersection(ST_Geometry_WKT('POLYGON ((9 45, 11 45, 11 47, 9 47, 9 45))', 4326),
                                 ST_Geometry_WKT('POLYGON ((10 46, 12 46, 12 48, 10 48, 10 46))', 4326)));
-- Without a unit the distance is in degrees, in the plane.
SELECT abs(pg_temp.area(b) / (pi() * 0.25) - 1) < 1e-3 AS area_ok, pg_temp.valid(b) AS valid
  FROM (SELECT ST_Buffer(ST_Geometry_WKT('POINT (10 60)', 4326), 0.5) AS b) s;

-- ---- Cancelling ----
-- A buffer given up at a statement timeout ends the statement with the
-- server's cancel error, not with an empty polygon and a warning.
CREATE FUNCTION pg_temp.cancelled_within(query text, timeout interval, margin interval)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  started timestamptz := clock_timestamp();
BEGIN
  EXECUTE query;
  RETURN 'finished';
EXCEPTION WHEN query_canceled THEN
  RETURN CASE WHEN clock_timestamp() - started < timeout + margin
              THEN 'cancelled in time' ELSE 'cancelled late' END;
END $$;
-- 10^4 squares, whose buffer (one polygon) takes far longer than the timeout.
CREATE TEMP TABLE squares AS
SELECT ST_MultiPolygon_WKT((SELECT 'MULTIPOLYGON (' || string_agg(format('((%s %s, %s %s, %s %s, %s %s))',
           2 * (k % 100), 2 * (k / 100), 2 * (k % 100) + 1, 2 * (k / 100),
           2 * (k % 100) + 1, 2 * (k / 100) + 1, 2 * (k % 100), 2 * (k / 100)), ', ') || ')'
         FROM generate_series(0, 9999) k), 990440) AS g;
SET statement_timeout = '200ms';
SELECT pg_temp.cancelled_within('SELECT ST_Buffer(g, 0.6) FROM squares', '200ms', '1s');
RESET statement_timeout;

-- ---- Stored buffers, bit for bit ----
-- Checksums of the stored bytes of buffers of generated points, lines and
-- polygons (the benchmark's distance, small circles whose points crowd, single
-- grid units, an inward buffer): faster code must store the same values.
-- Lines re-recorded when a run's corridor that verified but fell short of its
-- run was refused: at 0.01 some zigzag lines' buffers had lost a stretch of
-- their band (tens of units of line left outside the buffer).
CREATE TEMP TABLE gen_points AS
  SELECT k, pg_temp.g(format('POINT (%s %s)', (k * 7919) % 1000 + ((k * 13) % 1000) / 1000.0,
                              (k * 104729) % 1000 + ((k * 29) % 1000) / 1000.0)) AS g
    FROM generate_series(1, 300) k;
CREATE TEMP TABLE gen_lines AS
  SELECT k, pg_temp.g('LINESTRING (' || string_agg(format('%s %s',
           round(((k * 37) % 900 + 3 * i + 2 * abs(sin(k * i)))::numeric, 3),
           round(((k * 53) % 900 + 4 * abs(cos(k + i)))::numeric, 3)), ', ' ORDER BY i) || ')') AS g
    FROM generate_series(1, 100) k, LATERAL generate_series(0, 1 + k % 19) i GROUP BY k;
CREATE TEMP TABLE gen_polygons AS
  SELECT k, pg_temp.g('POLYGON ((' || string_agg(format('%s %s',
           round(((k * 41) % 800 + r * cos(a))::numeric, 3),
           round(((k * 67) % 800 + r * sin(a))::numeric, 3)), ', ' ORDER BY i)
           || format(', %s %s))', round(((k * 41) % 800 + 10)::numeric, 3),
                     round(((k * 67) % 800)::numeric, 3))) AS g
    FROM generate_series(1, 20) k,
         LATERAL (SELECT i, 2 * pi() * (i + 0.4 * abs(sin(k * i))) / (20 + k * 9) AS a,
                         10 * (0.7 + 0.3 * abs(cos(k * i))) AS r
                    FROM generate_series(0, 19 + k * 9) i) v
   GROUP BY k;
SELECT 'points' AS kind, count(*), md5(string_agg(ST_Buffer(g, d)::text, ',' ORDER BY k, d))
  FROM gen_points, unnest(ARRAY[50, 0.75, 0.003, 0.001]) d
UNION ALL
SELECT 'lines', count(*), md5(string_agg(ST_Buffer(g, d)::text, ',' ORDER BY k, d))
  FROM gen_lines, unnest(ARRAY[50, 1.5, 0.01]) d
UNION ALL
SELECT 'polygons', count(*), md5(string_agg(ST_Buffer(g, d)::text, ',' ORDER BY k, d))
  FROM gen_polygons, unnest(ARRAY[50, 0.5, -1]) d;
