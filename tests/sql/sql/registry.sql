-- The spatial-column registry: registering, re-registering, unregistering
-- and asking about columns, refusals, and who may change which rows.
\set VERBOSITY default
\ir include/try.sql

CREATE SCHEMA reg_s;
CREATE TABLE reg_s.reg_t (id integer, shape st_geometry, other st_geometry);
SELECT current_database() AS db \gset

-- Names in any case find the table; five arguments store dimension 2.
SELECT ST_register_spatial_column(:'db', 'REG_S', 'Reg_T', 'SHAPE', 4326);
SELECT owner_name = lower(current_user) AS owner_ok, database_name = lower(:'db') AS db_ok,
       schema_name, table_name, column_name, geometry_type, srid, properties, coord_dimension
  FROM qrv.st_geometry_columns WHERE table_name = 'reg_t';
SELECT ST_isregistered_spatial_column(:'db', 'reg_s', 'reg_t', 'shape', 4326);
SELECT ST_get_coord_dimension('reg_s', 'reg_t', 'shape', 4326);

-- Registering again with the same srid keeps the row and takes the new dimension.
SELECT ST_register_spatial_column(:'db', 'reg_s', 'reg_t', 'shape', 4326, 4);
SELECT srid, properties, coord_dimension FROM qrv.st_geometry_columns WHERE table_name = 'reg_t';
SELECT ST_get_coord_dimension('reg_s', 'reg_t', 'shape', 4326);

-- Refusals, each leaving the catalogue as it was.
SELECT statement, pg_temp.try(statement) FROM (VALUES
  (format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 4326, 1)', :'db', 'reg_s', 'reg_t', 'other')),
  (format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 32632)', :'db', 'reg_s', 'reg_t', 'shape')),
  (format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 4326)', :'db', 'reg_s', 'reg_t', 'id')),
  (format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 4326)', :'db', 'reg_s', 'reg_t', 'nothing')),
  (format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 987654)', :'db', 'reg_s', 'reg_t', 'other')),
  (format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 4326)', 'elsewhere', 'reg_s', 'reg_t', 'other')),
  (format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 4326)', :'db', 'reg_s', 'missing', 'other')),
  (format('SELECT ST_isregistered_spatial_column(%L, %L, %L, %L, 987654)', :'db', 'reg_s', 'reg_t', 'shape')),
  (format('SELECT ST_unregister_spatial_column(%L, %L, %L, %L)', :'db', 'reg_s', 'reg_t', 'other')),
  (format('SELECT ST_unregister_spatial_column(%L, %L, %L, %L)', :'db', 'reg_s', 'missing', 'shape')),
  (format('SELECT ST_get_coord_dimension(%L, %L, %L, 4326)', 'reg_s', 'reg_t', 'other'))
) AS t(statement);
SELECT count(*) FROM qrv.st_geometry_columns WHERE table_name = 'reg_t';

-- Quotes and other characters in names are data, not statement text.
SELECT pg_temp.try($$SELECT ST_register_spatial_column(current_database(), 'reg_s', 'reg_t'' OR ''1''=''1', 'shape', 4326)$$);

-- A column registered with another srid is not registered for this one.
SELECT ST_isregistered_spatial_column(:'db', 'reg_s', 'reg_t', 'shape', 32632);

-- Unregistering keeps the row with properties 0.
SELECT ST_unregister_spatial_column(:'db', 'Reg_S', 'REG_T', 'Shape');
SELECT srid, properties FROM qrv.st_geometry_columns WHERE table_name = 'reg_t';
SELECT ST_isregistered_spatial_column(:'db', 'reg_s', 'reg_t', 'shape', 4326);
-- Registering it again sets the flag again.
SELECT ST_register_spatial_column(:'db', 'reg_s', 'reg_t', 'shape', 4326, 3);
SELECT srid, properties, coord_dimension FROM qrv.st_geometry_columns WHERE table_name = 'reg_t';

-- Someone else's table: another role can read the catalogue but not change
-- the rows of tables it does not own, through the functions or directly.
CREATE ROLE regress_stgeom_other;
GRANT USAGE ON SCHEMA reg_s TO regress_stgeom_other;
GRANT SELECT ON reg_s.reg_t TO regress_stgeom_other;
CREATE SCHEMA reg_own AUTHORIZATION regress_stgeom_other;
SET ROLE regress_stgeom_other;
SELECT count(*) > 0 AS reads_references FROM qrv.st_spatial_references;
SELECT count(*) AS reads_columns FROM qrv.st_geometry_columns WHERE table_name = 'reg_t';
SELECT pg_temp.try(format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 4326)', :'db', 'reg_s', 'reg_t', 'other'));
SELECT pg_temp.try(format('SELECT ST_unregister_spatial_column(%L, %L, %L, %L)', :'db', 'reg_s', 'reg_t', 'shape'));
SELECT pg_temp.try($$INSERT INTO qrv.st_geometry_columns VALUES ('regress_stgeom_other', current_database(), 'reg_s', 'reg_t', 'other', 0, 4326, 1, 2)$$);
WITH changed AS (UPDATE qrv.st_geometry_columns SET properties = 0 WHERE table_name = 'reg_t' RETURNING 1)
SELECT count(*) AS rows_changed FROM changed;
SELECT pg_temp.try($$DELETE FROM qrv.st_geometry_columns$$);
SELECT pg_temp.try($$INSERT INTO qrv.st_spatial_references (srid) VALUES (1)$$);
-- Its own table it registers and unregisters.
CREATE TABLE reg_own.mine (shape st_geometry);
SELECT ST_register_spatial_column(:'db', 'reg_own', 'mine', 'shape', 32632);
SELECT ST_unregister_spatial_column(:'db', 'reg_own', 'mine', 'shape');
SELECT owner_name, table_name, srid, properties FROM qrv.st_geometry_columns WHERE table_name = 'mine';
RESET ROLE;
SELECT srid, properties, coord_dimension FROM qrv.st_geometry_columns WHERE table_name = 'reg_t';

-- The drop-index status: kept in a configuration table, set by its owner only.
SELECT ST_Get_Drop_Gist_Index_Status();
SET ROLE regress_stgeom_other;
SELECT pg_temp.try('SELECT ST_Set_Drop_Gist_Index_Status(true)');
RESET ROLE;
SELECT ST_Set_Drop_Gist_Index_Status(true);
SELECT ST_Get_Drop_Gist_Index_Status();
SELECT * FROM qrv.st_geometry_index_release;
SELECT ST_Set_Drop_Gist_Index_Status(false);
SELECT ST_Get_Drop_Gist_Index_Status();
SELECT prosecdef, proconfig FROM pg_proc
 WHERE proname = 'st_geometry_index_release_status' AND pronamespace = 'qrv'::regnamespace;

-- Clean up.
DELETE FROM qrv.st_geometry_columns WHERE schema_name IN ('reg_s', 'reg_own');
DROP SCHEMA reg_own CASCADE;
DROP SCHEMA reg_s CASCADE;
DROP ROLE regress_stgeom_other;
