-- Call sites of the typed point constructor and of ST_Transform of points keep what they looked
-- up for an srid between rows. Each must give the bytes a statement of its own gives: when the
-- srid changes from row to row over more srids than the per-process cache of coordinate
-- references holds (so that it is emptied and filled again while the statement runs), and when
-- the catalogue row of the srid changes between two calls of one call site inside one
-- transaction.
SET client_min_messages = warning;
-- Sixty grids (different units and offsets), and two rows the transaction below changes: a grid
-- without a coordinate system and WGS 84 on a grid of its own.
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
SELECT 996200 + i, 'point sites ' || i, -1000 - 10 * i, -2000 + 7 * i, 1000 * (1 + i % 9) + i,
       -100000, 10000, -100000, 10000
  FROM generate_series(1, 60) i;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (996261, 'point sites, changed', -1000, -1000, 1000, -100000, 10000, -100000, 10000);
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale, cs_id, definition)
  SELECT 996262, 'point sites, WGS 84 changed', x_offset, y_offset, xyunits, z_offset, z_scale,
         m_offset, m_scale, cs_id, definition
    FROM qrv.st_spatial_references WHERE srid = 4326;
-- The sixty UTM zones of the north and WGS 84 on five more grids, as rows of their own (no srid
-- is added to the catalogue for good).
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale, cs_id, definition)
  SELECT 996300 + i, 'point sites, zone ' || i, x_offset, y_offset, xyunits, z_offset, z_scale,
         m_offset, m_scale, 32600 + i,
         replace(replace(replace(definition, 'Zone_32N', format('Zone_%sN', i)),
                         'Central_Meridian",9.0', format('Central_Meridian",%s.0', 6 * i - 183)),
                 'EPSG",32632', format('EPSG",%s', 32600 + i))
    FROM qrv.st_spatial_references, generate_series(1, 60) i WHERE srid = 32632;
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale, cs_id, definition)
  SELECT 996360 + i, 'point sites, WGS 84 ' || i, x_offset - i, y_offset - 2 * i, xyunits / (10 * i),
         z_offset, z_scale, m_offset, m_scale, cs_id, definition
    FROM qrv.st_spatial_references, generate_series(1, 5) i WHERE srid = 4326;

-- The stored bytes of a value with its srid's four bytes left out (the catalogue hands some
-- srids out), and its WKB.
CREATE FUNCTION pg_temp.bytes(m ST_Geometry) RETURNS text LANGUAGE sql AS $$
  SELECT overlay(m::text PLACING '00000000' FROM 25 FOR 8) || ' ' || encode(ST_AsBinary(m), 'hex')
$$;

-- The constructor, its srid changing at every row over the sixty grids.
SELECT setseed(0.375);
CREATE TEMP TABLE made AS
  SELECT k, 996200 + 1 + (k * 7) % 60 AS s,
         round(((random() - 0.5) * 1800)::numeric, (k % 9))::float8 AS x,
         round(((random() - 0.5) * 1800)::numeric, (k % 7))::float8 AS y
    FROM generate_series(1, 400) k;
CREATE TEMP TABLE made_together AS
  SELECT k, pg_temp.bytes(ST_Point_Coord1(x, y, s)) AS v FROM made ORDER BY k;
CREATE FUNCTION pg_temp.made_one_by_one() RETURNS TABLE (k integer, v text) LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT m.k, m.s, m.x, m.y FROM made m ORDER BY m.k LOOP
    k := r.k;
    EXECUTE format('SELECT pg_temp.bytes(ST_Point_Coord1(%s::float8, %s::float8, %s))',
                   r.x, r.y, r.s) INTO v;
    RETURN NEXT;
  END LOOP;
END $$;
SELECT count(*) AS rows, count(*) FILTER (WHERE t.v = o.v) AS same,
       count(*) FILTER (WHERE t.v = pg_temp.bytes(ST_Geometry_WKT(format('POINT (%s %s)', m.x, m.y), m.s)))
         AS same_as_text
  FROM made_together t JOIN pg_temp.made_one_by_one() o USING (k) JOIN made m USING (k);
SELECT md5(string_agg(v, ',' ORDER BY k)) AS digest FROM made_together;

-- ST_Transform of points, the target changing at every row: the 60 UTM zones of the north, the
-- five grids of WGS 84 and the sixty grids without a coordinate system (refused), from points on
-- WGS 84 with and without z and m. A move that fails is recorded by its error.
CREATE FUNCTION pg_temp.moved(g ST_Geometry, t integer) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  RETURN pg_temp.bytes(ST_Transform(g, t));
EXCEPTION WHEN OTHERS THEN
  RETURN 'failed ' || SQLSTATE || ': ' || SQLERRM;
END $$;
CREATE TEMP TABLE moves AS
  SELECT k, t.target,
         ST_Geometry_WKT(CASE k % 11 WHEN 3 THEN format('POINT Z (%s %s %s)', x, y, k)
                                     WHEN 5 THEN format('POINT M (%s %s %s)', x, y, k)
                                     ELSE format('POINT (%s %s)', x, y) END, 4326) AS g
    FROM generate_series(0, 299) k,
         LATERAL (SELECT CASE WHEN k % 13 = 12 THEN 996361 + k % 5
                              WHEN k % 17 = 16 THEN 996200 + 1 + k % 60
                              ELSE 996301 + k % 60 END AS target,
                         -180 + 6 * (k % 60) + 3 + (k % 5) * 0.5 - 1 AS x,
                         (k % 80) - 5 + (k % 3) * 0.125 AS y) AS t;
SELECT count(DISTINCT target) AS targets FROM moves;
CREATE TEMP TABLE moved_together AS
  SELECT k, pg_temp.bytes(ST_Transform(g, target)) AS v FROM moves WHERE target > 996300 ORDER BY k;
CREATE FUNCTION pg_temp.moved_one_by_one() RETURNS TABLE (k integer, v text) LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT m.k, m.target, m.g FROM moves m ORDER BY m.k LOOP
    k := r.k;
    EXECUTE format('SELECT pg_temp.moved(%L::ST_Geometry, %s)', r.g::text, r.target) INTO v;
    RETURN NEXT;
  END LOOP;
END $$;
SELECT count(*) AS rows, count(*) FILTER (WHERE t.v = o.v) AS same
  FROM moved_together t JOIN pg_temp.moved_one_by_one() o USING (k);
SELECT count(*) AS refused, min(v) AS error
  FROM pg_temp.moved_one_by_one() WHERE v LIKE 'failed%';
SELECT md5(string_agg(v, ',' ORDER BY k)) AS digest FROM moved_together;

-- One call site of each (the expressions of a function, kept for the transaction), the catalogue
-- rows of their srids changed between calls in one transaction: each call gives the value of
-- the row as it stands.
CREATE TEMP TABLE changed (step integer, what text, v text);
CREATE FUNCTION pg_temp.step(i integer) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  p ST_Geometry := ST_Point_Coord1(9.123456789, 47.987654321, 4326);
  x float8 := 10.2345678;
  y float8 := -20.7654321;
BEGIN
  INSERT INTO changed VALUES (i, 'constructor', pg_temp.bytes(ST_Point_Coord1(x, y, 996261))),
                             (i, 'moved', pg_temp.bytes(ST_Transform(p, 996262)));
END $$;
BEGIN;
UPDATE qrv.st_spatial_references SET xyunits = 1000 WHERE srid IN (996261, 996262);
SELECT pg_temp.step(1);
UPDATE qrv.st_spatial_references SET xyunits = 100 WHERE srid IN (996261, 996262);
SELECT pg_temp.step(2);
UPDATE qrv.st_spatial_references SET xyunits = 100000 WHERE srid IN (996261, 996262);
SELECT pg_temp.step(3);
UPDATE qrv.st_spatial_references SET xyunits = 1000 WHERE srid IN (996261, 996262);
SELECT pg_temp.step(4);
UPDATE qrv.st_spatial_references SET xyunits = 7 WHERE srid IN (996261, 996262);
SELECT pg_temp.step(5);
COMMIT;
SELECT step, what, v FROM changed ORDER BY step, what;
-- The first and the fourth step have the same grid, so the same bytes; the others differ.
SELECT what, count(DISTINCT v) AS distinct_values,
       bool_and(v = (SELECT c.v FROM changed c WHERE c.step = 1 AND c.what = changed.what))
         FILTER (WHERE step IN (1, 4)) AS first_equals_fourth
  FROM changed GROUP BY what ORDER BY what;

-- Clean up.
DELETE FROM qrv.st_spatial_references WHERE srid BETWEEN 996201 AND 996365;
SELECT ST_refresh_cache();
