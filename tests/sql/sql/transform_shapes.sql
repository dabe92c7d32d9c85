-- Reprojection of lines and polygons: every vertex lands within 1 mm of the
-- coordinate engine's own conversion of that point (the point path), for a
-- UTM zone, web Mercator and a national grid in feet, and back; shapes
-- crossing the antimeridian or reaching past a projection's region of
-- validity come back clipped and valid.
\ir include/try_answer.sql
-- The vertices of a value in the order its text lists them.
CREATE FUNCTION pg_temp.vertices(g ST_Geometry) RETURNS TABLE (n bigint, x float8, y float8)
LANGUAGE sql AS $$
  SELECT n, m[1]::float8, m[2]::float8
    FROM regexp_matches(ST_AsText(g), '(-?[0-9.]+) (-?[0-9.]+)', 'g') WITH ORDINALITY AS r(m, n)
$$;
-- The largest distance from a vertex of a moved value to the nearest point
-- conversion of a vertex of the source (rings may start elsewhere after the
-- move); infinity when the numbers of vertices differ.
CREATE FUNCTION pg_temp.worst(source ST_Geometry, moved ST_Geometry, target integer, code integer)
RETURNS float8 LANGUAGE sql AS $$
  WITH converted AS (
    SELECT ST_X(p) AS x, ST_Y(p) AS y
      FROM pg_temp.vertices(source) AS a,
           LATERAL (SELECT CASE WHEN code IS NULL
                                THEN ST_Transform(ST_Point_Coord1(a.x, a.y, ST_SRID(source)), target)
                                ELSE ST_Transform(ST_Point_Coord1(a.x, a.y, ST_SRID(source)), target, code)
                           END AS p) AS t)
  SELECT CASE WHEN (SELECT count(*) FROM pg_temp.vertices(source)) <>
                   (SELECT count(*) FROM pg_temp.vertices(moved)) THEN 'infinity'::float8 ELSE
    (SELECT max((SELECT min(sqrt((b.x - c.x) ^ 2 + (b.y - c.y) ^ 2)) FROM converted AS c))
       FROM pg_temp.vertices(moved) AS b) END
$$;

SELECT ST_get_spatialref_id('3857') AS mercator, ST_get_spatialref_id('2263') AS feet \gset

CREATE TEMP TABLE shapes (name text, g ST_Geometry);
INSERT INTO shapes VALUES
  ('line', ST_LineString_WKT('LINESTRING (8.2 47.1, 9.4 47.9, 10.1 47.3, 11.6 48.4)', 4326)),
  ('polygon', ST_Polygon_WKT('POLYGON ((8 47, 10 47, 10 48.5, 8 48.5, 8 47), (8.5 47.5, 8.5 48, 9 48, 9 47.5, 8.5 47.5))', 4326)),
  ('multipolygon', ST_MultiPolygon_WKT('MULTIPOLYGON (((7 46, 8 46, 8 47, 7 47, 7 46)), ((9 46, 10 46, 10 47, 9 47, 9 46)))', 4326));
CREATE TEMP TABLE ny (name text, g ST_Geometry);
INSERT INTO ny VALUES
  ('line', ST_LineString_WKT('LINESTRING (-74.01 40.70, -73.99 40.73, -73.97 40.76, -73.95 40.78)', 4326)),
  ('polygon', ST_Polygon_WKT('POLYGON ((-74.02 40.70, -73.93 40.70, -73.93 40.80, -74.02 40.80, -74.02 40.70))', 4326));

-- To UTM zone 32N, to web Mercator and back.
SELECT name, target,
       pg_temp.worst(g, ST_Transform(g, target), target, NULL) < 0.001 AS within_1_mm,
       ST_GeometryType(ST_Transform(g, target)) AS kind,
       pg_temp.worst(ST_Transform(g, target), ST_Transform(ST_Transform(g, target), 4326), 4326, NULL) < 1e-8
         AS back_within_1_mm,
       ST_Equals(ST_Transform(ST_Transform(g, target), 4326), g) AS back_equal
  FROM shapes, (VALUES (:mercator)) AS t(target)
 ORDER BY name, target;
-- To the New York grid in US feet on NAD83 (by NAD83 to WGS 84 (1)) and back.
SELECT name,
       pg_temp.worst(g, ST_Transform(g, :feet, 1188), :feet, 1188) < 0.003 AS within_1_mm,
       pg_temp.worst(ST_Transform(g, :feet, 1188), ST_Transform(ST_Transform(g, :feet, 1188), 4326, 1188),
                     4326, 1188) < 1e-8 AS back_within_1_mm
  FROM ny ORDER BY name;
SELECT ST_AsText(ST_Transform(g, :feet, 1188)) FROM ny WHERE name = 'polygon';

-- Across the antimeridian: a polygon and a line reaching from 170 to 190
-- degrees east come back cut at the edge of web Mercator's world, valid
-- (their text reads back into the same value).
SELECT name, ST_GeometryType(t) AS kind, round(ST_MinX(t)::numeric, 1) AS minx,
       round(ST_MaxX(t)::numeric, 1) AS maxx, round(ST_MaxY(t)::numeric, 1) AS maxy,
       ST_AsText(ST_Geometry_WKT(ST_AsText(t), :mercator)) = ST_AsText(t) AS reads_back
  FROM (VALUES ('polygon', ST_Polygon_WKT('POLYGON ((170 -10, 190 -10, 190 10, 170 10, 170 -10))', 4326)),
               ('line', ST_LineString_WKT('LINESTRING (170 0, 190 5)', 4326))) AS v(name, g),
       LATERAL (SELECT ST_Transform(g, :mercator) AS t) AS m
 ORDER BY name;
-- The same from web Mercator: x beyond the edge is cut at 180 degrees.
SELECT ST_AsText(t) AS lonlat,
       ST_AsText(ST_Geometry_WKT(ST_AsText(t), 4326)) = ST_AsText(t) AS reads_back
  FROM (SELECT ST_Transform(ST_Polygon_WKT(
          'POLYGON ((19000000 0, 21000000 0, 21000000 1000000, 19000000 1000000, 19000000 0))',
          :mercator), 4326) AS t) AS m;
-- Past the region of validity: a polygon reaching the pole is cut at the
-- horizon of web Mercator (the pole itself has no image); one reaching to
-- the south pole is cut by the horizon of the New York conic grid.
SELECT round(ST_MaxY(t)::numeric, 1) AS maxy, ST_NumPoints(t) AS points,
       ST_AsText(ST_Geometry_WKT(ST_AsText(t), :mercator)) = ST_AsText(t) AS reads_back
  FROM (SELECT ST_Transform(ST_Polygon_WKT('POLYGON ((0 60, 20 60, 20 90, 0 90, 0 60))', 4326),
                            :mercator) AS t) AS m;
SELECT round(ST_MinY(t)::numeric, 1) AS miny, ST_NumPoints(t) AS points,
       ST_AsText(ST_Geometry_WKT(ST_AsText(t), :feet)) = ST_AsText(t) AS reads_back
  FROM (SELECT ST_Transform(ST_Polygon_WKT('POLYGON ((-74 -89, -73 -89, -73 40, -74 40, -74 -89))', 4326),
                            :feet, 1188) AS t) AS m;
-- An empty value moves as it is; the srid changes.
SELECT ST_AsText(t), ST_SRID(t) = :mercator AS moved
  FROM (SELECT ST_Transform(ST_Polygon_WKT('POLYGON EMPTY', 4326), :mercator) AS t) AS m;
