-- Points that a row holds behind a short header are read where they lie by the
-- readers of single points (distance, coordinates, WKB, the index). Their
-- answers must be those of the same values read from a copy: exact digests of
-- points on and off the grid of a fine grid, a coarse one whose origin is no
-- whole number of steps, and srid 0; points with z, m or both; empty points;
-- points with bytes behind their compressed shape; short and long lines. The
-- same values built by an expression (full header) must answer the same.
\set VERBOSITY terse
SET client_min_messages = error;
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990681, 'point reads grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
         (990682, 'point reads coarse grid', -400.3, -400.7, 3, -100.1, 7, -50.2, 3);

CREATE FUNCTION pg_temp.u(k bigint) RETURNS float8 LANGUAGE sql IMMUTABLE AS
  $$ SELECT ('x' || substr(md5(k::text), 1, 8))::bit(32)::bigint::float8 / 4294967296 $$;
CREATE FUNCTION pg_temp.digest(v float8[]) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT md5(string_agg(coalesce(float8send(x)::text, 'null'), ',')) FROM unnest(v) x $$;
-- The value of a point's text form with two bytes more behind its compressed
-- shape (the trailer's value length grows by two and the bytes follow it).
CREATE FUNCTION pg_temp.with_tail(g st_geometry) RETURNS st_geometry LANGUAGE sql IMMUTABLE AS $$
  SELECT (overlay(t PLACING upper(lpad(to_hex(100 + n - 16 + 2), 2, '0')) || '000000'
                  FROM 2 * n + 11 FOR 8) || 'A5F0')::st_geometry
    FROM (SELECT g::text AS t, get_byte(decode(substr(g::text, 1, 2), 'hex'), 0) AS n) s $$;

CREATE TEMP TABLE pts (id integer, s integer, kind text, g st_geometry);
INSERT INTO pts
  SELECT i, s, k, ST_Geometry_WKT(CASE k
      WHEN 'xy' THEN format('POINT (%s %s)', x, y)
      WHEN 'tail' THEN format('POINT (%s %s)', x, y)
      WHEN 'z' THEN format('POINT Z (%s %s %s)', x, y, round((pg_temp.u(i + 3) * 50)::numeric, 2))
      WHEN 'm' THEN format('POINT M (%s %s %s)', x, y, round((pg_temp.u(i + 4) * 50)::numeric, 2))
      WHEN 'zm' THEN format('POINT ZM (%s %s 1.5 %s)', x, y, round((pg_temp.u(i + 5) * 50)::numeric, 2))
      WHEN 'one of many' THEN format('MULTIPOINT (%s %s)', x, y)
      ELSE 'POINT EMPTY' END, s)
    FROM (SELECT i, s, round(((pg_temp.u(i * 7 + s) - 0.5) * 700)::numeric, (i % 10)) AS x,
                 CASE WHEN i % 11 = 0 THEN 0
                      ELSE round(((pg_temp.u(i * 13 + s) - 0.5) * 700)::numeric, (i % 9)) END AS y
            FROM generate_series(1, 240) i, (VALUES (990681), (990682), (0)) v(s)) c,
         LATERAL (SELECT CASE WHEN i % 12 < 6 THEN 'xy' WHEN i % 12 = 6 THEN 'z' WHEN i % 12 = 7 THEN 'm'
                              WHEN i % 12 = 8 THEN 'zm' WHEN i % 12 = 9 THEN 'one of many'
                              WHEN i % 12 = 10 THEN 'tail' ELSE 'empty' END AS k) kk;
UPDATE pts SET g = pg_temp.with_tail(g) WHERE kind = 'tail';
CREATE TEMP TABLE lines AS
  SELECT i AS id, s, ST_Geometry_WKT(format('LINESTRING (%s)', string_agg(format('%s %s',
           round((x + 3 * k + 2 * pg_temp.u(i * 31 + k))::numeric, 3),
           round((y + 4 * pg_temp.u(i * 37 + k))::numeric, 3)), ', ' ORDER BY k)), s) AS g
    FROM (SELECT i, s, (pg_temp.u(i + 5) - 0.5) * 600 AS x, (pg_temp.u(i + 9) - 0.5) * 600 AS y,
                 2 + (i % 3) * (i % 5) AS m
            FROM generate_series(1, 240) i, (VALUES (990681), (990682), (0)) v(s)) l,
         LATERAL generate_series(0, m - 1) k GROUP BY i, s;

-- The forms the rows hold: short headers for every point, tails included.
SELECT kind, count(*) AS points, min(pg_column_size(g)) AS least, max(pg_column_size(g)) AS most,
       bool_and(pg_column_size(g) < 128) AS all_short
  FROM pts GROUP BY kind ORDER BY kind;
SELECT count(*) AS tails, bool_and(length(g::text) > length(ST_Geometry_WKT(ST_AsText(g), s)::text))
         AS longer
  FROM pts WHERE kind = 'tail';

-- Distances of points and points, lines and points, both orders, from rows
-- and from the same values built anew.
SELECT a.s, 'point, point' AS pair,
       pg_temp.digest(array_agg(ST_Distance(a.g, b.g) ORDER BY a.id)) AS ab,
       pg_temp.digest(array_agg(ST_Distance(b.g, a.g) ORDER BY a.id)) AS ba,
       bool_and(ST_Distance(a.g, b.g) IS NOT DISTINCT FROM
                ST_Distance(a.g::text::st_geometry, b.g::text::st_geometry)) AS as_expression
  FROM pts a JOIN pts b ON b.s = a.s AND b.id = 1 + (a.id * 7) % 240 GROUP BY a.s
UNION ALL
SELECT p.s, 'line, point',
       pg_temp.digest(array_agg(ST_Distance(l.g, p.g) ORDER BY p.id)),
       pg_temp.digest(array_agg(ST_Distance(p.g, l.g) ORDER BY p.id)),
       bool_and(ST_Distance(l.g, p.g) IS NOT DISTINCT FROM
                ST_Distance(l.g::text::st_geometry, p.g::text::st_geometry))
  FROM pts p JOIN lines l ON l.s = p.s AND l.id = 1 + (p.id * 5) % 240 GROUP BY p.s
UNION ALL
SELECT a.s, 'line, line',
       pg_temp.digest(array_agg(ST_Distance(a.g, b.g) ORDER BY a.id)),
       pg_temp.digest(array_agg(ST_Distance(b.g, a.g) ORDER BY a.id)),
       bool_and(ST_Distance(a.g, b.g) IS NOT DISTINCT FROM
                ST_Distance(a.g::text::st_geometry, b.g::text::st_geometry))
  FROM lines a JOIN lines b ON b.s = a.s AND b.id = 1 + (a.id * 11) % 240 GROUP BY a.s
ORDER BY 1, 2;
-- Points of two srids: the relation dispatch answers.
SELECT count(*) AS pairs, pg_temp.digest(array_agg(ST_Distance(a.g, b.g) ORDER BY a.id)) AS mixed
  FROM pts a JOIN pts b ON b.s = 990682 AND b.id = a.id WHERE a.s = 990681 AND a.kind = 'xy';

-- Coordinates and the forms written from a point.
SELECT s, kind, pg_temp.digest(array_agg(ST_X(g) ORDER BY id)) AS x,
       pg_temp.digest(array_agg(ST_Y(g) ORDER BY id)) AS y,
       md5(string_agg(encode(ST_AsBinary(g), 'hex'), ',' ORDER BY id)) AS wkb,
       md5(string_agg(ST_AsText(g), ',' ORDER BY id)) AS wkt
  FROM pts WHERE kind <> 'empty' GROUP BY s, kind ORDER BY s, kind;

-- The index of the points: searches through it find what the scan finds.
CREATE INDEX ON pts USING gist (g);
ANALYZE pts;
SET enable_seqscan = off;
SET enable_bitmapscan = off;
CREATE TEMP TABLE found AS
  SELECT b.id AS box, p.id, p.s FROM lines b JOIN pts p ON p.s = b.s AND p.g && ST_Buffer(b.g, 40);
RESET enable_seqscan;
RESET enable_bitmapscan;
SELECT count(*) AS found, md5(string_agg(box || ' ' || id || ' ' || s, ',' ORDER BY box, id, s)) AS pairs
  FROM found;
SELECT count(*) AS scanned FROM lines b JOIN pts p ON p.s = b.s AND p.g && ST_Buffer(b.g, 40);
