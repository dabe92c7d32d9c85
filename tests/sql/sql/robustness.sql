-- Malformed and extreme input through every reader of outside bytes and text:
-- each ends with a clean error (or a sound value), never with a lost backend,
-- and the session goes on answering afterwards.
SET client_min_messages = warning;
\ir include/try.sql
-- A grid of 1e-6 from (-1000, -1000), and two unit grids whose origins lie
-- so far apart that the distance between them is no finite double.
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990501, 'robustness grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
       (990502, 'robustness far low', -9e307, -9e307, 1, 0, 1, 0, 1),
       (990503, 'robustness far high', 9e307, 9e307, 1, 0, 1, 0, 1);

-- WKB whose counts promise more than the bytes hold (points, rings, parts,
-- a ring of 2^31 - 1 points), cut short, with an unknown byte order or type,
-- and a point whose type says Z but which has no z.
SELECT wkb, pg_temp.try(format('SELECT ST_Geometry_WKB(%L::bytea, 990501)', wkb))
  FROM (VALUES ('\x'), ('\x01'), ('\x0101000000'), ('\x0102000000ffffffff'),
               ('\x0103000000ffffffff'), ('\x010300000001000000ffffff7f'),
               ('\x0106000000ffffffff'), ('\x0106000000010000000103000000'),
               ('\x0207000000'), ('\x0163000000'),
               ('\x01e9030000000000000000f03f000000000000f03f')) t(wkb);
-- Shape binary: empty, a bare type, part and point counts of 2^32 - 1 and
-- 2^31 - 1 behind a line's box, unknown types.
SELECT shape, pg_temp.try(format('SELECT ST_Geometry_Shape(%L::bytea, 990501)', shape))
  FROM (VALUES ('\x'), ('\x03000000'),
               ('\x030000000000000000000000000000000000000000000000000000000000000000000000ffffffffffffffff'),
               ('\x030000000000000000000000000000000000000000000000000000000000000000000000ffffff7f01000000'),
               ('\xff000000'), ('\x33000000')) t(shape);
-- Compressed blocks: empty, too short, all ones, and a point's block with
-- 2^31 - 1 points, an entity that is no int16 and one the engine lacks.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_GeomFromQRVComp('\x'::bytea, 1, 1, 990501)$$),
  ($$SELECT ST_GeomFromQRVComp('\x00'::bytea, 1, 1, 990501)$$),
  ($$SELECT ST_GeomFromQRVComp('\xffffffffffffffffffffffffffff'::bytea, 1, 1, 990501)$$),
  ($$SELECT ST_GeomFromQRVComp('\x0a0000000100000080b1d0ba0780bacabb07'::bytea, 1, 2147483647, 990501)$$),
  ($$SELECT ST_GeomFromQRVComp('\x0a0000000100000080b1d0ba0780bacabb07'::bytea, 70000, 1, 990501)$$),
  ($$SELECT ST_GeomFromQRVComp('\x0a0000000100000080b1d0ba0780bacabb07'::bytea, 3, 1, 990501)$$)) t(q);
-- Hexadecimal text: a declared length of 2^31 - 1, 2^31 - 1 points, and
-- compressed bytes whose own counts run wild.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT 'FFFFFF7F0100000001000400251D0F000A0000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT '26000000FFFFFF7F01000400251D0F000A0000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT '260000000100000001000400251D0F00FFFFFF7F0100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT '260000000100000001000400251D0F00FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF'::ST_Geometry$$)) t(q);
-- WKT: a number of 100000 digits, a word of 100000 letters, 10000 nested
-- parentheses, a ring of 100001 points that never closes, and a head alone.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Geometry_WKT('POINT (' || repeat('1', 100000) || ' 2)', 990501)$$),
  ($$SELECT ST_Geometry_WKT('POINT (' || repeat('x', 100000) || ' 2)', 990501)$$),
  ($$SELECT ST_Geometry_WKT('MULTIPOLYGON ' || repeat('(', 10000) || '1 2' || repeat(')', 10000), 990501)$$),
  ($$SELECT ST_Geometry_WKT('POLYGON ((' || repeat('1 2,', 100000) || '3 4))', 990501)$$),
  ($$SELECT ST_Geometry_WKT('POINT ZM', 990501)$$)) t(q);

-- Receive messages through COPY BINARY, in the form of earlier senders (the
-- header's spare bytes zero, the bare shape behind it): shape bytes that are
-- not a shape, a point count whose varLONG reads below zero and pushes the
-- header apart, and a line followed by 100000 bytes it does not use (kept:
-- the message is the value). A message carrying the whole value must hold
-- exactly its length: cut or lengthened, it is refused.
CREATE TABLE rb_msg (m bytea);
CREATE TABLE rb_in (g ST_Geometry);
CREATE FUNCTION pg_temp.receive(msg bytea) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  f text := current_setting('data_directory') || '/robustness_msg.bin';
BEGIN
  DELETE FROM rb_msg;
  INSERT INTO rb_msg VALUES (msg);
  EXECUTE format('COPY rb_msg TO %L (FORMAT binary)', f);
  DELETE FROM rb_in;
  EXECUTE format('COPY rb_in FROM %L (FORMAT binary)', f);
  RETURN (SELECT ST_AsText(g) FROM rb_in);
END $$;
CREATE TABLE rb_line AS
  SELECT set_byte(substr(ST_Geometry_Send(g), 1, 12), 5, 0) || ST_AsQRVComp(g) AS m,
         ST_Geometry_Send(g) AS whole
    FROM (SELECT ST_Geometry_WKT('LINESTRING (1 2, 3 4)', 990501)) t(g);
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT pg_temp.receive(substr(m, 1, 12) || '\xffffffffffffffffffffffffffffffff'::bytea) FROM rb_line$$),
  ($$SELECT pg_temp.receive('\xfeffffff0f'::bytea || substr(m, 2)) FROM rb_line$$)) t(q);
SELECT pg_temp.receive(m || decode(repeat('00', 100000), 'hex')) FROM rb_line;
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT pg_temp.receive(whole) FROM rb_line$$),
  ($$SELECT pg_temp.receive(whole || '\x00'::bytea) FROM rb_line$$),
  ($$SELECT pg_temp.receive(substr(whole, 1, length(whole) - 1)) FROM rb_line$$),
  ($$SELECT pg_temp.receive(substr(whole, 1, 20)) FROM rb_line$$),
  ($$SELECT pg_temp.receive(overlay(whole placing '\xff' from 21 for 1)) FROM rb_line$$)) t(q);

-- Spatial-reference texts that hold no coordinate system, one of them
-- 35000 characters of nested keywords.
SELECT left(pg_temp.try(q), 110) FROM (VALUES
  ($$SELECT ST_get_spatialref_id('garbage')$$),
  ($$SELECT ST_get_spatialref_id(repeat('GEOGCS[', 5000))$$)) t(q);

-- Coordinates next to the largest doubles: the text form writes every digit
-- of them (309 before the point), and reads back to the same value.
CREATE TABLE rb_far (id integer, g ST_Geometry);
INSERT INTO rb_far VALUES (1, ST_Geometry_WKT('POINT (-9e307 -9e307)', 990502)),
                          (2, ST_Geometry_WKT('POINT (9e307 9e307)', 990503));
SELECT id, length(ST_AsText(g)) AS text_length, left(ST_AsText(g), 24) AS head,
       right(ST_AsText(g), 24) AS tail, ST_MBR(g)
  FROM rb_far ORDER BY id;
SELECT id, ST_AsText(ST_Geometry_WKT(ST_AsText(g), srid)) = ST_AsText(g) AS reads_back
  FROM rb_far JOIN (VALUES (1, 990502), (2, 990503)) s(id, srid) USING (id) ORDER BY id;
-- Their column's statistics: the extent is wider than a double can say, the
-- histogram falls back to one row of cells instead of a count of cells that
-- is no number.
ANALYZE rb_far;
SELECT array_length(stanumbers1, 1) AS numbers, stanumbers1[1:2] AS grid
  FROM pg_statistic WHERE starelid = 'rb_far'::regclass AND stakind1 = 200;
SELECT count(*) FROM rb_far WHERE g && ST_Geometry_WKT('POINT (9e307 9e307)', 990503);

-- Mutated bytes of every form, from a fixed seed: each attempt ends with a
-- value or an error, and the backend is still there to count them.
CREATE TABLE rb_src (id integer, g ST_Geometry);
INSERT INTO rb_src VALUES
  (1, ST_Geometry_WKT('POINT ZM (1 2 3 4)', 990501)),
  (2, ST_Geometry_WKT('MULTIPOINT (1 2, 3 4)', 990501)),
  (3, ST_Geometry_WKT('LINESTRING Z (0 0 1, 10 0 2, 10 10 3)', 990501)),
  (4, ST_Geometry_WKT('MULTILINESTRING M ((1 2 3, 5 6 7), (10 10 1, 11 11 2))', 990501)),
  (5, ST_Geometry_WKT('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))', 990501)),
  (6, ST_Geometry_WKT('MULTIPOLYGON (((0 0, 10 0, 10 10, 0 0)), ((20 20, 30 20, 30 30, 20 20)))', 990501));
CREATE FUNCTION pg_temp.mutate(b bytea, keep integer) RETURNS bytea LANGUAGE plpgsql AS $$
DECLARE i integer;
BEGIN
  FOR j IN 1..1 + floor(random() * 3)::integer LOOP
    i := floor(random() * length(b))::integer;
    IF i >= keep THEN b := set_byte(b, i, floor(random() * 256)::integer); END IF;
  END LOOP;
  RETURN b;
END $$;
CREATE FUNCTION pg_temp.attempt(q text, b bytea) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE t text;
BEGIN
  EXECUTE q INTO t USING b;
  RETURN 1;
EXCEPTION WHEN OTHERS THEN
  RETURN 1;
END $$;
SELECT setseed(0.25);
SELECT sum(pg_temp.attempt(f.q, pg_temp.mutate(f.bytes, f.keep))) AS attempts
  FROM generate_series(1, 150), rb_src s,
       LATERAL (VALUES
         ($$SELECT ST_AsText(ST_GeomFromQRVComp($1, (ARRAY[1, 257, 4, 260, 8, 264])[1 + get_byte($1, 4) % 6],
                                                get_byte($1, 5) % 20, 990501))$$,
          ST_AsQRVComp(s.g), 4),
         ($$SELECT ST_AsText(ST_Geometry_WKB($1, 990501))$$, ST_AsBinary(s.g), 0),
         ($$SELECT ST_AsText(ST_Geometry_Shape($1, 990501))$$, ST_AsShape(s.g), 0),
         ($$SELECT ST_AsBinary(upper(encode($1, 'hex'))::ST_Geometry)::text$$,
          decode(s.g::text, 'hex'), 16)) f(q, bytes, keep);
SELECT ST_AsText(ST_Geometry_WKT('POINT (1 2)', 990501)) AS still_here;

DROP TABLE rb_msg, rb_in, rb_line, rb_far, rb_src;
DELETE FROM qrv.st_spatial_references WHERE srid BETWEEN 990501 AND 990503;
SELECT ST_refresh_cache();
