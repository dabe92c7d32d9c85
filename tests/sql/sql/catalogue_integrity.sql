-- A srid keeps the meaning its values were written with: a code answers its
-- seeded srid, a row for a srid already taken is passed over when it is the
-- same and refused when not, a value's text is refused where its srid now
-- holds another definition or grid, and look-ups by code and by definition
-- go through indexes.
\ir include/try.sql
SELECT count(*) AS before FROM qrv.st_spatial_references \gset

-- A seeded code answers its srid, whatever the code's default grid is; nothing is added.
SELECT ST_get_spatialref_id('32632') AS utm32, ST_get_spatialref_id('4326') AS wgs84;
SELECT count(*) - :before AS added FROM qrv.st_spatial_references;

-- A row for a srid already taken: the same row is passed over, another one refused.
WITH added AS (INSERT INTO qrv.st_spatial_references
               SELECT * FROM qrv.st_spatial_references WHERE srid = 32632 RETURNING srid)
SELECT count(*) AS rows_added FROM added;
SELECT pg_temp.try($$INSERT INTO qrv.st_spatial_references
  (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
  VALUES (32632, 'elsewhere', -5500000, -10000000, 1000, -100000, 10000, -100000, 10000)$$);
SELECT pg_temp.try($$INSERT INTO qrv.st_spatial_references
  SELECT 32632, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale,
         min_x, max_x, min_y, max_y, min_z, max_z, min_m, max_m, cs_id, cs_name, cs_type,
         organization, org_coordsys_id, definition, description
    FROM qrv.st_spatial_references WHERE srid = 4326$$);
SELECT count(*) - :before AS added FROM qrv.st_spatial_references;

-- The text of a value carries its srid's fingerprint: read back under the
-- same reference it is the same value ...
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale)
VALUES (990701, 'grid of mm', 0, 0, 1000, 0, 1, 0, 1);
SELECT ST_Geometry_In('POINT (1.5 2)', 990701)::text AS written \gset
SELECT ST_AsText(:'written'::ST_Geometry), :'written'::ST_Geometry::text = :'written' AS same_text;
-- ... under another grid or another definition it is refused ...
UPDATE qrv.st_spatial_references SET xyunits = 10 WHERE srid = 990701;
SELECT pg_temp.try(format('SELECT %L::ST_Geometry', :'written'));
UPDATE qrv.st_spatial_references SET xyunits = 1000,
  definition = (SELECT definition FROM qrv.st_spatial_references WHERE srid = 4326)
 WHERE srid = 990701;
SELECT pg_temp.try(format('SELECT %L::ST_Geometry', :'written'));
-- ... and read again once the srid is back to what it was.
UPDATE qrv.st_spatial_references SET definition = NULL WHERE srid = 990701;
SELECT ST_AsText(:'written'::ST_Geometry);
-- A srid without a row is taken on trust (a restore adds the catalogue's rows
-- after the tables' data); its values fail at their first use.
DELETE FROM qrv.st_spatial_references WHERE srid = 990701;
SELECT ST_SRID(:'written'::ST_Geometry);
SELECT pg_temp.try(format('SELECT ST_AsText(%L::ST_Geometry)', :'written'));

-- Look-ups by code and by definition use the catalogue's indexes among
-- thousands of spatial references.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale, cs_id, definition)
SELECT s, 'filler ' || s, 0, 0, 1, 0, 1, 0, 1, s, 'LOCAL_CS["filler ' || s || '"]'
  FROM generate_series(991001, 995000) AS s;
-- A system without a code, with the default grid of geographic systems.
\set sphere 'GEOGCS["GCS_Local_Sphere",DATUM["D_Local_Sphere",SPHEROID["Local_Sphere",6371000.0,0.0]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]'
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale, cs_id, definition)
SELECT 990702, 'sphere', x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale, 0,
       :'sphere'
  FROM qrv.st_spatial_references WHERE srid = 4326;
ANALYZE qrv.st_spatial_references;
BEGIN;
SELECT ST_get_spatialref_id('4326') AS by_code, ST_get_spatialref_id(:'sphere') AS by_definition;
SELECT pg_stat_get_xact_numscans('qrv.st_spatial_references_code'::regclass) > 0 AS code_index_used,
       pg_stat_get_xact_numscans('qrv.st_spatial_references_definition'::regclass) > 0
         AS definition_index_used;
COMMIT;

-- Clean up.
DELETE FROM qrv.st_spatial_references WHERE srid BETWEEN 991001 AND 995000 OR srid = 990702;
SELECT count(*) - :before AS added FROM qrv.st_spatial_references;
SELECT ST_refresh_cache();
