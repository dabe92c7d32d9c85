-- The text inputs build the same stored values, and refuse bad texts with the
-- same errors, whichever road they take inside: digests of the full text form
-- (which carries every stored byte) of values read from generated WKT of every
-- kind, from the dump form of those values and from the coordinate
-- constructors, and the error of each bad input. The digests were recorded
-- before the roads for single points and plain numbers were added.
SET client_min_messages = error;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990601, 'text input grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000)
ON CONFLICT (srid) DO NOTHING;
\ir include/try.sql
CREATE FUNCTION pg_temp.err(t text) RETURNS text LANGUAGE sql AS
  $$ SELECT pg_temp.try(format('SELECT %L::st_geometry', t)) $$;
CREATE FUNCTION pg_temp.err_wkt(t text, s integer) RETURNS text LANGUAGE sql AS
  $$ SELECT pg_temp.try(format('SELECT ST_Geometry_WKT(%L, %s)', t, s)) $$;
CREATE FUNCTION pg_temp.err_point(t text, s integer) RETURNS text LANGUAGE sql AS
  $$ SELECT pg_temp.try(format('SELECT ST_Point_WKT(%L, %s)', t, s)) $$;
CREATE FUNCTION pg_temp.err_coord(x float8, y float8, s integer) RETURNS text LANGUAGE sql AS
  $$ SELECT pg_temp.try(format('SELECT ST_Point_Coord1(%L::float8, %L::float8, %s)', x, y, s)) $$;
SELECT setseed(0.375);
-- Numbers as people write them: integers, up to 12 decimals, exponents, signs,
-- a bare point on either side, leading zeros and more digits than a double
-- holds.
CREATE TEMP TABLE nums AS
  SELECT i, CASE i % 12
      WHEN 0 THEN round(((random() - 0.5) * 700)::numeric, 0)::text
      WHEN 1 THEN round(((random() - 0.5) * 700)::numeric, (i % 13))::text
      WHEN 2 THEN to_char((random() - 0.5) * 7, '9.999999999EEEE')
      WHEN 3 THEN '+' || round((random() * 300)::numeric, 6)::text
      WHEN 4 THEN round((random() * 300)::numeric, 0)::text || '.'
      WHEN 5 THEN '.' || lpad(floor(random() * 1000000)::text, 6, '0')
      WHEN 6 THEN '-.' || lpad(floor(random() * 1000)::text, 3, '0')
      WHEN 7 THEN '000' || round((random() * 300)::numeric, 4)::text
      WHEN 8 THEN round((random() * 300)::numeric, 30)::text
      WHEN 9 THEN (random() * 300)::float8::text
      WHEN 10 THEN round((random() * 3)::numeric, 7)::text || 'e2'
      ELSE '-0' END AS n
    FROM generate_series(1, 4000) i;
CREATE TEMP TABLE coords AS
  SELECT a.i, a.n AS x, b.n AS y, c.n AS z, d.n AS m
    FROM nums a JOIN nums b ON b.i = 1 + (a.i * 7) % 4000
                JOIN nums c ON c.i = 1 + (a.i * 11) % 4000
                JOIN nums d ON d.i = 1 + (a.i * 13) % 4000;
-- WKT of every kind, with z and m, in several spellings.
CREATE TEMP TABLE wkts AS
  SELECT i, s, CASE i % 16
      WHEN 0 THEN format('POINT (%s %s)', x, y)
      WHEN 1 THEN format('point(%s %s)', x, y)
      WHEN 2 THEN format('  Point   (  %s    %s  )  ', x, y)
      WHEN 3 THEN format('POINT Z (%s %s %s)', x, y, z)
      WHEN 4 THEN format('POINT M (%s %s %s)', x, y, m)
      WHEN 5 THEN format('POINT ZM (%s %s %s %s)', x, y, z, m)
      WHEN 6 THEN format('POINT (%s %s %s)', x, y, z)
      WHEN 7 THEN format('MULTIPOINT (%s %s, %s %s)', x, y, y, x)
      WHEN 8 THEN format('MULTIPOINT Z ((%s %s %s), (%s %s %s))', x, y, z, y, x, z)
      WHEN 9 THEN format('LINESTRING (%s %s, %s %s, 1 2)', x, y, y, x)
      WHEN 10 THEN format('LINESTRING ZM (%s %s %s %s, 1 2 3 4)', x, y, z, m)
      WHEN 11 THEN format('MULTILINESTRING M ((%s %s %s, 1 2 3), (5 5 5, %s %s %s))', x, y, m, y, x, m)
      WHEN 12 THEN 'POLYGON ((-300 -300, 300 -300, 300 300, -300 300, -300 -300), (-10 -10, -10 10, 10 10, 10 -10, -10 -10))'
      WHEN 13 THEN format('POLYGON Z ((0 0 %s, 100 0 %s, 100 100 %s, 0 0 %s))', z, z, z, z)
      WHEN 14 THEN 'MULTIPOLYGON (((0 0, 10 0, 10 10, 0 0)), ((20 20, 30 20, 30 30, 20 20)))'
      ELSE format('point (%s %s)', x, y) END AS wkt
    FROM coords, (VALUES (4326), (990601)) v(s);
CREATE TEMP TABLE vals AS
  SELECT i, s, wkt, pg_temp.err_wkt(wkt, s) AS outcome FROM wkts;
SELECT s, outcome, count(*) FROM vals GROUP BY 1, 2 ORDER BY 1, 2;
ALTER TABLE vals ADD COLUMN g st_geometry;
UPDATE vals SET g = ST_Geometry_WKT(wkt, s) WHERE outcome = 'ok';
-- The values read from WKT, by kind of text.
SELECT s, i % 16 AS kind, count(g) AS values, md5(string_agg(g::text, ',' ORDER BY i)) AS digest
  FROM vals GROUP BY 1, 2 ORDER BY 1, 2;
-- The type input of the same WKT (srid 0) and of the dump form of each value.
SELECT i % 16 AS kind, md5(string_agg(wkt::st_geometry::text, ',' ORDER BY i)) AS digest
  FROM vals WHERE outcome = 'ok' AND s = 4326 GROUP BY 1 ORDER BY 1;
SELECT s, count(*) AS values,
       count(*) FILTER (WHERE g::text::st_geometry::text <> g::text) AS dump_differs,
       md5(string_agg(g::text::st_geometry::text, ',' ORDER BY i)) AS digest
  FROM vals WHERE g IS NOT NULL GROUP BY 1 ORDER BY 1;
-- The dump form of earlier releases (the header and data alone) completed from
-- the catalogue.
SELECT s, md5(string_agg(left(g::text, 2 * (('x' || substr(g::text, 7, 2) || substr(g::text, 5, 2)
                                               || substr(g::text, 3, 2) || substr(g::text, 1, 2))::bit(32)::int))
                          ::st_geometry::text, ',' ORDER BY i)) AS digest
  FROM vals WHERE g IS NOT NULL GROUP BY 1 ORDER BY 1;
-- The coordinate constructors, over the same numbers read as doubles.
CREATE TEMP TABLE xy AS
  SELECT i, x::float8 AS x, y::float8 AS y, z::float8 AS z, m::float8 AS m FROM coords;
INSERT INTO xy VALUES (-1, 1e300, 2, 0, 0), (-2, 1e-300, -1e-300, 0, 0),
  (-3, 123456789.123456785, -0.000000005, 0.000000015, 0.000000025),
  (-4, 4503599627.37049625, 45035996.2737049625, -0.5e-8, 1.5e-8);
SELECT s, md5(string_agg(ST_Point_Coord1(x, y, s)::text, ',' ORDER BY i)) AS coord1,
       md5(string_agg(ST_Point_Coord2(x, y, z, m, s)::text, ',' ORDER BY i)) AS coord2
  FROM xy, (VALUES (4326), (990601)) v(s) WHERE abs(x) < 1e6 AND abs(y) < 1e6 GROUP BY 1 ORDER BY 1;
SELECT i, s, pg_temp.err_coord(x, y, s) FROM xy, (VALUES (4326), (990601)) v(s)
  WHERE i < 0 ORDER BY 1, 2;
SELECT pg_temp.err_coord('NaN', 1, 4326), pg_temp.err_coord(1, 'Infinity', 4326),
       pg_temp.err_coord(1, 2, 990699), pg_temp.err_coord(1, 2, -5);
-- Bad WKT.
SELECT t, pg_temp.err_wkt(t, 4326) AS wkt, pg_temp.err_point(t, 4326) AS point, pg_temp.err(t) AS typed
  FROM (VALUES ('POINT'), ('POINT ()'), ('POINT (1)'), ('POINT (1 2'), ('POINT 1 2)'),
               ('POINT (1 2 3 4 5)'), ('POINT (1 2, 3 4)'), ('POINT (1-2 3)'), ('POINT (1 2) x'),
               ('POINT (1 2))'), ('POINT ((1 2))'), ('POINT (1..2 3)'), ('POINT (1e 2)'),
               ('POINT (1e999 2)'), ('POINT (nan 2)'), ('POINT (inf 2)'), ('POINT (+-1 2)'),
               ('POINT (++1 2)'), ('POINT (0x10 2)'), ('POINT (. 2)'), ('POINT (1 2 )x'),
               ('POINTS (1 2)'), ('POIN (1 2)'), ('POINT EMPTY'), ('POINT Z (1 2)'),
               ('POINT M (1 2 3 4)'), ('POINT (1000 2)'), ('POINT (1 e5)'), ('POINT (5x 2)'),
               ('POINT(1 2)'), ('POINT (-0 -0.0)'), ('POINT (1,2)'), ('POINT (1 2,)'),
               ('POINT ( 1e-400 2)'), ('POINT (1e308 1e308)'), ('POINT (+.5 -.5)'),
               ('POINT (00000000000000000000000000000001.5 2)'),
               ('POINT (1.00000000000000000000000000000000001 2)'),
               ('LINESTRING (1 2)'), ('POLYGON ((0 0, 1 1, 0 0))'), ('CIRCLE (1 2)'), (''))
       v(t);
-- Bad dump forms, made from one value of each kind.
CREATE TEMP TABLE good AS
  SELECT DISTINCT ON (i % 16) i % 16 AS kind, g::text AS t FROM vals
   WHERE g IS NOT NULL AND s = 990601 ORDER BY i % 16, i;
SELECT kind, c.name, pg_temp.err(c.t) AS outcome
  FROM good, LATERAL (VALUES
    ('short', left(t, 31)),
    ('header only', left(t, 32)),
    ('cut', left(t, 40)),
    ('odd', left(t, length(t) - 1)),
    ('cut trailer', left(t, length(t) - 2)),
    ('lower case', lower(t)),
    ('bad digit', overlay(t placing 'G' from 35 for 1)),
    ('bad digit late', overlay(t placing 'g' from length(t) - 3 for 1)),
    ('negative count', overlay(t placing 'FFFFFFFF' from 9 for 8)),
    ('wrong count', overlay(t placing '09000000' from 9 for 8)),
    ('negative entity', overlay(t placing 'FFFFFFFF' from 17 for 8)),
    ('wrong entity', overlay(t placing '0800' from 17 for 4)),
    ('negative srid', overlay(t placing 'FFFFFFFF' from 25 for 8)),
    ('srid 4326', overlay(t placing 'E6100000' from 25 for 8)),
    ('srid without row', overlay(t placing '01020304' from 25 for 8)),
    ('wrong fingerprint', overlay(t placing '0100000000000001' from length(t) - 15 for 16)),
    ('no fingerprint', overlay(t placing '0000000000000000' from length(t) - 15 for 16)),
    ('trailer version', overlay(t placing '03' from 2 * ((('x' || substr(t, 7, 2) || substr(t, 5, 2)
        || substr(t, 3, 2) || substr(t, 1, 2))::bit(32)::int)) + 1 for 2)),
    ('envelope', overlay(t placing '00000000000000C0' from 2 * ((('x' || substr(t, 7, 2) || substr(t, 5, 2)
        || substr(t, 3, 2) || substr(t, 1, 2))::bit(32)::int)) + 19 for 16)),
    ('declared long', overlay(t placing 'FFFF0000' from 1 for 8)),
    ('declared short', overlay(t placing '0F000000' from 1 for 8)),
    ('one byte more', t || '00'),
    ('blanks', '  ' || t || ' ')) c(name, t)
  ORDER BY kind, c.name;
