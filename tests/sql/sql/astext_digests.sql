-- ST_AsText of stored values, digested: every kind (points, multipoints,
-- lines, areas with holes, several parts), with z, m and both, on a fine grid,
-- a coarse one whose origin is no whole number of steps, a grid of half steps
-- of the eighth decimal (every other coordinate lies on a rounding boundary of
-- the text's decimals), a far one with large coordinates, and srid 4326. Any
-- change of a character of any text shows in the digests; values whose bytes
-- are damaged keep their outcome (a text, or the same error).
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990641, 'astext fine grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
       (990642, 'astext coarse grid', -400.3, -400.7, 3, -100.1, 7, -50.2, 3),
       (990643, 'astext half steps', -10, -20, 200000000, -10, 200000000, -10, 200000000),
       (990644, 'astext far grid', -3000000000, -2000000000, 1000, -1000000, 1000, -1000000, 1000),
       (990645, 'astext huge grid', 9100000000000000, 9100000000000000, 1, 0, 1, 0, 1)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits, z_offset = excluded.z_offset, z_scale = excluded.z_scale,
    m_offset = excluded.m_offset, m_scale = excluded.m_scale;
SELECT setseed(0.375);

-- Exact forms of the kinds the writer treats apart: empty values, a hole
-- that touches its shell (written as separate rings), coordinates that round
-- at the eighth decimal, negative zero.
SELECT s, w, ST_AsText(ST_Geometry_WKT(w, s)) AS wkt
  FROM (VALUES (990641, 'POINT (1 2)'), (990641, 'POINT ZM (1 2 3 4)'),
               (990641, 'MULTIPOINT M (1 2 3, 4 5 6)'),
               (990641, 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 5 2, 2 5, 0 0))'),
               (990641, 'LINESTRING EMPTY'), (990641, 'MULTIPOLYGON ZM EMPTY'),
               (990641, 'POINT EMPTY'),
               (990643, 'POINT (0.000000005 -0.000000005)'),
               (990643, 'POINT (1.234567895 -1.234567885)'),
               (990643, 'LINESTRING Z (0.999999995 9.999999995 0.000000015, 1.000000005 2 3)'),
               (990644, 'POINT (123456789.123 -987654321.987)'),
               (4326, 'POINT (-179.9999999 89.99999999)')) v(s, w);

-- Generated values: one point's text (z and m as the dimension asks); on the
-- grid of half steps every coordinate ends in a 5 at the ninth decimal.
CREATE FUNCTION pg_temp.num(v float8, places integer) RETURNS text LANGUAGE sql AS $$
  SELECT CASE WHEN places = 9 THEN round(v::numeric, 8)::text || '5' ELSE round(v::numeric, places)::text END $$;
CREATE FUNCTION pg_temp.pt(x float8, y float8, dims text, places integer) RETURNS text
LANGUAGE sql VOLATILE AS $$
  SELECT pg_temp.num(x, places) || ' ' || pg_temp.num(y, places)
         || CASE WHEN dims IN (' Z', ' ZM') THEN ' ' || pg_temp.num(random() * 100, places) ELSE '' END
         || CASE WHEN dims IN (' M', ' ZM') THEN ' ' || pg_temp.num(random() * 100, places) ELSE '' END $$;
-- A closed star-shaped ring of n vertices around (cx, cy).
CREATE FUNCTION pg_temp.ring(cx float8, cy float8, r float8, n integer, dims text, places integer)
RETURNS text LANGUAGE sql VOLATILE AS $$
  WITH v AS MATERIALIZED (
    SELECT k, pg_temp.pt(cx + r * (0.7 + 0.3 * random()) * cos(2 * pi() * k / n),
                         cy + r * (0.7 + 0.3 * random()) * sin(2 * pi() * k / n), dims, places) AS p
      FROM generate_series(0, n - 1) k)
  SELECT '(' || string_agg(p, ', ' ORDER BY k) || ', ' || (SELECT p FROM v WHERE k = 0) || ')' FROM v $$;
-- A square hole of half-side h around (cx, cy), with constant z and m.
CREATE FUNCTION pg_temp.hole(cx float8, cy float8, h float8, dims text, places integer)
RETURNS text LANGUAGE sql AS $$
  SELECT '(' || string_agg(pg_temp.num(cx + dx * h, places) || ' ' || pg_temp.num(cy + dy * h, places)
                           || CASE WHEN dims IN (' Z', ' ZM') THEN ' 1' ELSE '' END
                           || CASE WHEN dims IN (' M', ' ZM') THEN ' 2' ELSE '' END, ', ' ORDER BY k) || ')'
    FROM (VALUES (0, -1, -1), (1, -1, 1), (2, 1, 1), (3, 1, -1), (4, -1, -1)) c(k, dx, dy) $$;
-- n points walking from (x, y) by steps up to d, with commas or as bare points.
CREATE FUNCTION pg_temp.walk(x float8, y float8, d float8, n integer, dims text, places integer)
RETURNS text LANGUAGE sql VOLATILE AS $$
  SELECT '(' || string_agg(pg_temp.pt(x + d * k + d * random(), y + d * random(), dims, places), ', ' ORDER BY k) || ')'
    FROM generate_series(0, n - 1) k $$;
-- The value of a text, or null when the constructor refuses it.
CREATE FUNCTION pg_temp.value_or_null(w text, s integer) RETURNS ST_Geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Geometry_WKT(w, s);
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END $$;
CREATE TEMP TABLE at_src AS
  SELECT i, s, CASE i % 8
           WHEN 0 THEN 'POINT' || dims || ' (' || pg_temp.pt(cx, cy, dims, pl) || ')'
           WHEN 1 THEN 'POINT' || dims || ' (' || pg_temp.pt(cx - r, cy + r, dims, pl) || ')'
           WHEN 2 THEN 'MULTIPOINT' || dims || ' ' || pg_temp.walk(cx, cy, r / 4, 1 + i % 6, dims, pl)
           WHEN 3 THEN 'LINESTRING' || dims || ' ' || pg_temp.walk(cx, cy, r / 4, 2 + i % 17, dims, pl)
           WHEN 4 THEN 'MULTILINESTRING' || dims || ' (' || pg_temp.walk(cx, cy, r / 4, 2 + i % 5, dims, pl)
                       || ', ' || pg_temp.walk(cx, cy + 3 * r, r / 4, 3, dims, pl) || ')'
           WHEN 5 THEN 'POLYGON' || dims || ' (' || pg_temp.ring(cx, cy, r, 5 + i % 30, dims, pl) || ')'
           WHEN 6 THEN 'POLYGON' || dims || ' (' || pg_temp.ring(cx, cy, r, 5 + i % 30, dims, pl)
                       || ', ' || pg_temp.hole(cx, cy, r / 5, dims, pl) || ')'
           ELSE 'MULTIPOLYGON' || dims || ' ((' || pg_temp.ring(cx, cy, r, 5 + i % 11, dims, pl)
                       || ', ' || pg_temp.hole(cx, cy, r / 5, dims, pl) || '), ('
                       || pg_temp.ring(cx + 3 * r, cy, r, 6, dims, pl) || '))' END AS w
    FROM (SELECT i, s, (ARRAY['', ' Z', ' M', ' ZM'])[1 + (i / 8) % 4] AS dims,
                 CASE s WHEN 4326 THEN 7 WHEN 990642 THEN 2 WHEN 990643 THEN 9 WHEN 990644 THEN 3 ELSE 6 END AS pl,
                 CASE s WHEN 4326 THEN 360 * random() - 180 WHEN 990642 THEN 2000 * random()
                        WHEN 990643 THEN 20 * random() - 5 WHEN 990644 THEN 5e9 * random() - 2e9 ELSE 500 * random() END AS cx,
                 CASE s WHEN 4326 THEN 170 * random() - 85 WHEN 990642 THEN 2000 * random()
                        WHEN 990643 THEN 20 * random() - 15 WHEN 990644 THEN 3e9 * random() - 1e9 ELSE 500 * random() END AS cy,
                 CASE s WHEN 4326 THEN 0.01 + 0.1 * random() WHEN 990642 THEN 50 + 50 * random()
                        WHEN 990643 THEN 0.001 + random() WHEN 990644 THEN 1e5 * random() + 10 ELSE 1 + 10 * random() END AS r
            FROM generate_series(0, 479) i,
                 (VALUES (990641), (990642), (990643), (990644), (4326)) v(s)) q;
CREATE TEMP TABLE at_v AS SELECT i, s, w, pg_temp.value_or_null(w, s) AS g FROM at_src;
-- Every kind made on every grid; a few shapes the grid bends are refused.
SELECT s, split_part(w, ' ', 1) AS kind, count(*) AS shapes, count(g) AS made
  FROM at_v GROUP BY 1, 2 ORDER BY 1, 2;
-- The texts read back to the same value, whose text is the same again.
SELECT s, count(g) AS shapes,
       count(*) FILTER (WHERE ST_AsText(ST_Geometry_WKT(ST_AsText(g), s)) = ST_AsText(g)) AS same_text
  FROM at_v WHERE g IS NOT NULL GROUP BY s ORDER BY s;
-- The texts, digested by grid and by kind.
SELECT s, md5(string_agg(ST_AsText(g), ',' ORDER BY i)) AS wkt
  FROM at_v WHERE g IS NOT NULL GROUP BY s ORDER BY s;
SELECT split_part(w, ' ', 1) AS kind, (ARRAY['', ' Z', ' M', ' ZM'])[1 + (i / 8) % 4] AS dims,
       md5(string_agg(ST_AsText(g), ',' ORDER BY s, i)) AS wkt
  FROM at_v WHERE g IS NOT NULL GROUP BY 1, 2 ORDER BY 1, 2;
-- The same values through the type's own text (a row holds them behind a
-- short header; a constant is a full value): the same texts.
SELECT count(*) AS values, count(*) FILTER (WHERE ST_AsText(g::text::ST_Geometry) = ST_AsText(g)) AS same
  FROM at_v WHERE g IS NOT NULL;

-- Lines and areas of one part and one ring, also stored as multi-part kinds
-- (made from their compressed bytes: the WKT constructors store one part as
-- its single kind): their texts, digested; the shortest of them, values past
-- the magnitudes the eighth decimal is written in integers for, negative
-- values near zero.
CREATE FUNCTION pg_temp.as_kind(g ST_Geometry, entity integer, s integer) RETURNS ST_Geometry
LANGUAGE sql AS $$
  SELECT CASE WHEN entity = 0 OR g IS NULL THEN g
              ELSE ST_GeomFromQRVComp(ST_AsQRVComp(g), entity, ST_NumPoints(g), s) END $$;
SELECT s, w, entity, ST_AsText(pg_temp.as_kind(ST_Geometry_WKT(w, s), entity, s)) AS wkt
  FROM (VALUES (990641, 'LINESTRING (1 2, 3 4)', 0), (990641, 'LINESTRING (1 2, 3 4)', 258),
               (990641, 'LINESTRING (1 2, 3 4)', 260),
               (990641, 'POLYGON ((0 0, 1 0, 0 1, 0 0))', 0),
               (990641, 'POLYGON ((0 0, 1 0, 0 1, 0 0))', 264),
               (990643, 'LINESTRING (-0.000000004 0.000000004, -1.000000005 -2.000000005)', 0),
               (990645, 'LINESTRING (9100000000000002 9100000000000004, 9100000000000010 9100000000000100)', 0),
               (990645, 'POLYGON ((9100000000000000 9100000000000000, 9100000000000100 9100000000000000, 9100000000000000 9100000000000100, 9100000000000000 9100000000000000))', 264)) v(s, w, entity);
SELECT setseed(0.875);
CREATE TEMP TABLE at_one AS
  SELECT i, s, entity, pg_temp.as_kind(pg_temp.value_or_null(w, s), entity, s) AS g
    FROM (SELECT i, s, (ARRAY[260, 258, 264, 0, 0])[1 + i % 5] AS entity, CASE
                 WHEN i % 5 IN (0, 1, 3) THEN 'LINESTRING ' || pg_temp.walk(cx, cy, r / 4, 2 + i % 23, '', pl)
                 ELSE 'POLYGON (' || pg_temp.ring(cx, cy, r, 3 + i % 40, '', pl) || ')' END AS w
            FROM (SELECT i, s,
                         CASE s WHEN 4326 THEN 7 WHEN 990642 THEN 2 WHEN 990643 THEN 9 WHEN 990644 THEN 3 ELSE 6 END AS pl,
                         CASE s WHEN 4326 THEN 360 * random() - 180 WHEN 990642 THEN 2000 * random()
                                WHEN 990643 THEN 20 * random() - 5 WHEN 990644 THEN 5e9 * random() - 2e9 ELSE 500 * random() END AS cx,
                         CASE s WHEN 4326 THEN 170 * random() - 85 WHEN 990642 THEN 2000 * random()
                                WHEN 990643 THEN 20 * random() - 15 WHEN 990644 THEN 3e9 * random() - 1e9 ELSE 500 * random() END AS cy,
                         CASE s WHEN 4326 THEN 0.01 + 0.1 * random() WHEN 990642 THEN 50 + 50 * random()
                                WHEN 990643 THEN 0.001 + random() WHEN 990644 THEN 1e5 * random() + 10 ELSE 1 + 10 * random() END AS r
                    FROM generate_series(0, 199) i,
                         (VALUES (990641), (990642), (990643), (990644), (4326)) v(s)) q) t;
SELECT s, entity, count(*) AS shapes, count(g) AS made,
       md5(string_agg(ST_AsText(g), ',' ORDER BY i)) AS wkt
  FROM at_one GROUP BY 1, 2 ORDER BY 1, 2;

-- Damaged bytes: the hexadecimal text of every fourth value with a few of its
-- bytes behind the header changed; each outcome (refused on input, refused by
-- the writer with its message, or a text) is digested.
CREATE FUNCTION pg_temp.mutate(b bytea, keep integer) RETURNS bytea LANGUAGE plpgsql AS $$
DECLARE i integer;
BEGIN
  FOR j IN 1..1 + floor(random() * 3)::integer LOOP
    i := floor(random() * length(b))::integer;
    IF i >= keep THEN b := set_byte(b, i, floor(random() * 256)::integer); END IF;
  END LOOP;
  RETURN b;
END $$;
CREATE FUNCTION pg_temp.outcome(b bytea) RETURNS text LANGUAGE plpgsql AS $$
DECLARE g ST_Geometry; t text;
BEGIN
  BEGIN
    g := upper(encode(b, 'hex'))::ST_Geometry;
  EXCEPTION WHEN OTHERS THEN
    RETURN 'in';
  END;
  BEGIN
    t := ST_AsText(g);
  EXCEPTION WHEN OTHERS THEN
    RETURN 'out ' || SQLSTATE || ' ' || SQLERRM;
  END;
  RETURN 'text ' || coalesce(md5(t), 'null');
END $$;
SELECT setseed(0.625);
CREATE TEMP TABLE at_damaged AS
  SELECT i, s, k, pg_temp.outcome(pg_temp.mutate(decode(g::text, 'hex'), 16)) AS o
    FROM at_v, generate_series(1, 6) k WHERE g IS NOT NULL AND i % 4 = 0;
SELECT split_part(o, ' ', 1) AS outcome, count(*) FROM at_damaged GROUP BY 1 ORDER BY 1;
SELECT md5(string_agg(o, ',' ORDER BY s, i, k)) AS outcomes FROM at_damaged;

DROP TABLE at_src, at_v, at_one, at_damaged;
DELETE FROM qrv.st_spatial_references WHERE srid BETWEEN 990641 AND 990645;
SELECT ST_refresh_cache();
