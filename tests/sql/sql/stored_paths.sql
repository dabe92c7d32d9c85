-- Lines and areas are written as WKB and WKT straight from their stored bytes,
-- without building their shape; what only the shape engine can write (empty
-- values, circles kept as their definition) takes the general road. The bytes
-- must stay those the shape-based writers give: exact forms of every kind,
-- round trips of generated lines and areas (holes, several parts, Z, M, ZM)
-- through WKB and WKT on a fine grid, a coarse one whose origin is no whole
-- number of steps, and srid 4326, and digests of all their forms.
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990611, 'stored paths grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
       (990612, 'stored paths coarse grid', -400.3, -400.7, 3, -100.1, 7, -50.2, 3)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits, z_offset = excluded.z_offset, z_scale = excluded.z_scale,
    m_offset = excluded.m_offset, m_scale = excluded.m_scale;
SELECT setseed(0.25);

-- Exact forms: rings come out turned around in WKB and as stored in WKT.
SELECT w, encode(ST_AsBinary(ST_Geometry_WKT(w, 990611)), 'hex') AS wkb,
       ST_AsText(ST_Geometry_WKT(w, 990611)) AS wkt
  FROM (VALUES ('LINESTRING (0 0, 10 0.1, 123456.789 10)'),
               ('MULTILINESTRING ZM ((0 0 1 2, 1 1 3 4), (2 2 5 6, 3 2 7 8))'),
               ('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))'),
               ('POLYGON Z ((0 0 5, 10 0 5, 10 10 6, 0 0 5))'),
               ('MULTIPOLYGON M (((0 0 1, 10 0 2, 10 10 3, 0 0 1)), ((20 20 1, 30 20 1, 30 30 1, 20 20 1)))'),
               ('LINESTRING EMPTY'), ('MULTIPOLYGON ZM EMPTY')) v(w);
SELECT encode(ST_AsBinary(ST_LineString_WKT('LINESTRING (0.5 -0.25, 7 8)', 990612)), 'hex') AS coarse;

-- Generated shapes: one point's text (z and m as the dimension asks).
CREATE FUNCTION pg_temp.pt(x float8, y float8, dims text, places integer) RETURNS text
LANGUAGE sql VOLATILE AS $$
  SELECT round(x::numeric, places) || ' ' || round(y::numeric, places)
         || CASE WHEN dims IN (' Z', ' ZM') THEN ' ' || round((random() * 100)::numeric, 2) ELSE '' END
         || CASE WHEN dims IN (' M', ' ZM') THEN ' ' || round((random() * 100)::numeric, 2) ELSE '' END $$;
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
  SELECT '(' || string_agg(round((cx + dx * h)::numeric, places) || ' ' || round((cy + dy * h)::numeric, places)
                           || CASE WHEN dims IN (' Z', ' ZM') THEN ' 1' ELSE '' END
                           || CASE WHEN dims IN (' M', ' ZM') THEN ' 2' ELSE '' END, ', ' ORDER BY k) || ')'
    FROM (VALUES (0, -1, -1), (1, -1, 1), (2, 1, 1), (3, 1, -1), (4, -1, -1)) c(k, dx, dy) $$;
-- A line of n points walking from (x, y) by steps up to d.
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
CREATE TEMP TABLE sp_src AS
  SELECT i, s, CASE i % 5
           WHEN 0 THEN 'LINESTRING' || dims || ' ' || pg_temp.walk(cx, cy, r / 4, 2 + i % 17, dims, pl)
           WHEN 1 THEN 'MULTILINESTRING' || dims || ' (' || pg_temp.walk(cx, cy, r / 4, 2 + i % 5, dims, pl)
                       || ', ' || pg_temp.walk(cx, cy + 3 * r, r / 4, 3, dims, pl) || ')'
           WHEN 2 THEN 'POLYGON' || dims || ' (' || pg_temp.ring(cx, cy, r, 5 + i % 30, dims, pl) || ')'
           WHEN 3 THEN 'POLYGON' || dims || ' (' || pg_temp.ring(cx, cy, r, 5 + i % 30, dims, pl)
                       || ', ' || pg_temp.hole(cx, cy, r / 5, dims, pl) || ')'
           ELSE 'MULTIPOLYGON' || dims || ' ((' || pg_temp.ring(cx, cy, r, 5 + i % 11, dims, pl)
                       || ', ' || pg_temp.hole(cx, cy, r / 5, dims, pl) || '), ('
                       || pg_temp.ring(cx + 3 * r, cy, r, 6, dims, pl) || '))' END AS w
    FROM (SELECT i, s, (ARRAY['', ' Z', ' M', ' ZM'])[1 + (i / 5) % 4] AS dims,
                 CASE s WHEN 4326 THEN 6 WHEN 990612 THEN 2 ELSE 5 END AS pl,
                 CASE s WHEN 4326 THEN 6 + 6 * random() WHEN 990612 THEN 2000 * random() ELSE 500 * random() END AS cx,
                 CASE s WHEN 4326 THEN 80 * random() WHEN 990612 THEN 2000 * random() ELSE 500 * random() END AS cy,
                 CASE s WHEN 4326 THEN 0.01 + 0.1 * random() WHEN 990612 THEN 50 + 50 * random() ELSE 1 + 10 * random() END AS r
            FROM generate_series(0, 399) i, (VALUES (990611), (990612), (4326)) v(s)) q;
CREATE TEMP TABLE sp AS SELECT i, s, w, pg_temp.value_or_null(w, s) AS g FROM sp_src;
-- Every kind made on every grid; a few shapes the grid bends are refused.
SELECT s, split_part(w, ' ', 1) AS kind, count(*) AS shapes, count(g) AS made
  FROM sp GROUP BY 1, 2 ORDER BY 1, 2;
-- Round trips: WKB and WKT give the same value back, whose forms are the same again.
SELECT s, count(g) AS shapes,
       count(*) FILTER (WHERE ST_AsText(ST_Geometry_WKB(ST_AsBinary(g), s)) = ST_AsText(g)) AS wkb_same_text,
       count(*) FILTER (WHERE ST_AsBinary(ST_Geometry_WKB(ST_AsBinary(g), s)) = ST_AsBinary(g)) AS wkb_same_bytes,
       count(*) FILTER (WHERE ST_AsText(ST_Geometry_WKT(ST_AsText(g), s)) = ST_AsText(g)) AS wkt_same_text,
       count(*) FILTER (WHERE ST_Equals(ST_Geometry_WKB(ST_AsBinary(g), s), g)) AS wkb_equal
  FROM sp WHERE g IS NOT NULL GROUP BY s ORDER BY s;
-- The forms of every shape, digested: any change of a byte shows.
SELECT s, md5(string_agg(encode(ST_AsBinary(g), 'hex'), ',' ORDER BY i)) AS wkb,
       md5(string_agg(ST_AsText(g), ',' ORDER BY i)) AS wkt
  FROM sp WHERE g IS NOT NULL GROUP BY s ORDER BY s;
