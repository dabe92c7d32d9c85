-- A first look at the stgeom extension. It grows as features land.
\echo 'Library release and version:'
SELECT ST_Geometry_Release() AS release, ST_Geometry_Version() AS version;

\echo 'The catalogue: spatial references and registered spatial columns.'
SELECT table_schema, table_name
  FROM information_schema.tables
 WHERE table_schema = 'qrv'
 ORDER BY table_name;
