-- The spatial index built by sorting (CREATE INDEX over a full table) and
-- built by inserting one value at a time answers every operator as a
-- sequential scan does, on a column registered with its srid (where a leaf
-- match is final) and on one that is not (where it is rechecked); and the
-- planner's estimate of a test against a value known only at run time.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990305, 'gist build test', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
         (990306, 'gist build test 2', -1000, -1000, 1000000, -100000, 10000, -100000, 10000);
CREATE FUNCTION pg_temp.g(wkt text, srid integer DEFAULT 990305) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, srid) $$;
CREATE FUNCTION pg_temp.box(x0 float8, y0 float8, x1 float8, y1 float8,
                            srid integer DEFAULT 990305) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$
  SELECT ST_Geometry_WKT(format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
                                x0, y0, x1, y0, x1, y1, x0, y1, x0, y0), srid) $$;
CREATE FUNCTION pg_temp.run(statement text) RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE n bigint;
BEGIN
  EXECUTE statement INTO n;
  RETURN n;
END $$;

-- The data: points, boxes, boxes sharing edges, repeated values and empty
-- values, the same in each table.
CREATE TABLE gb_data (id serial, g st_geometry);
INSERT INTO gb_data (g)
  SELECT pg_temp.g(format('POINT (%s %s)', (i * 37 % 1000) / 10.0, (i * 91 % 997) / 10.0))
    FROM generate_series(1, 2000) i;
INSERT INTO gb_data (g)
  SELECT pg_temp.box((i * 53 % 950) / 10.0, (i * 29 % 950) / 10.0,
                     (i * 53 % 950) / 10.0 + 1 + i % 5, (i * 29 % 950) / 10.0 + 1 + i % 3)
    FROM generate_series(1, 1000) i;
INSERT INTO gb_data (g) SELECT pg_temp.box(i, 20, i + 1, 21) FROM generate_series(0, 99) i;
INSERT INTO gb_data (g) SELECT pg_temp.g('POINT (50 50)') FROM generate_series(1, 200);
INSERT INTO gb_data (g) SELECT pg_temp.g('POINT EMPTY') FROM generate_series(1, 5);

-- Registered: sorted and inserted. Not registered: sorted, with a few
-- values of another srid.
CREATE TABLE gb_reg_sorted (g st_geometry);
CREATE TABLE gb_reg_inserted (g st_geometry);
CREATE TABLE gb_free_sorted (g st_geometry);
SELECT ST_register_spatial_column(current_database(), 'public', 'gb_reg_sorted', 'g', 990305);
SELECT ST_register_spatial_column(current_database(), 'public', 'gb_reg_inserted', 'g', 990305);
INSERT INTO gb_reg_sorted SELECT g FROM gb_data ORDER BY id;
INSERT INTO gb_free_sorted SELECT g FROM gb_data ORDER BY id;
INSERT INTO gb_free_sorted SELECT pg_temp.box(i, i, i + 2, i + 2, 990306) FROM generate_series(1, 5) i;
CREATE INDEX gb_reg_sorted_g ON gb_reg_sorted USING gist (g);
CREATE INDEX gb_reg_inserted_g ON gb_reg_inserted USING gist (g);
CREATE INDEX gb_free_sorted_g ON gb_free_sorted USING gist (g);
INSERT INTO gb_reg_inserted SELECT g FROM gb_data ORDER BY id;
ANALYZE gb_reg_sorted;
ANALYZE gb_reg_inserted;
ANALYZE gb_free_sorted;
-- Both ways of building give a tree of several levels. The server builds
-- by sorting when the operator class has sort support (function 11).
SELECT pg_relation_size('gb_reg_sorted_g') > 8 * 8192 AS sorted_pages,
       pg_relation_size('gb_reg_inserted_g') > 8 * 8192 AS inserted_pages,
       EXISTS (SELECT 1 FROM pg_catalog.pg_amproc p
                 JOIN pg_catalog.pg_opclass c ON c.opcfamily = p.amprocfamily
                WHERE c.opcname = 'st_geometry_ops' AND p.amprocnum = 11) AS sort_support;

-- Every operator but equality against query values of each kind, one of
-- another srid and an empty one.
CREATE TABLE gb_q (qid integer, q st_geometry);
INSERT INTO gb_q VALUES
  (1, pg_temp.box(10, 10, 20, 20)),
  (2, pg_temp.box(50, 50, 60, 60)),
  (3, pg_temp.box(-10, -10, 110, 110)),
  (4, pg_temp.g('POINT (50 50)')),
  (5, pg_temp.g('LINESTRING (0 100, 100 0)')),
  (6, pg_temp.box(30, 20, 31, 21)),
  (7, pg_temp.g('POINT EMPTY')),
  (8, pg_temp.box(0, 0, 30, 30, 990306)),
  (9, pg_temp.g('LINESTRING (37.5 0, 37.5 100)'));
CREATE TABLE gb_case (cid serial, sql text);
INSERT INTO gb_case (sql)
  SELECT format('SELECT count(*) FROM %s WHERE g %s %L::st_geometry', tbl, op, q::text)
    FROM unnest(ARRAY['gb_reg_sorted', 'gb_reg_inserted', 'gb_free_sorted']) tbl,
         unnest(ARRAY['<<', '&<', '&&', '&>', '>>', '@>', '<@', '~', '@',
                      '&<|', '<<|', '|>>', '|&>']) op, gb_q;

SET client_min_messages = error;  -- the srid warnings of every row compared
SET enable_indexscan = off;
SET enable_bitmapscan = off;
CREATE TABLE gb_seq AS SELECT cid, pg_temp.run(sql) n FROM gb_case;
SET enable_seqscan = off;
SET enable_indexscan = on;
CREATE TABLE gb_idx AS SELECT cid, pg_temp.run(sql) n FROM gb_case;
SET enable_indexscan = off;
SET enable_bitmapscan = on;
CREATE TABLE gb_bmp AS SELECT cid, pg_temp.run(sql) n FROM gb_case;
RESET enable_seqscan;
RESET enable_indexscan;
RESET enable_bitmapscan;
RESET client_min_messages;
-- Statements whose counts differ between the modes: none.
SELECT c.sql, s.n AS seq, i.n AS idx, b.n AS bmp
  FROM gb_case c JOIN gb_seq s USING (cid) JOIN gb_idx i USING (cid) JOIN gb_bmp b USING (cid)
 WHERE s.n <> i.n OR s.n <> b.n;
-- The counts are not trivial: rows found per table.
SELECT substring(c.sql from 'FROM (\w+)') AS tbl, sum(s.n) AS rows_found,
       count(*) FILTER (WHERE s.n > 0) AS queries_with_rows
  FROM gb_case c JOIN gb_seq s USING (cid) GROUP BY 1 ORDER BY 1;

-- Equality compares the kinds of the values as well as the envelopes: a
-- multipoint with the envelope of a point is an error with the index too.
INSERT INTO gb_reg_sorted VALUES (pg_temp.g('MULTIPOINT (50 50, 50 50)'));
SET enable_seqscan = off;
SELECT count(*) FROM gb_reg_sorted WHERE g ~= pg_temp.g('POINT (50 50)');
SELECT count(*) FROM gb_reg_sorted WHERE g ~= pg_temp.g('POINT (3.7 9.1)');
RESET enable_seqscan;
SELECT count(*) FROM gb_reg_sorted WHERE g ~= pg_temp.g('POINT (3.7 9.1)');

-- A test against a value known only at run time (a parameter of a generic
-- plan, a value of an outer query) is not estimated at one row.
CREATE FUNCTION pg_temp.inner_rows(statement text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE line text; result text := '';
BEGIN
  FOR line IN EXECUTE 'EXPLAIN ' || statement LOOP
    IF line ~ ' on gb_reg_sorted' THEN
      result := result || substring(line from 'rows=(\d+)') || ' ';
    END IF;
  END LOOP;
  RETURN result;
END $$;
PREPARE gb_window(st_geometry) AS SELECT count(*) FROM gb_reg_sorted WHERE g && $1;
SET plan_cache_mode = force_generic_plan;
SELECT pg_temp.inner_rows(format('EXECUTE gb_window(%L)', pg_temp.box(1, 1, 2, 2))) AS parameter;
RESET plan_cache_mode;
SELECT pg_temp.inner_rows('SELECT count(*) FROM gb_reg_sorted
                            WHERE g && (SELECT q FROM gb_q WHERE qid = 1)') AS outer_value;
SELECT pg_temp.inner_rows('SELECT (SELECT count(*) FROM gb_reg_sorted r WHERE r.g && q.q)
                             FROM gb_q q') AS correlated;
-- A constant still takes its estimate from the statistics: none here.
SELECT pg_temp.inner_rows(format('SELECT count(*) FROM gb_reg_sorted WHERE g && %L::st_geometry',
                                 pg_temp.box(200, 200, 210, 210))) AS outside_constant;

DEALLOCATE gb_window;
SELECT ST_unregister_spatial_column(current_database(), 'public', 'gb_reg_sorted', 'g');
SELECT ST_unregister_spatial_column(current_database(), 'public', 'gb_reg_inserted', 'g');
DROP TABLE gb_data, gb_reg_sorted, gb_reg_inserted, gb_free_sorted, gb_q, gb_case, gb_seq,
  gb_idx, gb_bmp;
DELETE FROM qrv.st_geometry_columns WHERE table_name LIKE 'gb\_%';
DELETE FROM qrv.st_spatial_references WHERE srid IN (990305, 990306);
