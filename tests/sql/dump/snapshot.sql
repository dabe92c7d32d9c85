-- What must survive a dump and restore, printed in a fixed order: every
-- value in its send form (which holds every byte of the value) and its text,
-- the indexes, the catalogue rows, the drop-index status and who may add
-- spatial references.
\set ON_ERROR_STOP 1
\pset format unaligned
\pset tuples_only on
SET client_min_messages = error;
CREATE FUNCTION pg_temp.values_of(t regclass) RETURNS SETOF text LANGUAGE plpgsql AS $$
DECLARE
  c text;
  r text;
BEGIN
  FOR c IN SELECT a.attname FROM pg_attribute a
            WHERE a.attrelid = t AND a.attnum > 1 AND NOT a.attisdropped ORDER BY a.attnum LOOP
    FOR r IN EXECUTE format(
        'SELECT %L || %L || id || '' '' || coalesce(encode(ST_Geometry_Send(%I), ''hex''), ''null'')'
        ' || '' '' || coalesce(%I::text, ''null'') FROM %s ORDER BY id', t::text, '.' || c || ' ', c, c, t) LOOP
      RETURN NEXT r;
    END LOOP;
  END LOOP;
END $$;
SELECT pg_temp.values_of('alice.shapes');
SELECT pg_temp.values_of('bob."Items"');
SELECT pg_temp.values_of('bob.Ñandú');
SELECT i.indexrelid::regclass::text, i.indisvalid, i.indisready, pg_get_indexdef(i.indexrelid)
  FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid
 WHERE c.relnamespace IN ('alice'::regnamespace, 'bob'::regnamespace) ORDER BY 1;
SELECT * FROM qrv.st_geometry_columns ORDER BY owner_name, schema_name, table_name, column_name;
SELECT * FROM qrv.st_spatial_references ORDER BY srid;
SELECT last_value, is_called FROM qrv.st_spatial_references_srid;
SELECT ST_Get_Drop_Gist_Index_Status();
SELECT r, has_function_privilege(r, 'ST_get_spatialref_id(text)', 'EXECUTE')
  FROM unnest(ARRAY['alice', 'bob']) AS r ORDER BY r;
-- The indexes answer as a sequential scan does.
SET enable_seqscan = off;
SELECT count(*) FROM alice.shapes WHERE g && (SELECT g FROM alice.shapes WHERE id = 10);
SELECT count(*) FROM bob."Items" WHERE g && (SELECT g FROM bob."Items" WHERE id = 10);
