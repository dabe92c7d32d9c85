-- Distances and index orderings of generated values, as digests of their exact
-- float8 bits: the fast paths of ST_Distance (two plain points, a line against
-- a point, kept decoding records), of the envelope operators and of the index's
-- consistent and distance functions must give exactly what they gave before
-- they were added. The values also come in every storage form (short and long
-- headers in rows, compressed, out of line, and built by expressions), which
-- must not change any answer.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990658, 'distance guard', -100000, -100000, 1000000, -100000, 10000, -100000, 10000);

-- A repeatable scatter in [0, 1) from an integer.
CREATE FUNCTION pg_temp.u(k bigint) RETURNS float8 LANGUAGE sql IMMUTABLE AS
  $$ SELECT ('x' || substr(md5(k::text), 1, 8))::bit(32)::bigint::float8 / 4294967296 $$;
CREATE FUNCTION pg_temp.digest(v float8[]) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT md5(string_agg(coalesce(float8send(x)::text, 'null'), ',')) FROM unnest(v) x $$;

CREATE TEMP TABLE pts AS
  SELECT i AS id, ST_Geometry_WKT(format('POINT (%s %s)', round((pg_temp.u(i) * 900)::numeric, 3),
                                         round((pg_temp.u(i + 77777) * 900)::numeric, 3)), 990658) AS g
    FROM generate_series(1, 3000) i;
CREATE TEMP TABLE lines AS
  SELECT i AS id, ST_Geometry_WKT(format('LINESTRING (%s)', string_agg(format('%s %s',
           round((x + 3 * k + 2 * pg_temp.u(i * 31 + k))::numeric, 3),
           round((y + 4 * pg_temp.u(i * 37 + k))::numeric, 3)), ', ' ORDER BY k)), 990658) AS g
    FROM (SELECT i, pg_temp.u(i + 5) * 900 AS x, pg_temp.u(i + 9) * 900 AS y,
                 2 + (pg_temp.u(i + 13) * 18)::integer AS m FROM generate_series(1, 3000) i) l,
         LATERAL generate_series(0, m - 1) k GROUP BY i;
CREATE TEMP TABLE areas AS
  SELECT i AS id, ST_Geometry_WKT(format('POLYGON ((%s, %s))', string_agg(format('%s %s',
           round((cx + r * cos(2 * pi() * k / n))::numeric, 3),
           round((cy + r * sin(2 * pi() * k / n))::numeric, 3)), ', ' ORDER BY k),
           format('%s %s', round((cx + r)::numeric, 3), round(cy::numeric, 3))), 990658) AS g
    FROM (SELECT i, pg_temp.u(i + 101) * 900 AS cx, pg_temp.u(i + 202) * 900 AS cy,
                 5 + 20 * pg_temp.u(i + 303) AS r, 5 + (pg_temp.u(i + 404) * 40)::integer AS n
            FROM generate_series(1, 600) i) c,
         LATERAL generate_series(0, n - 1) k GROUP BY i, cx, cy, r;
CREATE TEMP TABLE geo AS
  SELECT i AS id, ST_Geometry_WKT(format('POINT (%s %s)', round((pg_temp.u(i) * 360 - 180)::numeric, 6),
                                         round((pg_temp.u(i + 55555) * 180 - 90)::numeric, 6)), 4326) AS g
    FROM generate_series(1, 3000) i;
CREATE TEMP TABLE geolines AS
  SELECT i AS id, ST_Geometry_WKT(format('LINESTRING (%s)', string_agg(format('%s %s',
           round((x + 0.01 * k)::numeric, 6), round((y + 0.005 * (k % 3))::numeric, 6)), ', ' ORDER BY k)),
           4326) AS g
    FROM (SELECT i, pg_temp.u(i + 7) * 300 - 150 AS x, pg_temp.u(i + 8) * 160 - 80 AS y
            FROM generate_series(1, 300) i) l, generate_series(0, 6) k GROUP BY i;

-- Planar distances, both argument orders, of lines and points, points and
-- points, areas and points, lines and lines.
SELECT 'line, point' AS pair, pg_temp.digest(array_agg(ST_Distance(l.g, p.g) ORDER BY p.id)),
       pg_temp.digest(array_agg(ST_Distance(p.g, l.g) ORDER BY p.id))
  FROM pts p JOIN lines l ON l.id = 1 + (p.id * 7) % 3000
UNION ALL
SELECT 'point, point', pg_temp.digest(array_agg(ST_Distance(a.g, b.g) ORDER BY a.id)),
       pg_temp.digest(array_agg(ST_Distance(b.g, a.g) ORDER BY a.id))
  FROM pts a JOIN pts b ON b.id = 1 + (a.id * 13) % 3000
UNION ALL
SELECT 'area, point', pg_temp.digest(array_agg(ST_Distance(a.g, p.g) ORDER BY p.id)),
       pg_temp.digest(array_agg(ST_Distance(p.g, a.g) ORDER BY p.id))
  FROM pts p JOIN areas a ON a.id = 1 + p.id % 600
UNION ALL
SELECT 'line, line', pg_temp.digest(array_agg(ST_Distance(a.g, b.g) ORDER BY a.id)),
       pg_temp.digest(array_agg(ST_Distance(b.g, a.g) ORDER BY a.id))
  FROM lines a JOIN lines b ON b.id = 1 + (a.id * 17) % 3000
UNION ALL
SELECT 'geodesic point, point', pg_temp.digest(array_agg(ST_Distance(a.g, b.g, 'meter') ORDER BY a.id)),
       pg_temp.digest(array_agg(ST_Distance(b.g, a.g, 'meter') ORDER BY a.id))
  FROM geo a JOIN geo b ON b.id = 1 + a.id % 3000
UNION ALL
SELECT 'geodesic line, point', pg_temp.digest(array_agg(ST_Distance(l.g, p.g, 'meter') ORDER BY p.id)),
       pg_temp.digest(array_agg(ST_Distance(p.g, l.g, 'meter') ORDER BY p.id))
  FROM geo p JOIN geolines l ON l.id = 1 + p.id % 300 WHERE p.id <= 600
UNION ALL
SELECT 'degrees point, point', pg_temp.digest(array_agg(ST_Distance(a.g, b.g) ORDER BY a.id)), ''
  FROM geo a JOIN geo b ON b.id = 1 + (a.id * 3) % 3000;

-- The envelope operators on rows: && and <-> over pairs, and a join through
-- the index against the same join without it.
SELECT pg_temp.digest(array_agg((a.g <-> b.g) ORDER BY a.id)) AS envelope_distances,
       md5(string_agg((a.g && b.g)::text || (a.g @ b.g)::text || (a.g ~ b.g)::text, ',' ORDER BY a.id))
         AS envelope_tests
  FROM lines a JOIN areas b ON b.id = 1 + a.id % 600;
CREATE INDEX ON pts USING gist (g);
CREATE INDEX ON areas USING gist (g);
CREATE INDEX ON lines USING gist (g);
ANALYZE pts;
ANALYZE areas;
ANALYZE lines;
SET enable_seqscan = off;
SET enable_bitmapscan = off;
CREATE TEMP TABLE joined AS
  SELECT a.id AS a, l.id AS l FROM areas a JOIN lines l ON a.g && l.g;
CREATE TEMP TABLE knn AS
  SELECT q.id, n.rank, n.id AS found, n.d
    FROM (SELECT id, g FROM pts WHERE id <= 300) q,
         LATERAL (SELECT t.id, t.g <-> q.g AS d, row_number() OVER () AS rank
                    FROM (SELECT id, g FROM pts t ORDER BY t.g <-> q.g LIMIT 5) t) n;
RESET enable_seqscan;
RESET enable_bitmapscan;
SELECT count(*) AS pairs, md5(string_agg(a || ' ' || l, ',' ORDER BY a, l)) AS joined
  FROM joined;
SELECT count(*) AS pairs, count(*) = (SELECT count(*) FROM joined) AS as_indexed
  FROM areas a JOIN lines l ON a.g && l.g;
SELECT count(*) AS found, md5(string_agg(id || ' ' || rank || ' ' || found, ',' ORDER BY id, rank)) AS ordered,
       pg_temp.digest(array_agg(d ORDER BY id, rank)) AS distances
  FROM knn;

-- Every storage form of one long line and its point: the answers of rows and
-- of expressions agree.
CREATE TEMP TABLE forms (form text, a st_geometry, b st_geometry);
ALTER TABLE forms ALTER COLUMN a SET STORAGE EXTERNAL;
CREATE TEMP TABLE forms_main (form text, a st_geometry, b st_geometry);
ALTER TABLE forms_main ALTER COLUMN a SET STORAGE MAIN;
INSERT INTO forms
  SELECT 'short', l.g, p.g FROM lines l, pts p WHERE l.id = 5 AND p.id = 9
  UNION ALL
  SELECT 'long', ST_Geometry_WKT(format('LINESTRING (%s)', string_agg(format('%s %s', 100 + k % 37 * 0.5,
           100 + k * 0.25), ', ' ORDER BY k)), 990658), ST_Geometry_WKT('POINT (120 130)', 990658)
    FROM generate_series(0, 2999) k;
INSERT INTO forms_main SELECT 'long compressed', a, b FROM forms WHERE form = 'long';
SELECT f.form, pg_column_size(f.a) > 2000 AS big, ST_Distance(f.a, f.b) AS distance,
       ST_Distance(f.a, f.b) = ST_Distance(ST_Geometry_WKT(ST_AsText(f.a), 990658),
                                           ST_Geometry_WKT(ST_AsText(f.b), 990658)) AS as_expression,
       f.a && f.b AS overlaps, f.a <-> f.b AS envelope_distance
  FROM (SELECT * FROM forms UNION ALL SELECT * FROM forms_main) f ORDER BY f.form;

-- Lines of several parts and lines and points with z and m, one kind after
-- another in a statement, against plain points in both argument orders: the
-- kept records and the line's walk serve every kind in turn.
CREATE TEMP TABLE kinds AS
  SELECT i AS id, ST_Geometry_WKT(CASE i % 6
      WHEN 0 THEN format('LINESTRING (%s %s, %s %s, %s %s)', x, y, x + 3, y + 1, x + 5, y - 2)
      WHEN 1 THEN format('MULTILINESTRING ((%s %s, %s %s, %s %s), (%s %s, %s %s))', x, y, x + 3, y + 1,
                         x + 5, y - 2, x + 9, y + 4, x + 12, y + 6)
      WHEN 2 THEN format('LINESTRING Z (%s %s 1, %s %s 2.5, %s %s -3)', x, y, x + 2, y + 7, x + 4, y)
      WHEN 3 THEN format('LINESTRING M (%s %s 1, %s %s 2, %s %s 3, %s %s 4)', x, y, x + 1, y + 1,
                         x + 1, y + 5, x - 3, y + 5)
      WHEN 4 THEN format('MULTILINESTRING ZM ((%s %s 1 2, %s %s 3 4), (%s %s 5 6, %s %s 7 8))', x, y,
                         x + 6, y, x, y + 6, x + 6, y + 6)
      ELSE format('POINT Z (%s %s 7)', x, y) END, 990658) AS g
    FROM (SELECT i, round((pg_temp.u(i + 600) * 900)::numeric, 3) AS x,
                 round((pg_temp.u(i + 700) * 900)::numeric, 3) AS y FROM generate_series(1, 1200) i) s;
SELECT count(*) AS pairs, pg_temp.digest(array_agg(ST_Distance(k.g, p.g) ORDER BY k.id)) AS kind_point,
       pg_temp.digest(array_agg(ST_Distance(p.g, k.g) ORDER BY k.id)) AS point_kind
  FROM kinds k JOIN pts p ON p.id = 1 + (k.id * 11) % 3000;
