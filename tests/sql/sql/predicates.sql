-- The spatial predicates on pairs of every kind with the DE-9IM matrix
-- written for each pair: ST_Relate accepts exactly that matrix, and every
-- predicate agrees with the rule it derives from the matrix. Then the index
-- use of ST_Intersects, the call-site caches with changing arguments, the
-- shortcuts and the errors.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990420, 'predicate test', -1000, -1000, 1000, -100000, 10000, -100000, 10000);
CREATE FUNCTION pg_temp.g(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990420) $$;
CREATE TEMP TABLE pairs (name text, a text, b text, matrix text);
INSERT INTO pairs VALUES
  ('point = point', 'POINT (5 5)', 'POINT (5 5)', '0FFFFFFF2'),
  ('point / point', 'POINT (5 5)', 'POINT (6 5)', 'FF0FFF0F2'),
  ('point in multipoint', 'POINT (5 5)', 'MULTIPOINT ((5 5), (7 7))', '0FFFFF0F2'),
  ('multipoint / line', 'MULTIPOINT ((0 0), (5 0), (5 1))', 'LINESTRING (0 0, 10 0)', '000FFF102'),
  ('point at line end', 'POINT (0 0)', 'LINESTRING (0 0, 10 0)', 'F0FFFF102'),
  ('point inside line', 'POINT (5 0)', 'LINESTRING (0 0, 10 0)', '0FFFFF102'),
  ('point in polygon', 'POINT (5 5)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', '0FFFFF212'),
  ('point on polygon edge', 'POINT (5 0)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'F0FFFF212'),
  ('point on vertex', 'POINT (0 0)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'F0FFFF212'),
  ('point in hole', 'POINT (5 5)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 3 7, 7 7, 7 3, 3 3))', 'FF0FFF212'),
  ('point in multipolygon', 'POINT (9 9)', 'MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((8 8, 10 8, 10 10, 8 10, 8 8)))', '0FFFFF212'),
  ('crossing lines', 'LINESTRING (0 0, 10 10)', 'LINESTRING (0 10, 10 0)', '0F1FF0102'),
  ('lines meeting at ends', 'LINESTRING (0 0, 5 0)', 'LINESTRING (5 0, 5 5)', 'FF1F00102'),
  ('line ending on line', 'LINESTRING (5 0, 5 5)', 'LINESTRING (0 0, 10 0)', 'FF10F0102'),
  ('identical lines', 'LINESTRING (0 0, 10 0)', 'LINESTRING (0 0, 10 0)', '1FFF0FFF2'),
  ('overlapping lines', 'LINESTRING (0 0, 6 0)', 'LINESTRING (4 0, 10 0)', '1010F0102'),
  ('multiline / line', 'MULTILINESTRING ((0 5, 5 5), (5 5, 5 10))', 'LINESTRING (5 0, 5 10)', '1F1F00102'),
  ('line through polygon', 'LINESTRING (-5 5, 15 5)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', '101FF0212'),
  ('line along edge', 'LINESTRING (0 0, 10 0)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'F1FF0F212'),
  ('line ending on boundary', 'LINESTRING (5 5, 5 10)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', '1FF00F212'),
  ('line touching vertex', 'LINESTRING (10 10, 20 20)', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'FF1F00212'),
  ('identical polygons', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', '2FFF1FFF2'),
  ('overlapping polygons', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))', '212101212'),
  ('polygons along an edge', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))', 'FF2F11212'),
  ('polygons at a vertex', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POLYGON ((10 10, 20 10, 20 20, 10 20, 10 10))', 'FF2F01212'),
  ('polygon within polygon', 'POLYGON ((2 2, 6 2, 6 6, 2 6, 2 2))', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', '2FF1FF212'),
  ('polygon in a hole', 'POLYGON ((4 4, 6 4, 6 6, 4 6, 4 4))', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 3 7, 7 7, 7 3, 3 3))', 'FF2FF1212'),
  ('multipolygon / polygon', 'MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((8 8, 10 8, 10 10, 8 10, 8 8)))', 'POLYGON ((1 1, 9 1, 9 9, 1 9, 1 1))', '212101212'),
  ('apart polygons', 'POLYGON ((0 0, 2 0, 2 2, 0 2, 0 0))', 'POLYGON ((5 5, 7 5, 7 7, 5 7, 5 5))', 'FF2FF1212');
CREATE TEMP VIEW results AS
SELECT name, matrix, pg_temp.g(a) AS a, pg_temp.g(b) AS b,
       CASE WHEN a LIKE 'POINT%' OR a LIKE 'MULTIPOINT%' THEN 0
            WHEN a LIKE '%LINESTRING%' THEN 1 ELSE 2 END AS da,
       CASE WHEN b LIKE 'POINT%' OR b LIKE 'MULTIPOINT%' THEN 0
            WHEN b LIKE '%LINESTRING%' THEN 1 ELSE 2 END AS db
  FROM pairs;
-- The answers, both ways round.
SELECT name, ST_Intersects(a, b) AS intersects, ST_Disjoint(a, b) AS disjoint,
       ST_Contains(a, b) AS contains, ST_Within(a, b) AS within,
       ST_Touches(a, b) AS touches, ST_Crosses(a, b) AS crosses,
       ST_Overlaps(a, b) AS overlaps, ST_Equals(a, b) AS equals,
       ST_Relate(a, b, matrix) AS relate,
       ST_Contains(b, a) AS contains_ba, ST_Within(b, a) AS within_ba
  FROM results ORDER BY name;
-- Every predicate against the rule on its matrix (i: the matrix cell is not F).
CREATE FUNCTION pg_temp.i(m text, k integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE AS $$ SELECT substr(m, k, 1) <> 'F' $$;
SELECT name
  FROM results
 WHERE ST_Intersects(a, b) IS DISTINCT FROM
         (pg_temp.i(matrix, 1) OR pg_temp.i(matrix, 2) OR pg_temp.i(matrix, 4) OR pg_temp.i(matrix, 5))
    OR ST_Disjoint(a, b) = ST_Intersects(a, b)
    OR ST_Contains(a, b) IS DISTINCT FROM
         (pg_temp.i(matrix, 1) AND NOT pg_temp.i(matrix, 7) AND NOT pg_temp.i(matrix, 8))
    OR ST_Within(a, b) IS DISTINCT FROM
         (pg_temp.i(matrix, 1) AND NOT pg_temp.i(matrix, 3) AND NOT pg_temp.i(matrix, 6))
    OR ST_Touches(a, b) IS DISTINCT FROM (da + db > 0 AND NOT pg_temp.i(matrix, 1) AND
         (pg_temp.i(matrix, 2) OR pg_temp.i(matrix, 4) OR pg_temp.i(matrix, 5)))
    OR ST_Crosses(a, b) IS DISTINCT FROM (pg_temp.i(matrix, 1) AND
         substr(matrix, 1, 1)::int < greatest(da, db) AND
         (pg_temp.i(matrix, 3) OR pg_temp.i(matrix, 6)) AND (pg_temp.i(matrix, 7) OR pg_temp.i(matrix, 8)))
    OR ST_Overlaps(a, b) IS DISTINCT FROM (da = db AND substr(matrix, 1, 1) = da::text AND
         (pg_temp.i(matrix, 3) OR pg_temp.i(matrix, 6)) AND (pg_temp.i(matrix, 7) OR pg_temp.i(matrix, 8)))
    OR ST_Equals(a, b) IS DISTINCT FROM (pg_temp.i(matrix, 1) AND NOT pg_temp.i(matrix, 3) AND
         NOT pg_temp.i(matrix, 6) AND NOT pg_temp.i(matrix, 7) AND NOT pg_temp.i(matrix, 8))
    OR NOT ST_Relate(a, b, matrix)
    OR ST_Relate(a, b, translate(matrix, '012', 'TTT')) IS DISTINCT FROM true;
-- The reversed pair relates by the transposed matrix.
SELECT name FROM results
 WHERE NOT ST_Relate(b, a, substr(matrix, 1, 1) || substr(matrix, 4, 1) || substr(matrix, 7, 1) ||
                           substr(matrix, 2, 1) || substr(matrix, 5, 1) || substr(matrix, 8, 1) ||
                           substr(matrix, 3, 1) || substr(matrix, 6, 1) || substr(matrix, 9, 1));
-- The empty value meets nothing; every predicate answers false for it.
SELECT ST_Intersects(pg_temp.g('POINT EMPTY'), pg_temp.g('POINT (1 1)')) AS intersects,
       ST_Contains(pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'), pg_temp.g('POINT EMPTY')) AS contains,
       ST_Disjoint(pg_temp.g('POINT EMPTY'), pg_temp.g('POINT (1 1)')) AS disjoint;
-- Ordering equality needs the same points in the same order.
SELECT ST_OrderingEquals(pg_temp.g('LINESTRING (0 0, 10 0)'), pg_temp.g('LINESTRING (0 0, 10 0)')) AS same,
       ST_OrderingEquals(pg_temp.g('LINESTRING (0 0, 10 0)'), pg_temp.g('LINESTRING (10 0, 0 0)')) AS reversed,
       ST_Equals(pg_temp.g('LINESTRING (0 0, 10 0)'), pg_temp.g('LINESTRING (10 0, 0 0)')) AS equals;
-- Patterns: case is ignored, malformed ones are refused.
SELECT ST_Relate(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (50 50)'), 'ff*ff****') AS disjoint_pattern;
SELECT ST_Relate(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (0 0)'), 'T*F**FFF');
SELECT ST_Relate(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (0 0)'), 'T*F**FFF**');
SELECT ST_Relate(pg_temp.g('POINT (0 0)'), pg_temp.g('POINT (0 0)'), 'T*F**FFFX');
-- A value of a plane without a coordinate system cannot be moved into the
-- system of 4326: the move reports it.
SELECT ST_Intersects(pg_temp.g('POINT (0 0)'), ST_Geometry_WKT('POINT (0 0)', 4326));
SELECT ST_EqualSRS(990420, 990420) AS same, ST_EqualSRS(990420, 4326) AS other;
-- Two srids of one coordinate system on different grids compare by position, not by grid
-- integers: the answers equal those of both values in one srid. (The envelope operator
-- answers null for two srids, so the exact tests are called.)
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990421, 'predicate test, other grid', -500, -700, 100, -100000, 10000, -100000, 10000);
SET client_min_messages = error;
SELECT name FROM pairs
 WHERE ST_Relate(pg_temp.g(a), ST_Geometry_WKT(b, 990421), matrix) IS NOT TRUE
    OR _ST_Intersects(ST_Geometry_WKT(a, 990421), pg_temp.g(b)) IS DISTINCT FROM
       ST_Intersects(pg_temp.g(a), pg_temp.g(b))
    OR _ST_Touches(pg_temp.g(a), ST_Geometry_WKT(b, 990421)) IS DISTINCT FROM
       ST_Touches(pg_temp.g(a), pg_temp.g(b));
RESET client_min_messages;

-- An indexed table: ST_Intersects with a window is an index scan and finds
-- the rows of a sequential scan.
CREATE TEMP TABLE pts (id integer, shape st_geometry);
INSERT INTO pts SELECT x * 100 + y, pg_temp.g(format('POINT (%s %s)', x, y))
  FROM generate_series(0, 99) x, generate_series(0, 99) y;
CREATE INDEX pts_shape ON pts USING gist (shape);
ANALYZE pts;
SET enable_seqscan = off;
CREATE FUNCTION pg_temp.plan(q text) RETURNS SETOF text LANGUAGE plpgsql AS $$
DECLARE l text;
BEGIN
  FOR l IN EXECUTE 'EXPLAIN (COSTS OFF) ' || q LOOP
    RETURN NEXT regexp_replace(l, '''[0-9A-F]+''::st_geometry', 'window', 'g');
  END LOOP;
END $$;
SELECT pg_temp.plan($q$SELECT count(*) FROM pts
 WHERE ST_Intersects(shape, pg_temp.g('POLYGON ((10 10, 20 10, 20 20, 10 20, 10 10))'))$q$);
CREATE TEMP TABLE by_index AS
SELECT id FROM pts WHERE ST_Intersects(shape, pg_temp.g('POLYGON ((10 10, 30 12, 20 25, 10 10))'));
RESET enable_seqscan;
SET enable_indexscan = off;
SET enable_bitmapscan = off;
CREATE TEMP TABLE by_scan AS
SELECT id FROM pts WHERE ST_Intersects(shape, pg_temp.g('POLYGON ((10 10, 30 12, 20 25, 10 10))'));
RESET enable_indexscan;
RESET enable_bitmapscan;
SELECT (SELECT count(*) FROM by_index) AS index_rows, (SELECT count(*) FROM by_scan) AS scan_rows,
       (SELECT count(*) FROM (SELECT id FROM by_index EXCEPT SELECT id FROM by_scan) d) AS differ;

-- A prepared statement whose argument changes between executions: the
-- call-site caches answer for the new value, never the old one.
PREPARE within_window(st_geometry) AS
  SELECT count(*) FROM pts WHERE _ST_Intersects($1, shape) AND id < 3000;
EXECUTE within_window(pg_temp.g('POLYGON ((0 0, 5 0, 5 5, 0 5, 0 0))'));
EXECUTE within_window(pg_temp.g('POLYGON ((0 0, 9 0, 9 9, 0 9, 0 0))'));
EXECUTE within_window(pg_temp.g('POLYGON ((0 0, 9 0, 0 9, 0 0))'));
PREPARE lines_meet(st_geometry) AS
  SELECT count(*) FROM pts WHERE _ST_Intersects($1, shape) AND id < 3000;
EXECUTE lines_meet(pg_temp.g('LINESTRING (0 0, 29 29)'));
EXECUTE lines_meet(pg_temp.g('LINESTRING (0 1, 28 29)'));
-- One call site whose both arguments change from row to row.
SELECT ST_Contains(pg_temp.g(p), pg_temp.g(q)) AS contains, ST_Touches(pg_temp.g(p), pg_temp.g(q)) AS touches
  FROM (VALUES ('POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))', 'LINESTRING (1 1, 2 2)'),
               ('POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))', 'LINESTRING (4 4, 5 5)'),
               ('POLYGON ((0 0, 3 0, 3 3, 0 3, 0 0))', 'LINESTRING (4 4, 5 5)'),
               ('POLYGON ((0 0, 3 0, 3 3, 0 3, 0 0))', 'LINESTRING (1 1, 2 2)')) AS t(p, q);
-- The same answers without the caches.
SELECT ST_enable_feature_spec_cache(false);
SELECT name FROM results
 WHERE ST_Relate(a, b, matrix) IS NOT TRUE OR ST_Intersects(a, b) = ST_Disjoint(a, b);
EXECUTE lines_meet(pg_temp.g('LINESTRING (0 0, 29 29)'));
SELECT ST_enable_feature_spec_cache(true);
