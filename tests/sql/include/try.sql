-- pg_temp.try(statement): runs a statement and answers 'ok', or the
-- SQLSTATE and message of the error it raised; the test goes on either way.
CREATE FUNCTION pg_temp.try(statement text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE statement;
  RETURN 'ok';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ': ' || SQLERRM;
END $$;
