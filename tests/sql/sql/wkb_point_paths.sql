-- A plain x/y point given as 21 bytes of WKB is written straight from its
-- grid point, without building its shape. The WKB reader also takes the
-- digits '0' and '1' as byte orders, which that shorter road does not, so the
-- same point with its order byte written as a digit takes the general road:
-- both must give the same value byte for byte, or the same error, on random
-- and edge numbers, in both byte orders, on a fine and a coarse grid and on
-- the geographic one of srid 4326.
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990411, 'wkb point paths grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
       (990412, 'wkb point paths coarse grid', -400, -400, 3, -100000, 10000, -100000, 10000)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits;
SELECT setseed(0.5);
-- The 8 bytes of a number, big-endian or little-endian.
CREATE FUNCTION pg_temp.be(v float8) RETURNS bytea LANGUAGE sql IMMUTABLE
  AS $$ SELECT float8send(v) $$;
CREATE FUNCTION pg_temp.le(v float8) RETURNS bytea LANGUAGE sql IMMUTABLE
  AS $$ SELECT string_agg(substring(float8send(v) FROM 9 - i FOR 1), ''::bytea ORDER BY i)
          FROM generate_series(1, 8) i $$;
-- The stored value of the WKB, or the error it raises (state and message).
CREATE FUNCTION pg_temp.value_or_error(fn text, wkb bytea, srid integer) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  r text;
BEGIN
  EXECUTE format('SELECT encode(ST_Geometry_Send(%s($1, $2)), ''hex'')', fn)
    INTO r USING wkb, srid;
  RETURN r;
EXCEPTION WHEN OTHERS THEN
  RETURN 'ERROR ' || SQLSTATE || ': ' || SQLERRM;
END $$;
CREATE TEMP TABLE wp (i integer, s integer, x float8, y float8);
INSERT INTO wp
  SELECT i, s,
         CASE WHEN i % 11 = 0 THEN floor((random() - 0.5) * 4e9) / 2e6
              WHEN i % 7 = 0 THEN (random() - 0.5) * 1e-6
              ELSE (random() - 0.5) * 1400 END,
         CASE WHEN i % 13 = 0 THEN floor((random() - 0.5) * 4e3) / 6
              WHEN i % 5 = 0 THEN 0
              ELSE (random() - 0.5) * 1400 END
    FROM generate_series(1, 1000) i, (VALUES (990411), (990412), (4326)) v(s);
UPDATE wp SET x = x / 3.5, y = y / 7 WHERE s = 4326 AND i % 4 <> 0;
-- Edges: the grid's corner and just past it, signed zeros, the smallest
-- numbers, halves of a step, numbers far off the grid, infinities and NaN.
INSERT INTO wp
  SELECT 0, s, x, y
    FROM (VALUES (990411), (990412), (4326)) v(s),
         unnest(ARRAY[-1000, -1000.0000001, -400, -400.2, -180, 180, 180.000000001, -0.0, 0, 5e-324, -2.2250738585072014e-308,
                      0.0000005, 0.0000015, 1/6::float8, 1e15, -1e300, 1.7976931348623157e308,
                      'Infinity', '-Infinity', 'NaN']::float8[]) x,
         unnest(ARRAY[-1000, -400, -90, 90, 90.0000001, 0, -0.0, 0.0000005, 1e300, 'Infinity', 'NaN']::float8[]) y;
CREATE TEMP TABLE wr AS
  SELECT i, s, x, y, fn, o,
         pg_temp.value_or_error(fn, b, s) AS direct,
         pg_temp.value_or_error(fn, set_byte(b, 0, 48 + o), s) AS general
    FROM (SELECT i, s, x, y, fn, o,
                 CASE WHEN o = 0 THEN '\x0000000001'::bytea || pg_temp.be(x) || pg_temp.be(y)
                      ELSE '\x0101000000'::bytea || pg_temp.le(x) || pg_temp.le(y) END AS b
            FROM wp, (VALUES (0), (1)) bo(o), (VALUES ('ST_Geometry_WKB'), ('ST_Point_WKB')) f(fn)) q;
SELECT count(*) AS cases,
       count(*) FILTER (WHERE direct LIKE 'ERROR%') AS errors,
       count(DISTINCT general) FILTER (WHERE general LIKE 'ERROR%') AS distinct_errors,
       count(*) FILTER (WHERE direct IS DISTINCT FROM general) AS differ
  FROM wr;
-- The errors met, by kind.
SELECT DISTINCT regexp_replace(general, '\d+(\.\d+)?', 'N', 'g') AS error
  FROM wr WHERE general LIKE 'ERROR%' ORDER BY 1;
SELECT i, s, x, y, fn, o, direct, general FROM wr WHERE direct IS DISTINCT FROM general
  ORDER BY s, fn, o, i, x, y LIMIT 10;
-- A point whose type is not one of a point kind keeps its error.
SELECT pg_temp.value_or_error('ST_LineString_WKB', '\x0101000000'::bytea || pg_temp.le(1) || pg_temp.le(2),
                              990411) AS line_of_point;
