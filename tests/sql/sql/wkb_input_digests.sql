-- Values built from WKB, and values received in the binary message form, stay
-- the same byte for byte: digests of the full message form of generated
-- points, lines, areas with holes, several parts, Z, M and ZM (ISO and flag
-- codes), in both byte orders and with the order switching between parts,
-- on a fine grid, a coarse one and srid 4326; shapes the reader regroups,
-- repairs or refuses keep their results and their errors.
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990621, 'wkb input grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
       (990622, 'wkb input coarse grid', -1000.3, -1000.7, 3, -100.1, 7, -50.2, 3)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits, z_offset = excluded.z_offset, z_scale = excluded.z_scale,
    m_offset = excluded.m_offset, m_scale = excluded.m_scale;
SELECT setseed(0.375);

-- Byte writers: the order byte, a 32-bit word and a number in that order.
CREATE FUNCTION pg_temp.rev(b bytea) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg(substring(b FROM length(b) + 1 - i FOR 1), ''::bytea ORDER BY i)
    FROM generate_series(1, length(b)) i $$;
CREATE FUNCTION pg_temp.u32(v bigint, le boolean) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN le THEN pg_temp.rev(int4send(v::bit(32)::integer))
              ELSE int4send(v::bit(32)::integer) END $$;
CREATE FUNCTION pg_temp.f64(v float8, le boolean) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN le THEN pg_temp.rev(float8send(v)) ELSE float8send(v) END $$;
-- A header: order byte and type code; dims 0 plain, 1 Z, 2 M, 3 ZM; flag codes on request.
CREATE FUNCTION pg_temp.head(base integer, dims integer, flags boolean, le boolean)
RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN le THEN '\x01'::bytea ELSE '\x00'::bytea END
         || pg_temp.u32(CASE WHEN flags THEN base + CASE WHEN dims IN (1, 3) THEN 2147483648 ELSE 0 END
                                               + CASE WHEN dims IN (2, 3) THEN 1073741824 ELSE 0 END
                             ELSE base + 1000 * dims END, le) $$;
-- The coordinates of a point (z and m drawn when the dimension asks).
CREATE FUNCTION pg_temp.xy(x float8, y float8, dims integer, le boolean) RETURNS bytea
LANGUAGE sql VOLATILE AS $$
  SELECT pg_temp.f64(x, le) || pg_temp.f64(y, le)
         || CASE WHEN dims IN (1, 3) THEN pg_temp.f64(round((random() * 100)::numeric, 2)::float8, le) ELSE '' END
         || CASE WHEN dims IN (2, 3) THEN pg_temp.f64(round((random() * 100)::numeric, 2)::float8, le) ELSE '' END $$;
-- A counted, closed star ring of n vertices around (cx, cy); clockwise when cw.
CREATE FUNCTION pg_temp.ring(cx float8, cy float8, r float8, n integer, cw boolean, dims integer,
                             le boolean) RETURNS bytea LANGUAGE sql VOLATILE AS $$
  WITH v AS MATERIALIZED (
    SELECT k, cx + r * (0.7 + 0.3 * random()) * cos(2 * pi() * k / n * CASE WHEN cw THEN -1 ELSE 1 END) AS x,
              cy + r * (0.7 + 0.3 * random()) * sin(2 * pi() * k / n * CASE WHEN cw THEN -1 ELSE 1 END) AS y
      FROM generate_series(0, n - 1) k)
  SELECT pg_temp.u32(n + 1, le)
         || string_agg(pg_temp.xy(round(x::numeric, 4)::float8, round(y::numeric, 4)::float8, dims, le),
                       ''::bytea ORDER BY k)
         || (SELECT pg_temp.xy(round(x::numeric, 4)::float8, round(y::numeric, 4)::float8, dims, le)
               FROM v WHERE k = 0)
    FROM v $$;
-- A polygon body (ring count and rings): a shell and up to two holes.
CREATE FUNCTION pg_temp.poly(cx float8, cy float8, r float8, n integer, holes integer,
                             cw boolean, dims integer, le boolean) RETURNS bytea
LANGUAGE sql VOLATILE AS $$
  SELECT pg_temp.u32(1 + holes, le) || pg_temp.ring(cx, cy, r, n, cw, dims, le)
         || CASE WHEN holes >= 1 THEN pg_temp.ring(cx - r * 0.25, cy, r * 0.15, 5, NOT cw, dims, le) ELSE '' END
         || CASE WHEN holes >= 2 THEN pg_temp.ring(cx + r * 0.25, cy, r * 0.15, 7, cw, dims, le) ELSE '' END $$;
-- A line body: count and a random walk of n points.
CREATE FUNCTION pg_temp.line(x float8, y float8, step float8, n integer, dims integer, le boolean)
RETURNS bytea LANGUAGE sql VOLATILE AS $$
  WITH v AS MATERIALIZED (SELECT k, round((x + step * k + step * random())::numeric, 4)::float8 AS px,
                                 round((y + step * 3 * (random() - 0.5))::numeric, 4)::float8 AS py
                            FROM generate_series(0, n - 1) k)
  SELECT pg_temp.u32(n, le) || string_agg(pg_temp.xy(px, py, dims, le), ''::bytea ORDER BY k) FROM v $$;
-- The message form of the value built from the WKB, or the error it raises.
CREATE FUNCTION pg_temp.value_or_error(wkb bytea, srid integer) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  r text;
BEGIN
  SELECT encode(ST_Geometry_Send(ST_Geometry_WKB(wkb, srid)), 'hex') INTO r;
  RETURN r;
EXCEPTION WHEN OTHERS THEN
  RETURN 'ERROR ' || SQLSTATE || ': ' || SQLERRM;
END $$;

-- Generated cases: kind, case number, grid, dims, flag codes, byte order.
CREATE TEMP TABLE wc (kind text, i integer, s integer, dims integer, flags boolean, le boolean, wkb bytea);
CREATE TEMP TABLE wg AS
  SELECT i, s, dims, i % 3 = 0 AS flags, i % 2 = 0 AS le,
         CASE WHEN s = 4326 THEN 6 + 6 * random() ELSE (random() - 0.5) * 1400 END AS cx,
         CASE WHEN s = 4326 THEN 80 * random() ELSE (random() - 0.5) * 1400 END AS cy,
         CASE WHEN s = 4326 THEN 0.01 + 0.2 * random() WHEN s = 990622 THEN 20 + 50 * random()
              ELSE 0.5 + 50 * random() END AS r
    FROM generate_series(1, 40) i, (VALUES (990621), (990622), (4326)) v(s), generate_series(0, 3) dims;
INSERT INTO wc
  SELECT 'point', i, s, dims, flags, le, pg_temp.head(1, dims, flags, le) || pg_temp.xy(cx, cy, dims, le) FROM wg;
INSERT INTO wc
  SELECT 'multipoint', i, s, dims, flags, le,
         pg_temp.head(4, dims, flags, le) || pg_temp.u32(1 + i % 4, le)
         || (SELECT string_agg(pg_temp.head(1, dims, flags, le <> (k = 2)) || pg_temp.xy(cx + k * r, cy - k * r, dims, le <> (k = 2)),
                               ''::bytea ORDER BY k) FROM generate_series(0, i % 4) k) FROM wg;
INSERT INTO wc
  SELECT 'line', i, s, dims, flags, le,
         pg_temp.head(2, dims, flags, le) || pg_temp.line(cx, cy, r / 5, 2 + i % 25, dims, le) FROM wg;
INSERT INTO wc
  SELECT 'multiline', i, s, dims, flags, le,
         pg_temp.head(5, dims, flags, le) || pg_temp.u32(1 + i % 3, le)
         || (SELECT string_agg(pg_temp.head(2, dims, flags, le <> (k = 1))
                               || pg_temp.line(cx + k * r * 0.3, cy + k * r, r / 5, 2 + (i + k) % 9, dims, le <> (k = 1)),
                               ''::bytea ORDER BY k) FROM generate_series(0, i % 3) k) FROM wg;
INSERT INTO wc
  SELECT 'polygon', i, s, dims, flags, le,
         pg_temp.head(3, dims, flags, le) || pg_temp.poly(cx, cy, r, 4 + i % 30, i % 3, i % 5 = 0, dims, le) FROM wg;
-- Separate parts, parts that overlap (the reader regroups or repairs them) and a
-- hole given as a part of its own.
INSERT INTO wc
  SELECT 'multipolygon', i, s, dims, flags, le,
         pg_temp.head(6, dims, flags, le) || pg_temp.u32(1 + i % 3, le)
         || (SELECT string_agg(pg_temp.head(3, dims, flags, le <> (k = 1))
                               || pg_temp.poly(cx + k * r * CASE WHEN i % 4 = 0 THEN 1.2 ELSE 3 END, cy, r,
                                               4 + (i + k) % 20, (i + k) % 2, (i + k) % 3 = 0, dims, le <> (k = 1)),
                               ''::bytea ORDER BY k) FROM generate_series(0, i % 3) k) FROM wg;
INSERT INTO wc
  SELECT 'hole as part', i, s, dims, flags, le,
         pg_temp.head(6, dims, flags, le) || pg_temp.u32(2, le)
         || pg_temp.head(3, dims, flags, le) || pg_temp.poly(cx, cy, r, 12, 0, false, dims, le)
         || pg_temp.head(3, dims, flags, le) || pg_temp.poly(cx, cy, r * 0.3, 6, 0, true, dims, le)
    FROM wg WHERE i <= 10;
-- Shapes the reader refuses or mends: a bow tie, a ring left open, a ring or a
-- line too short, a polygon without rings, a hole outside its shell, rings
-- that cross, NaN and infinite coordinates, far off the grid, a bad order
-- byte, a wrong element code, a cut buffer, empties and an unknown type.
INSERT INTO wc
  SELECT 'edge', n, s, 0, false, le, w
    FROM (VALUES (990621), (990622), (4326)) v(s), (VALUES (true), (false)) o(le),
         LATERAL (VALUES
    (1, pg_temp.head(3, 0, false, le) || pg_temp.u32(1, le) || pg_temp.u32(5, le)
        || pg_temp.xy(0, 0, 0, le) || pg_temp.xy(1, 1, 0, le) || pg_temp.xy(1, 0, 0, le)
        || pg_temp.xy(0, 1, 0, le) || pg_temp.xy(0, 0, 0, le)),
    (2, pg_temp.head(3, 0, false, le) || pg_temp.u32(1, le) || pg_temp.u32(4, le)
        || pg_temp.xy(0, 0, 0, le) || pg_temp.xy(1, 0, 0, le) || pg_temp.xy(1, 1, 0, le) || pg_temp.xy(0, 1, 0, le)),
    (3, pg_temp.head(3, 0, false, le) || pg_temp.u32(1, le) || pg_temp.u32(3, le)
        || pg_temp.xy(0, 0, 0, le) || pg_temp.xy(1, 0, 0, le) || pg_temp.xy(0, 0, 0, le)),
    (4, pg_temp.head(3, 0, false, le) || pg_temp.u32(0, le)),
    (5, pg_temp.head(3, 0, false, le) || pg_temp.u32(2, le) || pg_temp.u32(5, le)
        || pg_temp.xy(0, 0, 0, le) || pg_temp.xy(1, 0, 0, le) || pg_temp.xy(1, 1, 0, le)
        || pg_temp.xy(0, 1, 0, le) || pg_temp.xy(0, 0, 0, le)
        || pg_temp.u32(5, le) || pg_temp.xy(5, 5, 0, le) || pg_temp.xy(5, 6, 0, le)
        || pg_temp.xy(6, 6, 0, le) || pg_temp.xy(6, 5, 0, le) || pg_temp.xy(5, 5, 0, le)),
    (6, pg_temp.head(3, 0, false, le) || pg_temp.u32(2, le) || pg_temp.u32(5, le)
        || pg_temp.xy(0, 0, 0, le) || pg_temp.xy(4, 0, 0, le) || pg_temp.xy(4, 4, 0, le)
        || pg_temp.xy(0, 4, 0, le) || pg_temp.xy(0, 0, 0, le)
        || pg_temp.u32(5, le) || pg_temp.xy(3, 1, 0, le) || pg_temp.xy(3, 3, 0, le)
        || pg_temp.xy(6, 3, 0, le) || pg_temp.xy(6, 1, 0, le) || pg_temp.xy(3, 1, 0, le)),
    (7, pg_temp.head(2, 0, false, le) || pg_temp.u32(1, le) || pg_temp.xy(0, 0, 0, le)),
    (8, pg_temp.head(2, 0, false, le) || pg_temp.u32(4, le) || pg_temp.xy(0, 0, 0, le)
        || pg_temp.xy(2, 2, 0, le) || pg_temp.xy(2, 0, 0, le) || pg_temp.xy(0, 2, 0, le)),
    (9, pg_temp.head(2, 0, false, le) || pg_temp.u32(2, le) || pg_temp.xy(0, 0, 0, le) || pg_temp.xy('NaN', 1, 0, le)),
    (10, pg_temp.head(2, 0, false, le) || pg_temp.u32(2, le) || pg_temp.xy(0, 0, 0, le) || pg_temp.xy('Infinity', 1, 0, le)),
    (11, pg_temp.head(2, 0, false, le) || pg_temp.u32(2, le) || pg_temp.xy(0, 0, 0, le) || pg_temp.xy(1e12, 1, 0, le)),
    (12, '\x05'::bytea || pg_temp.u32(1, le) || pg_temp.xy(0, 0, 0, le)),
    (13, pg_temp.head(6, 0, false, le) || pg_temp.u32(1, le) || pg_temp.head(2, 0, false, le)
        || pg_temp.u32(2, le) || pg_temp.xy(0, 0, 0, le) || pg_temp.xy(1, 1, 0, le)),
    (14, substring(pg_temp.head(3, 0, false, le) || pg_temp.u32(1, le) || pg_temp.u32(5, le)
        || pg_temp.xy(0, 0, 0, le) || pg_temp.xy(1, 0, 0, le) || pg_temp.xy(1, 1, 0, le)
        || pg_temp.xy(0, 1, 0, le) || pg_temp.xy(0, 0, 0, le) FROM 1 FOR 60)),
    (15, pg_temp.head(3, 0, false, le) || pg_temp.u32(0, le)),
    (16, pg_temp.head(2, 0, false, le) || pg_temp.u32(0, le)),
    (17, pg_temp.head(6, 3, false, le) || pg_temp.u32(0, le)),
    (18, pg_temp.head(1, 0, false, le) || pg_temp.xy('NaN', 'NaN', 0, le)),
    (19, pg_temp.head(7, 0, false, le) || pg_temp.u32(0, le)),
    (20, pg_temp.head(7, 0, false, le) || pg_temp.u32(1, le)),
    (21, pg_temp.head(2, 2, false, le) || pg_temp.u32(2, le) || pg_temp.f64(0, le) || pg_temp.f64(0, le)
        || pg_temp.f64('NaN', le) || pg_temp.f64(1, le) || pg_temp.f64(1, le) || pg_temp.f64(3, le)),
    (22, pg_temp.head(2, 1, false, le) || pg_temp.u32(2, le) || pg_temp.f64(0, le) || pg_temp.f64(0, le)
        || pg_temp.f64('NaN', le) || pg_temp.f64(1, le) || pg_temp.f64(1, le) || pg_temp.f64(3, le)),
    (23, pg_temp.head(3, 0, false, le) || pg_temp.u32(1, le) || pg_temp.u32(5, le)
        || pg_temp.xy(-500, -500, 0, le) || pg_temp.xy(5000, -500, 0, le) || pg_temp.xy(5000, 5000, 0, le)
        || pg_temp.xy(-500, 5000, 0, le) || pg_temp.xy(-500, -500, 0, le))) w(n, w);
-- Rings closing in z and m as well (the rings above end on other z and m values,
-- which the reader refuses): a ring's closing point repeats its first point's bytes.
CREATE FUNCTION pg_temp.ringc(cx float8, cy float8, r float8, n integer, cw boolean, dims integer,
                              le boolean) RETURNS bytea LANGUAGE sql VOLATILE AS $$
  WITH v AS MATERIALIZED (
    SELECT k, pg_temp.xy(round((cx + r * (0.7 + 0.3 * random()) * cos(2 * pi() * k / n * CASE WHEN cw THEN -1 ELSE 1 END))::numeric, 4)::float8,
                         round((cy + r * (0.7 + 0.3 * random()) * sin(2 * pi() * k / n * CASE WHEN cw THEN -1 ELSE 1 END))::numeric, 4)::float8,
                         dims, le) AS b
      FROM generate_series(0, n - 1) k)
  SELECT pg_temp.u32(n + 1, le) || string_agg(b, ''::bytea ORDER BY k) || (SELECT b FROM v WHERE k = 0)
    FROM v $$;
CREATE FUNCTION pg_temp.polyc(cx float8, cy float8, r float8, n integer, holes integer,
                              cw boolean, dims integer, le boolean) RETURNS bytea
LANGUAGE sql VOLATILE AS $$
  SELECT pg_temp.u32(1 + holes, le) || pg_temp.ringc(cx, cy, r, n, cw, dims, le)
         || CASE WHEN holes >= 1 THEN pg_temp.ringc(cx - r * 0.25, cy, r * 0.15, 5, NOT cw, dims, le) ELSE '' END
         || CASE WHEN holes >= 2 THEN pg_temp.ringc(cx + r * 0.25, cy, r * 0.15, 7, cw, dims, le) ELSE '' END $$;
INSERT INTO wc
  SELECT 'polygon closed', i, s, dims, flags, le,
         pg_temp.head(3, dims, flags, le) || pg_temp.polyc(cx, cy, r, 4 + i % 30, i % 3, i % 5 = 0, dims, le)
    FROM wg WHERE dims > 0;
INSERT INTO wc
  SELECT 'multipolygon closed', i, s, dims, flags, le,
         pg_temp.head(6, dims, flags, le) || pg_temp.u32(1 + i % 3, le)
         || (SELECT string_agg(pg_temp.head(3, dims, flags, le <> (k = 1))
                               || pg_temp.polyc(cx + k * r * CASE WHEN i % 4 = 0 THEN 1.2 ELSE 3 END, cy, r,
                                                4 + (i + k) % 20, (i + k) % 2, (i + k) % 3 = 0, dims, le <> (k = 1)),
                               ''::bytea ORDER BY k) FROM generate_series(0, i % 3) k)
    FROM wg WHERE dims > 0;
CREATE TEMP TABLE wr AS SELECT *, pg_temp.value_or_error(wkb, s) AS v FROM wc;

-- Digests by kind, grid and dimension; a change of any value shows here.
SELECT kind, s, dims, count(*) AS cases, count(*) FILTER (WHERE v LIKE 'ERROR%') AS errors,
       md5(string_agg(v, ',' ORDER BY i, le, flags)) AS digest
  FROM wr WHERE kind <> 'edge' GROUP BY kind, s, dims ORDER BY kind, s, dims;
-- The edge cases one by one: the value's digest or the error.
SELECT i, s, le, CASE WHEN v LIKE 'ERROR%' THEN v ELSE md5(v) END AS result
  FROM wr WHERE kind = 'edge' ORDER BY i, s, le;
-- Received through COPY in the binary form (the files go to the server's data
-- directory), every value is the one sent, byte for byte; values whose
-- measures are all missing (their m range is NaN) included.
CREATE TEMP TABLE wsent AS
  SELECT row_number() OVER (ORDER BY kind, i, s, dims, le, flags) AS id, ST_Geometry_WKB(wkb, s) AS g
    FROM wr WHERE v NOT LIKE 'ERROR%';
INSERT INTO wsent VALUES
  (-1, ST_Geometry_WKT('LINESTRING M (0 0 NaN, 1 1 NaN)', 4326)),
  (-2, ST_Geometry_WKT('POINT M (1 2 NaN)', 990621)),
  (-3, ST_Geometry_WKT('MULTIPOLYGON ZM (((0 0 1 NaN, 10 0 1 NaN, 10 10 1 NaN, 0 0 1 NaN)))', 990621));
SELECT id, ST_MinM(g), ST_MaxM(g), ST_AsText(g) FROM wsent WHERE id < 0 ORDER BY id DESC;
CREATE TEMP TABLE wback (id bigint, g ST_Geometry);
DO $$
DECLARE
  f text := current_setting('data_directory') || '/wkb_input_digests.bin';
BEGIN
  EXECUTE format('COPY wsent TO %L (FORMAT binary)', f);
  EXECUTE format('COPY wback FROM %L (FORMAT binary)', f);
END $$;
SELECT count(*) AS received,
       count(*) FILTER (WHERE ST_Geometry_Send(a.g) IS DISTINCT FROM ST_Geometry_Send(b.g)) AS differ
  FROM wsent a LEFT JOIN wback b USING (id);
-- The same values through their text form.
SELECT id, ST_Geometry_Send((g::text)::ST_Geometry) = ST_Geometry_Send(g) AS same_through_text
  FROM wsent WHERE id < 0 ORDER BY id DESC;
