-- The training run of the optimised build (stgeom_build_trained in scripts/lib.sh): the work a
-- server mostly does with the extension, on generated tables of points, lines and polygons of a
-- few to a few hundred vertices, in plane units, longitude and latitude, Web Mercator and UTM.
-- What runs often here is laid out as the hot path; nothing is timed or checked (the tests do
-- that), so the run must only reach the common paths the way real queries do, in proportion.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
-- One process runs it all, in the same order each time: the counts, and so the build, repeat.
SET max_parallel_workers_per_gather = 0;
SELECT setseed(0.25);
CREATE EXTENSION IF NOT EXISTS stgeom;
SELECT ST_get_spatialref_id('3857') AS merc \gset
-- A plane without a coordinate system, in thousandths of a unit.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits,
    z_offset, z_scale, m_offset, m_scale)
  VALUES (990900, 'training plane', -100000, -100000, 1000, -100000, 1000, -100000, 1000);

-- A star-shaped ring of n vertices around (cx, cy), radii between 0.7 r and r.
CREATE FUNCTION pg_temp.star(cx float8, cy float8, r float8, n integer) RETURNS text AS $$
  SELECT format('POLYGON ((%s, %s))', string_agg(p, ', ' ORDER BY k), min(p) FILTER (WHERE k = 0))
    FROM (SELECT k, format('%s %s', round((cx + rr * cos(a))::numeric, 6),
                           round((cy + rr * sin(a))::numeric, 6)) AS p
            FROM (SELECT k, 2 * pi() * (k + 0.4 * random()) / n AS a, r * (0.7 + 0.3 * random()) AS rr
                    FROM generate_series(0, n - 1) k) v) w
$$ LANGUAGE sql VOLATILE;
CREATE FUNCTION pg_temp.walk(x float8, y float8, step float8, n integer) RETURNS text AS $$
  SELECT format('LINESTRING (%s)', string_agg(format('%s %s',
           round((x + step * k + step * random())::numeric, 6),
           round((y + 2 * step * random())::numeric, 6)), ', ' ORDER BY k))
    FROM generate_series(0, n - 1) k
$$ LANGUAGE sql VOLATILE;

-- Values from text, in the plane (srid 990900) and on longitude and latitude.
CREATE TEMP TABLE t_pts AS SELECT i AS id, ST_Geometry_WKT(format('POINT (%s %s)',
    round((random() * 1000)::numeric, 3), round((random() * 1000)::numeric, 3)), 990900) AS g
  FROM generate_series(1, 20000) i;
CREATE TEMP TABLE t_poly AS SELECT i AS id, ST_Geometry_WKT(pg_temp.star(random() * 1000,
    random() * 1000, 5 + 20 * random(), 4 + (random() * (CASE WHEN i % 4 = 0 THEN 200 ELSE 20 END))::integer),
    990900) AS g
  FROM generate_series(1, 3000) i;
CREATE TEMP TABLE t_lines AS SELECT i AS id,
    ST_Geometry_WKT(pg_temp.walk(random() * 1000, random() * 1000, 3, 2 + (random() * 30)::integer), 990900) AS g
  FROM generate_series(1, 2000) i;
CREATE TEMP TABLE t_ll_pts AS SELECT i AS id, ST_Geometry_WKT(format('POINT (%s %s)',
    round((-170 + random() * 340)::numeric, 6), round((-80 + random() * 160)::numeric, 6)), 4326) AS g
  FROM generate_series(1, 20000) i;
CREATE TEMP TABLE t_ll_poly AS SELECT i AS id, ST_Geometry_WKT(pg_temp.star(6.1 + random() * 5.8,
    random() * 80, 0.001 + 0.05 * random(), 4 + (random() * (CASE WHEN i % 4 = 0 THEN 100 ELSE 12 END))::integer),
    4326) AS g
  FROM generate_series(1, 5000) i;
CREATE TEMP TABLE t_ll_lines AS SELECT i AS id,
    ST_Geometry_WKT(pg_temp.walk(6.1 + random() * 5, random() * 80, 0.01, 2 + (random() * 20)::integer), 4326) AS g
  FROM generate_series(1, 1000) i;
CREATE INDEX ON t_pts USING gist (g);
CREATE INDEX ON t_poly USING gist (g);
CREATE INDEX ON t_ll_pts USING gist (g);
CREATE INDEX ON t_ll_poly USING gist (g);
ANALYZE t_pts, t_poly, t_lines, t_ll_pts, t_ll_poly, t_ll_lines;

-- Text and binary forms, both ways.
SELECT sum(length(ST_AsText(g))) FROM t_ll_pts;
SELECT sum(length(ST_AsText(g))) FROM t_ll_poly;
SELECT sum(length(ST_AsText(g))) FROM t_ll_lines;
CREATE TEMP TABLE t_wkb AS SELECT id, ST_AsBinary(g) AS wkb FROM t_ll_poly
  UNION ALL SELECT id, ST_AsBinary(g) FROM t_ll_pts UNION ALL SELECT id, ST_AsBinary(g) FROM t_ll_lines;
SELECT count(ST_Geometry_WKB(wkb, 4326)) FROM t_wkb;
SELECT count(ST_Point_Coord1(random() * 100, random() * 50, 4326)) FROM generate_series(1, 20000);
COPY t_ll_pts TO '/dev/null';
COPY t_ll_poly TO '/dev/null' (FORMAT binary);

-- Reprojection: points and polygons between longitude and latitude, Web Mercator and UTM.
CREATE TEMP TABLE t_merc_poly AS SELECT id, ST_Transform(g, :merc) AS g FROM t_ll_poly;
CREATE TEMP TABLE t_utm_poly AS SELECT id, ST_Transform(g, 32632) AS g FROM t_ll_poly;
CREATE TEMP TABLE t_merc_pts AS SELECT id, ST_Transform(g, :merc) AS g FROM t_ll_pts;
SELECT count(ST_Transform(g, 4326)) FROM t_merc_poly;
SELECT count(ST_Transform(g, 4326)) FROM t_utm_poly;
SELECT count(ST_Transform(g, 4326)) FROM t_merc_pts;
CREATE TEMP TABLE t_utm_pts AS SELECT i AS id, ST_Transform(ST_Point_Coord1(6.1 + random() * 5.8,
    random() * 80, 4326), 32632) AS g FROM generate_series(1, 5000) i;
SELECT count(ST_Transform(g, 4326)) FROM t_utm_pts;
SELECT count(ST_Transform(g, :merc)) FROM t_ll_lines;

-- Geodesic measures and buffers.
SELECT sum(ST_Area(g, 'meter')) FROM t_ll_poly;
SELECT sum(ST_Length(g, 'meter')) FROM t_ll_lines;
SELECT sum(ST_Distance(a.g, b.g, 'meter')) FROM t_ll_pts a JOIN t_ll_pts b ON b.id = a.id + 1
  WHERE a.id <= 5000;
-- 600 lines: with fewer, the bands' and unions' code counts for too little of the run to be laid
-- out as the hot path it is when a query buffers.
SELECT sum(ST_Area(ST_Buffer(g, 2000, 'meter'), 'meter')) FROM t_ll_lines WHERE id <= 600;
SELECT sum(ST_Area(ST_Buffer(g, 500, 'meter'), 'meter')) FROM t_ll_pts WHERE id <= 200;

-- Predicates and joins through the index, in the plane.
SELECT count(*) FROM t_poly a JOIN t_pts b ON ST_Contains(a.g, b.g);
SELECT count(*) FROM t_poly a JOIN t_pts b ON ST_Intersects(a.g, b.g);
SELECT count(*) FROM t_poly a JOIN t_poly b ON a.id < b.id AND ST_Intersects(a.g, b.g);
SELECT count(*) FROM t_poly a JOIN t_poly b ON a.id < b.id AND a.g && b.g
  AND ST_Relate(a.g, b.g, 'T*T***T**');
SELECT count(*) FROM t_poly a JOIN t_pts b ON ST_DWithin(a.g, b.g, 5);
SELECT count(*) FROM (SELECT g FROM t_pts WHERE id <= 500) q,
  LATERAL (SELECT 1 FROM t_pts t ORDER BY t.g <-> q.g LIMIT 5) n;
SELECT count(*) FROM t_ll_poly a JOIN t_ll_pts b ON ST_Intersects(a.g, b.g);

-- Overlays, buffers and distances in the plane.
SELECT sum(ST_Area(ST_Union(a.g, b.g))), sum(ST_Area(ST_Intersection(a.g, b.g)))
  FROM t_poly a JOIN t_poly b ON a.id < b.id AND a.g && b.g;
SELECT ST_Area(ST_Union_Agg(g)) FROM t_poly WHERE id <= 600;
SELECT sum(ST_Area(ST_Buffer(g, 5))) FROM t_poly WHERE id <= 300;
SELECT sum(ST_Area(ST_Buffer(g, 5))) FROM t_lines WHERE id <= 600;
SELECT sum(ST_Area(ST_Buffer(g, 5))) FROM t_pts WHERE id <= 2000;
SELECT sum(ST_Area(g)) FROM t_poly;
SELECT sum(ST_Distance(l.g, p.g)) FROM t_lines l JOIN t_pts p ON p.id = l.id;
