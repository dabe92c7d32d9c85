-- Input that is not well formed is refused with the reader's syntax error, error messages quote
-- long input only by its first characters, give the engine's text for its codes, and texts are
-- written exactly whatever the size of their numbers.
\ir include/try.sql
SET client_min_messages = error;  -- the srid warnings

-- One ordinate is one well-formed decimal number; nothing may follow a complete value.
SELECT t AS input, pg_temp.try(format('SELECT ST_Geometry_WKT(%L, 4326)', t)) AS outcome
FROM unnest(ARRAY['POINT (1.2.3 4)', 'POINT (5.5.5)', 'POINT (1-2 3)', 'POINT (1 2e)',
                  'POINT (. 2)', 'POINT (1 2) 3', 'POINT EMPTY garbage', 'POINT EMPTYX',
                  'LINESTRING (0 0, 1 1) (2 2)', 'POINT (1 2)', 'POINT (-1.5e1 +.25)',
                  'POINT EMPTY']) t;
SELECT ST_AsText(ST_Geometry_WKT('POINT (-1.5e1 +.25)', 4326));

-- WKB: bytes after a complete value are refused; the value alone is read.
CREATE TEMP TABLE b AS SELECT ST_AsBinary(ST_Point_WKT('POINT (1 2)', 4326)) AS point,
  ST_AsBinary(ST_LineString_WKT('LINESTRING (0 0, 1 1)', 4326)) AS line;
SELECT pg_temp.try($$SELECT ST_Point_WKB(point || '\x00'::bytea, 4326) FROM b$$) AS point_and_a_byte,
       pg_temp.try($$SELECT ST_LineString_WKB(line || line, 4326) FROM b$$) AS two_lines,
       pg_temp.try($$SELECT ST_Point_WKB(point, 4326) FROM b$$) AS point_alone;

-- Long input in a message: its first characters and "...".
SELECT length(m) < 200 AS short, left(m, 60) AS message, right(m, 12) AS message_end
FROM (SELECT pg_temp.try(q) AS m FROM (VALUES
  ($$SELECT ST_get_spatialref_id('GEOGCS' || repeat('x', 100000))$$),
  ($$SELECT ST_Geometry_WKT('CIRCLE' || repeat('x', 100000), 4326)$$),
  ($$SELECT ST_Point_WKT('POINT' || repeat(' ', 100000), 4326)$$)) AS t(q)) AS r;

-- Codes come with the engine's text.
SELECT pg_temp.try($$SELECT ST_Geometry_WKT('POINT (1 2', 4326)$$) AS unclosed,
       pg_temp.try($$SELECT ST_Geometry_WKT('POINT (a b)', 4326)$$) AS word;

-- Numbers near powers of ten, negative zero and long integer parts: the text holds each in
-- full, whatever room it needs.
SELECT ST_AsText(ST_LineString_WKT(
  'LINESTRING (9.999999999 99.999999999, -0.000000001 -9.9999999999, 179.999999999 -89.99999999)',
  4326));
SELECT ST_AsText(ST_Point_WKT('POINT ZM (1 2 999999.999999999 -99999.9999999999)', 4326));
SELECT length(ST_AsText(ST_MultiPoint_WKT(
  'MULTIPOINT (' || string_agg(format('%s %s', i / 70.0, -i / 300.0), ', ') || ')', 4326)))
FROM generate_series(1, 2000) i;
RESET client_min_messages;
