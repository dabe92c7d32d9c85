-- Long work on big shapes stops soon after a statement timeout: buffers (a zig-zag line, a spiky
-- star with a tiny distance), reading the text of a ring crossing itself, relations and distances
-- of big circles, the relation of a multipolygon of 10^5 parts with itself, the convex hull and
-- the intersection of big polygons. A circle, ellipse or wedge asking for more points than its size
-- can hold on the grid is refused at once, before anything is built.
-- The processor time this backend has used so far (user and system, from /proc): on a loaded
-- machine the wall clock also counts the time spent waiting for a processor, so a case counts as
-- stopping in time when either clock says so; work that went on after the cancel shows on both.
CREATE FUNCTION pg_temp.backend_cpu() RETURNS interval LANGUAGE sql AS $$
  SELECT ((f[12]::bigint + f[13]::bigint) * 10) * interval '1 millisecond'
    FROM (SELECT string_to_array(split_part(pg_read_file('/proc/self/stat'), ') ', 2), ' ') AS f) s $$;
CREATE FUNCTION pg_temp.stops_in_time(query text, timeout interval, margin interval)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  started timestamptz := clock_timestamp();
  cpu_started interval := pg_temp.backend_cpu();
BEGIN
  BEGIN
    EXECUTE query;
    -- Done before the timeout: wait for its cancel here, where it is caught, and not in what
    -- follows (a query ending just before the timeout would be cancelled there).
    PERFORM pg_sleep(extract(epoch FROM timeout));
  EXCEPTION WHEN query_canceled THEN
    NULL;
  END;
  RETURN CASE WHEN clock_timestamp() - started < timeout + margin
                OR pg_temp.backend_cpu() - cpu_started < timeout + margin
              THEN 'in time' ELSE 'late' END;
END $$;
-- The shapes, built before the clock runs: a zig-zag line of 10^5 vertices
-- (LINESTRING (0 0, 0.001 0.5, 0.002 0, ...)), a star of 5 * 10^4 points with spikes ten times
-- longer than its core, the text of a ring of 5 * 10^4 points each a third of a turn from the
-- last (its reading searches every crossing and ends refusing the ring as crossing itself, after
-- some seconds, so the buffer around it never starts), and three circles of
-- 5 * 10^4 vertices: two overlapping, one apart; and a multipolygon of 10^5 small squares.
CREATE FUNCTION pg_temp.ring(n integer, cx float8, r_even float8, r_odd float8, step bigint)
RETURNS text LANGUAGE sql AS $$
  SELECT '((' || string_agg(
           (cx + CASE WHEN k % 2 = 0 THEN r_even ELSE r_odd END
                 * cos(2 * pi() * ((k % n) * step % n) / n))::float4::text || ' ' ||
           (CASE WHEN k % 2 = 0 THEN r_even ELSE r_odd END
                 * sin(2 * pi() * ((k % n) * step % n) / n))::float4::text, ', ') || '))'
    FROM generate_series(0::bigint, n) k $$;
CREATE TEMP TABLE big AS
SELECT ST_LineString_WKT((SELECT 'LINESTRING (' || string_agg((k / 1000.0)::text || ' ' || (k % 2) * 0.5, ', ') || ')'
                            FROM generate_series(0, 99999) k), 4326) AS zig,
       ST_Polygon_WKT('POLYGON ' || pg_temp.ring(50000, 0, 10, 1, 1), 4326) AS star,
       'MULTIPOLYGON (' || pg_temp.ring(50001, 0, 10, 10, 3) || ')' AS crossing,
       ST_Polygon_WKT('POLYGON ' || pg_temp.ring(50000, 0, 10, 10, 1), 4326) AS a,
       ST_Polygon_WKT('POLYGON ' || pg_temp.ring(50000, 5, 10, 10, 1), 4326) AS b,
       ST_Polygon_WKT('POLYGON ' || pg_temp.ring(50000, 30, 10, 10, 1), 4326) AS c,
       (SELECT ST_MultiPolygon_WKT('MULTIPOLYGON (' || string_agg(
                 '((' || x || ' ' || y || ', ' || x + 0.1 || ' ' || y || ', ' || x + 0.1 || ' ' ||
                 y + 0.1 || ', ' || x || ' ' || y + 0.1 || ', ' || x || ' ' || y || '))', ', ') ||
                 ')', 4326)
          FROM (SELECT (k % 400) * 0.2 - 40 AS x, (k / 400) * 0.2 - 25 AS y
                  FROM generate_series(0, 99999) k) s) AS parts;
SELECT ST_NumPoints(zig), ST_NumPoints(star), ST_NumPoints(a), ST_NumGeometries(parts) FROM big;
-- One statement a case: the timeout runs from the start of each.
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Buffer(zig, 1) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Buffer(star, 0.000001) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Buffer(ST_MultiPolygon_WKT(crossing, 4326), 0.5) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Intersects(a, b) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Relate(a, b, ''T*T***T**'') FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Touches(a, b) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Overlaps(a, b) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Disjoint(a, b) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Intersects(parts, parts) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Relate(parts, parts, ''T*T***T**'') FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Distance(a, c) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_ConvexHull(a) FROM big', '200ms', '1s');
SET statement_timeout = '200ms';
SELECT pg_temp.stops_in_time('SELECT ST_Intersection(a, b) FROM big', '200ms', '1s');
RESET statement_timeout;
-- Point counts past what the size holds, or past a million, are refused at once.
SELECT ST_Geometry_Circle(0, 0, 1, 100000000, 4326);
SELECT ST_Geometry_Ellipse(0, 0, 0.00001, 0.000005, 0, 100000, 4326);
SELECT ST_Geometry_Wedge(0, 0, 0, 90, 10, 5, 2000000, 4326);
SELECT ST_NumPoints(ST_Geometry_Circle(0, 0, 1, 10000, 4326));
