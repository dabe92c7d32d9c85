-- Looking a spatial reference up by srid reads qrv.st_spatial_references
-- itself: a table of the same name elsewhere on the search path changes
-- nothing, the rows are those the statement sees (its own transaction's
-- changes included, rolled-back ones not), and the caller's privileges and
-- the table's row-level policies decide what may be read.
\set VERBOSITY default
\ir include/try.sql
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale)
VALUES (990601, 'lookup grid', 0, 0, 1000, 0, 1, 0, 1);
CREATE TEMP TABLE seen (step text, v text);
INSERT INTO seen SELECT 'catalogue', ST_Point_Coord1(10.123456, 20.5, 990601)::text;
INSERT INTO seen SELECT 'catalogue 4326', ST_Point_Coord1(10.123456, 20.5, 4326)::text;

-- An srid without a row: the same error every time, from the cache's miss and
-- from the catalogue's.
SELECT pg_temp.try($$SELECT ST_Point_Coord1(1, 2, 990699)$$);
SELECT pg_temp.try($$SELECT ST_Point_Coord1(1, 2, 990699)$$);
SELECT pg_temp.try($$SELECT ST_Geometry_WKT('POINT (1 2)', 990699)$$);

-- A look-alike table first on the search path, with other grids for the same
-- srids and a row of its own, is never read.
CREATE SCHEMA lookalike;
CREATE TABLE lookalike.st_spatial_references (LIKE qrv.st_spatial_references);
INSERT INTO lookalike.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                             z_offset, z_scale, m_offset, m_scale)
VALUES (990601, 'shadow', 0, 0, 1, 0, 1, 0, 1), (4326, 'shadow', 0, 0, 1, 0, 1, 0, 1),
       (990602, 'shadow only', 0, 0, 1, 0, 1, 0, 1);
SET search_path = lookalike, public;
SELECT ST_refresh_cache();
INSERT INTO seen SELECT 'shadowed', ST_Point_Coord1(10.123456, 20.5, 990601)::text;
INSERT INTO seen SELECT 'shadowed 4326', ST_Point_Coord1(10.123456, 20.5, 4326)::text;
SELECT pg_temp.try($$SELECT ST_Point_Coord1(1, 2, 990602)$$);
RESET search_path;
SELECT a.step, b.step, a.v = b.v AS same
  FROM seen a JOIN seen b ON a.step < b.step
 WHERE (a.step, b.step) IN (('catalogue', 'shadowed'), ('catalogue 4326', 'shadowed 4326'));
DROP SCHEMA lookalike CASCADE;

-- Inside a transaction a new row is seen at once; after a rollback it is gone
-- again, and a changed grid is seen by the next statement.
BEGIN;
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale)
VALUES (990603, 'rolled back', 0, 0, 1000, 0, 1, 0, 1);
SELECT ST_AsText(ST_Point_Coord1(1.25, 2.5, 990603)) AS new_row;
UPDATE qrv.st_spatial_references SET xyunits = 1 WHERE srid = 990603;
SELECT ST_AsText(ST_Point_Coord1(1.25, 2.5, 990603)) AS changed_row;
ROLLBACK;
SELECT pg_temp.try($$SELECT ST_Point_Coord1(1, 2, 990603)$$);
-- A change made with the announcing trigger off is not seen while the row is
-- cached, and is seen once the caches are emptied.
ALTER TABLE qrv.st_spatial_references DISABLE TRIGGER st_spatial_references_changed;
SELECT ST_AsText(ST_Point_Coord1(10.123456, 20.5, 990601)) AS cached;
UPDATE qrv.st_spatial_references SET xyunits = 1 WHERE srid = 990601;
SELECT ST_AsText(ST_Point_Coord1(10.123456, 20.5, 990601)) AS still_cached;
SELECT ST_refresh_cache();
SELECT ST_AsText(ST_Point_Coord1(10.123456, 20.5, 990601)) AS read_again;
ALTER TABLE qrv.st_spatial_references ENABLE TRIGGER st_spatial_references_changed;
UPDATE qrv.st_spatial_references SET xyunits = 1000 WHERE srid = 990601;

-- Privileges and row-level policies of the caller apply: a role that may not
-- read the table gets the server's error, and one that a policy keeps from a
-- row does not find it.
CREATE ROLE regress_lookup_a;
REVOKE SELECT ON qrv.st_spatial_references FROM PUBLIC;
SELECT ST_refresh_cache();
SET ROLE regress_lookup_a;
SELECT pg_temp.try($$SELECT ST_Point_Coord1(1, 2, 990601)$$);
RESET ROLE;
GRANT SELECT ON qrv.st_spatial_references TO PUBLIC;
ALTER TABLE qrv.st_spatial_references ENABLE ROW LEVEL SECURITY;
CREATE POLICY lookup_hide ON qrv.st_spatial_references FOR SELECT USING (srid <> 990601);
SELECT ST_refresh_cache();
SET ROLE regress_lookup_a;
SELECT pg_temp.try($$SELECT ST_Point_Coord1(1, 2, 990601)$$);
SELECT ST_AsText(ST_Point_Coord1(10.123456, 20.5, 4326)) AS visible_row;
RESET ROLE;
SELECT ST_refresh_cache();
SELECT ST_AsText(ST_Point_Coord1(10.123456, 20.5, 990601)) AS owner_reads_it;
DROP POLICY lookup_hide ON qrv.st_spatial_references;
ALTER TABLE qrv.st_spatial_references DISABLE ROW LEVEL SECURITY;
DROP ROLE regress_lookup_a;

-- Clean up.
DELETE FROM qrv.st_spatial_references WHERE srid = 990601;
SELECT ST_refresh_cache();
