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
-- Everyone reads the catalogue; rows of registered columns are added and
-- changed under a trigger that checks the tables' owners (no row-level
-- policy, which pg_dump by an ordinary role could not read past), spatial
-- references only through qrv.qrv_sref_def_insert.
SELECT table_name, privilege_type
  FROM information_schema.role_table_grants
 WHERE table_schema = 'qrv' AND grantee = 'PUBLIC'
 ORDER BY 1, 2;
SELECT c.relname, c.relrowsecurity, p.polname, p.polcmd
  FROM pg_class c LEFT JOIN pg_policy p ON p.polrelid = c.oid
 WHERE c.relnamespace = 'qrv'::regnamespace AND c.relkind = 'r'
 ORDER BY 1, 3;
-- Functions that run with the catalogue owner's rights pin their search path.
SELECT proname, proconfig FROM pg_proc
 WHERE pronamespace = 'qrv'::regnamespace AND prosecdef ORDER BY 1;
