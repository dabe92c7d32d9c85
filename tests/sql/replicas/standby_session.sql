-- One session on the hot standby while the primary's catalogue changes: every statement after
-- a change on the primary (files run through $STGEOM_ON_PRIMARY, which waits until the standby has replayed
-- it) sees the change, though the triggers that announce it ran on the primary only.
\pset pager off
\set VERBOSITY terse
SET client_min_messages = error;
SELECT pg_is_in_recovery();
SELECT ST_SRID(g) = srid AS custom_srid, ST_AsText(g)
  FROM public.custom_shapes, qrv.st_spatial_references
 WHERE id = 1 AND sr_name = 'GCS_North_American_1927';
-- The standby cannot add a spatial reference: a read-only error, nothing half done.
SELECT ST_get_spatialref_id('PROJCS["WGS_1984_World_Mercator",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Mercator"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",0.0],PARAMETER["Standard_Parallel_1",0.0],UNIT["Meter",1.0]]');
SELECT count(*) FROM qrv.st_spatial_references WHERE sr_name = 'WGS_1984_World_Mercator';
-- Looking up one it already has answers it.
SELECT ST_get_spatialref_id('GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",SPHEROID["Clarke_1866",6378206.4,294.9786982]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]') = ST_SRID(g)
  FROM public.custom_shapes WHERE id = 1;
-- Added on the primary: the standby session transforms into it.
\! "$STGEOM_ON_PRIMARY" add_mercator.sql
SELECT srid AS mercator FROM qrv.st_spatial_references WHERE sr_name = 'WGS_1984_World_Mercator' \gset
SELECT ST_AsText(ST_Transform(ST_Point_Coord1(139.75, 35.68, 4326), :mercator));
-- Changed on the primary (its grid made coarser, no values in it yet): the standby session
-- rounds to the new grid, not the cached one.
SELECT ST_AsText(ST_Point_Coord1(1234567.891234, 2345678.912345, :mercator));
\! "$STGEOM_ON_PRIMARY" coarsen_mercator.sql
SELECT ST_AsText(ST_Point_Coord1(1234567.891234, 2345678.912345, :mercator));
-- Removed on the primary: the srid is unknown on the standby too.
\! "$STGEOM_ON_PRIMARY" drop_mercator.sql
SELECT ST_AsText(ST_Point_Coord1(1234567.5, 2345678.5, :mercator));
