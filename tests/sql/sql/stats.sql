-- Column statistics of ST_Geometry (a histogram of envelopes, kind 200) and
-- the planner's row estimates for the envelope operators: never exact plan
-- figures, only whether an estimate is sane.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990304, 'stats test', -1000, -1000, 1000000, -100000, 10000, -100000, 10000);
CREATE FUNCTION pg_temp.g(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990304) $$;
CREATE FUNCTION pg_temp.box(x0 float8, y0 float8, x1 float8, y1 float8) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$
  SELECT ST_Geometry_WKT(format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
                                x0, y0, x1, y0, x1, y1, x0, y1, x0, y0), 990304) $$;
-- The planner's row estimate of a statement, and the rows it really returns.
CREATE FUNCTION pg_temp.estimate(statement text) RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE plan json;
BEGIN
  EXECUTE 'EXPLAIN (FORMAT JSON) ' || statement INTO plan;
  RETURN (plan -> 0 -> 'Plan' ->> 'Plan Rows')::bigint;
END $$;
CREATE FUNCTION pg_temp.actual(statement text) RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE n bigint;
BEGIN
  EXECUTE 'SELECT count(*) FROM (' || statement || ') s' INTO n;
  RETURN n;
END $$;
CREATE FUNCTION pg_temp.window_sql(tbl text, op text, q st_geometry) RETURNS text
  LANGUAGE sql AS $$ SELECT format('SELECT * FROM %s WHERE g %s %L::st_geometry', tbl, op, q) $$;

-- A lattice of 101 x 101 points on the square (0 0, 100 100), with nulls.
CREATE TABLE sg (id serial, g st_geometry, g2 st_geometry);
INSERT INTO sg (g, g2)
  SELECT pg_temp.g(format('POINT (%s %s)', i % 101, i / 101)),
         pg_temp.g(format('POINT (%s %s)', i / 101, i % 101))
    FROM generate_series(0, 10200) i;
INSERT INTO sg (g) SELECT NULL FROM generate_series(1, 1000);

-- Never analysed: the small fixed estimate.
SELECT pg_temp.estimate(pg_temp.window_sql('sg', '&&', pg_temp.box(10, 10, 20, 20))) AS before_analyze;

ANALYZE sg;
-- The statistics: kind 200 in the first slot; a square extent with a target
-- of 100 gives 127 rows and 126 columns (16000 cells, rows computed first);
-- the numbers are cols, rows, average area, average cells touched, the extent,
-- then one share per cell.
SELECT s.stakind1, s.staop1, s.stanumbers1[1] AS cols, s.stanumbers1[2] AS grid_rows,
       s.stanumbers1[3] AS avg_area, s.stanumbers1[4] AS avg_cells,
       s.stanumbers1[5:8] AS extent,
       array_length(s.stanumbers1, 1) = s.stanumbers1[1] * s.stanumbers1[2] + 8 AS sized,
       round((SELECT sum(v) FROM unnest(s.stanumbers1[9:]) v)::numeric, 3) AS share_sum
  FROM pg_statistic s JOIN pg_attribute a ON a.attrelid = s.starelid AND a.attnum = s.staattnum
 WHERE s.starelid = 'sg'::regclass AND a.attname = 'g';
SELECT round(null_frac::numeric, 4) AS null_frac, avg_width > 100 AS avg_width_ok, n_distinct
  FROM pg_stats WHERE tablename = 'sg' AND attname = 'g';

-- Row estimates after ANALYZE, against the rows really found.
CREATE TABLE sq (name text, statement text);
INSERT INTO sq VALUES
  ('small window',       pg_temp.window_sql('sg', '&&', pg_temp.box(10, 10, 20, 20))),
  ('small window, @',    pg_temp.window_sql('sg', '@', pg_temp.box(10, 10, 20, 20))),
  ('strip',              pg_temp.window_sql('sg', '&&', pg_temp.box(-5, 40, 105, 49.5))),
  ('quarter',            pg_temp.window_sql('sg', '&&', pg_temp.box(0, 0, 49.5, 49.5))),
  ('one point',          pg_temp.window_sql('sg', '&&', pg_temp.g('POINT (37 61)'))),
  ('commuted',           format('SELECT * FROM sg WHERE %L::st_geometry && g',
                                pg_temp.box(10, 10, 20, 20))),
  ('whole extent',       pg_temp.window_sql('sg', '&&', pg_temp.box(-1, -1, 101, 101))),
  ('outside',            pg_temp.window_sql('sg', '&&', pg_temp.box(200, 200, 300, 300)));
SELECT name, actual,
       CASE WHEN actual = 0 THEN estimate = 1
            ELSE estimate BETWEEN actual / 3 AND actual * 3 END AS estimate_sane,
       estimate > 1 AS above_one,
       estimate < (SELECT count(*) FROM sg) AS below_table
  FROM (SELECT name, pg_temp.estimate(statement) AS estimate, pg_temp.actual(statement) AS actual
          FROM sq) t
 ORDER BY name;
-- A clause on two columns gets the small fixed estimate, whatever it finds.
SELECT pg_temp.estimate('SELECT * FROM sg WHERE g && g2') AS two_columns_estimate;

-- Values all at one place: one cell; a box around it finds all, one beside none.
CREATE TABLE s_one (g st_geometry);
INSERT INTO s_one SELECT pg_temp.g('POINT (5 5)') FROM generate_series(1, 500);
ANALYZE s_one;
SELECT stanumbers1[1:8] AS header FROM pg_statistic WHERE starelid = 's_one'::regclass;
SELECT pg_temp.estimate(pg_temp.window_sql('s_one', '&&', pg_temp.box(4, 4, 6, 6))) AS around,
       pg_temp.estimate(pg_temp.window_sql('s_one', '&&', pg_temp.box(6, 6, 7, 7))) AS beside;

-- Polygons: the average area and cells touched are those of the boxes.
CREATE TABLE s_poly (g st_geometry);
INSERT INTO s_poly
  SELECT pg_temp.box(i % 50 * 2, i / 50 * 2, i % 50 * 2 + 1.5, i / 50 * 2 + 1.5)
    FROM generate_series(0, 2499) i;
ANALYZE s_poly;
SELECT stanumbers1[1] AS cols, stanumbers1[2] AS grid_rows, stanumbers1[3] AS avg_area,
       stanumbers1[4] > 1 AS touches_several_cells, stanumbers1[5:8] AS extent
  FROM pg_statistic WHERE starelid = 's_poly'::regclass;
SELECT name, actual, estimate BETWEEN actual / 3 AND actual * 3 AS estimate_sane
  FROM (SELECT name, pg_temp.estimate(statement) AS estimate, pg_temp.actual(statement) AS actual
          FROM (VALUES ('window', pg_temp.window_sql('s_poly', '&&', pg_temp.box(10, 10, 30, 30))),
                       ('contained', pg_temp.window_sql('s_poly', '@', pg_temp.box(10, 10, 30, 30))))
               AS t(name, statement)) t;

-- A column of a subtype has the same statistics and estimates.
CREATE TABLE s_typed (g st_point);
INSERT INTO s_typed SELECT g FROM sg WHERE id <= 10201;
ANALYZE s_typed;
SELECT stakind1, stanumbers1[1:2] AS grid FROM pg_statistic WHERE starelid = 's_typed'::regclass;
SELECT actual, estimate BETWEEN actual / 3 AND actual * 3 AS estimate_sane
  FROM (SELECT pg_temp.estimate(statement) AS estimate, pg_temp.actual(statement) AS actual
          FROM (VALUES (pg_temp.window_sql('s_typed', '&&', pg_temp.box(10, 10, 20, 20))))
               AS t(statement)) t;

-- Only nulls: no statistics are stored, and the estimate stays small.
CREATE TABLE s_null (g st_geometry);
INSERT INTO s_null SELECT NULL FROM generate_series(1, 200);
ANALYZE s_null;
SELECT count(*) AS statistics_rows FROM pg_statistic WHERE starelid = 's_null'::regclass;
SELECT pg_temp.estimate(pg_temp.window_sql('s_null', '&&', pg_temp.box(0, 0, 1, 1))) AS estimate;

DROP TABLE sg, sq, s_one, s_poly, s_typed, s_null;
DELETE FROM qrv.st_spatial_references WHERE srid = 990304;
