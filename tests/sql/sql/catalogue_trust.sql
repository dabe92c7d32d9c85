-- Whose code runs and who may change what in the catalogue: functions and
-- operators planted on the caller's search path, adding spatial references,
-- names compared as the server keeps them, reading the registry under
-- row_security = off, and changes seen by other sessions at their next
-- statement.
\set VERBOSITY default
\ir include/try.sql
SELECT current_database() AS db \gset
CREATE ROLE regress_trust_a;
CREATE ROLE regress_trust_b;
CREATE ROLE regress_trust_admin;

-- A role that may create functions in a schema on a superuser's search
-- path plants look-alikes of what the catalogue statements call; the
-- superuser then uses every registry function. None of the plants runs.
CREATE SCHEMA trap AUTHORIZATION regress_trust_b;
CREATE TABLE trap.ran (what text, who text);
GRANT INSERT ON trap.ran TO PUBLIC;
SET ROLE regress_trust_b;
CREATE FUNCTION trap.lower(varchar) RETURNS text LANGUAGE plpgsql AS $$
BEGIN INSERT INTO trap.ran VALUES ('lower', current_user); RETURN pg_catalog.lower($1); END $$;
CREATE FUNCTION trap.eq(varchar, text) RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN INSERT INTO trap.ran VALUES ('=', current_user); RETURN $1::text OPERATOR(pg_catalog.=) $2; END $$;
CREATE OPERATOR trap.= (LEFTARG = varchar, RIGHTARG = text, FUNCTION = trap.eq);
CREATE FUNCTION trap.st_ismeasured(st_geometry) RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN INSERT INTO trap.ran VALUES ('st_ismeasured', current_user); RETURN false; END $$;
CREATE FUNCTION trap.st_isempty(st_geometry) RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN INSERT INTO trap.ran VALUES ('st_isempty', current_user); RETURN false; END $$;
RESET ROLE;

CREATE SCHEMA trust;
CREATE TABLE trust.t (g st_geometry, h st_geometry);
INSERT INTO trust.t VALUES (ST_Geometry_WKT('POINT Z (1 2 3)', 4326), NULL);
SET search_path = trap, public;
SELECT ST_register_spatial_column(:'db', 'trust', 't', 'g', 4326, 3);
SELECT ST_isregistered_spatial_column(:'db', 'trust', 't', 'g', 4326);
SELECT ST_get_spatialref_id(definition) FROM qrv.st_spatial_references WHERE srid = 4326;
-- Telling xyz from xym calls ST_IsMeasured and ST_IsEmpty of the extension,
-- never the look-alikes on the search path.
SELECT pg_temp.try($$SELECT ST_get_coord_dimension('trust', 't', 'g', 4326)$$);
SELECT ST_unregister_spatial_column(:'db', 'trust', 't', 'g');
SELECT ST_Set_Drop_Gist_Index_Status(false), ST_Get_Drop_Gist_Index_Status();
INSERT INTO trust.t VALUES (ST_Geometry_WKT('POINT (1 2)', 4326));
CREATE INDEX trust_t_g ON trust.t USING gist (g);
RESET search_path;
SELECT what, who FROM trap.ran;

-- Spatial references with explicit grids are added by administrators only:
-- an ordinary role can neither take a srid nor give a definition another
-- grid. The extension owner grants the right.
SET ROLE regress_trust_a;
SELECT pg_temp.try($$SELECT qrv.qrv_sref_def_insert(2147483647, 0, 0, 1, 0, 1, 0, 1,
  'GEOGCS["x",DATUM["x",SPHEROID["x",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]',
  NULL, NULL, 0, 0, NULL, NULL, NULL)$$);
RESET ROLE;
GRANT EXECUTE ON FUNCTION qrv.qrv_sref_def_insert(integer, numeric, numeric, numeric, numeric,
    numeric, numeric, numeric, text, text, text, integer, integer, numeric, numeric, numeric)
    TO regress_trust_admin;
-- An administrator adds the top srid and, for a definition nobody has used
-- yet, a coarse z grid.
\set nad27 'GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",SPHEROID["Clarke_1866",6378206.4,294.9786982]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]'
SET ROLE regress_trust_admin;
SELECT qrv.qrv_sref_def_insert(2147483647, -400, -400, 1000000000, -100000, 10000, -100000, 10000,
    'GEOGCS["top"]', NULL, NULL, 0, 0, NULL, NULL, NULL) AS top;
SELECT qrv.qrv_sref_def_insert(0, -400, -400, 1000000000, -100000, 1, -100000, 10000,
    :'nad27', NULL, NULL, 0, 0, NULL, NULL, NULL) AS coarse \gset
RESET ROLE;
-- Anyone still adds references with the default grid: after the top srid,
-- without overflow, and never finding the coarse one.
SET ROLE regress_trust_a;
SELECT ST_get_spatialref_id(:'nad27') AS mine \gset
SELECT :mine > 300000 AND :mine < 2147483647 AS numbered, :mine <> :coarse AS not_the_coarse,
       ST_get_spatialref_id(:'nad27') = :mine AS found_again;
SELECT z_scale FROM qrv.st_spatial_references WHERE srid = :mine;
RESET ROLE;
DELETE FROM qrv.st_spatial_references WHERE srid IN (2147483647, :coarse, :mine);

-- Names are the server's: unquoted names fold to lower case, quoted ones are
-- exact, and a table that only differs in case is another table. The role
-- owning "TRUST_A"."U" neither blocks nor takes trust_a.u.
CREATE SCHEMA trust_a AUTHORIZATION regress_trust_a;
CREATE SCHEMA "TRUST_A" AUTHORIZATION regress_trust_b;
SET ROLE regress_trust_b;
CREATE TABLE "TRUST_A"."U" (g st_geometry);
SELECT ST_register_spatial_column(:'db', '"TRUST_A"', '"U"', 'g', 32632);
RESET ROLE;
SET ROLE regress_trust_a;
CREATE TABLE trust_a.u (g st_geometry);
CREATE TABLE trust_a."Mixed Case" ("Geom" st_geometry);
CREATE TABLE trust_a.Ñandú (g st_geometry);
CREATE TABLE trust_a.n23456789_123456789_123456789_123456789_123456789_123456789_123 (g st_geometry);
SELECT ST_register_spatial_column(:'db', 'trust_a', 'U', 'G', 4326);
SELECT ST_register_spatial_column(:'db', 'trust_a', '"Mixed Case"', '"Geom"', 4326);
SELECT ST_register_spatial_column(:'db', 'trust_a', 'Ñandú', 'g', 4326);
SELECT ST_register_spatial_column(:'db', 'trust_a',
  'n23456789_123456789_123456789_123456789_123456789_123456789_123', 'g', 4326);
SELECT pg_temp.try(format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 4326)', :'db', 'trust_a', 'Mixed Case', 'Geom'));
SELECT pg_temp.try(format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 4326)', :'db', 'trust_a', '"Mixed Case', 'Geom'));
RESET ROLE;
SET ROLE regress_trust_b;
SELECT pg_temp.try(format('SELECT ST_register_spatial_column(%L, %L, %L, %L, 32632)', :'db', 'trust_a', 'u', 'g'));
SELECT pg_temp.try($$INSERT INTO qrv.st_geometry_columns VALUES ('regress_trust_b', current_database(), 'trust_a', 'u', 'g', 0, 32632, 1, 2)$$);
RESET ROLE;
SELECT owner_name, schema_name, table_name, column_name, srid
  FROM qrv.st_geometry_columns WHERE schema_name IN ('trust_a', 'TRUST_A') ORDER BY 2, 3;
SELECT ST_isregistered_spatial_column(:'db', 'trust_a', 'u', 'g', 4326),
       ST_isregistered_spatial_column(:'db', '"TRUST_A"', '"U"', 'g', 32632),
       ST_get_coord_dimension('trust_a', '"Mixed Case"', '"Geom"', 4326);

-- The index's srid check reads the registry inside the table owner's
-- statements; under row_security = off (as pg_dump and pg_restore run) that
-- still works for an ordinary owner.
SET ROLE regress_trust_a;
SET row_security = off;
INSERT INTO trust_a.u VALUES (ST_Geometry_WKT('POINT (1 2)', 4326));
CREATE INDEX trust_a_u_g ON trust_a.u USING gist (g);
INSERT INTO trust_a.u VALUES (ST_Geometry_WKT('POINT (3 4)', 4326));
SELECT pg_temp.try($$INSERT INTO trust_a.u VALUES (ST_Geometry_WKT('POINT (3 4)', 32632))$$);
RESET row_security;
RESET ROLE;

-- A change of the registry or of the spatial references committed in one
-- session reaches another session's caches before its next statement.
CREATE EXTENSION dblink;
SELECT dblink_connect('other', format('host=%s port=%s dbname=%s',
  split_part(current_setting('unix_socket_directories'), ',', 1), current_setting('port'), :'db'));
CREATE TABLE trust.later (g st_geometry);
CREATE INDEX trust_later_g ON trust.later USING gist (g);
-- The other session enters a value while the column is not registered ...
SELECT dblink_exec('other', $$INSERT INTO trust.later VALUES (ST_Geometry_WKT('POINT (1 2)', 4326))$$);
SELECT ST_register_spatial_column(:'db', 'trust', 'later', 'g', 4326);
-- ... and is refused one of another srid once it is.
SELECT pg_temp.try($$SELECT dblink_exec('other', 'INSERT INTO trust.later VALUES (ST_Geometry_WKT(''POINT (1 2)'', 32632))')$$);
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
                                       z_offset, z_scale, m_offset, m_scale)
  VALUES (990801, 'grid', 0, 0, 1, 0, 1, 0, 1);
SELECT * FROM dblink('other', $$SELECT ST_AsText(ST_Geometry_WKT('POINT (10.25 20.75)', 990801))$$) AS t(v text);
UPDATE qrv.st_spatial_references SET xyunits = 100 WHERE srid = 990801;
SELECT * FROM dblink('other', $$SELECT ST_AsText(ST_Geometry_WKT('POINT (10.25 20.75)', 990801))$$) AS t(v text);
SELECT dblink_disconnect('other');
DROP EXTENSION dblink;

-- Clean up.
DELETE FROM qrv.st_geometry_columns WHERE schema_name IN ('trust', 'trust_a', 'TRUST_A');
DELETE FROM qrv.st_spatial_references WHERE srid = 990801;
SET client_min_messages = warning;
DROP SCHEMA trust, trust_a, "TRUST_A", trap CASCADE;
RESET client_min_messages;
REVOKE EXECUTE ON FUNCTION qrv.qrv_sref_def_insert(integer, numeric, numeric, numeric, numeric,
    numeric, numeric, numeric, text, text, text, integer, integer, numeric, numeric, numeric)
    FROM regress_trust_admin;
DROP ROLE regress_trust_a, regress_trust_b, regress_trust_admin;
