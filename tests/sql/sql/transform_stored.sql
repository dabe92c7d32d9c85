-- Stored forms of moved lines and polygons: digests of the type, the stored area and
-- length and the binary form (every grid point exactly) of generated shapes over
-- eight srid pairs (named by their codes, whatever srids the catalogue gives them),
-- so that work on the speed of reprojection keeps every result byte for byte. Small rings in the middle
-- of the systems (the common case), rings with holes, multipolygons, lines and
-- multilines, shapes with z or m, and shapes that reach over the source's or the
-- target's horizon, across the antimeridian and near the poles. A move that fails
-- is digested by its error.
SELECT ST_get_spatialref_id('3857') AS mercator, ST_get_spatialref_id('32633') AS utm33,
       ST_get_spatialref_id('4230') AS ed50 \gset

CREATE FUNCTION pg_temp.moved(g ST_Geometry, t integer) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  m ST_Geometry;
BEGIN
  m := ST_Transform(g, t);
  RETURN format('%s %s %s %s %s', ST_GeometryType(m), ST_SRID(m) = t, ST_Area(m), ST_Length(m),
                encode(ST_AsBinary(m), 'hex'));
EXCEPTION WHEN OTHERS THEN
  RETURN 'failed ' || SQLSTATE || ': ' || SQLERRM;
END $$;

-- A ring of n points about (x, y) with radii rx, ry, turned by a; closed.
CREATE FUNCTION pg_temp.ring(x float8, y float8, rx float8, ry float8, n integer, a float8,
                             digits integer) RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(format('%s %s', round((x + rx * cos(radians(a + 360.0 * (k % n) / n)))::numeric, digits),
                                    round((y + ry * sin(radians(a + 360.0 * (k % n) / n)))::numeric, digits)),
                    ', ' ORDER BY k)
    FROM generate_series(0, n) AS k
$$;

-- The same ring with z or m values after each point.
CREATE FUNCTION pg_temp.ring_zm(x float8, y float8, r float8, n integer, digits integer)
  RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(format('%s %s %s', round((x + r * cos(radians(360.0 * (k % n) / n)))::numeric, digits),
                                       round((y + r * sin(radians(360.0 * (k % n) / n)))::numeric, digits),
                                       10 + (k % n)),
                    ', ' ORDER BY k)
    FROM generate_series(0, n) AS k
$$;

-- Centres and sizes by system: degrees, web Mercator metres, UTM 32N metres.
SELECT setseed(0.25);
CREATE TEMP TABLE centres AS
SELECT k, s, x, y, r, n FROM (
  SELECT k, s,
         CASE s WHEN 4326 THEN 6.05 + random() * 5.9
                WHEN 32632 THEN 250000 + random() * 500000
                ELSE 6378137 * radians(6.05 + random() * 5.9) END AS x,
         CASE s WHEN 4326 THEN random() * 160 - 80
                WHEN 32632 THEN random() * 8.8e6
                ELSE 6378137 * ln(tan(pi() / 4 + radians(random() * 160 - 80) / 2)) END AS y,
         CASE s WHEN 4326 THEN 0.01 ELSE 1000 END * (1 + 3 * random()) AS r,
         4 + (random() * 40)::integer AS n
    FROM generate_series(1, 800) AS k, (VALUES (4326), (:mercator), (32632)) AS src(s)) AS c;

CREATE TEMP TABLE shapes AS
SELECT k, s, kind, CASE kind
    WHEN 'polygon' THEN ST_Geometry_WKT(format('POLYGON ((%s))', pg_temp.ring(x, y, r, r, n, k, 6)), s)
    WHEN 'holed' THEN ST_Geometry_WKT(format('POLYGON ((%s), (%s))', pg_temp.ring(x, y, r, r, n, 0, 6),
                                              pg_temp.ring(x, y, r / 3, r / 4, 5, 0, 6)), s)
    WHEN 'multipolygon' THEN ST_Geometry_WKT(format('MULTIPOLYGON (((%s)), ((%s)))',
                                              pg_temp.ring(x, y, r, r, n, 0, 6),
                                              pg_temp.ring(x + 3 * r, y, r, r / 2, 7, 0, 6)), s)
    WHEN 'line' THEN ST_Geometry_WKT(format('LINESTRING (%s)', pg_temp.ring(x, y, r, 2 * r, n, 0, 6)), s)
    WHEN 'multiline' THEN ST_Geometry_WKT(format('MULTILINESTRING ((%s), (%s))',
                                              pg_temp.ring(x, y, r, r, 3, 10, 6),
                                              pg_temp.ring(x, y + 3 * r, r, r, 4, 20, 6)), s)
    WHEN 'polygon_z' THEN ST_Geometry_WKT(format('POLYGON Z ((%s))', pg_temp.ring_zm(x, y, r, n, 6)), s)
    ELSE ST_Geometry_WKT(format('POLYGON M ((%s))', pg_temp.ring_zm(x, y, r, n, 6)), s) END AS g
  FROM centres,
       LATERAL (SELECT CASE WHEN k <= 500 THEN 'polygon'
                            ELSE (ARRAY['holed', 'multipolygon', 'line', 'multiline', 'polygon_z',
                                        'polygon_m'])[1 + k % 6] END AS kind) AS c;

-- Shapes at the edges: over the UTM zone's horizon, across the antimeridian, near the
-- poles, larger than a zone, and wholly outside the source's horizon.
INSERT INTO shapes
SELECT 1000 + i, s, 'edge', ST_Geometry_WKT(w, s)
  FROM (VALUES
    (1, 4326, 'POLYGON ((0 40, 20 40, 20 50, 0 50, 0 40))'),
    (2, 4326, 'POLYGON ((170 -10, 190 -10, 190 10, 170 10, 170 -10))'),
    (3, 4326, 'POLYGON ((-30 80, 30 80, 30 89.5, -30 89.5, -30 80))'),
    (4, 4326, 'POLYGON ((-10 -86, 10 -86, 10 -84, -10 -84, -10 -86))'),
    (5, 4326, 'LINESTRING (0 10, 9 20, 30 30, 179 40)'),
    (6, 4326, 'POLYGON ((8.5 47, 9.5 47, 9.5 48, 8.5 48, 8.5 47), (8.9 47.4, 8.9 47.6, 9.1 47.6, 9.1 47.4, 8.9 47.4))'),
    (7, 4326, 'POLYGON ((100 10, 101 10, 101 11, 100 11, 100 10))'),
    (8, 4326, 'POLYGON ((-179 -60, 179 -60, 179 60, -179 60, -179 -60))'),
    (21, :mercator, 'POLYGON ((19000000 0, 21000000 0, 21000000 1000000, 19000000 1000000, 19000000 0))'),
    (22, :mercator, 'POLYGON ((-1000000 15000000, 1000000 15000000, 1000000 19000000, -1000000 19000000, -1000000 15000000))'),
    (23, :mercator, 'POLYGON ((0 0, 4000000 0, 4000000 4000000, 0 4000000, 0 0))'),
    (24, :mercator, 'LINESTRING (-20000000 -1000000, 20000000 1000000)'),
    (25, :mercator, 'POLYGON ((-20037508.34 -5000000, -19000000 -5000000, -19000000 5000000, -20037508.34 5000000, -20037508.34 -5000000))'),
    (41, 32632, 'POLYGON ((-500000 1000000, 1500000 1000000, 1500000 2000000, -500000 2000000, -500000 1000000))'),
    (42, 32632, 'POLYGON ((100000 5000000, 900000 5000000, 900000 5500000, 100000 5500000, 100000 5000000))'),
    (43, 32632, 'POLYGON ((400000 9000000, 600000 9000000, 600000 9400000, 400000 9400000, 400000 9000000))'),
    (44, 32632, 'LINESTRING (-3000000 100000, 3000000 200000)'),
    (45, 32632, 'POLYGON ((5000000 1000000, 5100000 1000000, 5100000 1100000, 5000000 1100000, 5000000 1000000))'),
    (46, 32632, 'POLYGON ((450000 -200000, 550000 -200000, 550000 200000, 450000 200000, 450000 -200000))'))
    AS v(i, s, w);

CREATE TEMP TABLE pairs(s integer, t integer, pair text);
INSERT INTO pairs VALUES (4326, :mercator, '4326 > 3857'), (4326, 32632, '4326 > 32632'),
  (:mercator, 4326, '3857 > 4326'), (32632, 4326, '32632 > 4326'), (:mercator, 32632, '3857 > 32632'),
  (32632, :mercator, '32632 > 3857'), (32632, :utm33, '32632 > 32633'), (4326, :ed50, '4326 > 4230');

CREATE TEMP TABLE moved AS
SELECT p.pair, k, kind, pg_temp.moved(g, p.t) AS m FROM shapes JOIN pairs p USING (s);
SELECT pair, count(*) AS shapes, count(*) FILTER (WHERE m LIKE 'failed %') AS failed,
       md5(string_agg(m, ',' ORDER BY k)) AS stored
  FROM moved GROUP BY pair ORDER BY pair;
-- The edge shapes one by one, so that a change shows where it is.
SELECT pair, k, CASE WHEN m LIKE 'failed %' THEN m ELSE md5(m) END AS stored
  FROM moved WHERE kind = 'edge' ORDER BY pair, k;
