-- The output forms of points, multipoints and empty values: WKB, WKT, the
-- type's text form, the send form and the shape binary, exactly and as
-- digests over generated values (plain, Z, M, ZM; on a fine grid, a coarse one
-- whose origin is no whole number of steps, and srid 4326), read from a table
-- (values stored with a short header) and from values made in the query.
-- Every byte must stay what the shape-based writers give.
SET client_min_messages = warning;
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990631, 'value forms grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000),
       (990632, 'value forms coarse grid', -400.3, -400.7, 3, -100.1, 7, -50.2, 3)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits, z_offset = excluded.z_offset, z_scale = excluded.z_scale,
    m_offset = excluded.m_offset, m_scale = excluded.m_scale;
SELECT setseed(0.375);

-- Exact forms of a few points and of empty values of every type.
SELECT w, encode(ST_AsBinary(ST_Geometry_WKT(w, 990631)), 'hex') AS wkb,
       ST_AsText(ST_Geometry_WKT(w, 990631)) AS wkt
  FROM (VALUES ('POINT (1 2)'), ('POINT (-999.5 0.000001)'), ('POINT Z (1 2 3)'),
               ('POINT M (1 2 4)'), ('POINT ZM (1 2 3 4)'),
               ('MULTIPOINT (1 2, 3 4)'), ('MULTIPOINT ZM (1 2 3 4, 5 6 7 8)')) v(w);
SELECT w, encode(ST_AsBinary(g), 'hex') AS wkb, ST_AsText(g) AS wkt, length(g::text) AS text_chars
  FROM (SELECT w, ST_Geometry_WKT(w, 990631) AS g
          FROM (VALUES ('POINT EMPTY'), ('POINT ZM EMPTY'), ('MULTIPOINT M EMPTY'),
                       ('LINESTRING Z EMPTY'), ('POLYGON EMPTY'), ('MULTILINESTRING EMPTY'),
                       ('MULTIPOLYGON ZM EMPTY')) v(w)) q;
SELECT ST_Point_WKT('POINT (1 2)', 990631)::text AS point_text;

-- Generated points and multipoints.
CREATE FUNCTION pg_temp.coord(lo float8, span float8, places integer) RETURNS text
LANGUAGE sql VOLATILE AS $$ SELECT round((lo + span * random())::numeric, places)::text $$;
CREATE FUNCTION pg_temp.pt(s integer, dims text) RETURNS text LANGUAGE sql VOLATILE AS $$
  SELECT CASE s WHEN 4326 THEN pg_temp.coord(-180, 360, 9) || ' ' || pg_temp.coord(-90, 180, 9)
                WHEN 990632 THEN pg_temp.coord(-400, 4000, 2) || ' ' || pg_temp.coord(-400, 4000, 2)
                ELSE pg_temp.coord(-999, 5000, 6) || ' ' || pg_temp.coord(-999, 5000, 6) END
         || CASE WHEN dims IN (' Z', ' ZM') THEN ' ' || pg_temp.coord(-50, 500, 3) ELSE '' END
         || CASE WHEN dims IN (' M', ' ZM') THEN ' ' || pg_temp.coord(0, 500, 3) ELSE '' END $$;
CREATE TEMP TABLE vf AS
  SELECT i, s, w, ST_Geometry_WKT(w, s) AS g
    FROM (SELECT i, s, CASE WHEN i % 3 = 2
                  THEN 'MULTIPOINT' || dims || ' (' || pg_temp.pt(s, dims) || ', ' || pg_temp.pt(s, dims)
                       || CASE WHEN i % 2 = 0 THEN ', ' || pg_temp.pt(s, dims) ELSE '' END || ')'
                  ELSE 'POINT' || dims || ' (' || pg_temp.pt(s, dims) || ')' END AS w
            FROM (SELECT i, s, (ARRAY['', ' Z', ' M', ' ZM'])[1 + (i / 3) % 4] AS dims
                    FROM generate_series(0, 599) i, (VALUES (990631), (990632), (4326)) v(s)) q) r;
SELECT s, split_part(w, ' ', 1) AS kind, count(*) AS shapes FROM vf GROUP BY 1, 2 ORDER BY 1, 2;
-- Round trips through every form give the same forms again.
SELECT s, count(*) AS shapes,
       count(*) FILTER (WHERE ST_AsBinary(ST_Geometry_WKB(ST_AsBinary(g), s)) = ST_AsBinary(g)) AS wkb_same,
       count(*) FILTER (WHERE ST_AsText(ST_Geometry_WKT(ST_AsText(g), s)) = ST_AsText(g)) AS wkt_same,
       count(*) FILTER (WHERE g::text::ST_Geometry::text = g::text) AS text_same
  FROM vf GROUP BY s ORDER BY s;
-- The forms of every value read from the table, digested: any change of a byte shows.
SELECT s, md5(string_agg(encode(ST_AsBinary(g), 'hex'), ',' ORDER BY i)) AS wkb,
       md5(string_agg(ST_AsText(g), ',' ORDER BY i)) AS wkt,
       md5(string_agg(g::text, ',' ORDER BY i)) AS text_form,
       md5(string_agg(encode(ST_Geometry_Send(g), 'hex'), ',' ORDER BY i)) AS send,
       md5(string_agg(encode(ST_AsShape(g), 'hex'), ',' ORDER BY i)) AS shape
  FROM vf GROUP BY s ORDER BY s;
-- The same of values made in the query (held with a full header).
SELECT s, md5(string_agg(encode(ST_AsBinary(ST_Geometry_WKT(w, s)), 'hex'), ',' ORDER BY i)) AS wkb,
       md5(string_agg(ST_AsText(ST_Geometry_WKT(w, s)), ',' ORDER BY i)) AS wkt,
       md5(string_agg(ST_Geometry_WKT(w, s)::text, ',' ORDER BY i)) AS text_form
  FROM vf GROUP BY s ORDER BY s;
-- Large values: in the row with a full header, compressed in the row (evenly spaced points),
-- and stored out of line (random digits do not compress; past 2 kB a value leaves the row).
CREATE TEMP TABLE vf_big AS
  SELECT n, ST_Geometry_WKT('MULTIPOINT (' || string_agg(CASE WHEN n = 600 THEN k || ' 1' ELSE pg_temp.pt(4326, '') END,
                                                         ', ' ORDER BY k) || ')', 4326) AS g
    FROM (VALUES (40), (400), (600), (4000)) v(n), generate_series(1, n) k GROUP BY n;
SELECT n, ST_Numpts(g) AS points, pg_column_size(g) < 1000 AS stored_under_1000_bytes,
       md5(encode(ST_AsBinary(g), 'hex')) AS wkb, md5(ST_AsText(g)) AS wkt, md5(g::text) AS text_form,
       md5(encode(ST_Geometry_Send(g), 'hex')) AS send
  FROM vf_big ORDER BY n;
