-- Long engine work stops soon after a statement timeout: the engine asks the server in its long
-- loops and gives up, and the server raises its own cancel error.
-- The processor time this backend has used so far (user and system, from /proc): on a loaded
-- machine the wall clock also counts the time spent waiting for a processor, so a case counts as
-- stopping in time when either clock says so; work that went on after the cancel shows on both.
CREATE FUNCTION pg_temp.backend_cpu() RETURNS interval LANGUAGE sql AS $$
  SELECT ((f[12]::bigint + f[13]::bigint) * 10) * interval '1 millisecond'
    FROM (SELECT string_to_array(split_part(pg_read_file('/proc/self/stat'), ') ', 2), ' ') AS f) s $$;
CREATE FUNCTION pg_temp.cancelled_within(query text, timeout interval, margin interval)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  started timestamptz := clock_timestamp();
  cpu_started interval := pg_temp.backend_cpu();
BEGIN
  EXECUTE query;
  RETURN 'finished';
EXCEPTION WHEN query_canceled THEN
  RETURN CASE WHEN clock_timestamp() - started < timeout + margin
                OR pg_temp.backend_cpu() - cpu_started < timeout + margin
              THEN 'cancelled in time' ELSE 'cancelled late' END;
END $$;
-- A line of 4 * 10^6 points and a multipolygon of 2 * 10^5 squares, as texts: each takes
-- well over the timeout to read, in any build.
CREATE TEMP TABLE src AS
SELECT 'LINESTRING (' || repeat('0 0, 1 1, ', 2000000) || '0 0)' AS line,
       (SELECT 'MULTIPOLYGON (' || string_agg(format('((%s %s, %s %s, %s %s, %s %s))',
                 2 * (k % 300), 2 * (k / 300), 2 * (k % 300) + 1, 2 * (k / 300),
                 2 * (k % 300) + 1, 2 * (k / 300) + 1, 2 * (k % 300), 2 * (k / 300)), ', ') || ')'
          FROM generate_series(0, 199999) k) AS squares;
-- The spatial reference is read once before the clock runs.
SELECT ST_AsText(ST_Point_WKT('POINT (1 2)', 4326));
SET statement_timeout = '200ms';
SELECT pg_temp.cancelled_within('SELECT ST_LineString_WKT(line, 4326) FROM src', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.cancelled_within('SELECT ST_MultiPolygon_WKT(squares, 4326) FROM src', '200ms', '1s');
RESET statement_timeout;
-- Without a timeout the same engine work runs to its end.
SELECT ST_AsText(ST_LineString_WKT('LINESTRING (0 0, 1 1, 2 0)', 4326));
