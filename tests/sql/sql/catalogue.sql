-- Spatial references: the rows a new database starts with, finding and
-- adding spatial references by definition, and looking spatial references up
-- by srid through the per-process caches.
\ir include/try.sql

-- The seeds: WGS 84 at 1e-9 degree from -400 degrees, UTM zone 32N at 0.1 mm,
-- z and m at 1e-4 from -100000; the extents reach over the 2^53 grid.
SELECT srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale,
       cs_id, cs_name, cs_type, organization, org_coordsys_id, description
  FROM qrv.st_spatial_references ORDER BY srid;
SELECT srid, min_x, max_x, min_y, max_y, min_z, max_z, min_m, max_m
  FROM qrv.st_spatial_references ORDER BY srid;
SELECT definition FROM qrv.st_spatial_references ORDER BY srid;

-- The definition of a seed finds the seed instead of adding a row.
SELECT ST_get_spatialref_id(definition) AS found FROM qrv.st_spatial_references WHERE srid = 4326;
SELECT count(*) FROM qrv.st_spatial_references;

-- A new geographic system is added once with the default grid, then found.
\set nad83 'GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]'
SELECT ST_get_spatialref_id(:'nad83') AS added \gset
SELECT :added > 300000 AS custom_range;
SELECT ST_get_spatialref_id(:'nad83') = :added AS found_again;
SELECT sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale,
       cs_id, cs_name, cs_type, organization, org_coordsys_id, description,
       definition = :'nad83' AS same_definition
  FROM qrv.st_spatial_references WHERE srid = :added;
SELECT count(*) FROM qrv.st_spatial_references;

-- Texts that hold no coordinate system.
SELECT t, pg_temp.try(format('SELECT ST_get_spatialref_id(%L)', t))
  FROM (VALUES (''), ('no such system'), ('GEOGCS["broken"'), ('SPHEROID["GRS_1980",6378137.0,298.257222101]')) AS v(t);
-- A quote in the text is data.
SELECT pg_temp.try($$SELECT ST_get_spatialref_id('x'' OR ''1''=''1')$$);
SELECT count(*) FROM qrv.st_spatial_references;

-- Look-ups by srid. Rows without a definition give a grid without a
-- coordinate system; the value a point becomes depends on the grid.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale)
SELECT s, 'grid ' || s, 0, 0, 1, 0, 1, 0, 1 FROM generate_series(990001, 990060) AS s;
CREATE TEMP TABLE seen (step text, v text);
-- A committed change of the catalogue reaches the caches through its
-- trigger; without the trigger the caches keep what they read.
ALTER TABLE qrv.st_spatial_references DISABLE TRIGGER st_spatial_references_changed;
INSERT INTO seen SELECT 'first', ST_Geometry_In('POINT (10.25 20.75)', 990001)::text;
-- A change of the catalogue is not seen while the reference is cached ...
UPDATE qrv.st_spatial_references SET xyunits = 100 WHERE srid = 990001;
INSERT INTO seen SELECT 'cached', ST_Geometry_In('POINT (10.25 20.75)', 990001)::text;
-- ... until the caches are emptied.
SELECT ST_refresh_cache();
INSERT INTO seen SELECT 'refreshed', ST_Geometry_In('POINT (10.25 20.75)', 990001)::text;
SELECT a.step, b.step, a.v = b.v AS same
  FROM seen a JOIN seen b ON a.step < b.step ORDER BY 1, 2;

-- The 51st srid looked up empties the full caches: srid 990001 is read again.
UPDATE qrv.st_spatial_references SET xyunits = 1 WHERE srid = 990001;
SELECT count(ST_Geometry_In('POINT (1 2)', s)) FROM generate_series(990002, 990050) AS s;
INSERT INTO seen SELECT 'still cached', ST_Geometry_In('POINT (10.25 20.75)', 990001)::text;
SELECT count(ST_Geometry_In('POINT (1 2)', s)) FROM generate_series(990051, 990060) AS s;
INSERT INTO seen SELECT 'emptied', ST_Geometry_In('POINT (10.25 20.75)', 990001)::text;
SELECT a.step, b.step, a.v = b.v AS same
  FROM seen a JOIN seen b ON a.step <> b.step
 WHERE a.step IN ('still cached', 'emptied') AND b.step IN ('first', 'refreshed')
 ORDER BY 1, 2;
ALTER TABLE qrv.st_spatial_references ENABLE TRIGGER st_spatial_references_changed;
-- With the trigger, the next statement sees the change.
UPDATE qrv.st_spatial_references SET xyunits = 100 WHERE srid = 990001;
INSERT INTO seen SELECT 'changed', ST_Geometry_In('POINT (10.25 20.75)', 990001)::text;
SELECT v = (SELECT v FROM seen WHERE step = 'refreshed') AS changed_seen FROM seen WHERE step = 'changed';

-- An srid without a row fails every time; misses are not cached.
SELECT pg_temp.try($$SELECT ST_Geometry_In('POINT (1 2)', 990099)$$);
INSERT INTO qrv.st_spatial_references (srid, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990099, 0, 0, 1, 0, 1, 0, 1);
SELECT pg_temp.try($$SELECT ST_Geometry_In('POINT (1 2)', 990099)$$);

-- Clean up.
DELETE FROM qrv.st_spatial_references WHERE srid BETWEEN 990001 AND 990099 OR srid = :added;
SELECT ST_refresh_cache();
