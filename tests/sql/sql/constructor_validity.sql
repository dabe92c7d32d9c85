-- No invalid value enters: every constructor of an area refuses a ring that
-- crosses itself, does not close or has no area, as the text constructors do
-- (or, where its form may be repaired, makes a valid value of it), whatever
-- form the ring comes in: WKT, WKB, shape binary, compressed bytes, the
-- type's text and binary receive. A value read back from a stored form must
-- be one verification leaves as it is.
\set VERBOSITY terse
SET client_min_messages = error;
-- What a constructor made of the statement's text: the refusal, or the kind,
-- area and simplicity of the value it accepted.
CREATE FUNCTION pg_temp.make(q text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  g st_geometry;
BEGIN
  EXECUTE q INTO g;
  RETURN format('accepted %s, area %s, simple %s', ST_GeometryType(g), ST_Area(g), ST_IsSimple(g));
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ': ' || SQLERRM;
END $$;
-- The forms of a ring of points (x1, y1, x2, y2, ...): its WKT coordinates,
-- a big-endian WKB polygon, a shape-binary polygon (little-endian, with its
-- box), and a line through the same points, whose compressed bytes and text
-- are then handed over as those of an area.
CREATE FUNCTION pg_temp.coords(p float8[]) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg(p[2 * i - 1] || ' ' || p[2 * i], ', ' ORDER BY i)
    FROM generate_series(1, array_length(p, 1) / 2) i $$;
CREATE FUNCTION pg_temp.le(b bytea) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg(substr(b, i, 1), ''::bytea ORDER BY i DESC) FROM generate_series(1, length(b)) i $$;
CREATE FUNCTION pg_temp.wkb(p float8[]) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT '\x00'::bytea || int4send(3) || int4send(1) || int4send(array_length(p, 1) / 2)
         || string_agg(float8send(p[i]), ''::bytea ORDER BY i)
    FROM generate_series(1, array_length(p, 1)) i $$;
CREATE FUNCTION pg_temp.shape(p float8[]) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_temp.le(int4send(5))
         || pg_temp.le(float8send(min(x))) || pg_temp.le(float8send(min(y)))
         || pg_temp.le(float8send(max(x))) || pg_temp.le(float8send(max(y)))
         || pg_temp.le(int4send(1)) || pg_temp.le(int4send(count(*)::int)) || pg_temp.le(int4send(0))
         || string_agg(pg_temp.le(float8send(x)) || pg_temp.le(float8send(y)), ''::bytea ORDER BY i)
    FROM (SELECT i, p[2 * i - 1] AS x, p[2 * i] AS y
            FROM generate_series(1, array_length(p, 1) / 2) i) v $$;

-- The binary receive of the type, through COPY: the message written as a
-- byte value is read back as a geometry.
CREATE TEMP TABLE messages (m bytea);
CREATE TEMP TABLE received (g st_geometry);
CREATE FUNCTION pg_temp.receive(msg bytea) RETURNS st_geometry LANGUAGE plpgsql AS $$
DECLARE
  f text := current_setting('data_directory') || '/constructor_validity.bin';
BEGIN
  DELETE FROM messages;
  INSERT INTO messages VALUES (msg);
  EXECUTE format('COPY messages TO %L (FORMAT binary)', f);
  DELETE FROM received;
  EXECUTE format('COPY received FROM %L (FORMAT binary)', f);
  RETURN (SELECT g FROM received);
END $$;

CREATE TEMP TABLE rings (ring text, p float8[]);
INSERT INTO rings VALUES
  ('bowtie', '{0,0, 10,10, 10,0, 0,10, 0,0}'),
  ('spike', '{0,0, 10,0, 10,10, 10,20, 10,10, 0,10, 0,0}'),
  ('flat', '{0,0, 10,0, 20,0, 0,0}'),
  ('open', '{0,0, 10,0, 10,10, 0,10}'),
  ('clockwise', '{0,0, 0,10, 10,10, 10,0, 0,0}'),
  ('square', '{0,0, 10,0, 10,10, 0,10, 0,0}');
CREATE TEMP TABLE lines AS
  SELECT ring, p, ST_LineString_WKT(format('LINESTRING (%s)', pg_temp.coords(p)), 0) AS l FROM rings;

CREATE TEMP TABLE constructors (constructor text, q text);
INSERT INTO constructors VALUES
  ('ST_Polygon_WKT', $$SELECT ST_Polygon_WKT(format('POLYGON ((%s))', pg_temp.coords(p)), 0)$$),
  ('ST_Geometry_WKT', $$SELECT ST_Geometry_WKT(format('POLYGON ((%s))', pg_temp.coords(p)), 0)$$),
  ('type input, WKT', $$SELECT format('POLYGON ((%s))', pg_temp.coords(p))::st_geometry$$),
  ('ST_Polygon_WKB', $$SELECT ST_Polygon_WKB(pg_temp.wkb(p), 0)$$),
  ('ST_Geometry_WKB', $$SELECT ST_Geometry_WKB(pg_temp.wkb(p), 0)$$),
  ('ST_Polygon_Shape', $$SELECT ST_Polygon_Shape(pg_temp.shape(p), 0)$$),
  ('ST_Geometry_Shape', $$SELECT ST_Geometry_Shape(pg_temp.shape(p), 0)$$),
  ('ST_GeomFromQRVComp', $$SELECT ST_GeomFromQRVComp(ST_AsQRVComp(l), 8, ST_NumPoints(l), 0)$$),
  ('type input, short text',
   $$SELECT overlay(left(l::text, 2 * (16 + length(ST_AsQRVComp(l)) + 4))
                    PLACING '08000000' FROM 17 FOR 8)::st_geometry$$),
  ('type input, whole text', $$SELECT overlay(l::text PLACING '08000000' FROM 17 FOR 8)::st_geometry$$),
  -- The header's second byte is the entity, bytes 21 and 22 of a whole
  -- message the SQL type; the earlier form has a zero fourth byte and the
  -- bare shape behind the header.
  ('binary receive, whole message',
   $$SELECT pg_temp.receive(set_byte(set_byte(set_byte(ST_Geometry_Send(l), 1, 8), 20, 0), 21, 0))$$),
  ('binary receive, earlier form',
   $$SELECT pg_temp.receive(set_byte(set_byte(substr(ST_Geometry_Send(l), 1, 12), 1, 8), 3, 0)
                            || ST_AsQRVComp(l))$$);

SELECT c.constructor, r.ring,
       pg_temp.make(format('SELECT g FROM (%s FROM lines WHERE ring = %L) v(g)', c.q, r.ring)) AS made
  FROM constructors c CROSS JOIN rings r
 ORDER BY c.constructor, r.ring;

-- A value read back from its stored form keeps every byte: the text of any
-- valid value is taken as it is.
SELECT r.ring, g::text::st_geometry::text = g::text AS whole_text_same,
       ST_AsText(left(g::text, 2 * (16 + length(ST_AsQRVComp(g)) + 4))::st_geometry)
         = ST_AsText(g) AS short_text_same
  FROM rings r, LATERAL (SELECT ST_Polygon_WKT(format('POLYGON ((%s))', pg_temp.coords(r.p)), 0)) v(g)
 WHERE r.ring IN ('clockwise', 'square')
 ORDER BY 1;

-- So do the results of operations, whose rings (where they touch) may be
-- traced otherwise than a constructor traces them.
SELECT what, u::text::st_geometry::text = u::text AS whole_text_same,
       pg_temp.receive(ST_Geometry_Send(u))::text = u::text AS received_same
  FROM (SELECT ST_Polygon_WKT('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 5 2, 5 5, 0 0))', 0)) t(g),
       LATERAL (VALUES ('union with itself', ST_Union(g, g)),
                       ('buffer', ST_Buffer(g, 1)),
                       ('difference', ST_Difference(g, ST_Polygon_WKT('POLYGON ((4 4, 6 4, 6 6, 4 6, 4 4))', 0))),
                       ('convex hull', ST_ConvexHull(g))) v(what, u)
 ORDER BY 1;

-- The whole text carries the header fields as they were stored (the
-- envelope at bytes 0 to 31 of its fields, the area at 64, the length at
-- 72); changed, they are refused, since they would lie about the shape.
SELECT field, pg_temp.make(format('SELECT %L::st_geometry',
         CASE WHEN at IS NULL THEN t
              ELSE overlay(t PLACING upper(encode(pg_temp.le(float8send(99)), 'hex'))
                           FROM 2 * (16 + length(ST_AsQRVComp(g)) + 4 + 9 + at) + 1 FOR 16) END))
  FROM (SELECT ST_Polygon_WKT('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 0)) v(g),
       LATERAL (SELECT g::text) w(t),
       (VALUES ('none', NULL), ('minx', 0), ('maxy', 24), ('area', 64), ('length', 72)) f(field, at)
 ORDER BY at NULLS FIRST;

-- The parametric constructors check the outline their parameters give:
-- below a grid step, off the grid, too few points, degenerate or undefined
-- parameters.
SELECT q, pg_temp.make(q) AS made FROM (VALUES
  ('SELECT ST_Geometry_Circle(0, 0, 10, 40, 0)'),
  ('SELECT ST_Geometry_Circle(0, 0, 1e-9, 40, 0)'),
  ('SELECT ST_Geometry_Circle(0, 0, 10, 2, 0)'),
  ('SELECT ST_Geometry_Circle(4507199254, 0, 10, 40, 0)'),
  ('SELECT ST_Geometry_Circle(0, 0, ''NaN'', 40, 0)'),
  ('SELECT ST_Geometry_Ellipse(0, 0, 10, 5, 0, 40, 0)'),
  ('SELECT ST_Geometry_Ellipse(0, 0, 10, 1e-7, 0, 40, 0)'),
  ('SELECT ST_Geometry_Ellipse(0, 0, 1, 10, 0, 40, 0)'),
  ('SELECT ST_Geometry_Wedge(0, 0, 0, 1.5, 10, 5, 40, 0)'),
  ('SELECT ST_Geometry_Wedge(0, 0, 0, 0, 10, 5, 40, 0)'),
  ('SELECT ST_Geometry_Wedge(0, 0, 0, 1.5, 5, 10, 40, 0)')) t(q);
