-- Differential test against PostGIS: geodesic buffers of lines whose
-- segments pass near a pole without reaching it, against ST_Buffer of the
-- same text read as a geography, and both against the band's closed form,
-- twice the distance times the geodesic length (PostGIS's spheroid length)
-- plus the circle of the distance. Ours must lie within 1e-3 of the band
-- (its round ends are polygons of the circle's points) and within the
-- tolerance listed of PostGIS's. PostGIS buffers a geography in a projection
-- chosen for its extent (a polar one here, or a world projection for lines of
-- half the globe) with straight sides, which is where the accepted
-- differences come from: each is listed in `accepted` with its reason; any
-- other difference is printed and fails the test.
SET client_min_messages = error;
CREATE EXTENSION IF NOT EXISTS stgeom;
CREATE SCHEMA IF NOT EXISTS pgis;
CREATE EXTENSION IF NOT EXISTS postgis SCHEMA pgis;
CREATE SCHEMA nearpole;
SET search_path = nearpole, public;

CREATE TABLE cases (name text PRIMARY KEY, wkt text NOT NULL, km float8 NOT NULL,
                    tolerance float8 NOT NULL);
INSERT INTO cases VALUES
  ('across from 80 north',     'LINESTRING (0 80, 179 80)',          2,   1e-2),
  ('across from 80 south',     'LINESTRING (0 -80, -179 -80)',       2,   1e-2),
  ('across from 85 north',     'LINESTRING (10 85, -175 85)',        2,   1e-2),
  ('8 km from the pole',       'LINESTRING (-100 89.9, 100 89.95)',  0.3, 1e-2),
  ('1 km from the pole',       'LINESTRING (0 89.99, 170 89.99)',    2,   1e-2),
  ('past the south pole',      'LINESTRING (0 -70, -175 -60)',       0.5, 1e-2),
  ('two segments near the pole', 'LINESTRING (0 85, 170 86, -20 84)', 2, 1e-2),
  ('105 km from the pole',     'LINESTRING (0 0, 179.99 0)',         2,   1e-2);

-- Accepted differences, with their reason.
CREATE TABLE accepted (name text PRIMARY KEY, reason text NOT NULL);
INSERT INTO accepted VALUES
  ('105 km from the pole', 'PostGIS buffers a segment of half the globe in a world projection: '
   || 'its area is thousands of times the band''s'),
  ('past the south pole', 'PostGIS buffers this 5,575 km segment in a projection with straight '
   || 'sides: 4.2% above the band (5,812 km2 against 5,576)');

CREATE TABLE results AS
SELECT c.name,
       ST_Area(ST_Buffer(ST_Geometry_WKT(c.wkt, 4326), c.km, 'kilometer'), 'meter') / 1e6 AS ours,
       pgis.ST_Area(pgis.ST_Buffer(pgis.geography(pgis.ST_GeomFromText(c.wkt, 4326)),
                                   c.km * 1000)) / 1e6 AS theirs,
       c.tolerance,
       (2 * c.km * pgis.ST_Length(pgis.geography(pgis.ST_GeomFromText(c.wkt, 4326))) / 1e3
        + pi() * c.km * c.km) AS band
  FROM cases c;

-- Ours against the band (a line of two segments overlaps itself where they
-- meet: there it lies between the longer segment's band and the sum).
SELECT name, round(ours::numeric, 1) AS ours_km2,
       abs(ours / band - 1) < 1e-3 AS band_ok
  FROM results WHERE name <> 'two segments near the pole' ORDER BY name;
SELECT ours < band AND ours > band / 2 AS within_bands
  FROM results WHERE name = 'two segments near the pole';

-- Ours against PostGIS: nothing printed but the accepted differences.
SELECT r.name, a.reason IS NOT NULL AS accepted
  FROM results r LEFT JOIN accepted a USING (name)
 WHERE abs(r.ours / r.theirs - 1) >= r.tolerance
 ORDER BY r.name;

-- Areas with an edge through a pole (between opposite meridians): both read
-- the edge as the geodesic over the pole, so the buffers grown and shrunk by
-- 2 km must agree to the tolerance (PostGIS draws in a polar projection with
-- straight sides).
CREATE TABLE areas (name text PRIMARY KEY, wkt text NOT NULL, tolerance float8 NOT NULL);
INSERT INTO areas VALUES
  ('triangle over the north pole', 'POLYGON ((0 89, 90 89.5, 180 89, 0 89))', 1e-2),
  ('larger, over the north pole',  'POLYGON ((0 80, 90 70, 180 80, 0 80))',   1e-2),
  ('over the south pole',          'POLYGON ((0 -80, 180 -80, -90 -70, 0 -80))', 1e-2);
CREATE TABLE area_results AS
SELECT a.name, d,
       ST_Area(ST_Buffer(ST_Geometry_WKT(a.wkt, 4326), d, 'kilometer'), 'meter') / 1e6 AS ours,
       pgis.ST_Area(pgis.ST_Buffer(pgis.geography(pgis.ST_GeomFromText(a.wkt, 4326)),
                                   d * 1000)) / 1e6 AS theirs,
       a.tolerance
  FROM areas a, (VALUES (2), (-2)) t(d);
SELECT name, d, round(ours::numeric, 0) AS ours_km2,
       abs(ours / theirs - 1) < tolerance AS agrees
  FROM area_results ORDER BY name, d;

DROP SCHEMA nearpole CASCADE;
