-- The decoded areas and lines a call site keeps between calls: the
-- point-in-area path of ST_Intersects, ST_Contains and ST_Within and the
-- distance test of ST_DWithin keep the last few values they decoded (with
-- the bands over their edges once an area has answered a few points). Rows
-- whose area or line changes at every call, cycling through more values
-- than are kept, and rows that keep one value, must answer as the relation
-- test and the distance answer, for areas with holes, multiareas, points on
-- vertices and on edges.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990472, 'feature cache test', -1000, -1000, 1000, -100000, 10000, -100000, 10000);
CREATE FUNCTION pg_temp.g(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990472) $$;
-- A ring of n vertices around (cx, cy), radii alternating between r1 and r2,
-- on whole coordinates; reversed for a hole.
CREATE FUNCTION pg_temp.ring(cx integer, cy integer, r1 integer, r2 integer, n integer,
                             hole boolean DEFAULT false) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT '(' || string_agg(format('%s %s', cx + round(r * cos(a)), cy + round(r * sin(a))), ', '
                           ORDER BY k) || ')'
    FROM (SELECT k, CASE WHEN k % n % 2 = 0 THEN r1 ELSE r2 END AS r,
                 (CASE WHEN hole THEN -1 ELSE 1 END) * 2 * pi() * (k % n) / n AS a
            FROM generate_series(0, n) k) v $$;
-- Twelve areas of 40 to 150 edges: with holes, multiareas, a rectilinear
-- comb (horizontal edges at many vertices' heights), all near each other.
CREATE TEMP TABLE areas AS
  SELECT i, pg_temp.g(CASE
           WHEN i % 4 = 0 THEN format('POLYGON (%s, %s)', pg_temp.ring(50 + 7 * i, 50, 30, 40, 40 + 10 * i),
                                      pg_temp.ring(50 + 7 * i, 50, 8, 12, 36, true))
           WHEN i % 4 = 1 THEN format('MULTIPOLYGON ((%s), (%s, %s))', pg_temp.ring(40, 40 + 5 * i, 20, 30, 50),
                                      pg_temp.ring(110, 60, 25, 35, 60 + 8 * i),
                                      pg_temp.ring(110, 60, 5, 9, 40, true))
           WHEN i % 4 = 2 THEN format('POLYGON ((%s))', (SELECT string_agg(format('%s %s, %s %s, %s %s, %s %s',
                                        20 + 4 * k, 20, 20 + 4 * k, 90 - i, 22 + 4 * k, 90 - i, 22 + 4 * k, 20), ', ' ORDER BY k)
                                      FROM generate_series(0, 15) k) || ', 82 20, 82 10, 20 10, 20 20')
           ELSE format('POLYGON (%s)', pg_temp.ring(60, 60 + i, 35, 45, 100 + 5 * i)) END) AS g
    FROM generate_series(1, 12) i;
SELECT count(*) AS areas, count(*) FILTER (WHERE ST_NumPoints(g) >= 40) AS large FROM areas;
-- Points on a whole grid (vertices of the rings and of the comb among them),
-- on half steps (edge midpoints of the comb) and on every vertex of every area.
CREATE TEMP TABLE points AS
  SELECT row_number() OVER () AS j, p FROM (
    SELECT pg_temp.g(format('POINT (%s %s)', x, y)) AS p
      FROM generate_series(0, 140, 4) x, generate_series(0, 120, 4) y
    UNION ALL
    SELECT pg_temp.g(format('POINT (%s %s)', 20 + 2 * k + 1, 20 + (k % 7) * 10 + 0.5))
      FROM generate_series(0, 30) k
    UNION ALL
    SELECT ST_PointN(ST_ExteriorRing(g), n)
      FROM areas, generate_series(1, 20) n WHERE ST_GeometryType(g) = 'ST_POLYGON') s;
-- Pairs in the order a scan reads them: the area changes at every row and
-- comes back only after eleven others.
CREATE TEMP TABLE alternating AS
  SELECT a.i, a.g, t.j, t.p FROM points t, areas a ORDER BY t.j, a.i;
-- The relation test (ST_Relate takes no point-in-area path) and the
-- distance decide what each predicate must answer.
SELECT count(*) AS pairs,
       count(*) FILTER (WHERE ST_Intersects(g, p) <> NOT ST_Relate(g, p, 'FF*FF****')) AS intersects_differ,
       count(*) FILTER (WHERE ST_Intersects(p, g) <> NOT ST_Relate(g, p, 'FF*FF****')) AS reversed_differ,
       count(*) FILTER (WHERE ST_Contains(g, p) <> ST_Relate(g, p, 'T*****FF*')) AS contains_differ,
       count(*) FILTER (WHERE ST_Within(p, g) <> ST_Relate(g, p, 'T*****FF*')) AS within_differ,
       count(*) FILTER (WHERE ST_Intersects(g, p) AND NOT ST_Contains(g, p)) AS on_boundary,
       count(*) FILTER (WHERE ST_Contains(g, p)) AS inside
  FROM alternating;
SELECT d, count(*) FILTER (WHERE _ST_DWithin(g, p, d) <> (ST_Distance(g, p) <= d)
                              OR _ST_DWithin(p, g, d) <> (ST_Distance(g, p) <= d)) AS differing,
       count(*) FILTER (WHERE _ST_DWithin(g, p, d)) AS within
  FROM alternating, (VALUES (0), (0.5), (3), (11)) v(d)
 WHERE ST_GeometryType(g) = 'ST_POLYGON'
 GROUP BY d ORDER BY d;
-- The same pairs with the area kept from row to row, and a few areas taking
-- turns (each comes back after two others).
SELECT count(*) FILTER (WHERE ST_Intersects(g, p) <> NOT ST_Relate(g, p, 'FF*FF****')) AS kept_differ,
       count(*) FILTER (WHERE _ST_DWithin(g, p, 3) <> (ST_Distance(g, p) <= 3)
                          AND ST_GeometryType(g) = 'ST_POLYGON') AS kept_distance_differ
  FROM (SELECT * FROM alternating ORDER BY i, j) s;
SELECT count(*) FILTER (WHERE ST_Contains(g, p) <> ST_Relate(g, p, 'T*****FF*')) AS turns_differ,
       count(*) FILTER (WHERE _ST_DWithin(p, g, 0.5) <> (ST_Distance(g, p) <= 0.5)
                          AND ST_GeometryType(g) = 'ST_POLYGON') AS turns_distance_differ
  FROM (SELECT * FROM alternating WHERE i IN (3, 4, 8) ORDER BY j, i) s;
DELETE FROM qrv.st_spatial_references WHERE srid = 990472;
