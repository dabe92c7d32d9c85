-- Predicates on values of two srids. Equal srids are used as they are; two
-- srids of one coordinate system are compared grid to grid; otherwise the
-- first value is moved into the second's srid as ST_Transform moves it. The
-- index test of the SQL predicates (&&~) and the envelope operator && find
-- the same rows through the index as without it, whatever srids a column mixes.
SELECT definition AS wgs84, x_offset, y_offset FROM qrv.st_spatial_references WHERE srid = 4326 \gset
-- A second srid of the coordinate system of 4326, on a ten times coarser grid.
SELECT qrv.qrv_sref_def_insert(990140, :x_offset, :y_offset,
         (SELECT xyunits / 10 FROM qrv.st_spatial_references WHERE srid = 4326),
         -100000, 10000, -100000, 10000, :'wgs84', NULL, NULL, 4326, 0, NULL, NULL, NULL) AS coarse
\gset

CREATE TEMP TABLE v (name text PRIMARY KEY, g ST_Geometry);
INSERT INTO v VALUES
  ('poly', ST_Geometry_WKT('POLYGON ((9 47, 10 47, 10 48, 9 48, 9 47), (9.6 47.6, 9.8 47.6, 9.8 47.8, 9.6 47.8, 9.6 47.6))', 4326)),
  ('pt', ST_Geometry_WKT('POINT (9.3 47.6)', 4326)),
  ('pt_hole', ST_Geometry_WKT('POINT (9.7 47.7)', 4326)),
  ('pt_edge', ST_Geometry_WKT('POINT (9 47.5)', 4326)),
  ('line', ST_Geometry_WKT('LINESTRING (8.5 47.5, 9.5 47.5)', 4326));
INSERT INTO v SELECT name || '_utm', ST_Transform(g, 32632) FROM v WHERE name IN ('pt', 'pt_hole', 'line');
INSERT INTO v SELECT 'pt_utm_back', ST_Transform(g, 4326) FROM v WHERE name = 'pt_utm';
INSERT INTO v SELECT name || '_coarse', ST_Geometry_WKT(ST_AsText(g), :coarse) FROM v
 WHERE name IN ('poly', 'pt', 'pt_hole', 'pt_edge');
CREATE FUNCTION pg_temp.g(n text) RETURNS ST_Geometry LANGUAGE sql AS $$ SELECT g FROM v WHERE name = n $$;

-- A UTM point against the 4326 polygon it lies in (it is moved into 4326),
-- and the polygon against the point (the polygon is moved into 32632); a UTM
-- point in the hole; a UTM line that crosses the polygon's edge.
SELECT a, b, ST_Intersects(pg_temp.g(a), pg_temp.g(b)) AS intersects,
       ST_Disjoint(pg_temp.g(a), pg_temp.g(b)) AS disjoint,
       ST_Within(pg_temp.g(a), pg_temp.g(b)) AS within,
       ST_Contains(pg_temp.g(a), pg_temp.g(b)) AS contains,
       ST_Touches(pg_temp.g(a), pg_temp.g(b)) AS touches,
       ST_Crosses(pg_temp.g(a), pg_temp.g(b)) AS crosses,
       ST_Overlaps(pg_temp.g(a), pg_temp.g(b)) AS overlaps,
       ST_Relate(pg_temp.g(a), pg_temp.g(b), 'T*F**F***') AS relate_within
  FROM (VALUES ('pt_utm', 'poly'), ('poly', 'pt_utm'), ('pt_hole_utm', 'poly'),
               ('poly', 'pt_hole_utm'), ('line_utm', 'poly'), ('poly', 'line_utm'),
               ('pt_coarse', 'poly'), ('poly', 'pt_coarse'), ('pt_hole_coarse', 'poly'),
               ('pt_edge_coarse', 'poly'), ('poly_coarse', 'pt'), ('poly_coarse', 'pt_edge'),
               ('poly_coarse', 'line')) AS p(a, b);
-- Equality across srids: of one coordinate system grid to grid; a value of
-- another system is compared after its move (pt_utm moved back to 4326 lands
-- on pt_utm_back, one grid step or so away from pt).
SELECT a, b, ST_Equals(pg_temp.g(a), pg_temp.g(b)) AS equals,
       ST_OrderingEquals(pg_temp.g(a), pg_temp.g(b)) AS ordering_equals
  FROM (VALUES ('pt_coarse', 'pt'), ('pt', 'pt_coarse'), ('poly_coarse', 'poly'),
               ('poly', 'poly_coarse'), ('pt_coarse', 'pt_hole'), ('pt_utm', 'pt_utm_back'),
               ('pt_utm_back', 'pt_utm'), ('pt_utm', 'pt_hole')) AS p(a, b);
-- ST_DWithin agrees with ST_Distance, which moves the second value into the
-- first one's srid: the distance is in the first one's units.
SELECT a, b, d, ST_DWithin(pg_temp.g(a), pg_temp.g(b), d) AS dwithin,
       ST_Distance(pg_temp.g(a), pg_temp.g(b)) <= d AS by_distance
  FROM (VALUES ('pt_utm', 'pt_hole', 35000.0), ('pt_utm', 'pt_hole', 30000.0),
               ('pt_hole', 'pt_utm', 0.42), ('pt_hole', 'pt_utm', 0.41),
               ('pt_coarse', 'pt_hole', 0.42), ('pt_coarse', 'pt_hole', 0.41),
               ('poly', 'pt_hole_utm', 0.1), ('pt_hole_utm', 'poly', 10000.0)) AS p(a, b, d);

-- A column of 4326 points (with a few UTM points and points of the coarse
-- srid) and windows drawn in 4326, moved to 32632, and in the coarse srid:
-- the same rows through the index as without it.
CREATE TEMP TABLE grid (id serial PRIMARY KEY, g ST_Geometry);
INSERT INTO grid (g)
SELECT ST_Point_Coord1(9 + i * 0.05, 47 + j * 0.05, 4326)
  FROM generate_series(0, 12) AS i, generate_series(0, 12) AS j;
INSERT INTO grid (g)
SELECT ST_Transform(ST_Point_Coord1(x, y, 4326), 32632)
  FROM (VALUES (9.31, 47.31), (9.33, 47.36), (9.6, 47.6)) AS p(x, y);
INSERT INTO grid (g)
SELECT ST_Point_Coord1(x, y, :coarse) FROM (VALUES (9.32, 47.32), (9.7, 47.2)) AS p(x, y);
CREATE INDEX grid_g ON grid USING gist (g);
ANALYZE grid;
CREATE TEMP TABLE w (name text, g ST_Geometry);
INSERT INTO w VALUES
  ('4326', ST_Geometry_WKT('POLYGON ((9.225 47.225, 9.425 47.225, 9.425 47.425, 9.225 47.425, 9.225 47.225))', 4326));
INSERT INTO w SELECT '32632', ST_Transform(g, 32632) FROM w;
INSERT INTO w SELECT 'coarse', ST_Geometry_WKT(ST_AsText(g), :coarse) FROM w WHERE name = '4326';
-- Each statement is planned with the window as a constant, so that the SQL
-- predicates are inlined and their index test can use the index.
CREATE FUNCTION pg_temp.count_in(tbl text, condition text, window_name text) RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE n bigint;
BEGIN
  EXECUTE format('SELECT count(*) FROM %I WHERE ' || condition, tbl,
                 (SELECT g FROM w WHERE name = window_name)) INTO n;
  RETURN n;
END $$;
-- The counts of every window over a table, through the index or by scanning.
CREATE FUNCTION pg_temp.counts(tbl text, use_index boolean)
RETURNS TABLE (name text, overlap bigint, may_overlap bigint, intersects bigint,
               intersects_swapped bigint, within bigint, dwithin bigint, dwithin_swapped bigint)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('enable_seqscan', (NOT use_index)::text, true),
          set_config('enable_indexscan', use_index::text, true),
          set_config('enable_bitmapscan', use_index::text, true);
  RETURN QUERY
  SELECT w.name, pg_temp.count_in(tbl, 'g && %L', w.name),
         pg_temp.count_in(tbl, 'g &&~ %L', w.name),
         pg_temp.count_in(tbl, 'ST_Intersects(g, %L)', w.name),
         pg_temp.count_in(tbl, 'ST_Intersects(%L, g)', w.name),
         pg_temp.count_in(tbl, 'ST_Within(g, %L)', w.name),
         pg_temp.count_in(tbl, 'ST_DWithin(%L, g, 0)', w.name),
         pg_temp.count_in(tbl, 'ST_DWithin(g, %L, 0)', w.name)
    FROM w;
END $$;
CREATE TEMP TABLE by_index AS SELECT * FROM pg_temp.counts('grid', true);
CREATE TEMP TABLE by_scan AS SELECT * FROM pg_temp.counts('grid', false);
-- 16 grid points lie in each window, plus the two UTM points and the coarse
-- one inside it; &&~ also lets through every value of the other system.
SELECT * FROM by_scan ORDER BY name;
SELECT name FROM by_index EXCEPT SELECT name FROM (SELECT * FROM by_index INTERSECT SELECT * FROM by_scan) AS same;
-- The index can serve a window of the column's srid, of another srid of its
-- coordinate system and of another system.
SET plan_cache_mode = force_generic_plan;
SET enable_seqscan = off;
PREPARE intersects(ST_Geometry) AS SELECT count(*) FROM grid WHERE ST_Intersects(g, $1);
PREPARE overlap(ST_Geometry) AS SELECT count(*) FROM grid WHERE g && $1;
PREPARE dwithin(ST_Geometry) AS SELECT count(*) FROM grid WHERE ST_DWithin($1, g, 0.1);
SELECT g AS w4326 FROM w WHERE name = '4326' \gset
SELECT g AS wcoarse FROM w WHERE name = 'coarse' \gset
SELECT g AS w32632 FROM w WHERE name = '32632' \gset
EXPLAIN (COSTS OFF) EXECUTE intersects(:'w4326');
EXPLAIN (COSTS OFF) EXECUTE intersects(:'wcoarse');
EXPLAIN (COSTS OFF) EXECUTE overlap(:'w32632');
EXPLAIN (COSTS OFF) EXECUTE dwithin(:'w4326');
RESET enable_seqscan;
EXECUTE intersects(:'w32632');
RESET plan_cache_mode;

-- An index filled row by row with values of three srids interleaved (its
-- pages split by srid first): the same rows through the index as without it.
CREATE TEMP TABLE mixed (id serial PRIMARY KEY, g ST_Geometry);
CREATE INDEX mixed_g ON mixed USING gist (g);
INSERT INTO mixed (g)
SELECT CASE i % 3 WHEN 0 THEN p WHEN 1 THEN ST_Transform(p, 32632)
                  ELSE ST_Geometry_WKT(ST_AsText(p), :coarse) END
  FROM (SELECT i, ST_Point_Coord1(9.0125 + (i % 20) * 0.025, 47.1375 + (i / 20) * 0.025, 4326) AS p
          FROM generate_series(0, 319) AS i) AS s;
ANALYZE mixed;
CREATE TEMP TABLE mixed_index AS SELECT * FROM pg_temp.counts('mixed', true);
CREATE TEMP TABLE mixed_scan AS SELECT * FROM pg_temp.counts('mixed', false);
SELECT * FROM mixed_scan ORDER BY name;
SELECT name FROM mixed_index EXCEPT SELECT name FROM (SELECT * FROM mixed_index INTERSECT SELECT * FROM mixed_scan) AS same;
