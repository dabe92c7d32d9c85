-- Differential test of ST_Transform against PostGIS (PROJ with the grid
-- files Debian installs; the test server's data home holds those of them
-- that transformations of our catalogue name, see scripts/sql-regress) on
-- generated shapes: points, multipoints, lines, multilines, polygons with
-- holes and multipolygons inside each system's area of use, over a table of
-- system pairs by EPSG code covering every projection family both catalogues
-- hold, projected to projected systems across datums, and datum changes
-- between geographic systems. Each shape is made in longitude and latitude
-- on WGS 84 with integer arithmetic (a mixing hash of small integers), put
-- into the source system by PostGIS and read here on the source srid's grid;
-- PostGIS then reads this extension's WKB of the stored source, so both move
-- the same coordinates. Our srids are found from the EPSG codes (they are
-- not the codes). Compared: the srid, the kind, the number of points of
-- every ring and line, and every vertex, to 1 mm (projected) or 1e-8 degree
-- (geographic) plus one step of the target grid (our values are stored on
-- its integer grid). Accepted differences are listed in `accepted` with
-- their reason and bound; any other difference is printed and fails. Where
-- the two choose different datum transformations, the one chosen here is
-- also applied by both and compared to the conversion bound. Its tables live
-- in a schema of its own, dropped at the end.
SET client_min_messages = error;
CREATE EXTENSION IF NOT EXISTS stgeom;
CREATE SCHEMA IF NOT EXISTS pgis;
CREATE EXTENSION IF NOT EXISTS postgis SCHEMA pgis;
CREATE SCHEMA transform_diff;
SET search_path = transform_diff, public;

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

-- The pairs: source and target by EPSG code, the projection family or the
-- datum change, and a box in WGS 84 longitude and latitude inside the area
-- of use of both systems, where the shapes are made.
CREATE TABLE pairs (name text PRIMARY KEY, src int NOT NULL, dst int NOT NULL, family text NOT NULL,
                    west float8, south float8, east float8, north float8);
INSERT INTO pairs VALUES
  -- Conversions: a geographic system and a projection of it, both ways.
  ('4326>32632', 4326, 32632, 'transverse Mercator (UTM north)', 6.5, 40, 11.5, 62),
  ('32632>4326', 32632, 4326, 'transverse Mercator (UTM north)', 6.5, 40, 11.5, 62),
  ('4326>32733', 4326, 32733, 'transverse Mercator (UTM south)', 12.5, -70, 17.5, -5),
  ('32733>4326', 32733, 4326, 'transverse Mercator (UTM south)', 12.5, -70, 17.5, -5),
  ('4269>26918', 4269, 26918, 'transverse Mercator (UTM, NAD83)', -77.5, 36, -72.5, 44),
  ('4267>26718', 4267, 26718, 'transverse Mercator (UTM, NAD27)', -77.5, 36, -72.5, 44),
  ('4230>23031', 4230, 23031, 'transverse Mercator (UTM, ED50)', 0.5, 38.5, 5.5, 51),
  ('4258>3067', 4258, 3067, 'transverse Mercator (Finland)', 21, 60, 30, 69),
  ('4141>2039', 4141, 2039, 'transverse Mercator (Israel)', 34.3, 29.6, 35.5, 33),
  ('4167>2193', 4167, 2193, 'New Zealand transverse Mercator', 167, -46.5, 178, -35),
  ('2193>4167', 2193, 4167, 'New Zealand transverse Mercator', 167, -46.5, 178, -35),
  ('4277>27700', 4277, 27700, 'British National Grid', -6, 50.2, 1.5, 58.5),
  ('27700>4277', 27700, 4277, 'British National Grid', -6, 50.2, 1.5, 58.5),
  ('4300>29903', 4300, 29903, 'Irish Grid', -10, 51.6, -6.2, 55.2),
  ('4173>2157', 4173, 2157, 'Irish Transverse Mercator', -10, 51.6, -6.2, 55.2),
  ('4326>3857', 4326, 3857, 'popular visualisation Mercator', -175, -80, 175, 80),
  ('3857>4326', 3857, 4326, 'popular visualisation Mercator', -175, -80, 175, 80),
  ('4326>3395', 4326, 3395, 'Mercator 1SP (WGS 84)', -175, -78, 175, 82),
  ('4257>3002', 4257, 3002, 'Mercator 1SP (Bessel)', 118.9, -6.3, 120.6, -2.1),
  ('4820>5329', 4820, 5329, 'Mercator 1SP (Bessel, Jakarta meridian)', 114.8, -4, 118.8, 4),
  ('4284>3388', 4284, 3388, 'Mercator 2SP (Krassowsky)', 47.5, 37.6, 53.5, 46.5),
  ('4326>4087', 4326, 4087, 'equidistant cylindrical', -175, -85, 175, 85),
  ('4087>4326', 4087, 4326, 'equidistant cylindrical', -175, -85, 175, 85),
  ('4314>3068', 4314, 3068, 'Cassini-Soldner', 13.15, 52.36, 13.7, 52.62),
  ('3068>4314', 3068, 4314, 'Cassini-Soldner', 13.15, 52.36, 13.7, 52.62),
  ('4171>2154', 4171, 2154, 'Lambert conformal conic 2SP', -4.5, 42.5, 7.5, 51),
  ('2154>4171', 2154, 4171, 'Lambert conformal conic 2SP', -4.5, 42.5, 7.5, 51),
  ('4269>3347', 4269, 3347, 'Lambert conformal conic 2SP', -135, 45, -60, 75),
  ('4269>32119', 4269, 32119, 'Lambert conformal conic 2SP', -84, 34, -76, 36.4),
  ('4283>3111', 4283, 3111, 'Lambert conformal conic 2SP', 141.2, -38.8, 149.8, -34.2),
  ('4283>3112', 4283, 3112, 'Lambert conformal conic 2SP', 114, -40, 153, -12),
  ('4807>27572', 4807, 27572, 'Lambert conformal conic 1SP (Paris meridian, grads)', -4, 43, 7.5, 50.5),
  ('27572>4807', 27572, 4807, 'Lambert conformal conic 1SP (Paris meridian, grads)', -4, 43, 7.5, 50.5),
  ('4223>22391', 4223, 22391, 'Lambert conformal conic 1SP', 8.4, 34.8, 11.2, 37.2),
  ('4269>5070', 4269, 5070, 'Albers equal area', -124, 25, -70, 49),
  ('5070>4269', 5070, 4269, 'Albers equal area', -124, 25, -70, 49),
  ('4283>3577', 4283, 3577, 'Albers equal area', 115, -40, 150, -15),
  ('4326>3031', 4326, 3031, 'polar stereographic (variant B, south)', -175, -85, 175, -62),
  ('3031>4326', 3031, 4326, 'polar stereographic (variant B, south)', -175, -85, 175, -62),
  ('4326>3413', 4326, 3413, 'polar stereographic (variant B, north)', -175, 62, 175, 85),
  ('4326>32661', 4326, 32661, 'polar stereographic (variant A, north)', -175, 62, 175, 88),
  ('32761>4326', 32761, 4326, 'polar stereographic (variant A, south)', -175, -88, 175, -62),
  -- Shapes across the 180th meridian, in polar systems whose area of use
  -- holds it (the box's longitudes run on past 180).
  ('3031>4326 across 180', 3031, 4326, 'polar stereographic (variant B, south)', 150, -85, 210, -62),
  ('3413>4326 across 180', 3413, 4326, 'polar stereographic (variant B, north)', 150, 62, 210, 85),
  ('32661>4326 across 180', 32661, 4326, 'polar stereographic (variant A, north)', 150, 62, 210, 88),
  ('4258>3035', 4258, 3035, 'Lambert azimuthal equal area', -10, 36, 30, 70),
  ('3035>4258', 3035, 4258, 'Lambert azimuthal equal area', -10, 36, 30, 70),
  ('4289>28992', 4289, 28992, 'oblique stereographic', 3.5, 50.8, 7.1, 53.4),
  ('28992>4289', 28992, 4289, 'oblique stereographic', 3.5, 50.8, 7.1, 53.4),
  ('4156>5514', 4156, 5514, 'Krovak (east, north)', 12.2, 47.8, 22.4, 51),
  ('5514>4156', 5514, 4156, 'Krovak (east, north)', 12.2, 47.8, 22.4, 51),
  ('4150>2056', 4150, 2056, 'Hotine oblique Mercator (variant B)', 6, 45.9, 10.4, 47.7),
  ('2056>4150', 2056, 4150, 'Hotine oblique Mercator (variant B)', 6, 45.9, 10.4, 47.7),
  -- Projected to projected systems on different datums.
  ('27700>3857', 27700, 3857, 'OSGB36 to WGS 84', -6, 50.2, 1.5, 58.5),
  ('31467>25832', 31467, 25832, 'DHDN to ETRS89', 7, 47.5, 11, 54.5),
  ('28992>32631', 28992, 32631, 'Amersfoort to WGS 84', 3.5, 50.8, 5.9, 53.4),
  ('2056>3035', 2056, 3035, 'CH1903+ to ETRS89', 6, 45.9, 10.4, 47.7),
  ('26718>26918', 26718, 26918, 'NAD27 to NAD83', -77.5, 36, -72.5, 44),
  ('2154>3857', 2154, 3857, 'RGF93 to WGS 84', -4.5, 42.5, 7.5, 51),
  ('5514>32633', 5514, 32633, 'S-JTSK to WGS 84', 12.2, 47.8, 17.9, 51),
  ('3577>3857', 3577, 3857, 'GDA94 to WGS 84', 115, -40, 150, -15),
  -- Datum changes between geographic systems.
  ('4267>4269', 4267, 4269, 'NAD27 to NAD83', -120, 26, -70, 48),
  ('4269>4326', 4269, 4326, 'NAD83 to WGS 84', -120, 26, -70, 48),
  ('4267>4326', 4267, 4326, 'NAD27 to WGS 84', -120, 26, -70, 48),
  ('4230>4326', 4230, 4326, 'ED50 to WGS 84', -5, 38, 25, 62),
  ('4277>4326', 4277, 4326, 'OSGB36 to WGS 84', -6, 50.2, 1.5, 58.5),
  ('4258>4326', 4258, 4326, 'ETRS89 to WGS 84', -10, 36, 30, 70),
  ('4283>4326', 4283, 4326, 'GDA94 to WGS 84', 115, -40, 150, -15),
  ('4314>4258', 4314, 4258, 'DHDN to ETRS89', 7, 47.5, 11, 54.5),
  ('4275>4171', 4275, 4171, 'NTF to RGF93', -4.5, 42.5, 7.5, 51),
  ('4272>4167', 4272, 4167, 'NZGD49 to NZGD2000', 167, -46.5, 178, -35),
  ('4150>4326', 4150, 4326, 'CH1903+ to WGS 84', 6, 45.9, 10.4, 47.7),
  ('4289>4326', 4289, 4326, 'Amersfoort to WGS 84', 3.5, 50.8, 7.1, 53.4),
  ('4156>4326', 4156, 4326, 'S-JTSK to WGS 84', 12.2, 47.8, 22.4, 51),
  ('4299>4326', 4299, 4326, 'TM65 to WGS 84', -10, 51.6, -6.2, 55.2);

-- Our srid of each EPSG code, whether it is geographic, the size of its
-- angular unit against the degree, and its grid: the step (1 / xyunits) and
-- the false origin.
CREATE TABLE systems AS
SELECT code, ST_get_spatialref_id(code::text) AS srid,
       r.srtext LIKE 'GEOGCS%' AS geographic,
       CASE WHEN r.srtext LIKE 'GEOGCS%UNIT["grad"%' THEN 400 / 360.0 ELSE 1 END AS per_degree
  FROM (SELECT src AS code FROM pairs UNION SELECT dst FROM pairs) AS c
  JOIN pgis.spatial_ref_sys AS r ON r.auth_name = 'EPSG' AND r.auth_srid = c.code;
ALTER TABLE systems ADD COLUMN step float8, ADD COLUMN x0 float8, ADD COLUMN y0 float8;
UPDATE systems AS s SET step = 1.0 / q.xyunits, x0 = q.x_offset, y0 = q.y_offset
  FROM qrv.st_spatial_references AS q WHERE q.srid = s.srid;

-- The shapes, in unit coordinates of the box: (u, v) in [0, 1000]^2, 28
-- for each pair, twice each of: points, a multipoint, random walks (which
-- may cross themselves), a multiline, star-shaped polygons (vertices sorted
-- by angle around the centre), with a hole, with two holes, and
-- multipolygons of two stars, one with a hole.
CREATE FUNCTION star(seed bigint, cu float8, cv float8, r float8, n int, clockwise boolean) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg(format('%s %s', cu + rr * cos(a), cv + rr * sin(a)), ', ' ORDER BY k)
    FROM (SELECT k, CASE WHEN k = n THEN 0 ELSE k END * 2 * pi() / n * CASE WHEN clockwise THEN -1 ELSE 1 END AS a,
                 r * (700 + draw(seed, 40 + CASE WHEN k = n THEN 0 ELSE k END, 301)) / 1000.0 AS rr
            FROM generate_series(0, n) AS k) AS v
$$;
CREATE FUNCTION walk(seed bigint, n int) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg(format('%s %s', u, v), ', ' ORDER BY k)
    FROM (SELECT k, 300 + draw(seed, 1, 400) + sum(CASE WHEN k = 0 THEN 0 ELSE draw(seed, 10 + k, 61) - 30 END) OVER (ORDER BY k) AS u,
                 300 + draw(seed, 2, 400) + sum(CASE WHEN k = 0 THEN 0 ELSE draw(seed, 50 + k, 61) - 30 END) OVER (ORDER BY k) AS v
            FROM generate_series(0, n) AS k) AS w
$$;
CREATE TABLE unit_shapes AS
SELECT p.name AS pair, k AS shape, CASE
  WHEN j <= 4 THEN format('POINT (%s %s)', 20 + draw(t, 1, 961), 20 + draw(t, 2, 961))
  WHEN j = 5 THEN format('MULTIPOINT ((%s %s), (%s %s), (%s %s))', 20 + draw(t, 1, 961), 20 + draw(t, 2, 961),
                         20 + draw(t, 3, 961), 20 + draw(t, 4, 961), 20 + draw(t, 5, 961), 20 + draw(t, 6, 961))
  WHEN j <= 8 THEN format('LINESTRING (%s)', walk(t, 1 + draw(t, 3, 10)))
  WHEN j = 9 THEN format('MULTILINESTRING ((%s), (%s))', walk(t, 1 + draw(t, 3, 6)), walk(t + 7, 1 + draw(t, 4, 6)))
  WHEN j = 10 THEN format('POLYGON ((%s))', star(t, cu, cv, r, n, false))
  WHEN j = 11 THEN format('POLYGON ((%s), (%s))', star(t, cu, cv, r, n, false),
                          star(t + 1, cu, cv, r * 0.35, 3 + draw(t, 5, 5), true))
  WHEN j = 12 THEN format('POLYGON ((%s), (%s), (%s))', star(t, cu, cv, r, n, false),
                          star(t + 1, cu - r * 0.4, cv, r * 0.25, 3 + draw(t, 5, 4), true),
                          star(t + 2, cu + r * 0.4, cv, r * 0.25, 3 + draw(t, 6, 4), true))
  ELSE format('MULTIPOLYGON (((%s), (%s)), ((%s)))', star(t, cu, cv, r, n, false),
              star(t + 1, cu, cv, r * 0.3, 3 + draw(t, 5, 5), true),
              star(t + 2, cu + 2.5 * r, cv + draw(t, 8, 2 * r::int) - r, r * 0.6, 3 + draw(t, 6, 6), false))
  END AS wkt
  FROM pairs AS p
  CROSS JOIN LATERAL generate_series(1, 28) AS k
  CROSS JOIN LATERAL (SELECT (SELECT count(*) FROM pairs AS q WHERE q.name < p.name) * 100 + k AS t, (k - 1) % 14 + 1 AS j) AS s
  CROSS JOIN LATERAL (SELECT 120 + draw(t, 20, 600) AS cu, 120 + draw(t, 21, 760) AS cv,
                             20 + draw(t, 22, 60) AS r, 4 + draw(t, 23, 13) AS n) AS c;

-- Unit coordinates to longitude and latitude in the pair's box.
CREATE FUNCTION in_box(u pgis.geometry, p pairs) RETURNS pgis.geometry LANGUAGE sql IMMUTABLE AS $$
  SELECT pgis.ST_SetSRID(pgis.ST_Affine(u, (p.east - p.west) / 1000, 0, 0, (p.north - p.south) / 1000,
                                        p.west, p.south), 4326)
$$;
-- The stored source: this extension reads PostGIS's WKB of the shape in the
-- source system, on the source srid's grid (null if it refuses it).
CREATE FUNCTION read_source(wkb bytea, srid int) RETURNS ST_Geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Geometry_WKB(wkb, srid);
EXCEPTION WHEN others THEN
  RETURN NULL;
END $$;
-- Our move, or the error it raised.
CREATE FUNCTION moved(g ST_Geometry, srid int, OUT result ST_Geometry, OUT error text) LANGUAGE plpgsql AS $$
BEGIN
  result := ST_Transform(g, srid);
EXCEPTION WHEN others THEN
  error := SQLERRM;
END $$;

CREATE TABLE sources AS
SELECT u.pair, u.shape, read_source(pgis.ST_AsBinary(pgis.ST_Transform(in_box(u.wkt::pgis.geometry, p), p.src)),
                                    s.srid) AS g
  FROM unit_shapes AS u JOIN pairs AS p ON p.name = u.pair JOIN systems AS s ON s.code = p.src;
-- Three fixed cases: a walk in UTM whose image runs back along a parallel
-- over its own last segment, one that crosses itself only once moved to
-- the north polar stereographic plane, and an area whose holes, wide in
-- longitude near the south pole, cross its shell in the polar plane.
INSERT INTO sources
SELECT '32632>4326', 101, ST_Geometry_WKT('LINESTRING (504865.1742 6031590.5152, 505922.3395 5965501.4639, '
                                          '496064.2004 5980185.5225, 500649.7321 6024244.29, '
                                          '498700.5358 6024244.4282, 501299.4642 6024244.4282)',
                                          (SELECT srid FROM systems WHERE code = 32632))
UNION ALL
SELECT '4326>3413', 101, ST_Geometry_WKT('LINESTRING (28.35 74.673, 19.95 75.271, 25.55 75.501, '
                                         '32.9 74.857, 22.75 74.328)', (SELECT srid FROM systems WHERE code = 4326))
UNION ALL
SELECT '4326>3031', 101, ST_Geometry_WKT('POLYGON ((-86.20675 -74.604, -106.75 -73.45883, -124.60875 -74.604, '
                                         '-106.75 -75.8598, -86.20675 -74.604), (-110.219375 -74.604, '
                                         '-114.24712885 -74.92817712, -120.17980839 -74.81072334, '
                                         '-119.08470276 -74.44956163, -114.22252337 -74.27484647, '
                                         '-110.219375 -74.604), (-93.429875 -74.604, -96.16136857 -74.9050724, '
                                         '-101.81416216 -74.80281469, -101.38624273 -74.42561599, '
                                         '-96.22112473 -74.31501316, -93.429875 -74.604))',
                                         (SELECT srid FROM systems WHERE code = 4326));
-- The grids two datum changes are made by are in the data home: DHDN to
-- ETRS89 (8) and NZGD49 to NZGD2000 (3), named by code, move a point they
-- cover (scripts/sql-regress copies the grids from proj-data, the package
-- PostGIS's PROJ reads them from; without them the pairs they make differ).
CREATE FUNCTION grid_found(x float8, y float8, src int, dst int, code int) RETURNS boolean
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM ST_Transform(ST_Point_WKT(format('POINT (%s %s)', x, y), (SELECT srid FROM systems WHERE systems.code = src)),
                       (SELECT srid FROM systems WHERE systems.code = dst), code);
  RETURN true;
EXCEPTION WHEN others THEN
  RETURN false;
END $$;
SELECT code, grid_found(x, y, src, dst, code)
  FROM (VALUES (15948, 10.0, 50.0, 4314, 4258), (1568, 174.78, -41.29, 4272, 4167)) AS g(code, x, y, src, dst)
 ORDER BY code;
-- Every generated shape is stored.
SELECT pair, shape FROM sources WHERE g IS NULL ORDER BY 1, 2;

-- Both moves: ours (read back by PostGIS from our WKB) and PostGIS's move of
-- our stored source.
CREATE TABLE answers AS
SELECT s.pair, s.shape, m.error, ST_SRID(m.result) = d.srid AS srid_ok,
       pgis.ST_GeomFromWKB(ST_AsBinary(m.result)) AS ours,
       pgis.ST_Transform(pgis.ST_SetSRID(pgis.ST_GeomFromWKB(ST_AsBinary(s.g)), p.src), p.dst) AS theirs,
       CASE WHEN d.geographic THEN 1e-8 * d.per_degree ELSE 1e-3 END + d.step AS bound,
       d.x0, d.y0, d.step, CASE WHEN d.geographic THEN 360 * d.per_degree END AS period
  FROM sources AS s JOIN pairs AS p ON p.name = s.pair JOIN systems AS d ON d.code = p.dst
  CROSS JOIN LATERAL moved(s.g, d.srid) AS m
 WHERE s.g IS NOT NULL;

-- The vertices of a value by sequence: a ring, a line or the points of a
-- multipoint (the path less its last step), their number, whether the
-- sequence is a closed ring, and each vertex's place in it.
CREATE FUNCTION sequences(g pgis.geometry)
RETURNS TABLE (seq text, i int, n int, closed boolean, x float8, y float8) LANGUAGE sql AS $$
  SELECT seq, i, count(*) OVER w, pgis.ST_GeometryType(g) IN ('ST_Polygon', 'ST_MultiPolygon'), x, y
    FROM (SELECT (d).path[1:coalesce(array_length((d).path, 1), 1) - 1]::text AS seq,
                 coalesce((d).path[array_length((d).path, 1)], 1) AS i,
                 pgis.ST_X((d).geom) AS x, pgis.ST_Y((d).geom) AS y
            FROM pgis.ST_DumpPoints(g) AS d) AS p
  WINDOW w AS (PARTITION BY seq)
$$;
-- The numbers of vertices of the sequences of a value, in order.
CREATE FUNCTION sequence_sizes(g pgis.geometry) RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(n::text, ' ' ORDER BY n) FROM (SELECT DISTINCT seq, n FROM sequences(g)) AS s
$$;
-- How far apart two abscissas are; longitudes (with a period) are apart by
-- the shorter way round (180 and -180 are the same meridian).
CREATE FUNCTION apart(a float8, b float8, period float8) RETURNS float8 LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN period IS NULL THEN abs(a - b) ELSE abs(a - b - period * round((a - b) / period)) END
$$;
-- The largest distance along an axis between the vertices of two values
-- of the same sequence sizes, each of our sequences matched with the
-- sequence of theirs of its size that it is nearest to. A ring may start at
-- another vertex here (areas are stored from a vertex of their own choice,
-- and their rings in an order of their own), so each ring is compared from
-- their vertex nearest our first; lines and points are compared in order.
CREATE FUNCTION deviation(ours pgis.geometry, theirs pgis.geometry, period float8) RETURNS float8
LANGUAGE sql AS $$
  WITH o AS (SELECT * FROM sequences(ours)), t AS (SELECT * FROM sequences(theirs)),
  starts AS (
    SELECT DISTINCT ON (o.seq, t.seq) o.seq AS oseq, t.seq AS tseq, o.n, o.closed, t.i AS start
      FROM o JOIN t ON t.n = o.n AND (o.closed AND t.i < t.n OR t.i = 1)
     WHERE o.i = 1
     ORDER BY o.seq, t.seq, greatest(apart(o.x, t.x, period), abs(o.y - t.y))),
  pairs AS (
    SELECT s.oseq, s.tseq, max(greatest(apart(o.x, t.x, period), abs(o.y - t.y))) AS worst
      FROM starts AS s
      JOIN o ON o.seq = s.oseq
      JOIN t ON t.seq = s.tseq
            AND t.i = CASE WHEN s.closed THEN (o.i - 1 + s.start - 1) % (s.n - 1) + 1 ELSE o.i END
     GROUP BY s.oseq, s.tseq)
  SELECT CASE WHEN count(*) = (SELECT count(DISTINCT seq) FROM o) THEN max(best) ELSE 'infinity' END
    FROM (SELECT oseq, min(worst) AS best FROM pairs GROUP BY oseq) AS b
$$;

-- A line or multiline that crosses or touches itself in the target plane
-- is stored here cut into simple lines where it does (the crossing point
-- added to both pieces, on the grid): ours is a multiline of simple lines
-- (or of lines that run back over themselves, which no cut makes simple)
-- over the same vertices and crossing points as PostGIS's line, which is
-- not simple once on the target grid (a vertex may fall on a segment only
-- there).
CREATE FUNCTION cut_at_crossings(ours pgis.geometry, theirs pgis.geometry, bound float8) RETURNS boolean
LANGUAGE sql AS $$
  SELECT pgis.ST_GeometryType(theirs) IN ('ST_LineString', 'ST_MultiLineString')
         AND NOT pgis.ST_IsSimple(theirs)
         AND pgis.ST_GeometryType(ours) = 'ST_MultiLineString'
         AND (SELECT bool_and(pgis.ST_IsSimple(d.geom)
                              OR pgis.ST_Length(pgis.ST_UnaryUnion(d.geom)) < pgis.ST_Length(d.geom))
                FROM pgis.ST_Dump(ours) AS d)
         AND pgis.ST_HausdorffDistance(ours, theirs) <= bound * sqrt(2)
$$;
-- A shape that crosses the 180th meridian is cut there into parts on
-- either side (an area's cut edge on the meridian, a line's crossing point
-- on it); PostGIS keeps it whole, its longitudes jumping by 360 degrees.
-- With longitudes taken into [0, 360), our parts united are PostGIS's shape,
-- to the bound.
CREATE FUNCTION cut_at_antimeridian(a answers) RETURNS boolean LANGUAGE sql AS $$
  SELECT pgis.ST_XMax(a.theirs) - pgis.ST_XMin(a.theirs) > 180
         AND pgis.ST_HausdorffDistance(o, t) <= a.bound * sqrt(2)
         AND abs(pgis.ST_Area(o) - pgis.ST_Area(t)) <= 1e-9 * pgis.ST_Area(t)
         AND abs(pgis.ST_Length(o) - pgis.ST_Length(t)) <= 1e-9 * pgis.ST_Length(t)
    FROM (SELECT pgis.ST_UnaryUnion(pgis.ST_ShiftLongitude(a.ours)) AS o,
                 pgis.ST_UnaryUnion(pgis.ST_ShiftLongitude(a.theirs)) AS t) AS s
$$;
-- An area whose image crosses itself (its edges are straight in the target
-- plane, not in the source) is repaired here into a valid area, PostGIS
-- keeps the invalid one: ours is valid, PostGIS's is not (on the target
-- grid), and every vertex of ours lies on PostGIS's boundary, to the bound.
CREATE FUNCTION area_repaired(a answers) RETURNS boolean LANGUAGE sql AS $$
  SELECT pgis.ST_Dimension(a.theirs) = 2
         AND NOT pgis.ST_IsValid(pgis.ST_SnapToGrid(a.theirs, a.x0, a.y0, a.step, a.step))
         AND pgis.ST_IsValid(a.ours)
         AND (SELECT max(pgis.ST_Distance(d.geom, pgis.ST_SetSRID(pgis.ST_Boundary(a.theirs), 0)))
                FROM pgis.ST_DumpPoints(a.ours) AS d) <= a.bound * sqrt(2)
$$;
CREATE FUNCTION cut_at_crossings(a answers) RETURNS boolean LANGUAGE sql AS $$
  SELECT cut_at_crossings(a.ours, pgis.ST_SnapToGrid(a.theirs, a.x0, a.y0, a.step, a.step), a.bound)
$$;

-- One row per difference: what differs, ours, PostGIS's, and for vertices
-- the largest distance along an axis, in target units.
CREATE TABLE differences AS
SELECT pair, shape, 'error' AS what, error AS ours, pgis.ST_AsText(theirs, 3) AS theirs, NULL::float8 AS deviation
  FROM answers WHERE error IS NOT NULL
UNION ALL
SELECT pair, shape, 'srid', 'differs', NULL, NULL FROM answers WHERE error IS NULL AND NOT srid_ok
UNION ALL
SELECT pair, shape, CASE WHEN cut_at_crossings(a) THEN 'line cut'
                         WHEN cut_at_antimeridian(a) THEN 'cut at 180'
                         WHEN area_repaired(a) THEN 'area repaired' ELSE 'kind' END,
       pgis.ST_GeometryType(ours), pgis.ST_GeometryType(theirs), NULL
  FROM answers AS a WHERE error IS NULL AND pgis.ST_GeometryType(ours) <> pgis.ST_GeometryType(theirs)
UNION ALL
SELECT pair, shape, CASE WHEN cut_at_crossings(a) THEN 'line cut'
                         WHEN cut_at_antimeridian(a) THEN 'cut at 180'
                         WHEN area_repaired(a) THEN 'area repaired' ELSE 'points' END, o, t, NULL
  FROM (SELECT a, pair, shape, sequence_sizes(ours) AS o, sequence_sizes(theirs) AS t
          FROM answers AS a WHERE error IS NULL) AS c
 WHERE o IS DISTINCT FROM t
UNION ALL
SELECT pair, shape, 'vertex', NULL, NULL, worst
  FROM (SELECT pair, shape, bound, deviation(ours, theirs, period) AS worst
          FROM answers WHERE error IS NULL AND sequence_sizes(ours) = sequence_sizes(theirs)) AS v
 WHERE NOT worst <= bound;

-- The accepted differences: a pair (or * for any) and what differs, the
-- largest deviation accepted (in target units), and the reason.
CREATE TABLE accepted (pair text, what text, bound float8, reason text NOT NULL,
                       PRIMARY KEY (pair, what));
INSERT INTO accepted VALUES
  ('4326>4087', 'vertex', 30000,
   'EPSG''s equidistant cylindrical is ellipsoidal (northing: the meridian arc); PROJ computes '
   'it on a sphere of the semi-major axis (northing a * latitude), up to 25 km apart near 85 '
   'degrees; eastings agree, and the northing is checked against the meridian arc below'),
  ('4087>4326', 'vertex', 0.25,
   'the inverse of 4326>4087: PROJ reads the northing as a * latitude'),
  ('4230>4326', 'vertex', 2e-4,
   'different transformations: ED50 to WGS 84 (1) here (EPSG 1133, 10 m, the first found for '
   'the pair), and PROJ per point the most accurate one whose area holds it (ED50 to WGS 84 (2), '
   '(7), (18), ... 1-7 m); up to 7 m apart'),
  ('4267>4326', 'vertex', 3e-4,
   'different transformations: NAD27 to WGS 84 (3) here (EPSG 1172, 20 m; the pair''s first, '
   'chosen without an area of interest although its area is Canada), PROJ (4), (5) or (6) for '
   'the conterminous US (7-11 m); up to 10 m apart'),
  ('4156>4326', 'vertex', 2e-4,
   'different transformations: S-JTSK to WGS 84 (3) here (EPSG 15965, 6 m, Czechia and '
   'Slovakia), PROJ per point (1) or (5) in Czechia, (4) in Slovakia (1 m); up to 13 m apart'),
  ('5514>32633', 'vertex', 20,
   'the datum change as for 4156>4326: S-JTSK to WGS 84 (3) here, (1), (4) or (5) in PROJ; '
   'up to 12 m apart'),
  ('4267>4269', 'error',  NULL,
   'NAD27 to NAD83 is made by the NADCON grids, which this data home does not hold: no usable '
   'transformation, so the move is refused (-2020; code -1 asks for a move without one); '
   'PROJ, without the grids as well, goes through WGS 84 by two Helmert transformations (24 m)'),
  ('26718>26918', 'error', NULL, 'the datum change as for 4267>4269'),
  ('4275>4171', 'error', NULL,
   'NTF to RGF93 is made here by RGF93 to NTF (2) read backwards (EPSG 15958, the grid '
   'rgf93_ntf.gsb), a grid this data home does not hold: no usable transformation, so the move '
   'is refused (-2020). proj-data''s ntf_r93.gsb, which PROJ applies, holds the shifts from NTF '
   'to RGF93, the other way round, so it cannot stand in for rgf93_ntf.gsb (read backwards it '
   'would move points by twice the shift the wrong way, up to 130 m)'),
  ('*', 'cut at 180', NULL,
   'a shape across the 180th meridian is moved into longitudes of [-180, 180] cut at the '
   'meridian (the source horizon clipped with copies shifted by 360 degrees): a line comes '
   'back as a multiline with its crossing point on both sides, an area as parts that meet '
   'along the meridian; PostGIS keeps the shape whole with longitudes jumping by 360 degrees. '
   'Checked: with longitudes in [0, 360) our parts united are PostGIS''s shape to the bound, '
   'with its area and length'),
  ('*', 'area repaired', NULL,
   'an area whose image crosses itself (a wide ring near a pole: its edges, straight between '
   'longitudes and latitudes in the source, are straight in the target plane) is rebuilt by '
   'the cleaning polygon builder into a valid area over the same boundary; PostGIS keeps the '
   'invalid polygon. Checked: ours valid, PostGIS''s not, every vertex of ours on PostGIS''s '
   'boundary'),
  ('*', 'line cut', NULL,
   'a line whose image crosses or touches itself (the source, on its own grid, may not): a '
   'simple line is moved as a simple line and, when that fails, cut into simple lines where '
   'it crosses or touches itself, so a line may come back as a multiline and a multiline with '
   'more parts (the crossing point, on the grid, ends both pieces); PostGIS keeps the line as '
   'it was, not simple. A line that runs back over its own segment keeps that piece (no cut '
   'makes it simple). Checked: every piece simple or running back over itself, and the '
   'vertices of the two within the bound of each other');

SELECT count(DISTINCT pair) AS pairs, count(*) AS shapes,
       count(*) FILTER (WHERE error IS NULL) AS moved,
       sum(pgis.ST_NPoints(theirs)) AS vertices
  FROM answers;
-- Accepted differences found, by pair.
SELECT d.pair, d.what, count(DISTINCT d.shape) AS shapes, k.reason
  FROM differences AS d JOIN accepted AS k ON k.what = d.what AND k.pair IN (d.pair, '*')
 WHERE d.deviation IS NULL OR d.deviation <= k.bound
 GROUP BY d.pair, d.what, k.reason ORDER BY 1, 2;
-- Any difference not accepted: none.
SELECT d.pair, d.shape, d.what, d.ours, d.theirs, d.deviation
  FROM differences AS d LEFT JOIN accepted AS k ON k.what = d.what AND k.pair IN (d.pair, '*')
 WHERE k.pair IS NULL OR d.deviation > k.bound
 ORDER BY 1, 2, 3;

-- Where the two choose different transformations, the one chosen here is
-- applied by both: here named by its code, in PostGIS by PROJ definitions
-- of the two systems bound to WGS 84 by its parameters (position vector
-- rotations, the opposite signs of the coordinate frame ones). Every vertex
-- to the conversion bound. NZGD49 to NZGD2000 (2) (EPSG 1701, Helmert) is
-- named by its code as well: with the grid in the data home both choose
-- (3), the grid, so this is where the Helmert one is checked.
CREATE TABLE same_transformation (pair text PRIMARY KEY, code int, from_proj text, to_proj text);
INSERT INTO same_transformation VALUES
  ('4230>4326', 1133, '+proj=longlat +ellps=intl +towgs84=-87,-98,-121 +no_defs', '+proj=longlat +datum=WGS84 +no_defs'),
  ('4267>4326', 1172, '+proj=longlat +ellps=clrk66 +towgs84=-10,158,187 +no_defs', '+proj=longlat +datum=WGS84 +no_defs'),
  ('4156>4326', 15965, '+proj=longlat +ellps=bessel +towgs84=589,76,480 +no_defs', '+proj=longlat +datum=WGS84 +no_defs'),
  ('4272>4167', 1701, '+proj=longlat +ellps=intl +towgs84=59.47,-5.04,187.44,0.47,-0.1,1.024,-4.5993 +no_defs',
   '+proj=longlat +ellps=GRS80 +towgs84=0,0,0 +no_defs');
SELECT x.pair, count(*) AS shapes,
       count(*) FILTER (WHERE sequence_sizes(x.ours) IS DISTINCT FROM sequence_sizes(x.theirs)
                           OR NOT deviation(x.ours, x.theirs, x.period) <= x.bound) AS differing
  FROM (SELECT a.pair, a.bound, a.period,
               pgis.ST_GeomFromWKB(ST_AsBinary(ST_Transform(s.g, d.srid, t.code))) AS ours,
               pgis.ST_Transform(pgis.ST_GeomFromWKB(ST_AsBinary(s.g)), t.from_proj, t.to_proj) AS theirs
          FROM same_transformation AS t
          JOIN answers AS a ON a.pair = t.pair
          JOIN sources AS s ON (s.pair, s.shape) = (a.pair, a.shape)
          JOIN pairs AS p ON p.name = t.pair JOIN systems AS d ON d.code = p.dst) AS x
 GROUP BY x.pair ORDER BY x.pair;

-- The ellipsoidal equidistant cylindrical northing is the meridian arc from
-- the equator (the geodesic along the meridian, measured by PostGIS), to 1 mm.
SELECT lat, abs(ST_Y(ST_Transform(ST_Point_WKT(format('POINT (10 %s)', lat), 4326), s.srid))
                - sign(lat) * pgis.ST_DistanceSpheroid('POINT (10 0)'::pgis.geometry,
                                                      format('POINT (10 %s)', lat)::pgis.geometry,
                                                      'SPHEROID["WGS 84",6378137,298.257223563]'))
            < 1e-3 AS meridian_arc,
       abs(ST_X(ST_Transform(ST_Point_WKT(format('POINT (10 %s)', lat), 4326), s.srid))
           - 6378137 * radians(10)) < 1e-3 AS easting
  FROM unnest(ARRAY[-85, -60, -30, 0, 15, 45, 75, 89]) AS lat, systems AS s
 WHERE s.code = 4087;

RESET search_path;
DROP SCHEMA transform_diff CASCADE;
