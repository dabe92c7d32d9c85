-- The extension installs, loads and answers its version functions, and the
-- catalogue is in place.
CREATE EXTENSION stgeom;
SELECT ST_Geometry_Release();
SELECT ST_Geometry_Version();
SELECT table_name, column_name, data_type
  FROM information_schema.columns
 WHERE table_schema = 'qrv'
 ORDER BY table_name, ordinal_position;
-- Unique key that registration relies on.
INSERT INTO qrv.st_geometry_columns VALUES ('u', 'd', 's', 't', 'c', 0, 4326, 1, 2);
INSERT INTO qrv.st_geometry_columns VALUES ('u', 'd', 's', 't', 'c', 0, 4326, 1, 2);
DELETE FROM qrv.st_geometry_columns;
-- Both tables are configuration tables, kept by pg_dump.
SELECT c.relname
  FROM pg_extension e, unnest(e.extconfig) AS cfg(oid) JOIN pg_class c ON c.oid = cfg.oid
 WHERE e.extname = 'stgeom'
 ORDER BY 1;
