-- The value path of points, byte for byte: every output form (WKB, WKT, the
-- type's text form, the send form, the shape binary) and every input road
-- (the type's text input, WKB, COPY in text and binary) over generated points
-- (plain, Z, M, ZM, with NaN measures, big and tiny coordinates) and the empty
-- values of every type, on a geographic, a projected and two plain grids,
-- read from a table (values with a short header) and made in the query. The
-- digests were recorded before the point paths were given their own writers
-- and readers: any change of a byte shows.
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990633, 'point path fine grid', -5000000, -5000000, 1000000, -100000, 10000, -100000, 10000),
       (990634, 'point path coarse grid', -4000000.3, -4000000.7, 2, -100.1, 7, -50.2, 3)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits, z_offset = excluded.z_offset, z_scale = excluded.z_scale,
    m_offset = excluded.m_offset, m_scale = excluded.m_scale;
SELECT setseed(0.8125);

-- A coordinate of one of five magnitudes: whole, decimals, tiny, big, extreme.
CREATE FUNCTION pg_temp.c(lo float8, hi float8, kind integer) RETURNS text
LANGUAGE sql VOLATILE AS $$
  SELECT CASE kind
    WHEN 0 THEN round(lo + (hi - lo) * random())::text
    WHEN 1 THEN round((lo + (hi - lo) * random())::numeric, 6)::text
    WHEN 2 THEN ((random() - 0.5) * 1e-7)::text
    WHEN 3 THEN (lo + (hi - lo) * random())::text
    ELSE (CASE WHEN random() < 0.5 THEN lo ELSE hi END)::text END $$;
CREATE FUNCTION pg_temp.pt(s integer, dims text, kind integer) RETURNS text
LANGUAGE sql VOLATILE AS $$
  SELECT CASE s WHEN 4326 THEN pg_temp.c(-180, 180, kind) || ' ' || pg_temp.c(-90, 90, kind)
                WHEN 32632 THEN pg_temp.c(166022, 833978, kind) || ' ' || pg_temp.c(0, 9300000, kind)
                WHEN 990634 THEN pg_temp.c(-4000000, 4000000, kind) || ' ' || pg_temp.c(-4000000, 4000000, kind)
                ELSE pg_temp.c(-4999999, 4999999, kind) || ' ' || pg_temp.c(-4999999, 4999999, kind) END
         || CASE WHEN dims IN (' Z', ' ZM') THEN ' ' || pg_temp.c(-50, 500, kind % 2) ELSE '' END
         || CASE WHEN dims IN (' M', ' ZM') THEN ' ' || CASE WHEN random() < 0.1 THEN 'NaN'
                                                        ELSE pg_temp.c(0, 500, kind % 2) END
                 ELSE '' END $$;
CREATE TEMP TABLE pv (i integer, s integer, w text, g st_geometry);
INSERT INTO pv
  SELECT i, s, w, ST_Geometry_WKT(w, s)
    FROM (SELECT i, s, 'POINT' || dims || ' (' || pg_temp.pt(s, dims, i % 5) || ')' AS w
            FROM (SELECT i, s, (ARRAY['', ' Z', ' M', ' ZM'])[1 + (i / 5) % 4] AS dims
                    FROM generate_series(0, 799) i,
                         (VALUES (4326), (32632), (990633), (990634)) v(s)) q) r;
-- Empty values of every type and dimension, on every srid.
INSERT INTO pv
  SELECT 1000 + 4 * t + d, s, w, ST_Geometry_WKT(w, s)
    FROM (SELECT t, d, s, k || (ARRAY['', ' Z', ' M', ' ZM'])[1 + d] || ' EMPTY' AS w
            FROM unnest(ARRAY['POINT', 'MULTIPOINT', 'LINESTRING', 'POLYGON', 'MULTILINESTRING',
                              'MULTIPOLYGON']) WITH ORDINALITY AS k(k, t),
                 generate_series(0, 3) d, (VALUES (4326), (32632), (990633), (990634)) v(s)) q;
SELECT s, count(*) AS values, count(*) FILTER (WHERE w LIKE '%NaN%') AS nan_measures,
       count(*) FILTER (WHERE w LIKE '%EMPTY') AS empty
  FROM pv GROUP BY s ORDER BY s;

-- The output forms of every value read from the table.
SELECT s, md5(string_agg(coalesce(encode(ST_AsBinary(g), 'hex'), '-'), ',' ORDER BY i)) AS wkb,
       md5(string_agg(coalesce(ST_AsText(g), '-'), ',' ORDER BY i)) AS wkt,
       md5(string_agg(g::text, ',' ORDER BY i)) AS text_form,
       md5(string_agg(encode(ST_Geometry_Send(g), 'hex'), ',' ORDER BY i)) AS send,
       md5(string_agg(coalesce(encode(ST_AsShape(g), 'hex'), '-'), ',' ORDER BY i)) AS shape
  FROM pv GROUP BY s ORDER BY s;
-- The same of values made in the query (held with a full header).
SELECT s, md5(string_agg(coalesce(encode(ST_AsBinary(ST_Geometry_WKT(w, s)), 'hex'), '-'), ',' ORDER BY i)) AS wkb,
       md5(string_agg(coalesce(ST_AsText(ST_Geometry_WKT(w, s)), '-'), ',' ORDER BY i)) AS wkt,
       md5(string_agg(ST_Geometry_WKT(w, s)::text, ',' ORDER BY i)) AS text_form,
       md5(string_agg(encode(ST_Geometry_Send(ST_Geometry_WKT(w, s)), 'hex'), ',' ORDER BY i)) AS send
  FROM pv GROUP BY s ORDER BY s;
-- The input roads: the type's text input of the text form, WKB (points only: an empty point has
-- no WKB of its own) and WKT of the written WKT give the same values.
SELECT s, count(*) AS values,
       count(*) FILTER (WHERE ST_Geometry_Send(g::text::st_geometry) = ST_Geometry_Send(g)) AS text_same,
       count(*) FILTER (WHERE w NOT LIKE '%EMPTY'
                          AND ST_Geometry_Send(ST_Geometry_WKB(ST_AsBinary(g), s)) = ST_Geometry_Send(g)) AS wkb_same,
       count(*) FILTER (WHERE ST_Geometry_Send(ST_Geometry_WKT(ST_AsText(g), s)) = ST_Geometry_Send(g)) AS wkt_same
  FROM pv GROUP BY s ORDER BY s;
SELECT s, md5(string_agg(ST_Geometry_Send(g::text::st_geometry)::text, ',' ORDER BY i)) AS from_text,
       md5(string_agg(ST_Geometry_Send(ST_Geometry_WKB(ST_AsBinary(g), s))::text, ',' ORDER BY i)
             FILTER (WHERE w NOT LIKE '%EMPTY')) AS from_wkb
  FROM pv GROUP BY s ORDER BY s;
-- COPY out and back in, as text and as binary.
CREATE TEMP TABLE pv_text (i integer, s integer, w text, g st_geometry);
CREATE TEMP TABLE pv_bin (i integer, s integer, w text, g st_geometry);
DO $$
DECLARE
  f text := current_setting('data_directory') || '/point_value_path';
BEGIN
  EXECUTE format('COPY pv TO %L', f || '.txt');
  EXECUTE format('COPY pv_text FROM %L', f || '.txt');
  EXECUTE format('COPY pv TO %L (FORMAT binary)', f || '.bin');
  EXECUTE format('COPY pv_bin FROM %L (FORMAT binary)', f || '.bin');
END $$;
SELECT md5(string_agg(g::text, ',' ORDER BY i, s)) AS copied_text,
       md5(string_agg(encode(ST_Geometry_Send(g), 'hex'), ',' ORDER BY i, s)) AS copied_send
  FROM pv;
SELECT 'text' AS form, count(*) AS values,
       count(*) FILTER (WHERE ST_Geometry_Send(a.g) IS DISTINCT FROM ST_Geometry_Send(b.g)) AS differ
  FROM pv a LEFT JOIN pv_text b USING (i, s)
UNION ALL
SELECT 'binary', count(*),
       count(*) FILTER (WHERE ST_Geometry_Send(a.g) IS DISTINCT FROM ST_Geometry_Send(b.g))
  FROM pv a LEFT JOIN pv_bin b USING (i, s);

-- Exact forms of a few points, one by one.
SELECT w, s, encode(ST_AsBinary(g), 'hex') AS wkb, ST_AsText(g) AS wkt, g::text AS text_form
  FROM (SELECT w, s, ST_Geometry_WKT(w, s) AS g
          FROM (VALUES ('POINT (1e-9 -1e-9)', 4326), ('POINT (-180 90)', 4326),
                       ('POINT (179.999999999 -89.999999999)', 4326),
                       ('POINT M (166022 9300000 NaN)', 32632), ('POINT ZM (0.5 -0.5 1 NaN)', 990633),
                       ('POINT (4999999.999999 -4999999.999999)', 990633),
                       ('POINT (-4000000.3 3999999.9)', 990634)) v(w, s)) q;
