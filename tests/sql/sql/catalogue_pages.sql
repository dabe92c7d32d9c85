-- A spatial reference reads the same whether the catalogue table is a page or
-- two (read whole) or spans many pages (read through its key): the same
-- values for the same srids, a row added or changed in the transaction seen,
-- a missing srid missing, in both.
\ir include/try.sql
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale)
VALUES (991101, 'pages first', 0, 0, 1000, 0, 1, 0, 1),
       (991102, 'pages second', -100, -50, 100, 0, 1, 0, 1);
CREATE TEMP TABLE seen (step text, srid integer, v text);
CREATE FUNCTION pg_temp.look(step text) RETURNS void LANGUAGE sql AS $$
  SELECT ST_refresh_cache();
  INSERT INTO seen
  SELECT step, s, ST_AsText(ST_Point_Coord1(10.123456, 20.5, s)) || ' '
                  || ST_Point_Coord1(10.123456, 20.5, s)::text
    FROM unnest(ARRAY[4326, 32632, 991101, 991102]) s;
  INSERT INTO seen SELECT step, 991199, pg_temp.try('SELECT ST_Point_Coord1(1, 2, 991199)');
$$;
SELECT pg_temp.look('as installed');
-- Rows enough to spread the table over many pages.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale, description)
SELECT 991200 + i, 'filler ' || i, 0, 0, 1000 + i, 0, 1, 0, 1, repeat('x', 250)
  FROM generate_series(0, 399) i;
SELECT pg_relation_size('qrv.st_spatial_references') > 8 * 8192 AS many_pages;
SELECT pg_temp.look('many pages');
SELECT ST_AsText(ST_Point_Coord1(1.25, 2.5, 991550)) AS filler_row;
BEGIN;
UPDATE qrv.st_spatial_references SET xyunits = 10 WHERE srid = 991102;
SELECT ST_AsText(ST_Point_Coord1(10.123456, 20.5, 991102)) AS changed_in_transaction;
ROLLBACK;
SELECT a.srid, a.v = b.v AS same
  FROM seen a JOIN seen b ON a.srid = b.srid AND b.step = 'many pages'
 WHERE a.step = 'as installed'
 ORDER BY a.srid;
SELECT v FROM seen WHERE srid = 991199 AND step = 'many pages';
DELETE FROM qrv.st_spatial_references WHERE srid BETWEEN 991101 AND 991599;
VACUUM qrv.st_spatial_references;
SELECT ST_refresh_cache();
