-- Every value a database holds in the dumped tables that exist in it, as
-- the coordinates it decodes to and the definition of its srid: a restore
-- that failed must still never hold a value that decodes elsewhere than in
-- the dumped database. Columns that cannot be read say so.
\set ON_ERROR_STOP 1
\pset format unaligned
\pset tuples_only on
SET client_min_messages = error;
CREATE FUNCTION pg_temp.decoded(t regclass) RETURNS SETOF text LANGUAGE plpgsql AS $$
DECLARE
  c text;
  r text;
BEGIN
  FOR c IN SELECT a.attname FROM pg_attribute a
            WHERE a.attrelid = t AND a.attnum > 1 AND NOT a.attisdropped ORDER BY a.attnum LOOP
    BEGIN
      FOR r IN EXECUTE format(
          'SELECT %L || id || '' '' || ST_AsText(%I) || '' '' || coalesce(md5(r.definition), ''none'')'
          ' FROM %s LEFT JOIN qrv.st_spatial_references r ON r.srid = ST_SRID(%I)'
          ' WHERE %I IS NOT NULL ORDER BY id', t::text || '.' || c || ' ', c, t, c, c) LOOP
        RETURN NEXT r;
      END LOOP;
    EXCEPTION WHEN OTHERS THEN
      RETURN NEXT t::text || '.' || c || ' unreadable: ' || SQLERRM;
    END;
  END LOOP;
END $$;
SELECT pg_temp.decoded(t) FROM (VALUES (to_regclass('alice.shapes')), (to_regclass('bob."Items"')),
                                       (to_regclass('bob.Ñandú'))) v(t)
 WHERE t IS NOT NULL;
