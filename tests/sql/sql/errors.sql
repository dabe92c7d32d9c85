-- How failures of the catalogue and coordinate-reference look-ups reach the
-- user: message texts, the binding codes in brackets and the SQLSTATEs.
\ir include/try.sql

-- A usable grid, a definition that holds no coordinate system (shape code
-- -2025, binding code 20809), units of 0 (-2003, 20806), and no row at all.
INSERT INTO qrv.st_spatial_references
    (srid, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale, definition)
VALUES (990101, 0, 0, 1000, 0, 1000, 0, 1000, NULL),
       (990102, 0, 0, 1000, 0, 1000, 0, 1000, 'not a coordinate system'),
       (990103, 0, 0, 0, 0, 1000, 0, 1000, NULL);
SELECT s AS srid, pg_temp.try(format('SELECT ST_Geometry_In(%L, %s)', 'POINT (1 2)', s))
  FROM (VALUES (990101), (990102), (990103), (990104), (0), (-1)) AS v(s);
-- A failed build enters nothing: the same failure again, then success once
-- the row is mended and the caches emptied.
SELECT pg_temp.try($$SELECT ST_Geometry_In('POINT (1 2)', 990102)$$);
UPDATE qrv.st_spatial_references SET definition = NULL WHERE srid = 990102;
SELECT ST_refresh_cache();
SELECT pg_temp.try($$SELECT ST_Geometry_In('POINT (1 2)', 990102)$$);

-- Version texts.
SELECT ST_Geometry_Release(), ST_Geometry_Version();

DELETE FROM qrv.st_spatial_references WHERE srid BETWEEN 990101 AND 990103;
SELECT ST_refresh_cache();
