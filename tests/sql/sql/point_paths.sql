-- Single points take shorter roads than other shapes: ST_AsText and ST_AsBinary
-- read their coordinates straight from the stored bytes, the typed
-- constructor builds the point from its numbers without writing its text, and
-- the hexadecimal and binary input check a carried point without building its
-- shape. Each must give what the general road gives: the coordinates in the
-- text and WKB of a point are those of its element in a two-point multipoint
-- (a one-point multipoint is stored as a point), and the constructor's value
-- is the one of its text.
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990401, 'point paths grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
       (990402, 'point paths coarse grid', -400, -400, 3, -100000, 10000, -100000, 10000)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits;
SELECT setseed(0.25);
CREATE TEMP TABLE pp AS
  SELECT i, s, x, y, format('%s %s', x, y) AS c
    FROM (SELECT i, s,
                 CASE WHEN i % 7 = 0 THEN round((random() - 0.5)::numeric, 9)::float8
                      ELSE round(((random() - 0.5) * 700)::numeric, (i % 9))::float8 END AS x,
                 CASE WHEN i % 5 = 0 THEN 0::float8
                      ELSE round(((random() - 0.5) * 700)::numeric, (i % 8))::float8 END AS y
            FROM generate_series(1, 300) i, (VALUES (990401), (990402)) v(s)) r;
INSERT INTO pp VALUES (0, 990401, -1000, -1000, '-1000 -1000'), (0, 990402, -400, 399, '-400 399');
CREATE TEMP TABLE pv AS
  SELECT i, s, x, y, c, ST_Geometry_WKT('POINT (' || c || ')', s) AS p,
         ST_Geometry_WKT('MULTIPOINT (' || c || ', 1 1)', s) AS mp
    FROM pp;
-- Text and WKB of a point against the general road's.
SELECT count(*) AS points,
       count(*) FILTER (WHERE ST_AsText(p) !~ '^POINT \( \S+ \S+\)$' OR
                              strpos(ST_AsText(mp), substring(ST_AsText(p) FROM 8 FOR
                                                              length(ST_AsText(p)) - 8)) = 0)
         AS text_differs,
       count(*) FILTER (WHERE length(ST_AsBinary(p)) <> 21 OR
                              substring(ST_AsBinary(p) FROM 1 FOR 5) <> '\x0101000000'::bytea OR
                              position(substring(ST_AsBinary(p) FROM 6) IN ST_AsBinary(mp)) = 0)
         AS wkb_differs,
       count(*) FILTER (WHERE ST_AsText(mp) !~ '^MULTIPOINT') AS not_multi
  FROM pv;
-- The constructor against the value of its text (numbers of at most eight
-- decimals read back as themselves).
SELECT count(*) FILTER (WHERE ST_Point_Coord1(x, y, s)::text <> p::text) AS constructor_differs,
       count(*) FILTER (WHERE ST_Point_Coord2(x, y, 1.5, -2.25, s)::text <>
                              ST_Geometry_WKT(format('POINT ZM (%s 1.5 -2.25)', c), s)::text)
         AS constructor_zm_differs
  FROM pv WHERE length(split_part(x::text, '.', 2)) <= 8;
-- Numbers of any precision are rounded to eight decimals as their text is
-- (halves, such as those of k / 512, to even).
SELECT count(*) AS rounded,
       count(*) FILTER (WHERE ST_Point_Coord1(x, y, 990401)::text <>
                              ST_Geometry_WKT(format('POINT (%s %s)', to_char(x, 'FM9999990.00000000'),
                                                     to_char(y, 'FM9999990.00000000')), 990401)::text)
         AS rounding_differs
  FROM (SELECT CASE WHEN i % 3 = 0 THEN floor((random() - 0.5) * 200000) / 512
                    ELSE (random() - 0.5) * 1400 END AS x,
               CASE WHEN i % 4 = 0 THEN (random() - 0.5) * 1e-7 ELSE (random() - 0.5) * 1400 END AS y
          FROM generate_series(1, 2000) i) r;
-- The text and binary forms read back byte for byte.
SELECT count(*) FILTER (WHERE (p::text)::ST_Geometry::text <> p::text) AS hex_differs
  FROM pv;
CREATE TABLE pp_out AS SELECT i, s, p FROM pv;
CREATE TABLE pp_back (i integer, s integer, p ST_Geometry);
DO $$
DECLARE
  f text := current_setting('data_directory') || '/point_paths.bin';
BEGIN
  EXECUTE format('COPY pp_out TO %L (FORMAT binary)', f);
  EXECUTE format('COPY pp_back FROM %L (FORMAT binary)', f);
END $$;
SELECT count(*) AS received,
       count(*) FILTER (WHERE ST_Geometry_Send(a.p) <> ST_Geometry_Send(b.p)) AS recv_differs
  FROM pp_out a JOIN pp_back b USING (i, s);
-- A carried point whose envelope is not its coordinates is refused,
-- naming the failed check.
SELECT ST_Geometry_WKT('POINT (5 5)', 990401)::text AS t,
       2 * (16 + length(ST_AsQRVComp(ST_Geometry_WKT('POINT (5 5)', 990401))) + 4) + 19 AS minx_at
  \gset
SELECT overlay(:'t' placing '000000000000F03F' from :minx_at for 16)::ST_Geometry;
SELECT substr(:'t', :minx_at, 16) AS minx_hex;
-- Every stored field of a carried point changed in its text and in its
-- message, each refused with the code of the check it fails (or read when
-- the change keeps it true): the point's own checks and the general road's
-- give the same answers, on a plain point and on one with z and m, which
-- takes the general road.
\ir include/try.sql
CREATE FUNCTION pg_temp.le2(v integer) RETURNS bytea LANGUAGE sql AS
  $$ SELECT set_byte(set_byte('\x0000'::bytea, 0, v & 255), 1, (v >> 8) & 255) $$;
CREATE TEMP TABLE pp_msg (m bytea);
CREATE TEMP TABLE pp_in (g ST_Geometry);
CREATE FUNCTION pg_temp.receive(msg bytea) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  f text := current_setting('data_directory') || '/point_paths_msg.bin';
BEGIN
  DELETE FROM pp_msg;
  INSERT INTO pp_msg VALUES (msg);
  EXECUTE format('COPY pp_msg TO %L (FORMAT binary)', f);
  DELETE FROM pp_in;
  EXECUTE format('COPY pp_in FROM %L (FORMAT binary)', f);
  RETURN 'ok';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ': ' || SQLERRM;
END $$;
WITH v(kind, g) AS (VALUES ('xy', ST_Geometry_WKT('POINT (5 -7.25)', 990401)),
                           ('zm', ST_Geometry_WKT('POINT ZM (5 -7.25 2 3)', 990401))),
     f(k, field) AS (VALUES (0, 'minx'), (1, 'miny'), (2, 'maxx'), (3, 'maxy'), (4, 'minz'),
                            (5, 'minm'), (6, 'maxz'), (7, 'maxm'), (8, 'area'), (9, 'len')),
     n(num, hex) AS (VALUES ('0', '0000000000000000'), ('-0', '0000000000000080'),
                            ('5', '0000000000001440'), ('-7.25', '0000000000001DC0'),
                            ('1', '000000000000F03F'), ('-1', '000000000000F0BF'),
                            ('inf', '000000000000F07F'), ('-inf', '000000000000F0FF'),
                            ('nan', '000000000000F87F')),
     r AS (SELECT kind, k, field, num,
                  pg_temp.try(format('SELECT %L::ST_Geometry',
                                     overlay(g::text placing n.hex
                                             from 2 * (16 + length(ST_AsQRVComp(g)) + 4) + 19 + 16 * k
                                             for 16))) AS text_input,
                  pg_temp.receive(overlay(ST_Geometry_Send(g) placing decode(n.hex, 'hex')
                                          from 23 + 8 * k for 8)) AS receive
             FROM v, f, n)
SELECT kind, field,
       string_agg(num, ' ' ORDER BY num) FILTER (WHERE text_input = 'ok') AS text_reads,
       string_agg(num, ' ' ORDER BY num) FILTER (WHERE receive = 'ok') AS receive_reads,
       string_agg(DISTINCT text_input, ' | ') FILTER (WHERE text_input <> 'ok') AS text_refusal,
       string_agg(DISTINCT receive, ' | ') FILTER (WHERE receive <> 'ok') AS receive_refusal
  FROM r GROUP BY kind, k, field
 ORDER BY kind, k;
-- The SQL type beside the entity: those of points are read, others refused.
WITH v(kind, g) AS (VALUES ('xy', ST_Geometry_WKT('POINT (5 -7.25)', 990401)),
                           ('zm', ST_Geometry_WKT('POINT ZM (5 -7.25 2 3)', 990401)))
SELECT kind, sqltype,
       pg_temp.try(format('SELECT %L::ST_Geometry',
                          overlay(g::text placing
                                  upper(encode(pg_temp.le2(sqltype), 'hex')) from 21 for 4)))
         AS text_input,
       pg_temp.receive(overlay(ST_Geometry_Send(g) placing pg_temp.le2(sqltype) from 21 for 2))
         AS receive
  FROM v, (VALUES (0), (1), (3), (4), (7), (11), (12), (27), (28), (-1), (32767)) s(sqltype)
 ORDER BY kind, sqltype;
DROP TABLE pp_msg, pp_in;
DROP TABLE pp_out, pp_back;
-- Rounding to eight decimals at its edges: exact halves of the last decimal
-- (to even), values a few units in the last place beside them, tiny values,
-- and values on both sides of where the plain double road hands over to the
-- integer one and to the text.
SELECT v, ST_Point_Coord1(v, 1, 990401)::text =
          ST_Geometry_WKT(format('POINT (%s 1)', to_char(v, 'FM99999999990.00000000')),
                          990401)::text AS same
  FROM (SELECT d * f AS v
          FROM (VALUES ('0.000000005'::float8), ('0.000000015'), ('0.000000025'), ('1.000000005'),
                       ('-2.000000015'), ('0.001953125'), ('-0.005859375'), ('1024.001953125'),
                       ('0.5e-300'), ('45035996.2737049'), ('45035996.27370497'), ('90071992.5'),
                       ('123456789.123456789')) AS t(d),
               (VALUES (1::float8), (1 - 1e-15), (1 + 1e-15)) AS g(f)) n
 ORDER BY 1;
