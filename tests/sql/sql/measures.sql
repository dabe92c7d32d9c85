-- The measures: area, length and perimeter of every kind, in the system's
-- units and in a named linear unit, on the spheroid against closed forms;
-- the minimum distance, the distance test with its use of the spatial index,
-- the closest point; empty values, nulls, mixed srids and the errors.
CREATE FUNCTION pg_temp.g(wkt text, srid integer DEFAULT 32632) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, srid) $$;
-- A second grid of the same projected system.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale, cs_id, definition)
  SELECT 990460, 'measures test, other grid', -500, -700, 100, z_offset, z_scale, m_offset,
         m_scale, cs_id, definition
    FROM qrv.st_spatial_references WHERE srid = 32632;

CREATE TEMP TABLE kinds (name text, wkt text);
INSERT INTO kinds VALUES
  ('point', 'POINT (3 4)'),
  ('multipoint', 'MULTIPOINT ((0 0), (3 4))'),
  ('line', 'LINESTRING (0 0, 3 4, 3 10)'),
  ('line crossing itself', 'LINESTRING (0 0, 10 10, 10 0, 0 10)'),
  ('multiline', 'MULTILINESTRING ((0 0, 3 4), (10 0, 10 2))'),
  ('polygon', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
  ('polygon with hole', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 3 7, 7 7, 7 3, 3 3))'),
  ('multipolygon', 'MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((5 5, 8 5, 8 9, 5 9, 5 5)))'),
  ('point empty', 'POINT EMPTY'),
  ('polygon empty', 'POLYGON EMPTY');
-- Without a unit: the stored area and length (for areas the length of their
-- rings), the perimeter from the shape; kinds without the measure give null.
-- With a unit the same measures in kilometres and in US feet.
SELECT name, ST_Area(pg_temp.g(wkt)) AS area, ST_Length(pg_temp.g(wkt)) AS length,
       ST_Perimeter(pg_temp.g(wkt)) AS perimeter,
       ST_Area(pg_temp.g(wkt), 'Kilometer') AS area_km2,
       ST_Length(pg_temp.g(wkt), 'Kilometer') AS length_km,
       round(ST_Perimeter(pg_temp.g(wkt), 'Foot_US')::numeric, 6) AS perimeter_ft
  FROM kinds ORDER BY name;
-- The stored area is answered as it is stored, not recomputed.
SELECT ST_Area(g) = (SELECT area FROM (SELECT ST_Area(g) AS area) a) AS stored,
       ST_Area(g) = 100 AS exact
  FROM (SELECT pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))') AS g) v;
-- A parametric circle of radius 10: area and perimeter of its outline.
SELECT round(ST_Area(c)::numeric, 3) AS area, round(ST_Perimeter(c)::numeric, 3) AS perimeter,
       round(ST_Length(c, 'Meter')::numeric, 3) AS length_m
  FROM (SELECT ST_Geometry_Circle(500000, 5000000, 10, 720, 32632) AS c) v;

-- On the spheroid (WGS 84): a 1-degree cell at the equator and at 60N
-- against the closed form of the area between two parallels on the
-- ellipsoid, a(1-e^2) dlon / 2 [q(lat2) - q(lat1)] with
-- q = sin/(1 - e^2 sin^2) + ln((1 + e sin)/(1 - e sin)) / 2e; and the length
-- of a meridian degree against the integral of the meridian radius of
-- curvature a(1-e^2)/(1 - e^2 sin^2)^1.5 (Simpson's rule, 1000 steps).
CREATE FUNCTION pg_temp.zone(lat1 float8, lat2 float8, dlon float8) RETURNS float8
  LANGUAGE sql IMMUTABLE AS $$
  WITH e AS (SELECT 6378137.0::float8 AS a, sqrt((2 - 1 / 298.257223563) / 298.257223563) AS e),
       q AS (SELECT a, e, sin(radians(lat1)) AS s1, sin(radians(lat2)) AS s2 FROM e)
  SELECT a * a * (1 - e * e) * radians(dlon) / 2 *
         ((s2 / (1 - e * e * s2 * s2) + ln((1 + e * s2) / (1 - e * s2)) / (2 * e)) -
          (s1 / (1 - e * e * s1 * s1) + ln((1 + e * s1) / (1 - e * s1)) / (2 * e))) FROM q $$;
SELECT lat, round(ST_Area(cell, 'Meter')::numeric, 1) AS area_m2,
       abs(ST_Area(cell, 'Meter') / pg_temp.zone(lat, lat + 1, 1) - 1) < 1e-9 AS closed_form,
       abs(ST_Area(cell, 'Kilometer') / pg_temp.zone(lat, lat + 1, 1) * 1e6 - 1) < 1e-9 AS in_km2,
       ST_Area(cell) AS square_degrees
  FROM (SELECT lat, pg_temp.g(format('POLYGON ((0 %s, 1 %s, 1 %s, 0 %s, 0 %s))',
                                     lat, lat, lat + 1, lat + 1, lat), 4326) AS cell
          FROM (VALUES (0), (60)) v(lat)) c ORDER BY lat;
WITH e AS (SELECT 6378137.0::float8 AS a, (2 - 1 / 298.257223563) / 298.257223563 AS e2),
     s AS (SELECT k, a * (1 - e2) / power(1 - e2 * sin(radians(k / 1000.0)) ^ 2, 1.5) AS r
             FROM e, generate_series(0, 1000) k),
     m AS (SELECT radians(0.001) / 3 *
                  sum(r * CASE WHEN k IN (0, 1000) THEN 1 WHEN k % 2 = 1 THEN 4 ELSE 2 END) AS arc
             FROM s)
SELECT round(ST_Length(l, 'Meter')::numeric, 4) AS meridian_degree_m,
       abs(ST_Length(l, 'Meter') / arc - 1) < 1e-12 AS closed_form,
       abs(ST_Length(l, 'Kilometer') * 1000 / arc - 1) < 1e-12 AS in_km,
       abs(ST_Distance(pg_temp.g('POINT (0 0)', 4326), pg_temp.g('POINT (0 1)', 4326), 'Meter') / arc - 1)
         < 1e-12 AS distance,
       ST_Length(l) AS degrees
  FROM m, (SELECT pg_temp.g('LINESTRING (0 0, 0 1)', 4326) AS l) v;

-- Minimum distances between kinds, in metres and in US feet, and with the
-- second value on another grid of the same system (moved onto the first's).
CREATE TEMP TABLE pairs (name text, a text, b text);
INSERT INTO pairs VALUES
  ('point / point', 'POINT (0 0)', 'POINT (3 4)'),
  ('point / line', 'POINT (0 10)', 'LINESTRING (-5 0, 5 0)'),
  ('point in polygon', 'POINT (5 5)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
  ('point in hole', 'POINT (5 5)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 3 7, 7 7, 7 3, 3 3))'),
  ('line / line', 'LINESTRING (0 0, 10 0)', 'LINESTRING (0 3, 10 8)'),
  ('crossing lines', 'LINESTRING (0 0, 10 10)', 'LINESTRING (0 10, 10 0)'),
  ('line / polygon', 'LINESTRING (20 0, 20 10)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
  ('polygon / polygon', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POLYGON ((13 14, 20 14, 20 20, 13 20, 13 14))'),
  ('multipoint / multipolygon', 'MULTIPOINT ((50 50), (30 0))', 'MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((20 0, 25 0, 25 5, 20 5, 20 0)))'),
  ('multiline / point', 'MULTILINESTRING ((0 0, 0 10), (10 0, 10 10))', 'POINT (7 5)');
SELECT name, ST_Distance(pg_temp.g(a), pg_temp.g(b)) AS metres,
       ST_Distance(pg_temp.g(b), pg_temp.g(a)) AS reversed,
       round(ST_Distance(pg_temp.g(a), pg_temp.g(b), 'Foot_US')::numeric, 6) AS us_feet,
       ST_Distance(pg_temp.g(a), pg_temp.g(b, 990460)) AS other_grid
  FROM pairs ORDER BY name;

-- The distance test agrees with the distance on every pair, at the
-- distance itself and just below it; the underlying test agrees across
-- two grids.
SELECT name FROM pairs, LATERAL (SELECT ST_Distance(pg_temp.g(a), pg_temp.g(b)) AS d) d
 WHERE NOT ST_DWithin(pg_temp.g(a), pg_temp.g(b), d) OR NOT ST_DWithin(pg_temp.g(b), pg_temp.g(a), d)
    OR (d > 0 AND ST_DWithin(pg_temp.g(a), pg_temp.g(b), d - 1e-6))
    OR NOT _ST_DWithin(pg_temp.g(a), pg_temp.g(b, 990460), d)
    OR (d > 0 AND _ST_DWithin(pg_temp.g(a, 990460), pg_temp.g(b), d - 1e-6));
-- Two points exactly d apart are within d; d + 2e-12 apart are not; a point
-- inside a polygon is within 0 of it.
SELECT ST_DWithin(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (3 4)'), 5) AS exact,
       ST_DWithin(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (3 4)'), 5 - 2e-12) AS closer,
       _ST_DWithin(pg_temp.g('POINT (3 4)'), pg_temp.g('POINT (0 0)'), 5 - 2e-12) AS closer_c,
       ST_DWithin(pg_temp.g('POINT (5 5)'), pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'), 0) AS inside;
-- Empty values: the distance is null, and so is the test itself; through
-- the envelope tests ST_DWithin answers false. Null arguments give null.
SELECT ST_Distance(pg_temp.g('POINT EMPTY'), pg_temp.g('POINT (1 1)')) AS distance,
       ST_Distance(pg_temp.g('POINT (1 1)'), pg_temp.g('POLYGON EMPTY')) AS distance_2,
       _ST_DWithin(pg_temp.g('POINT EMPTY'), pg_temp.g('POINT (1 1)'), 10) AS test,
       ST_DWithin(pg_temp.g('POINT (1 1)'), pg_temp.g('POINT EMPTY'), 10) AS dwithin;
SELECT ST_Area(NULL) AS area, ST_Length(NULL, 'Meter') AS length,
       ST_Perimeter(pg_temp.g('POLYGON ((0 0, 1 0, 1 1, 0 0))'), NULL) AS perimeter,
       ST_Distance(NULL, pg_temp.g('POINT (1 1)')) AS distance,
       ST_DWithin(pg_temp.g('POINT (1 1)'), pg_temp.g('POINT (1 1)'), NULL) AS dwithin,
       ST_ClosestPoint(pg_temp.g('POINT (1 1)'), NULL) AS closest;

-- The closest point of a line or area to a point.
SELECT name, ST_AsText(ST_ClosestPoint(pg_temp.g(a), pg_temp.g(b))) AS closest
  FROM (VALUES
    ('line', 'LINESTRING (0 0, 10 0, 10 10)', 'POINT (14 5)'),
    ('line, nearest vertex', 'LINESTRING (0 0, 10 0, 10 10)', 'POINT (12 -3)'),
    ('line crossing itself', 'LINESTRING (0 0, 10 10, 10 0, 0 10)', 'POINT (4 5)'),
    ('polygon, outside', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POINT (5 -4)'),
    ('polygon, inside', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POINT (2 3)'),
    ('polygon, in the hole', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 3 7, 7 7, 7 3, 3 3))', 'POINT (4 5)'),
    ('polygon, on the shell', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POINT (10 4)'),
    ('point, point', 'POINT (1 2)', 'POINT (8 9)')) v(name, a, b) ORDER BY name;
-- A point against a point answers the first value itself.
SELECT ST_ClosestPoint(p, pg_temp.g('POINT (8 9)'))::text = p::text AS same
  FROM (SELECT pg_temp.g('POINT (1 2)') AS p) v;

-- The spatial index serves ST_DWithin with either argument indexed, and
-- finds what a sequential scan finds.
CREATE TEMP TABLE pts AS
  SELECT i, pg_temp.g(format('POINT (%s %s)', i % 100, i / 100)) AS g FROM generate_series(0, 9999) i;
CREATE INDEX pts_g ON pts USING gist (g);
ANALYZE pts;
CREATE TEMP TABLE q AS SELECT pg_temp.g('POINT (50 50)') AS p;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT i FROM q, pts WHERE ST_DWithin(pts.g, q.p, 3);
EXPLAIN (COSTS OFF) SELECT i FROM q, pts WHERE ST_DWithin(q.p, pts.g, 3);
CREATE TEMP TABLE indexed AS
  SELECT array_agg(i ORDER BY i) AS a, count(*) FROM pts WHERE ST_DWithin(g, pg_temp.g('POINT (50 50)'), 3);
CREATE TEMP TABLE indexed_line AS
  SELECT array_agg(i ORDER BY i) AS a FROM pts WHERE ST_DWithin(pg_temp.g('LINESTRING (0 0, 30 30)'), g, 1.5);
RESET enable_seqscan;
SET enable_indexscan = off;
SET enable_bitmapscan = off;
SELECT count, a = (SELECT array_agg(i ORDER BY i) FROM pts
                    WHERE ST_DWithin(g, pg_temp.g('POINT (50 50)'), 3)) AS same
  FROM indexed;
SELECT array_length(a, 1), a = (SELECT array_agg(i ORDER BY i) FROM pts
                    WHERE ST_DWithin(pg_temp.g('LINESTRING (0 0, 30 30)'), g, 1.5)) AS same
  FROM indexed_line;
RESET enable_indexscan;
RESET enable_bitmapscan;
-- ST_DWithin answers as its two envelope tests and the distance test written
-- out, for values of one srid, of one system on two grids and of two
-- systems, empty values and distances from 0 to infinity and NaN.
SELECT count(*) AS cases,
       count(*) FILTER (WHERE ST_DWithin(a, b, d) IS DISTINCT FROM
                              (a &&~ _ST_DWithin_Box(b, d) AND b &&~ _ST_DWithin_Box(a, d)
                               AND _ST_DWithin(a, b, d))) AS differing,
       count(*) FILTER (WHERE ST_DWithin(a, b, d)) AS within
  FROM (SELECT pg_temp.g(k1.wkt, s1) AS a, pg_temp.g(k2.wkt, s2) AS b, d
          FROM kinds k1, kinds k2,
               (VALUES (32632, 32632), (32632, 990460), (990460, 32632), (32632, 4326)) s(s1, s2),
               (VALUES (0), (1), (5), (1e9), ('Infinity'::float8), ('NaN'::float8)) v(d)) t;
-- One call site whose line or area repeats and changes: the kept decode gives
-- the answers of the distance.
SELECT count(*) AS pairs,
       count(*) FILTER (WHERE _ST_DWithin(s.g, pts.g, 2) <> (ST_Distance(s.g, pts.g) <= 2)
                           OR _ST_DWithin(pts.g, s.g, 2) <> (ST_Distance(s.g, pts.g) <= 2)) AS differing,
       count(*) FILTER (WHERE _ST_DWithin(s.g, pts.g, 2)) AS within
  FROM (VALUES (pg_temp.g('POLYGON ((10 10, 40 10, 40 40, 10 40, 10 10), (20 20, 20 30, 30 30, 30 20, 20 20))')),
               (pg_temp.g('LINESTRING (0 50, 50 0, 99 99)')),
               (pg_temp.g('POLYGON ((60 60, 70 60, 70 70, 60 70, 60 60))'))) s(g),
       pts WHERE pts.i % 7 = 0;
-- The test decided early (envelopes apart, a segment within the distance
-- found before the closest one) answers as the distance does at many
-- distances, and at a corner exactly 5 away, at the distance and just below.
SELECT d, count(*) FILTER (WHERE _ST_DWithin(s.g, pts.g, d) <> (ST_Distance(s.g, pts.g) <= d)
                              OR _ST_DWithin(pts.g, s.g, d) <> (ST_Distance(s.g, pts.g) <= d)) AS differing,
       count(*) FILTER (WHERE _ST_DWithin(s.g, pts.g, d)) AS within
  FROM (VALUES (pg_temp.g('POLYGON ((10 10, 40 10, 40 40, 10 40, 10 10), (20 20, 20 30, 30 30, 30 20, 20 20))')),
               (pg_temp.g('LINESTRING (0 50, 50 0, 99 99)')),
               (pg_temp.g('POLYGON ((60 60, 70 60, 70 70, 60 70, 60 60))'))) s(g),
       pts, (VALUES (0), (0.5), (1.4142135623730951), (3), (9.5)) v(d)
 WHERE pts.i % 13 = 0 GROUP BY d ORDER BY d;
SELECT _ST_DWithin(c, p, 5) AS at, _ST_DWithin(p, c, 5 - 2e-12) AS below,
       _ST_DWithin(c, p, 4.999) AS well_below, _ST_DWithin(c, p, 'Infinity') AS infinite,
       _ST_DWithin(c, p, 'NaN') AS nan
  FROM (SELECT pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))') AS c,
               pg_temp.g('POINT (13 14)') AS p) v;
-- The widened box of ST_DWithin is stored exactly as the verified rectangle
-- of its own envelope, for boxes inside the grid and clipped at its edges.
SELECT count(*) AS boxes,
       count(*) FILTER (WHERE ST_Geometry_Send(b) <> ST_Geometry_Send(ST_Envelope(b))) AS differing
  FROM (SELECT _ST_DWithin_Box(g, d) AS b
          FROM (SELECT pg_temp.g(format('POINT (%s %s)', x, y)) AS g, d
                  FROM (SELECT (i * 7919 % 1000003) / 9.7 - 200 AS x, (i * 104729 % 999983) / 13.1 - 300 AS y,
                               (ARRAY[0, 1e-9, 0.3, 5, 123.456, 1e7, 1e300])[1 + i % 7] AS d
                          FROM generate_series(1, 600) i) r
                UNION ALL
                SELECT g, d FROM pts, (VALUES (0), (2.5)) v(d) WHERE pts.i % 97 = 0) s) t;
-- A distance that reaches past the grid keeps every row.
SELECT count(*) FROM pts WHERE ST_DWithin(g, pg_temp.g('POINT (0 0)'), 1e300);

-- Errors.
SELECT ST_Area(pg_temp.g('POLYGON ((0 0, 1 0, 1 1, 0 0))'), '');
SELECT ST_Distance(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (1 1)'), '');
SELECT ST_Length(pg_temp.g('LINESTRING (0 0, 1 1)'), '');
SELECT ST_Perimeter(pg_temp.g('POLYGON EMPTY'), '');
SELECT ST_Area(pg_temp.g('POLYGON ((0 0, 1 0, 1 1, 0 0))'), 'Degree');
SELECT ST_Length(pg_temp.g('LINESTRING (0 0, 1 1)'), 'no such unit');
SELECT ST_Perimeter(pg_temp.g('POLYGON ((0 0, 1 0, 1 1, 0 0))'), 'no such unit');
SELECT ST_Distance(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (1 1)'), 'no such unit');
-- The plane of srid 0 has no linear unit.
SELECT ST_Area(pg_temp.g('POLYGON ((0 0, 1 0, 1 1, 0 0))', 0), 'Meter');
-- A value of another coordinate system is moved onto the first one's: (1 1) in degrees lands at
-- (-392989.2, 111623.6) in the UTM zone.
SELECT ST_Distance(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (1 1)', 4326));
SELECT _ST_DWithin(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (1 1)', 4326), 1);
SELECT ST_DWithin(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (3 4)'), -1);
SELECT ST_DWithin(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT EMPTY'), -1);
SELECT ST_ClosestPoint(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (1 1)', 990460));
SELECT ST_ClosestPoint(pg_temp.g('MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((5 5, 8 5, 8 9, 5 9, 5 5)))'),
                       pg_temp.g('POINT (1 1)'));
SELECT ST_ClosestPoint(pg_temp.g('POINT (0 0)'), pg_temp.g('LINESTRING (0 1, 1 1)'));
SELECT ST_ClosestPoint(pg_temp.g('LINESTRING (0 1, 1 1)'), pg_temp.g('MULTIPOINT ((0 0), (1 0))'));
SELECT ST_ClosestPoint(pg_temp.g('POINT EMPTY'), pg_temp.g('POINT (1 1)'));
-- The SQLSTATE of each kind of failure.
CREATE FUNCTION pg_temp.state(q text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE q;
  RETURN 'no error';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE;
END $$;
SET client_min_messages = error;
SELECT q, pg_temp.state(q) FROM (VALUES
  ($$SELECT ST_Area(pg_temp.g('POLYGON ((0 0, 1 0, 1 1, 0 0))'), '')$$),
  ($$SELECT ST_Length(pg_temp.g('LINESTRING (0 0, 1 1)'), 'no such unit')$$),
  ($$SELECT ST_Distance(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (1 1)'), 'no such unit')$$),
  ($$SELECT _ST_DWithin(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (3 4)'), -1)$$),
  ($$SELECT ST_ClosestPoint(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (1 1)', 990460))$$),
  ($$SELECT ST_ClosestPoint(pg_temp.g('POINT (0 0)'), pg_temp.g('LINESTRING (0 1, 1 1)'))$$),
  ($$SELECT ST_ClosestPoint(pg_temp.g('LINESTRING (0 1, 1 1)'), pg_temp.g('MULTIPOINT ((0 0), (1 0))'))$$),
  ($$SELECT ST_ClosestPoint(pg_temp.g('POINT EMPTY'), pg_temp.g('POINT (1 1)'))$$)) v(q);
RESET client_min_messages;

-- A geographic value's distance: without a unit name in degrees (the plane of
-- its coordinates), with a linear unit along the spheroid, for every kind of
-- pair; the geodesic between two points on the equator is a of the WGS 84
-- spheroid times the angle.
SELECT name, ST_Distance(pg_temp.g(a, 4326), pg_temp.g(b, 4326)) AS degrees,
       round(ST_Distance(pg_temp.g(a, 4326), pg_temp.g(b, 4326), 'Meter')::numeric, 3) AS metres,
       round(ST_Distance(pg_temp.g(a, 4326), pg_temp.g(b, 4326), 'Kilometer')::numeric, 6) AS km
  FROM pairs ORDER BY name;
SELECT abs(ST_Distance(pg_temp.g('POINT (0 0)', 4326), pg_temp.g('POINT (1 0)', 4326), 'Meter')
           / (6378137 * radians(1)) - 1) < 1e-12 AS equator;

-- Checksum of the distances of generated line and point pairs (and of two
-- lines, and of a point and a polygon) on one grid: faster code must answer
-- the same numbers.
CREATE TEMP TABLE gen_pairs AS
  SELECT k, pg_temp.g('LINESTRING (' || string_agg(format('%s %s',
           round((500000 + (k * 37) % 9000 + 30 * i + 20 * abs(sin(k * i)))::numeric, 2),
           round((5000000 + (k * 53) % 9000 + 40 * abs(cos(k + i)))::numeric, 2)), ', ' ORDER BY i) || ')') AS a,
         pg_temp.g(format('POINT (%s %s)', 500000 + (k * 7919) % 9000 + ((k * 13) % 100) / 100.0,
                          5000000 + (k * 104729) % 9000 + ((k * 29) % 100) / 100.0)) AS b
    FROM generate_series(1, 500) k, LATERAL generate_series(0, 1 + k % 19) i GROUP BY k;
SELECT count(*), md5(string_agg(ST_Distance(a, b)::text || ' ' || ST_Distance(b, a)::text || ' '
                                || ST_Distance(a, ST_Buffer(b, 25))::text, ',' ORDER BY k))
  FROM gen_pairs;
