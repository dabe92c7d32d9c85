-- The envelope operators and the spatial index: each operator on touching,
-- disjoint, containing and equal envelopes; an index scan (plain and bitmap)
-- returns exactly the rows of a sequential scan for every operator and query
-- shape; ordering by envelope distance; the srid check of registered columns.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990302, 'gist test', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
         (990303, 'gist test 2', -1000, -1000, 1000000, -100000, 10000, -100000, 10000);
CREATE FUNCTION pg_temp.g(wkt text, srid integer DEFAULT 990302) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, srid) $$;
CREATE FUNCTION pg_temp.box(x0 float8, y0 float8, x1 float8, y1 float8,
                            srid integer DEFAULT 990302) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$
  SELECT ST_Geometry_WKT(format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
                                x0, y0, x1, y0, x1, y1, x0, y1, x0, y0), srid) $$;

-- Every operator against a fixed box (0 0, 10 10): the first argument is the
-- left column's box.
SELECT name,
       a << b AS "<<", a &< b AS "&<", a && b AS "&&", a &> b AS "&>", a >> b AS ">>",
       a @> b AS "@>", a <@ b AS "<@", a ~ b AS "~", a @ b AS "@",
       a &<| b AS "&<|", a <<| b AS "<<|", a |>> b AS "|>>", a |&> b AS "|&>",
       a ~= b AS "~=", a = b AS "=", a <-> b AS "<->"
  FROM (VALUES
    ('equal',            pg_temp.box(0, 0, 10, 10)),
    ('inside',           pg_temp.box(2, 2, 5, 5)),
    ('around',           pg_temp.box(-1, -1, 11, 11)),
    ('touching left',    pg_temp.box(-5, 0, 0, 10)),
    ('touching right',   pg_temp.box(10, 0, 15, 10)),
    ('touching below',   pg_temp.box(0, -5, 10, 0)),
    ('touching above',   pg_temp.box(0, 10, 10, 15)),
    ('touching corner',  pg_temp.box(10, 10, 12, 12)),
    ('apart left',       pg_temp.box(-5, 0, -1, 10)),
    ('apart right',      pg_temp.box(11, 2, 14, 8)),
    ('apart below',      pg_temp.box(2, -9, 8, -3)),
    ('apart above',      pg_temp.box(2, 13, 8, 19)),
    ('apart diagonally', pg_temp.box(13, 14, 20, 20)),
    ('overlapping',      pg_temp.box(5, 5, 15, 15))) AS t(name, a),
    (VALUES (pg_temp.box(0, 0, 10, 10))) AS f(b);

-- Different srids: && compares the envelopes of srids of one coordinate
-- system as they are (two planes without a coordinate system count as one),
-- the other operators warn and answer null; different kinds of equal
-- envelopes are an error for the equality operators; the distance of an
-- empty value is null, and the distance takes no account of srids.
SELECT pg_temp.box(0, 0, 1, 1) && pg_temp.box(0, 0, 1, 1, 990303) AS different_srids,
       pg_temp.box(0, 0, 1, 1) && pg_temp.box(2, 2, 3, 3, 990303) AS apart,
       pg_temp.box(0, 0, 1, 1) &&~ pg_temp.box(2, 2, 3, 3, 990303) AS may_overlap_apart;
SELECT pg_temp.box(0, 0, 1, 1) << pg_temp.box(2, 2, 3, 3, 990303) AS other_operator;
SELECT pg_temp.g('POINT (1 1)') ~= pg_temp.g('MULTIPOINT (1 1, 1 1)');
SELECT pg_temp.g('POINT (1 1)') = pg_temp.box(0, 0, 2, 2);
SELECT pg_temp.g('POINT EMPTY') <-> pg_temp.g('POINT (1 1)') AS empty_distance,
       pg_temp.g('POINT (0 0)') <-> pg_temp.g('POINT (3 4)', 990303) AS other_srid_distance,
       pg_temp.g('POINT (0 0)') <-> pg_temp.g('POINT (0 7)') AS vertical_gap;

-- A table of a few thousand points and polygons, 300 copies of one point
-- (so that pages split on keys that are all the same), empty values and a
-- few values of another srid.
CREATE TABLE gt (id serial PRIMARY KEY, g st_geometry);
INSERT INTO gt (g)
  SELECT pg_temp.g(format('POINT (%s %s)', (i * 37 % 1000) / 10.0, (i * 91 % 997) / 10.0))
    FROM generate_series(1, 3000) i;
INSERT INTO gt (g)
  SELECT pg_temp.box((i * 53 % 950) / 10.0, (i * 29 % 950) / 10.0,
                     (i * 53 % 950) / 10.0 + 1 + i % 5, (i * 29 % 950) / 10.0 + 1 + i % 3)
    FROM generate_series(1, 1500) i;
INSERT INTO gt (g) SELECT pg_temp.g('POINT (50 50)') FROM generate_series(1, 300);
INSERT INTO gt (g) SELECT pg_temp.g('POINT EMPTY') FROM generate_series(1, 5);
INSERT INTO gt (g) SELECT pg_temp.box(i, i, i + 2, i + 2, 990303) FROM generate_series(1, 5) i;
CREATE INDEX gt_g ON gt USING gist (g);
-- Only points, for the equality operators (which refuse values of another kind).
CREATE TABLE gt_points AS SELECT id, g FROM gt WHERE id <= 3000 OR id BETWEEN 4501 AND 4800;
CREATE INDEX gt_points_g ON gt_points USING gist (g);
ANALYZE gt;
ANALYZE gt_points;

-- The query values and the statements: every operator, and the commuted
-- forms of those that have a commutator.
CREATE TABLE gq (qid integer, q st_geometry);
INSERT INTO gq VALUES
  (1, pg_temp.box(10, 10, 20, 20)),
  (2, pg_temp.box(50, 50, 60, 60)),
  (3, pg_temp.box(-10, -10, 110, 110)),
  (4, pg_temp.g('POINT (50 50)')),
  (5, pg_temp.g('LINESTRING (0 100, 100 0)')),
  (6, pg_temp.box(200, 200, 210, 210)),
  (7, pg_temp.g('POINT EMPTY')),
  (8, pg_temp.box(0, 0, 30, 30, 990303)),
  (9, pg_temp.g('LINESTRING (37.5 0, 37.5 100)')),
  (10, pg_temp.g('LINESTRING (0 45.5, 100 45.5)'));
CREATE TABLE gcase (cid serial, tbl text, sql text);
INSERT INTO gcase (tbl, sql)
  SELECT 'gt', format('SELECT count(*) FROM gt WHERE g %s %L::st_geometry', op, q::text)
    FROM unnest(ARRAY['<<', '&<', '&&', '&>', '>>', '@>', '<@', '~', '@',
                      '&<|', '<<|', '|>>', '|&>']) op, gq;
INSERT INTO gcase (tbl, sql)
  SELECT 'gt', format('SELECT count(*) FROM gt WHERE %L::st_geometry %s g', q::text, op)
    FROM unnest(ARRAY['&&', '@>', '<@', '<<', '>>', '<<|', '|>>']) op, gq;
INSERT INTO gcase (tbl, sql)
  SELECT 'gt_points', format('SELECT count(*) FROM gt_points WHERE g %s %L::st_geometry', op, q)
    FROM unnest(ARRAY['~=', '=']) op,
         unnest(ARRAY[pg_temp.g('POINT (50 50)'), pg_temp.g('POINT (3.7 9.1)'),
                      pg_temp.g('POINT (3.7 9.2)'), pg_temp.g('POINT (50 50)', 990303)]) q;

CREATE FUNCTION pg_temp.run(statement text) RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE n bigint;
BEGIN
  EXECUTE statement INTO n;
  RETURN n;
END $$;
CREATE FUNCTION pg_temp.plan(statement text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE line text; result text := '';
BEGIN
  FOR line IN EXECUTE 'EXPLAIN (COSTS OFF) ' || statement LOOP
    result := result || regexp_replace(line, '''[0-9A-F]+''', 'Q', 'g') || E'\n';
  END LOOP;
  RETURN result;
END $$;

-- Sequential scans, plain index scans, bitmap index scans: the same counts.
SET client_min_messages = error;  -- the srid warnings of every row compared
SET enable_indexscan = off;
SET enable_bitmapscan = off;
CREATE TABLE gr_seq AS SELECT cid, pg_temp.run(sql) n, pg_temp.plan(sql) p FROM gcase;
SET enable_seqscan = off;
SET enable_indexscan = on;
CREATE TABLE gr_idx AS SELECT cid, pg_temp.run(sql) n, pg_temp.plan(sql) p FROM gcase;
SET enable_indexscan = off;
SET enable_bitmapscan = on;
CREATE TABLE gr_bmp AS SELECT cid, pg_temp.run(sql) n, pg_temp.plan(sql) p FROM gcase;
RESET enable_seqscan;
RESET enable_indexscan;
RESET enable_bitmapscan;
RESET client_min_messages;

-- Each mode ran the plan it was meant to, for every statement.
SELECT count(*) AS statements,
       count(*) FILTER (WHERE s.p LIKE '%Seq Scan%' AND s.p NOT LIKE '%Index%') AS sequential,
       count(*) FILTER (WHERE i.p LIKE '%Index Scan using%') AS index,
       count(*) FILTER (WHERE b.p LIKE '%Bitmap Index Scan on%') AS bitmap
  FROM gcase c JOIN gr_seq s USING (cid) JOIN gr_idx i USING (cid) JOIN gr_bmp b USING (cid);
SELECT DISTINCT regexp_replace(p, '[<>=&|@~]+', 'OP') AS index_plan FROM gr_idx;
SELECT DISTINCT regexp_replace(p, '[<>=&|@~]+', 'OP') AS bitmap_plan FROM gr_bmp;
-- Statements whose counts differ between the modes: none.
SELECT c.sql, s.n AS seq, i.n AS idx, b.n AS bmp
  FROM gcase c JOIN gr_seq s USING (cid) JOIN gr_idx i USING (cid) JOIN gr_bmp b USING (cid)
 WHERE s.n <> i.n OR s.n <> b.n;
-- The counts are not trivial: per operator, over all query values.
SELECT regexp_replace(substring(c.sql from 'WHERE (.*)$'), '''[0-9A-F]*''::st_geometry', 'Q')
         AS clause, sum(s.n) AS rows_found,
       count(*) FILTER (WHERE s.n > 0) AS queries_with_rows
  FROM gcase c JOIN gr_seq s USING (cid)
 GROUP BY 1 ORDER BY 1;

-- Ordering by envelope distance: an index scan gives the distances in the
-- same order as a sort, empty values (null distance) last.
CREATE FUNCTION pg_temp.knn(q st_geometry, lim integer) RETURNS text LANGUAGE plpgsql AS $$
DECLARE result text;
BEGIN
  EXECUTE 'SELECT string_agg(coalesce(round(d::numeric, 6)::text, ''null''), '' '')
             FROM (SELECT g <-> $1 AS d FROM gt ORDER BY g <-> $1 LIMIT $2) s'
    INTO result USING q, lim;
  RETURN result;
END $$;
SELECT pg_temp.plan(format('SELECT id FROM gt ORDER BY g <-> %L::st_geometry LIMIT 5',
                           pg_temp.g('POINT (20 30)')));
SELECT pg_temp.knn(pg_temp.g('POINT (20 30)'), 12) AS nearest_index;
SET enable_indexscan = off;
SELECT pg_temp.knn(pg_temp.g('POINT (20 30)'), 12) AS nearest_sorted;
CREATE TABLE gk_seq AS
  SELECT qid, md5(pg_temp.knn(q, 100000)) AS all_rows, pg_temp.knn(q, 8) AS first_rows FROM gq;
RESET enable_indexscan;
SET enable_seqscan = off;
CREATE TABLE gk_idx AS
  SELECT qid, md5(pg_temp.knn(q, 100000)) AS all_rows, pg_temp.knn(q, 8) AS first_rows FROM gq;
RESET enable_seqscan;
SELECT s.qid, s.all_rows = i.all_rows AS same_order, i.first_rows
  FROM gk_seq s JOIN gk_idx i USING (qid) ORDER BY s.qid;
SELECT right(pg_temp.knn(pg_temp.g('POINT (20 30)'), 100000), 30) AS last_distances;

-- Values that come in later go through the same index.
INSERT INTO gt (g) SELECT pg_temp.box(i, 80, i + 0.5, 80.5) FROM generate_series(1, 60) i;
SET enable_seqscan = off;
SELECT count(*) FROM gt WHERE g && pg_temp.box(0, 79, 100, 81);
RESET enable_seqscan;
SET enable_indexscan = off;
SET enable_bitmapscan = off;
SELECT count(*) FROM gt WHERE g && pg_temp.box(0, 79, 100, 81);
RESET enable_indexscan;
RESET enable_bitmapscan;

-- Pages full of one and the same key split in halves; a column of a subtype
-- uses the same operator class.
CREATE TABLE g_same (g st_polygon);
INSERT INTO g_same SELECT pg_temp.box(1, 1, 2, 2) FROM generate_series(1, 2000);
INSERT INTO g_same SELECT pg_temp.box(i, 5, i + 1, 6) FROM generate_series(1, 5) i;
CREATE INDEX g_same_g ON g_same USING gist (g);
SET enable_seqscan = off;
SELECT pg_temp.plan(format('SELECT count(*) FROM g_same WHERE g && %L::st_geometry',
                           pg_temp.box(0, 0, 3, 3)));
SELECT count(*) AS same_boxes FROM g_same WHERE g && pg_temp.box(0, 0, 3, 3);
SELECT count(*) AS other_boxes FROM g_same WHERE g |>> pg_temp.box(0, 0, 3, 3);
SELECT count(*) AS equal_boxes FROM g_same WHERE g ~= pg_temp.box(1, 1, 2, 2);
RESET enable_seqscan;
SELECT pg_relation_size('g_same_g') > 8192 AS split;
DROP TABLE g_same;

-- A column registered with its srid takes only values of that srid into its
-- index; an index of the same name in another schema is another column.
CREATE SCHEMA gs_a;
CREATE SCHEMA gs_b;
CREATE TABLE gs_a.t (g st_geometry);
CREATE TABLE gs_b.t (g st_geometry);
CREATE INDEX t_g_idx ON gs_a.t USING gist (g);
CREATE INDEX t_g_idx ON gs_b.t USING gist (g);
SELECT ST_register_spatial_column(current_database(), 'gs_a', 't', 'g', 990302);
INSERT INTO gs_a.t VALUES (pg_temp.g('POINT (1 1)'));
INSERT INTO gs_a.t VALUES (pg_temp.g('POINT (1 1)', 990303));
INSERT INTO gs_b.t VALUES (pg_temp.g('POINT (1 1)', 990303));
INSERT INTO gs_b.t VALUES (pg_temp.g('POINT (1 1)'));
-- Unregistered (properties 0): any srid goes in.
SELECT ST_unregister_spatial_column(current_database(), 'gs_a', 't', 'g');
INSERT INTO gs_a.t VALUES (pg_temp.g('POINT (2 2)', 990303));
-- Registering again while the column holds a value of another srid is refused:
-- a registered column promises values of its srid only.
SELECT ST_register_spatial_column(current_database(), 'gs_a', 't', 'g', 990302);
SELECT properties FROM qrv.st_geometry_columns WHERE schema_name = 'gs_a';
-- A query through the index and a scan give the same rows (each key carries its
-- srid, and a value of another system is moved for the test).
SET enable_seqscan = off;
SELECT count(*) AS through_index FROM gs_a.t WHERE g && pg_temp.box(0, 0, 5, 5);
RESET enable_seqscan;
SELECT count(*) AS by_scan FROM gs_a.t WHERE g && pg_temp.box(0, 0, 5, 5);
REINDEX INDEX gs_a.t_g_idx;
DELETE FROM gs_a.t WHERE g && pg_temp.g('POINT (2 2)', 990303);
-- Without it, the registration takes, the index rebuilds, and the index and a
-- scan agree.
SELECT ST_register_spatial_column(current_database(), 'gs_a', 't', 'g', 990302);
REINDEX INDEX gs_a.t_g_idx;
SET enable_seqscan = off;
SELECT count(*) AS through_index FROM gs_a.t WHERE g && pg_temp.box(0, 0, 5, 5);
RESET enable_seqscan;
SELECT count(*) FROM gs_a.t;
-- Registering with a srid none of its values has is refused as well.
SELECT ST_register_spatial_column(current_database(), 'gs_a', 't', 'g', 990303);

DROP SCHEMA gs_a CASCADE;
DROP SCHEMA gs_b CASCADE;
DELETE FROM qrv.st_geometry_columns WHERE schema_name IN ('gs_a', 'gs_b');
DROP TABLE gt, gt_points, gq, gcase, gr_seq, gr_idx, gr_bmp, gk_seq, gk_idx;
DELETE FROM qrv.st_spatial_references WHERE srid IN (990302, 990303);
