-- Reprojection of lines and polygons to and from a UTM zone (transverse
-- Mercator, clipped to its horizon): every vertex within 1 mm of the
-- coordinate engine's own conversion of that point, and back. Needs the
-- transverse Mercator horizons; expected/transform_utm_1.out is the answer
-- without them (no horizon, -2018) and goes once they are in.
CREATE FUNCTION pg_temp.vertices(g ST_Geometry) RETURNS TABLE (n bigint, x float8, y float8)
LANGUAGE sql AS $$
  SELECT n, m[1]::float8, m[2]::float8
    FROM regexp_matches(ST_AsText(g), '(-?[0-9.]+) (-?[0-9.]+)', 'g') WITH ORDINALITY AS r(m, n)
$$;
CREATE FUNCTION pg_temp.worst(source ST_Geometry, moved ST_Geometry, target integer)
RETURNS float8 LANGUAGE sql AS $$
  WITH converted AS (
    SELECT ST_X(p) AS x, ST_Y(p) AS y
      FROM pg_temp.vertices(source) AS a,
           LATERAL (SELECT ST_Transform(ST_Point_Coord1(a.x, a.y, ST_SRID(source)), target) AS p) AS t)
  SELECT CASE WHEN (SELECT count(*) FROM pg_temp.vertices(source)) <>
                   (SELECT count(*) FROM pg_temp.vertices(moved)) THEN 'infinity'::float8 ELSE
    (SELECT max((SELECT min(sqrt((b.x - c.x) ^ 2 + (b.y - c.y) ^ 2)) FROM converted AS c))
       FROM pg_temp.vertices(moved) AS b) END
$$;

CREATE TEMP TABLE shapes (name text, g ST_Geometry);
INSERT INTO shapes VALUES
  ('point', ST_Point_WKT('POINT (9.5 47.5)', 4326)),
  ('line', ST_LineString_WKT('LINESTRING (8.2 47.1, 9.4 47.9, 10.1 47.3, 11.6 48.4)', 4326)),
  ('polygon', ST_Polygon_WKT('POLYGON ((8 47, 10 47, 10 48.5, 8 48.5, 8 47), (8.5 47.5, 8.5 48, 9 48, 9 47.5, 8.5 47.5))', 4326)),
  ('multipolygon', ST_MultiPolygon_WKT('MULTIPOLYGON (((7 46, 8 46, 8 47, 7 47, 7 46)), ((9 46, 10 46, 10 47, 9 47, 9 46)))', 4326)),
  ('multipoint', ST_MultiPoint_WKT('MULTIPOINT (7.5 45, 12.5 55)', 4326));
SELECT name, ST_GeometryType(u) AS kind,
       pg_temp.worst(g, u, 32632) < 0.001 AS within_1_mm,
       pg_temp.worst(u, ST_Transform(u, 4326), 4326) < 1e-8 AS back_within_1_mm
  FROM shapes, LATERAL (SELECT ST_Transform(g, 32632) AS u) AS t
 ORDER BY name;
SELECT ST_AsText(ST_Transform(g, 32632)) FROM shapes WHERE name = 'polygon';
