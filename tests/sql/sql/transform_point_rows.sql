-- Points that a row holds behind a short header, moved by ST_Transform: the stored
-- bytes of every answer (the text form carries them byte for byte) or its error,
-- over 4326, the catalogue's 3857, 32632 and srid 0, to the same srid and to
-- another; x/y points, points with z, m or both, empty points, points with bytes
-- behind their compressed shape, and values with a few bytes changed. The same
-- values built in the query (full header) must answer the same.
\set VERBOSITY terse
SET client_min_messages = error;
SELECT ST_get_spatialref_id('3857') AS mercator \gset

CREATE FUNCTION pg_temp.u(k bigint) RETURNS float8 LANGUAGE sql IMMUTABLE AS
  $$ SELECT ('x' || substr(md5(k::text), 1, 8))::bit(32)::bigint::float8 / 4294967296 $$;
-- The value of a point's text form with two bytes more behind its compressed
-- shape (the trailer's value length grows by two and the bytes follow it).
CREATE FUNCTION pg_temp.with_tail(g st_geometry) RETURNS st_geometry LANGUAGE sql IMMUTABLE AS $$
  SELECT (overlay(t PLACING upper(lpad(to_hex(100 + n - 16 + 2), 2, '0')) || '000000'
                  FROM 2 * n + 11 FOR 8) || 'A5F0')::st_geometry
    FROM (SELECT g::text AS t, get_byte(decode(substr(g::text, 1, 2), 'hex'), 0) AS n) s $$;
-- A text form with the catalogue's srid of 3857 (its four bytes as stored) named.
CREATE FUNCTION pg_temp.neutral(m text) RETURNS text LANGUAGE sql AS $$
  SELECT replace(m, upper(substr(h, 7, 2) || substr(h, 5, 2) || substr(h, 3, 2) || substr(h, 1, 2)),
                 'MERCATOR')
    FROM (SELECT lpad(to_hex(ST_get_spatialref_id('3857')), 8, '0') AS h) q $$;
CREATE FUNCTION pg_temp.moved(g st_geometry, t integer) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Transform(g, t)::text;
EXCEPTION WHEN OTHERS THEN
  RETURN 'failed ' || SQLSTATE || ': ' || SQLERRM;
END $$;

CREATE TEMP TABLE pts (id integer, s integer, kind text, g st_geometry);
INSERT INTO pts
  SELECT i, s, k, ST_Point_WKT(CASE k
      WHEN 'xy' THEN format('POINT (%s %s)', x, y)
      WHEN 'tail' THEN format('POINT (%s %s)', x, y)
      WHEN 'z' THEN format('POINT Z (%s %s %s)', x, y, round((pg_temp.u(i + 3) * 50)::numeric, 2))
      WHEN 'm' THEN format('POINT M (%s %s %s)', x, y, round((pg_temp.u(i + 4) * 50)::numeric, 2))
      WHEN 'zm' THEN format('POINT ZM (%s %s 1.5 %s)', x, y, round((pg_temp.u(i + 5) * 50)::numeric, 2))
      ELSE 'POINT EMPTY' END, s)
    FROM (SELECT i, s,
                 round((CASE s WHEN 4326 THEN (pg_temp.u(i * 7) - 0.5) * 360
                               WHEN 32632 THEN 166000 + pg_temp.u(i * 7) * 668000
                               ELSE (pg_temp.u(i * 7) - 0.5) * 4e7 END)::numeric, 1 + i % 6) AS x,
                 round((CASE s WHEN 4326 THEN (pg_temp.u(i * 13) - 0.5) * 170
                               WHEN 32632 THEN pg_temp.u(i * 13) * 9e6
                               ELSE (pg_temp.u(i * 13) - 0.5) * 3e7 END)::numeric, 1 + i % 5) AS y
            FROM generate_series(1, 180) i, (VALUES (4326), (:mercator), (32632), (0)) v(s)) c,
         LATERAL (SELECT CASE WHEN i % 10 < 5 THEN 'xy' WHEN i % 10 = 5 THEN 'z' WHEN i % 10 = 6 THEN 'm'
                              WHEN i % 10 = 7 THEN 'zm' WHEN i % 10 = 8 THEN 'tail'
                              ELSE 'empty' END AS k) kk;
UPDATE pts SET g = pg_temp.with_tail(g) WHERE kind = 'tail';
-- Points out of the targets' reach: the poles, beyond the mercator's limits (those
-- off their srid's grid left out).
CREATE FUNCTION pg_temp.point_or_null(w text, s integer) RETURNS st_geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Point_WKT(w, s);
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END $$;
INSERT INTO pts
  SELECT 1000 + i, s, 'edge', g
    FROM (SELECT i, s, pg_temp.point_or_null(format('POINT (%s %s)', x, y), s) AS g
    FROM (VALUES (1, 4326, 9, 90), (2, 4326, 9, -90), (3, 4326, 180, 0), (4, 4326, -180, 89.9),
                 (5, :mercator, 2e7, 1e8), (6, :mercator, -2.1e7, -5e7),
                 (7, 32632, 5000000, 1000000), (8, 32632, 500000, 10001965.729),
                 (9, :mercator, 1e7, 3e7), (10, 4326, 9, 89.999999)) v(i, s, x, y)) e
   WHERE g IS NOT NULL;

-- Every point a row holds has a short header.
SELECT kind, count(*) AS points, bool_and(pg_column_size(g) < 128) AS all_short
  FROM pts GROUP BY kind ORDER BY kind;

CREATE TEMP TABLE targets (t integer);
INSERT INTO targets VALUES (4326), (:mercator), (32632), (0);
CREATE TEMP TABLE moved AS
  SELECT p.id, p.s, p.kind, t.t, pg_temp.moved(p.g, t.t) AS m,
         pg_temp.moved(p.g::text::st_geometry, t.t) AS made
    FROM pts p, targets t;
-- The digests of the stored answers by source, target and kind (srids by role, so
-- that the catalogue's numbers stay out), and the errors.
SELECT CASE s WHEN :mercator THEN 'mercator' ELSE s::text END AS source,
       CASE t WHEN :mercator THEN 'mercator' ELSE t::text END AS target, kind,
       count(*) AS points, count(*) FILTER (WHERE m LIKE 'failed %') AS failed,
       md5(string_agg(pg_temp.neutral(m), ',' ORDER BY id)) AS stored, bool_and(m = made) AS as_made
  FROM moved GROUP BY 1, 2, 3 ORDER BY 1, 2, 3;
SELECT DISTINCT regexp_replace(m, '[0-9]{4,}', 'N', 'g') AS error
  FROM moved WHERE m LIKE 'failed %' ORDER BY 1;
-- A scan moves its rows through one call site: the same answers.
SELECT CASE p.s WHEN :mercator THEN 'mercator' ELSE p.s::text END AS source,
       CASE t.t WHEN :mercator THEN 'mercator' ELSE t.t::text END AS target,
       md5(string_agg(ST_Transform(p.g, t.t)::text, ',' ORDER BY p.id)) =
       md5(string_agg(m.m, ',' ORDER BY p.id)) AS scan_same
  FROM pts p JOIN targets t ON (p.s <> 0 AND t.t <> 0 OR p.s = t.t)
       JOIN moved m ON m.id = p.id AND m.s = p.s AND m.t = t.t
 WHERE p.kind <> 'edge' AND m.m NOT LIKE 'failed %'
 GROUP BY 1, 2 ORDER BY 1, 2;

-- Damaged values: the text form of some of the points with a few of its bytes
-- behind the header changed; each value the input takes is stored in a row and
-- moved, and its outcome (a stored value or the error) digested.
CREATE FUNCTION pg_temp.mutate(b bytea, keep integer, k integer) RETURNS bytea LANGUAGE plpgsql AS $$
DECLARE i integer;
BEGIN
  FOR j IN 1..1 + k % 3 LOOP
    i := floor(pg_temp.u(k * 5 + j) * length(b))::integer;
    IF i >= keep THEN b := set_byte(b, i, floor(pg_temp.u(k * 7 + j) * 256)::integer); END IF;
  END LOOP;
  RETURN b;
END $$;
CREATE FUNCTION pg_temp.value_or_null(t text) RETURNS st_geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN t::st_geometry;
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END $$;
CREATE TEMP TABLE damaged AS
  SELECT p.id, p.s, k, pg_temp.value_or_null(upper(encode(
           pg_temp.mutate(decode(p.g::text, 'hex'), 16, p.id * 10 + k), 'hex'))) AS g
    FROM pts p, generate_series(1, 8) k WHERE p.kind IN ('xy', 'tail', 'z', 'edge');
DELETE FROM damaged WHERE g IS NULL;
SELECT count(*) AS taken, bool_and(pg_column_size(g) < 128) AS all_short FROM damaged;
CREATE TEMP TABLE damaged_moved AS
  SELECT d.id, d.s, d.k, t.t, pg_temp.moved(d.g, t.t) AS m FROM damaged d, targets t;
SELECT CASE t WHEN :mercator THEN 'mercator' ELSE t::text END AS target, count(*) AS moves,
       count(*) FILTER (WHERE m LIKE 'failed %') AS failed,
       md5(string_agg(pg_temp.neutral(regexp_replace(m, 'srid [0-9]+', 'srid N', 'g')), ','
                      ORDER BY s, id, k))
         AS outcomes
  FROM damaged_moved GROUP BY 1 ORDER BY 1;
