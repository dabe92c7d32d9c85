-- Differential test against PostGIS: every spatial predicate, the DE-9IM
-- matrix of ST_Relate and the areas of ST_Intersection, ST_Union and
-- ST_Difference, on every ordered pair of a generated set of shapes whose
-- coordinates lie on the grid of srid 0 (points, multipoints, lines,
-- multilines, polygons and multipolygons with holes; shapes touching along
-- edges and at vertices, inside holes, sharing edges with holes, equal shapes
-- written differently, collinear overlaps). PostGIS lives in a schema of its
-- own (both define ST_PointFromGeohash(text, integer) and other names); it
-- reads each shape from this extension's WKB, so both compare the same
-- coordinates. The only accepted differences are listed in `accepted` with
-- their reason; any other difference is printed and fails the test.
SET client_min_messages = error;
CREATE EXTENSION stgeom;
CREATE SCHEMA pgis;
CREATE EXTENSION postgis SCHEMA pgis;

CREATE TABLE shapes (name text PRIMARY KEY, wkt text NOT NULL);
INSERT INTO shapes VALUES
  -- points against the square A with its hole (4 4, 6 6)
  ('pt_in',        'POINT (2 2)'),
  ('pt_hole',      'POINT (5 5)'),
  ('pt_hole_off',  'POINT (4.5 5.5)'),
  ('pt_edge',      'POINT (0 5)'),
  ('pt_vertex',    'POINT (0 0)'),
  ('pt_hole_edge', 'POINT (4 5)'),
  ('pt_hole_vtx',  'POINT (6 6)'),
  ('pt_out',       'POINT (15 15)'),
  -- multipoints
  ('mp_mixed',     'MULTIPOINT ((2 2), (5 5), (15 15))'),
  ('mp_in',        'MULTIPOINT ((1 1), (3 8))'),
  ('mp_bound',     'MULTIPOINT ((0 0), (10 5))'),
  ('mp_hole',      'MULTIPOINT ((4.5 4.5), (5.5 5.5))'),
  -- lines
  ('ln_cross',     'LINESTRING (-2 5, 12 5)'),
  ('ln_cross_rev', 'LINESTRING (12 5, -2 5)'),
  ('ln_cross_mid', 'LINESTRING (-2 5, 5 5, 12 5)'),
  ('ln_part',      'LINESTRING (2 5, 8 5)'),
  ('ln_inside',    'LINESTRING (1 1, 3 2)'),
  ('ln_edge',      'LINESTRING (0 2, 0 8)'),
  ('ln_edge_long', 'LINESTRING (0 -5, 0 15)'),
  ('ln_vertex',    'LINESTRING (-5 -5, 0 0)'),
  ('ln_hole_diag', 'LINESTRING (4 4, 6 6)'),
  ('ln_in_hole',   'LINESTRING (4.5 4.5, 5.5 5.5)'),
  ('ln_hole_edge', 'LINESTRING (4 4, 4 6)'),
  ('ln_diag',      'LINESTRING (0 0, 10 10)'),
  ('ln_zigzag',    'LINESTRING (-1 1, 11 1, 11 3, -1 3)'),
  ('ln_ring',      'LINESTRING (1 1, 3 1, 3 3, 1 3, 1 1)'),
  ('ln_far',       'LINESTRING (20 20, 25 21)'),
  -- multilines
  ('ml_cross',     'MULTILINESTRING ((-2 5, 12 5), (5 -2, 5 12))'),
  ('ml_edge',      'MULTILINESTRING ((0 2, 0 4), (0 4, 0 8))'),
  ('ml_hole',      'MULTILINESTRING ((4 4, 4 6), (6 4, 6 6))'),
  ('ml_far',       'MULTILINESTRING ((20 20, 25 25), (20 25, 25 20))'),
  -- polygons
  ('A',            'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))'),
  ('A_other',      'POLYGON ((10 10, 10 0, 0 0, 0 10, 10 10), (6 6, 4 6, 4 4, 6 4, 6 6))'),
  ('A_solid',      'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
  ('H_fill',       'POLYGON ((4 4, 6 4, 6 6, 4 6, 4 4))'),
  ('H_small',      'POLYGON ((4.5 4.5, 5.5 4.5, 5.5 5.5, 4.5 5.5, 4.5 4.5))'),
  ('H_edge',       'POLYGON ((4 4.5, 5 4.5, 5 5.5, 4 5.5, 4 4.5))'),
  ('B_adjacent',   'POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))'),
  ('B_corner',     'POLYGON ((10 10, 15 10, 15 15, 10 15, 10 10))'),
  ('B_overlap',    'POLYGON ((5 -5, 15 -5, 15 5, 5 5, 5 -5))'),
  ('B_inside',     'POLYGON ((1 1, 3 1, 3 3, 1 3, 1 1))'),
  ('B_cover',      'POLYGON ((-5 -5, 15 -5, 15 15, -5 15, -5 -5))'),
  ('B_triangle',   'POLYGON ((0 0, 10 10, 0 10, 0 0))'),
  ('B_half_edge',  'POLYGON ((0 2, -3 2, -3 8, 0 8, 0 2))'),
  ('B_far',        'POLYGON ((30 30, 31 30, 31 31, 30 31, 30 30))'),
  -- multipolygons
  ('M_island',     'MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4)), ((4.5 4.5, 5.5 4.5, 5.5 5.5, 4.5 5.5, 4.5 4.5)))'),
  ('M_two',        'MULTIPOLYGON (((0 0, 3 0, 3 3, 0 3, 0 0)), ((7 7, 10 7, 10 10, 7 10, 7 7)))'),
  ('M_holes',      'MULTIPOLYGON (((12 0, 20 0, 20 8, 12 8, 12 0), (14 2, 18 2, 18 6, 14 6, 14 2)), ((0 12, 8 12, 8 20, 0 20, 0 12), (2 14, 2 18, 6 18, 6 14, 2 14)))'),
  ('M_A',          'MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4)))'),
  ('M_touch',      'MULTIPOLYGON (((10 0, 12 0, 12 2, 10 2, 10 0)), ((-2 8, 0 8, 0 10, -2 10, -2 8)))');
-- Generated squares and triangles over the same area, every corner on the grid.
INSERT INTO shapes
SELECT format('G_sq%s', k),
       format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
              x, y, x + w, y, x + w, y + w, x, y + w, x, y)
  FROM (SELECT k, (k * 7) % 15 - 3 AS x, (k * 11) % 13 - 2 AS y, 1 + (k * 5) % 6 AS w
          FROM generate_series(1, 6) AS k) AS g;
INSERT INTO shapes
SELECT format('G_tri%s', k),
       format('POLYGON ((%s %s, %s %s, %s %s, %s %s))',
              x, y, x + 2 * w, y, x + w, y + w, x, y)
  FROM (SELECT k, (k * 5) % 12 - 1 AS x, (k * 3) % 11 - 1 AS y, 2 + k % 4 AS w
          FROM generate_series(1, 4) AS k) AS g;

-- Each shape in both systems; PostGIS reads this extension's WKB.
CREATE TABLE both_sides AS
SELECT name, wkt, g, pgis.ST_GeomFromWKB(ST_AsBinary(g)) AS p
  FROM (SELECT name, wkt, ST_Geometry_WKT(wkt, 0) AS g FROM shapes) AS s;
-- The WKB read by PostGIS is the shape the WKT describes.
SELECT name FROM both_sides WHERE NOT pgis.ST_Equals(p, pgis.ST_GeomFromText(wkt)) ORDER BY 1;

-- Every ordered pair, answered by both.
CREATE FUNCTION overlay_area(kind text, a ST_Geometry, b ST_Geometry) RETURNS float8
LANGUAGE plpgsql AS $$
DECLARE
  r ST_Geometry;
BEGIN
  r := CASE kind WHEN 'intersection' THEN ST_Intersection(a, b)
                 WHEN 'union' THEN ST_Union(a, b)
                 ELSE ST_Difference(a, b) END;
  RETURN coalesce(ST_Area(r), 0);
EXCEPTION WHEN others THEN
  RETURN 'NaN';
END $$;

CREATE TABLE answers AS
SELECT a.name AS a, b.name AS b,
       ST_Intersects(a.g, b.g) AS intersects, pgis.ST_Intersects(a.p, b.p) AS p_intersects,
       ST_Disjoint(a.g, b.g) AS disjoint, pgis.ST_Disjoint(a.p, b.p) AS p_disjoint,
       ST_Touches(a.g, b.g) AS touches, pgis.ST_Touches(a.p, b.p) AS p_touches,
       ST_Crosses(a.g, b.g) AS crosses, pgis.ST_Crosses(a.p, b.p) AS p_crosses,
       ST_Within(a.g, b.g) AS within, pgis.ST_Within(a.p, b.p) AS p_within,
       ST_Contains(a.g, b.g) AS contains, pgis.ST_Contains(a.p, b.p) AS p_contains,
       ST_Overlaps(a.g, b.g) AS overlaps, pgis.ST_Overlaps(a.p, b.p) AS p_overlaps,
       ST_Equals(a.g, b.g) AS equals, pgis.ST_Equals(a.p, b.p) AS p_equals,
       pgis.ST_Relate(a.p, b.p) AS p_matrix,
       ST_Relate(a.g, b.g, pgis.ST_Relate(a.p, b.p)) AS same_matrix,
       overlay_area('intersection', a.g, b.g) AS intersection_area,
       pgis.ST_Area(pgis.ST_Intersection(a.p, b.p)) AS p_intersection_area,
       overlay_area('union', a.g, b.g) AS union_area,
       pgis.ST_Area(pgis.ST_Union(a.p, b.p)) AS p_union_area,
       overlay_area('difference', a.g, b.g) AS difference_area,
       pgis.ST_Area(pgis.ST_Difference(a.p, b.p)) AS p_difference_area
  FROM both_sides AS a CROSS JOIN both_sides AS b;

-- Our matrix, cell by cell, where it differs from PostGIS's.
CREATE FUNCTION our_matrix(a ST_Geometry, b ST_Geometry) RETURNS text
LANGUAGE sql AS $$
  SELECT string_agg((SELECT v FROM unnest(ARRAY['F', '0', '1', '2']) AS v
                      WHERE ST_Relate(a, b, overlay(repeat('*', 9) PLACING v FROM i FOR 1))
                      LIMIT 1), '' ORDER BY i)
    FROM generate_series(1, 9) AS i
$$;

-- One row per difference: what differs, ours, PostGIS's, and the
-- dimensions of the two values.
CREATE TABLE differences AS
SELECT x.a, x.b, c.what, c.ours, c.theirs,
       pgis.ST_Dimension(pa.p) AS da, pgis.ST_Dimension(pb.p) AS db
  FROM answers AS x
  JOIN both_sides AS pa ON pa.name = x.a
  JOIN both_sides AS pb ON pb.name = x.b
  CROSS JOIN LATERAL (VALUES
    ('intersects', x.intersects::text, x.p_intersects::text),
    ('disjoint', x.disjoint::text, x.p_disjoint::text),
    ('touches', x.touches::text, x.p_touches::text),
    ('crosses', x.crosses::text, x.p_crosses::text),
    ('within', x.within::text, x.p_within::text),
    ('contains', x.contains::text, x.p_contains::text),
    ('overlaps', x.overlaps::text, x.p_overlaps::text),
    ('equals', x.equals::text, x.p_equals::text),
    ('matrix', CASE WHEN x.same_matrix THEN x.p_matrix END, x.p_matrix),
    ('intersection area', x.intersection_area::text, x.p_intersection_area::text),
    ('union area', x.union_area::text, x.p_union_area::text),
    ('difference area', x.difference_area::text, x.p_difference_area::text))
    AS c(what, ours, theirs)
 WHERE CASE WHEN c.what LIKE '% area'
            THEN NOT (abs(c.ours::float8 - c.theirs::float8)
                        <= 1e-9 * greatest(abs(c.ours::float8), abs(c.theirs::float8)))
            ELSE c.ours IS DISTINCT FROM c.theirs END;
UPDATE differences AS d SET ours = our_matrix(a.g, b.g)
  FROM both_sides AS a, both_sides AS b
 WHERE d.what = 'matrix' AND a.name = d.a AND b.name = d.b;

-- The accepted differences: each a rule on the difference, with its reason.
CREATE TABLE accepted (rule text PRIMARY KEY, reason text NOT NULL);
INSERT INTO accepted VALUES
  ('union of kinds',
   'ST_Union of two values of different dimensions answers null (the two kinds cannot be '
   'united into one value of this type system); PostGIS answers a collection holding the area'),
  ('relate of a self-crossing multiline',
   'GEOS 3.11 (behind PostGIS 3.3) gives dimension 1 for the boundary of the triangle against '
   'the interior of a multiline whose two lines cross on that boundary; they meet in three '
   'points only (PostGIS''s own ST_Intersection gives MULTIPOINT((5 5),(5 10),(0 5))), '
   'dimension 0 as answered here');
CREATE FUNCTION accepted_rule(d differences) RETURNS text LANGUAGE sql AS $$
  SELECT CASE
    WHEN d.what = 'union area' AND d.da <> d.db AND d.ours::float8 = 0 THEN 'union of kinds'
    WHEN d.what = 'matrix' AND (d.a, d.b, d.ours, d.theirs) IN
           (('B_triangle', 'ml_cross', '1F20F1102', '1F21F1102'),
            ('ml_cross', 'B_triangle', '101FF0212', '111FF0212'))
      THEN 'relate of a self-crossing multiline'
  END
$$;

SELECT count(*) AS pairs_compared FROM answers;
-- Accepted differences found, by rule.
SELECT k.rule, count(*) AS differences, k.reason
  FROM differences AS d JOIN accepted AS k ON k.rule = accepted_rule(d)
 GROUP BY k.rule, k.reason ORDER BY k.rule;
-- Any difference no rule accepts: none.
SELECT a, b, what, ours, theirs FROM differences AS d
 WHERE accepted_rule(d) IS NULL
 ORDER BY a, b, what;

-- The geodesic distance between the points taken as longitude and latitude
-- (srid 4326), in metres, against PostGIS's distance of geographies on the
-- spheroid: within 1e-9 relative (and 1e-6 m for points a few metres apart).
SELECT count(*) AS point_pairs,
       count(*) FILTER (WHERE NOT abs(ours - theirs) <= greatest(1e-9 * theirs, 1e-6)) AS differing
  FROM (SELECT ST_Distance(ST_Geometry_WKT(a.wkt, 4326), ST_Geometry_WKT(b.wkt, 4326), 'Meter') AS ours,
               pgis.ST_Distance(pgis.ST_GeogFromText('SRID=4326;' || a.wkt),
                                pgis.ST_GeogFromText('SRID=4326;' || b.wkt)) AS theirs
          FROM shapes AS a, shapes AS b
         WHERE a.wkt LIKE 'POINT%' AND b.wkt LIKE 'POINT%') AS d;

-- Point pairs generated over the whole globe, every fourth a few kilometres
-- apart, in metres against PostGIS's distance of geographies: within 1e-9
-- relative, nearly antipodal pairs included.
SELECT count(*) AS generated_pairs,
       count(*) FILTER (WHERE NOT abs(ours - theirs) <= greatest(1e-9 * theirs, 1e-6)) AS differing
  FROM (SELECT ST_Distance(ST_Geometry_WKT(a, 4326), ST_Geometry_WKT(b, 4326), 'meter') AS ours,
               pgis.ST_Distance(pgis.ST_GeogFromText('SRID=4326;' || a),
                                pgis.ST_GeogFromText('SRID=4326;' || b)) AS theirs
          FROM (SELECT format('POINT (%s %s)', x1, y1) AS a,
                       format('POINT (%s %s)', greatest(-180, least(180, x2)),
                              greatest(-90, least(90, y2))) AS b
                  FROM (SELECT i, round((360 * u1 - 180)::numeric, 6) AS x1,
                               round((180 * u2 - 90)::numeric, 6) AS y1,
                               CASE WHEN i % 4 = 0
                                 THEN round((360 * u1 - 180 + 0.05 * (u3 - 0.5))::numeric, 6)
                                 ELSE round((360 * u3 - 180)::numeric, 6) END AS x2,
                               CASE WHEN i % 4 = 0
                                 THEN round((180 * u2 - 90 + 0.05 * (u4 - 0.5))::numeric, 6)
                                 ELSE round((180 * u4 - 90)::numeric, 6) END AS y2
                          FROM (SELECT i, (i * 0.6180339887) % 1 AS u1, (i * 0.7548776662) % 1 AS u2,
                                       (i * 0.5698402910) % 1 AS u3, (i * 0.8191725134) % 1 AS u4
                                  FROM generate_series(1, 2000) i) r) c) p) d;
