-- ST_Geometry values in and out: the hexadecimal text form of the type, WKB,
-- shape binary, the compressed block, and the binary send and receive form,
-- with the errors (SQLSTATE and message) of malformed input.
SET client_min_messages = warning;
\ir include/try.sql
-- Spatial references of this test's own, without coordinate system: a grid
-- of 1e-6 from (-1000, -1000), and a wider one from (-5000, -5000); z and m
-- from -100000 at 1e-4.
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990001, 'io test grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
       (990002, 'io test wide grid', -5000, -5000, 1000000, -100000, 10000, -100000, 10000)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits, z_offset = excluded.z_offset, z_scale = excluded.z_scale,
    m_offset = excluded.m_offset, m_scale = excluded.m_scale, definition = NULL;

CREATE TABLE geom_io (id integer, g ST_Geometry);
INSERT INTO geom_io VALUES
  (1, ST_Geometry_WKT('POINT (1 2)', 990001)),
  (2, ST_Geometry_WKT('POINT ZM (1 2 3 4)', 990001)),
  (3, ST_Geometry_WKT('MULTIPOINT (1 2, 3 4)', 990001)),
  (4, ST_Geometry_WKT('LINESTRING (0 0, 10 0, 10 10)', 990001)),
  (5, ST_Geometry_WKT('LINESTRING Z (0 0 1, 10 0 2, 10 10 3)', 990001)),
  (6, ST_Geometry_WKT('MULTILINESTRING M ((1 2 3, 5 6 7), (10 10 1, 11 11 2))', 990001)),
  (7, ST_Geometry_WKT('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))', 990001)),
  (8, ST_Geometry_WKT('MULTIPOLYGON (((0 0, 10 0, 10 10, 0 0)), ((20 20, 30 20, 30 30, 20 20)))', 990001)),
  (9, ST_Geometry_WKT('POLYGON EMPTY', 990001)),
  (10, ST_Geometry_WKT('MULTIPOINT Z EMPTY', 990001));

-- The hexadecimal form: read back, it is the same value byte for byte (the
-- same text and the same send form, which holds every byte of the value).
-- The text starts with 2 * (16 + L + 4) digits for L compressed bytes, its
-- first word L + 20; the rest of the stored header follows. Text of earlier
-- releases, those first digits alone, still reads: to the same shape and SQL
-- type, its other fields computed from the spatial reference.
SELECT id, (g::text::ST_Geometry)::text = g::text AS same_text,
       ST_Geometry_Send(g::text::ST_Geometry) = ST_Geometry_Send(g) AS same_value,
       ST_AsText(left(g::text, 2 * (16 + length(ST_AsQRVComp(g)) + 4))::ST_Geometry) =
           ST_AsText(g) AS earlier_text_shape,
       substr((left(g::text, 2 * (16 + length(ST_AsQRVComp(g)) + 4))::ST_Geometry)::text, 1,
              2 * (16 + length(ST_AsQRVComp(g)) + 4)) =
           left(g::text, 2 * (16 + length(ST_AsQRVComp(g)) + 4)) AS earlier_text_header,
       get_byte(decode(substr(g::text, 1, 2), 'hex'), 0) = length(ST_AsQRVComp(g)) + 20
           AS first_word
  FROM geom_io WHERE id <= 8 ORDER BY id;
-- The text with blanks around it reads as well, to the same value.
SELECT id, (E' \t' || g::text || E'\n')::ST_Geometry::text = g::text AS same_text
  FROM geom_io WHERE id IN (1, 7, 9) ORDER BY id;
-- A point in the grid of srid 990001 (x = (1 + 1000) * 1e6 system units).
SELECT g FROM geom_io WHERE id = 1;
-- The empty value is its 16 header bytes (T = 16, SQL type 16, srid 990001),
-- then the rest of its header and the five bytes "EMPTY" behind it. Text of
-- earlier releases, the 16 bytes alone, reads as the empty value of its SQL
-- type.
SELECT g FROM geom_io WHERE id = 9;
SELECT '100000000000000000001000311B0F00'::ST_Geometry,
       ST_AsText('100000000000000000001000311B0F00'::ST_Geometry);

-- What follows the T bytes must hold together, and with the header: another
-- version, a cut end, a SQL type of another kind than the entity, an entity
-- the shape is not, an infinite envelope, a length that lies.
SELECT pg_temp.try(format('SELECT %L::ST_Geometry', t)) FROM (
  SELECT overlay(g::text placing '03' from 77 for 2) FROM geom_io WHERE id = 1 UNION ALL
  SELECT left(g::text, length(g::text) - 2) FROM geom_io WHERE id = 1 UNION ALL
  SELECT overlay(g::text placing '1000' from 21 for 4) FROM geom_io WHERE id = 1 UNION ALL
  SELECT overlay(g::text placing '02000C00' from 17 for 8) FROM geom_io WHERE id = 1 UNION ALL
  SELECT overlay(g::text placing '000000000000F07F' from 95 for 16) FROM geom_io WHERE id = 1 UNION ALL
  SELECT overlay(g::text placing '59' from 87 for 2) FROM geom_io WHERE id = 1) t(t);

-- Malformed hexadecimal input: too short (with its hint), odd, a lower-case
-- digit, empty and blank.
SELECT '0123'::ST_Geometry;
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT '0123'::ST_Geometry$$),
  ($$SELECT '260000000100000001000400311B0F000A0000000100000080B1D0BA0780BACABB07000000000'::ST_Geometry$$),
  ($$SELECT '260000000100000001000400311b0f000A0000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT ''::ST_Geometry$$),
  ($$SELECT '   '::ST_Geometry$$)) t(q);
-- A declared length beyond the text; below the header.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT '460000000100000001000400311B0F000A0000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT '1A0000000100000001000400311B0F000A000000'::ST_Geometry$$),
  ($$SELECT 'FF0000000100000001000400311B0F00'::ST_Geometry$$),
  ($$SELECT '0F0000000100000001000400311B0F00'::ST_Geometry$$)) t(q);
-- Negative point count, entity and srid.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT '10000000FFFFFFFF01000400311B0F00'::ST_Geometry$$),
  ($$SELECT '100000000100000001000480311B0F00'::ST_Geometry$$),
  ($$SELECT '10000000010000000100040000000080'::ST_Geometry$$)) t(q);
-- A header that does not match its shape: 2 points for one, no points for a
-- point, compressed bytes that declare more than the data holds, an unknown
-- entity, an unknown srid.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT '260000000200000001000400311B0F000A0000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT '260000000000000001000400311B0F000A0000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT '260000000100000001000400311B0F00100000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT '260000000100000003000400311B0F000A0000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$),
  ($$SELECT '260000000100000001000400010000000A0000000100000080B1D0BA0780BACABB0700000000'::ST_Geometry$$)) t(q);
-- A WKT geometry collection goes to the hexadecimal reader and fails there.
SELECT pg_temp.try($$SELECT 'GEOMETRYCOLLECTION (POINT (1 2), POINT (3 4))'::ST_Geometry$$);

-- WKB out and back in; the WKB of a point is the published little-endian
-- form of POINT (1 2).
SELECT ST_AsBinary(g) FROM geom_io WHERE id = 1;
SELECT id, ST_AsText(ST_Geometry_WKB(ST_AsBinary(g), 990001)) = ST_AsText(g) AS same_shape
  FROM geom_io WHERE id <= 7 ORDER BY id;
-- The WKB reader orders the parts of a multipolygon itself.
SELECT ST_AsText(ST_Geometry_WKB(ST_AsBinary(g), 990001)) FROM geom_io WHERE id = 8;
-- Empty values as WKB: an empty polygon (type 3); an empty point becomes an
-- empty multipoint (type 4), with Z 1004.
SELECT ST_AsBinary(g) FROM geom_io WHERE id IN (9, 10) ORDER BY id;
SELECT ST_AsBinary(ST_Point_WKT('POINT EMPTY', 990001));
-- Big-endian input; the SQL type kept from the WKB type (bytes 10 and 11 of
-- the text form): Polygon Z gives 18.
SELECT ST_AsText(ST_Point_WKB('\x00000000013ff00000000000004000000000000000'::bytea, 990001));
SELECT substr(ST_Polygon_WKB(ST_AsBinary(ST_Geometry_WKT(
    'POLYGON Z ((0 0 1, 1 0 1, 1 1 1, 0 0 1))', 990001)), 990001)::text, 21, 4);
-- Each constructor takes its kinds only: a linestring is no point; a single
-- point is a multipoint; a multipolygon (entity 264, 0801) is a polygon.
SELECT pg_temp.try($$SELECT ST_Point_WKB(ST_AsBinary(g), 990001) FROM geom_io WHERE id = 4$$);
SELECT ST_AsText(ST_MultiPoint_WKB(ST_AsBinary(g), 990001)) FROM geom_io WHERE id = 1;
SELECT substr(ST_Polygon_WKB(ST_AsBinary(g), 990001)::text, 17, 4) FROM geom_io WHERE id = 8;
-- Malformed WKB: cut short, a bad byte order, a single byte, a geometry
-- collection (no shape kind).
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Geometry_WKB('\x0101000000000000000000f03f00000000000000'::bytea, 990001)$$),
  ($$SELECT ST_Geometry_WKB('\x0501000000000000000000f03f0000000000000040'::bytea, 990001)$$),
  ($$SELECT ST_Geometry_WKB('\x01'::bytea, 990001)$$),
  ($$SELECT ST_Geometry_WKB('\x0107000000010000000101000000000000000000f03f0000000000000040'::bytea, 990001)$$)) t(q);
-- A rectangle reaching below the grid's origin (-1000) is clamped to the
-- grid's edge on that side, as polygon or multipolygon; with a sixth point in
-- its ring, or a second ring, it goes to the normal reader, which refuses it
-- as out of range.
SELECT ST_AsText(ST_Polygon_WKB(ST_AsBinary(ST_Geometry_WKT(
    'POLYGON ((-2000 0, 10 0, 10 10, -2000 10, -2000 0))', 990002)), 990001));
SELECT ST_AsText(ST_MultiPolygon_WKB(ST_AsBinary(ST_Geometry_WKT(
    'MULTIPOLYGON (((0 -3000, 10 -3000, 10 10, 0 10, 0 -3000)))', 990002)), 990001));
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Polygon_WKB(ST_AsBinary(ST_Geometry_WKT(
        'POLYGON ((-2000 0, 10 0, 10 5, 10 10, -2000 10, -2000 0))', 990002)), 990001)$$),
  ($$SELECT ST_Polygon_WKB(ST_AsBinary(ST_Geometry_WKT(
        'POLYGON ((-2000 0, 10 0, 10 10, -2000 10, -2000 0), (0 2, 0 4, 2 4, 2 2, 0 2))', 990002)), 990001)$$)) t(q);

-- Shape binary out and back in; a point is its type 1 and two doubles.
SELECT ST_AsShape(g) FROM geom_io WHERE id = 1;
SELECT id, ST_AsText(ST_Geometry_Shape(ST_AsShape(g), 990001)) = ST_AsText(g) AS same_shape
  FROM geom_io WHERE id <= 8 ORDER BY id;
-- A single point is a multipoint; a polygon is no linestring; the empty
-- value is the null shape.
SELECT ST_AsText(ST_MultiPoint_Shape(ST_AsShape(g), 990001)) FROM geom_io WHERE id = 1;
SELECT pg_temp.try($$SELECT ST_LineString_Shape(ST_AsShape(g), 990001) FROM geom_io WHERE id = 7$$);
SELECT ST_AsShape(g) FROM geom_io WHERE id = 9;
-- Shape binary whose content runs past its end: a point cut short, a
-- polyline declaring one part of five points and holding none.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Geometry_Shape('\x01000000000000000000f03f'::bytea, 990001)$$),
  ($$SELECT ST_Geometry_Shape('\x0300000000000000000000000000000000000000000000000000000000000000000000000100000005000000'::bytea, 990001)$$)) t(q);

-- The compressed block (its length word, then the compressed shape) and back.
SELECT ST_AsQRVComp(g) FROM geom_io WHERE id = 1;
SELECT ST_AsText(ST_GeomFromQRVComp(ST_AsQRVComp(g), 1, 1, 990001)) FROM geom_io WHERE id = 1;
SELECT ST_AsText(ST_GeomFromQRVComp(ST_AsQRVComp(g), 264, 9, 990001)) FROM geom_io WHERE id = 8;
-- The empty value's block is empty, and comes back as the empty value.
SELECT ST_AsQRVComp(g), ST_GeomFromQRVComp(ST_AsQRVComp(g), 0, 0, 990001) FROM geom_io WHERE id = 9;
-- A value read with only its compressed bytes as data has a block length
-- word 4 short of the usual; its block comes out at the compressed form's
-- full length all the same.
SELECT v::text, ST_AsQRVComp(v), ST_AsText(v)
  FROM (SELECT '220000000100000001000400311B0F000A0000000100000080B1D0BA0780BACABB07'::ST_Geometry) t(v);
-- Bytes that are no compressed shape, and a point count they do not hold.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_GeomFromQRVComp('\x0102030405'::bytea, 1, 1, 990001)$$),
  ($$SELECT ST_GeomFromQRVComp(ST_AsQRVComp(g), 1, 3, 990001) FROM geom_io WHERE id = 1$$),
  ($$SELECT ST_GeomFromQRVComp(ST_AsQRVComp(g), 1, -1, 990001) FROM geom_io WHERE id = 1$$)) t(q);

-- The send form: point count, entity and srid as varLONG values (1, 1,
-- 990001 as B1 EC 78) and a 1 in 12 bytes, then the whole stored value:
-- block length word, length, SQL type, the fields from the envelope to the
-- length, and the value's bytes from offset 100 (the compressed shape).
SELECT ST_Geometry_Send(g) FROM geom_io WHERE id = 1;
-- Through COPY BINARY and back every value is the same, SQL type included.
-- The files go to the server's data directory.
CREATE TABLE geom_io_back (id integer, g ST_Geometry);
CREATE TABLE geom_io_msg (m bytea);
CREATE TABLE geom_io_in (g ST_Geometry);
CREATE FUNCTION pg_temp.copy_through(src text, dst text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  f text := current_setting('data_directory') || '/geom_io_' || src || '.bin';
BEGIN
  EXECUTE format('COPY %I TO %L (FORMAT binary)', src, f);
  EXECUTE format('DELETE FROM %I', dst);
  EXECUTE format('COPY %I FROM %L (FORMAT binary)', dst, f);
END $$;
SELECT pg_temp.copy_through('geom_io', 'geom_io_back');
SELECT a.id, a.g::text = b.g::text AS same_text,
       ST_Geometry_Send(a.g) = ST_Geometry_Send(b.g) AS same_sent,
       ST_AsText(b.g) AS received
  FROM geom_io a JOIN geom_io_back b USING (id) WHERE a.id IN (1, 2, 9, 10) ORDER BY a.id;
SELECT count(*) AS same_values
  FROM geom_io a JOIN geom_io_back b USING (id)
 WHERE ST_Geometry_Send(a.g) = ST_Geometry_Send(b.g);
-- Through COPY in the text form, and through a cast to text and back, every
-- value keeps its bytes and its stored size.
CREATE FUNCTION pg_temp.copy_text(src text, dst text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  f text := current_setting('data_directory') || '/geom_io_' || src || '.txt';
BEGIN
  EXECUTE format('COPY %I TO %L', src, f);
  EXECUTE format('DELETE FROM %I', dst);
  EXECUTE format('COPY %I FROM %L', dst, f);
END $$;
SELECT pg_temp.copy_text('geom_io', 'geom_io_back');
INSERT INTO geom_io_back SELECT id + 100, g::text::ST_Geometry FROM geom_io;
SELECT count(*) AS same_bytes
  FROM geom_io a JOIN geom_io_back b ON b.id IN (a.id, a.id + 100)
 WHERE a.g::text = b.g::text AND pg_column_size(a.g) = pg_column_size(b.g)
   AND ST_Geometry_Send(a.g) = ST_Geometry_Send(b.g);
-- Messages written as bytea and read as ST_Geometry: a value's own, then
-- malformed ones (shorter than the header; varLONG values running past the
-- header; an invalid entity; a point count the shape does not have;
-- compressed bytes cut short), and the empty value's.
CREATE FUNCTION pg_temp.receive(msg bytea) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM geom_io_msg;
  INSERT INTO geom_io_msg VALUES (msg);
  PERFORM pg_temp.copy_through('geom_io_msg', 'geom_io_in');
  RETURN (SELECT ST_AsText(g) FROM geom_io_in);
END $$;
SELECT pg_temp.receive(ST_Geometry_Send(g)) FROM geom_io WHERE id = 7;
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT pg_temp.receive('\x0101b1ec78'::bytea)$$),
  ($$SELECT pg_temp.receive('\xffffffffffffffffffffffff0a0000000100000080b1d0ba0780bacabb07'::bytea)$$),
  ($$SELECT pg_temp.receive('\x0103b1ec7800000000000000000a0000000100000080b1d0ba0780bacabb07'::bytea)$$),
  ($$SELECT pg_temp.receive('\x0201b1ec7800000000000000000a0000000100000080b1d0ba0780bacabb07'::bytea)$$),
  ($$SELECT pg_temp.receive('\x0101b1ec7800000000000000000a0000000100000080b1d0ba07'::bytea)$$)) t(q);
-- Header values in forms of one to five bytes: negative point counts are
-- reported as read (a fifth byte with value bits beyond 31 is refused), and a
-- point's message whose header spells 1, 1, the srid and 1 in longer forms,
-- the last value in the header's last byte, is read as the point.
SELECT f AS point_count_form,
       pg_temp.try(format($$SELECT pg_temp.receive('\x%s'::bytea)$$,
                          rpad(f || '01b1ec78', 24, '0'))) AS outcome
  FROM unnest(ARRAY['41', '7f', 'c101', 'ff7f', 'c08001', 'c0808001', 'c080808001',
                    'ff8080800f', 'c08080801f']) f;
SELECT pg_temp.receive(overlay(ST_Geometry_Send(g) placing '\x8180808000818000b1ec7801'::bytea
                               from 1 for 12)) AS long_forms
  FROM geom_io WHERE id = 1;
SELECT ST_Geometry_Send(b.g) = ST_Geometry_Send(a.g) AS same_value
  FROM geom_io a, geom_io_in b WHERE a.id = 1;
SELECT pg_temp.receive('\x0000b1ec7800000000000000'::bytea);
SELECT g FROM geom_io_in;

-- A value's own text and send form read without its spatial reference's
-- row, as a restore loads user tables before the catalogue; text of earlier
-- releases is completed from the row and needs it.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990003, 'gone', -1000, -1000, 1000000, -100000, 10000, -100000, 10000);
SELECT g::text AS orphan_text, ST_Geometry_Send(g) AS orphan_msg,
       left(g::text, 2 * (16 + length(ST_AsQRVComp(g)) + 4)) AS orphan_earlier,
       2 * (16 + length(ST_AsQRVComp(g)) + 4 + 1 + 4 + 4 + 80) + 1 AS orphan_fingerprint
  FROM (SELECT ST_Geometry_WKT('MULTIPOLYGON Z (((0 0 1, 4 0 1, 4 4 1, 0 0 1)))', 990003)) t(g) \gset
DELETE FROM qrv.st_spatial_references WHERE srid = 990003;
SELECT ST_refresh_cache();
-- Written again while the srid has no row, its text tells no fingerprint.
SELECT substr(:'orphan_text', :orphan_fingerprint, 16) <> repeat('0', 16) AS fingerprint_written,
       :'orphan_text'::ST_Geometry::text =
           overlay(:'orphan_text' placing repeat('0', 16) from :orphan_fingerprint for 16)
           AS text_reads;
DELETE FROM geom_io_msg;
INSERT INTO geom_io_msg VALUES (:'orphan_msg');
SELECT pg_temp.copy_through('geom_io_msg', 'geom_io_in');
SELECT ST_Geometry_Send(g) = :'orphan_msg' AS message_reads FROM geom_io_in;
SELECT pg_temp.try(format('SELECT %L::ST_Geometry', :'orphan_earlier'));

DROP TABLE geom_io, geom_io_back, geom_io_msg, geom_io_in;
DELETE FROM qrv.st_spatial_references WHERE srid IN (990001, 990002);
