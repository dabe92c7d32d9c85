-- Areas with holes in the predicates: an area part stores its shell and then
-- its holes, and no answer may depend on where a ring starts or which way it
-- runs. Then the predicates' consistency over generated pairs of every kind:
-- ST_Disjoint is the negation of ST_Intersects, ST_Intersects holds exactly
-- when ST_Intersection is not empty, ST_Within(a, b) is ST_Contains(b, a),
-- every predicate agrees with the matrix ST_Relate gives, the reversed pair
-- has the transposed matrix, and a pair written otherwise (rings from another
-- vertex or the other way round, lines backwards) answers the same.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990455, 'holes test', -1000, -1000, 1000, -100000, 10000, -100000, 10000);
CREATE FUNCTION pg_temp.g(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990455) $$;
-- The DE-9IM matrix of a pair, read cell by cell through ST_Relate.
CREATE FUNCTION pg_temp.matrix(a st_geometry, b st_geometry) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg((SELECT v FROM unnest(ARRAY['F', '0', '1', '2']) WITH ORDINALITY AS u(v, o)
                      WHERE ST_Relate(a, b, overlay('*********' PLACING v FROM k FOR 1))
                      ORDER BY o LIMIT 1), '' ORDER BY k)
    FROM generate_series(1, 9) AS k $$;
CREATE FUNCTION pg_temp.transposed(m text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT substr(m, 1, 1) || substr(m, 4, 1) || substr(m, 7, 1) || substr(m, 2, 1) ||
         substr(m, 5, 1) || substr(m, 8, 1) || substr(m, 3, 1) || substr(m, 6, 1) ||
         substr(m, 9, 1) $$;
-- A pattern of 'T', 'F', '*', '0', '1', '2' against a matrix.
CREATE FUNCTION pg_temp.holds(m text, p text) RETURNS boolean
  LANGUAGE sql IMMUTABLE AS $$
  SELECT bool_and(CASE substr(p, k, 1) WHEN '*' THEN true
                                       WHEN 'T' THEN substr(m, k, 1) <> 'F'
                                       ELSE substr(m, k, 1) = substr(p, k, 1) END)
    FROM generate_series(1, 9) AS k $$;
CREATE FUNCTION pg_temp.dim(g st_geometry) RETURNS integer
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN ST_GeometryType(g) ILIKE '%point%' THEN 0
              WHEN ST_GeometryType(g) ILIKE '%line%' THEN 1 ELSE 2 END $$;

-- The cases of the holes.
CREATE TEMP TABLE hole_pairs (name text, a text, b text, matrix text);
INSERT INTO hole_pairs VALUES
  ('point in the hole, shell from (10 0)', 'POINT (4.5 4.5)',
   'POLYGON ((10 0, 10 10, 0 10, 0 0, 10 0), (4 6, 6 6, 6 4, 4 4, 4 6))', 'FF0FFF212'),
  ('point in the hole', 'POINT (4.5 4.5)',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', 'FF0FFF212'),
  ('point in the hole on the diagonal', 'POINT (5 5)',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (6 6, 6 4, 4 4, 4 6, 6 6))', 'FF0FFF212'),
  ('point beside the diagonal', 'POINT (3 3.5)',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', '0FFFFF212'),
  ('short line', 'LINESTRING (2.6 3.1, 3.0 3.4)',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', '1FF0FF212'),
  ('line on the diagonal', 'LINESTRING (1 1, 2 2)',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', '1FF0FF212'),
  ('line across the hole', 'LINESTRING (2 5, 8 5)',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', '1010FF212'),
  ('polygon from another vertex', 'POLYGON ((10 10, 0 10, 0 0, 10 0, 10 10), (6 6, 6 4, 4 4, 4 6, 6 6))',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', '2FFF1FFF2'),
  ('polygon the other way round', 'POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (4 4, 6 4, 6 6, 4 6, 4 4))',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', '2FFF1FFF2'),
  ('polygon in the hole along its edges', 'POLYGON ((4 4, 5 4, 5 5, 4 5, 4 4))',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', 'FF2F11212'),
  ('polygon filling the hole', 'POLYGON ((6 4, 4 4, 4 6, 6 6, 6 4))',
   'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))', 'FF2F1F212'),
  ('point in the second part''s hole', 'POINT (24.5 4.5)',
   'MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4)), ((30 0, 30 10, 20 10, 20 0, 30 0), (24 6, 26 6, 26 4, 24 4, 24 6)))',
   'FF0FFF212'),
  ('line on the second part''s diagonal', 'LINESTRING (21 1, 22 2)',
   'MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4)), ((20 0, 30 0, 30 10, 20 10, 20 0), (24 4, 24 6, 26 6, 26 4, 24 4)))',
   '1FF0FF212'),
  ('polygon in the second part''s hole along its edges', 'POLYGON ((24 4, 25 4, 25 5, 24 5, 24 4))',
   'MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4)), ((20 0, 30 0, 30 10, 20 10, 20 0), (24 4, 24 6, 26 6, 26 4, 24 4)))',
   'FF2F11212'),
  ('multipolygons written otherwise',
   'MULTIPOLYGON (((30 10, 20 10, 20 0, 30 0, 30 10), (26 6, 26 4, 24 4, 24 6, 26 6)), ((10 0, 10 10, 0 10, 0 0, 10 0), (4 6, 6 6, 6 4, 4 4, 4 6)))',
   'MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4)), ((20 0, 30 0, 30 10, 20 10, 20 0), (24 4, 24 6, 26 6, 26 4, 24 4)))',
   '2FFF1FFF2');
CREATE TEMP VIEW hole_results AS
SELECT name, matrix, pg_temp.g(a) AS a, pg_temp.g(b) AS b FROM hole_pairs;
SELECT name, pg_temp.matrix(a, b) AS matrix, ST_Intersects(a, b) AS intersects,
       ST_Disjoint(a, b) AS disjoint, ST_Within(a, b) AS within,
       ST_Contains(b, a) AS contains_ba, ST_Touches(a, b) AS touches,
       ST_Equals(a, b) AS equals, NOT ST_IsEmpty(ST_Intersection(a, b)) AS meet
  FROM hole_results ORDER BY name;
-- Each matrix as written, both ways round.
SELECT name, pg_temp.matrix(a, b) AS found, matrix AS written
  FROM hole_results
 WHERE pg_temp.matrix(a, b) IS DISTINCT FROM matrix
    OR pg_temp.matrix(b, a) IS DISTINCT FROM pg_temp.transposed(matrix);
-- Distances and the point on the surface of an area with a hole.
SELECT round(ST_Distance(pg_temp.g('POINT (4.5 4.5)'),
         pg_temp.g('POLYGON ((10 0, 10 10, 0 10, 0 0, 10 0), (4 6, 6 6, 6 4, 4 4, 4 6))'))::numeric, 6) AS in_hole,
       round(ST_Distance(pg_temp.g('POINT (5 5)'),
         pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (6 6, 6 4, 4 4, 4 6, 6 6))'))::numeric, 6) AS on_diagonal,
       round(ST_Distance(pg_temp.g('POINT (2 2)'),
         pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (6 6, 6 4, 4 4, 4 6, 6 6))'))::numeric, 6) AS inside;
SELECT ST_Within(ST_PointOnSurface(p), p) AS within
  FROM (VALUES (pg_temp.g('POLYGON ((10 0, 10 10, 0 10, 0 0, 10 0), (1 1, 1 9, 9 9, 9 1, 1 1))')),
               (pg_temp.g('MULTIPOLYGON (((30 10, 20 10, 20 0, 30 0, 30 10), (21 1, 21 9, 29 9, 29 1, 21 1)), ((0 0, 10 0, 10 10, 0 10, 0 0), (1 1, 1 9, 9 9, 9 1, 1 1)))'))) AS t(p);

-- Generated pairs. h(i, k, n) is a fixed pseudo-random number in [0, n) of
-- pair i and stream k; the shapes lie on a lattice of 0 .. 12, so that edges
-- and vertices often meet, and a meeting survives the grid of an intersection.
CREATE FUNCTION pg_temp.h(i integer, k integer, n integer) RETURNS integer
  LANGUAGE sql IMMUTABLE AS $$
  SELECT ((((i::bigint * 1000003 + k * 7919) * 2654435761) % 4294967291) / 13 % n)::integer $$;
-- A closed ring of the corners xs, ys (counter-clockwise), started at corner k
-- and written the other way round when asked.
CREATE FUNCTION pg_temp.ring(xs integer[], ys integer[], k integer, rev boolean) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  WITH c AS (SELECT xs[n] AS x, ys[n] AS y,
                    ((CASE WHEN rev THEN cardinality(xs) - n ELSE n - 1 END) - k
                     + 2 * cardinality(xs)) % cardinality(xs) AS pos
               FROM generate_series(1, cardinality(xs)) AS n)
  SELECT '(' || string_agg(x || ' ' || y, ', ' ORDER BY pos) || ', ' ||
         (SELECT x || ' ' || y FROM c WHERE pos = 0) || ')' FROM c $$;
CREATE FUNCTION pg_temp.rect(x0 integer, y0 integer, x1 integer, y1 integer, k integer,
                             rev boolean) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_temp.ring(ARRAY[x0, x1, x1, x0], ARRAY[y0, y0, y1, y1], k, rev) $$;
-- Shape `role` (1 or 2) of pair i, of the given kind, written as variant v:
-- variant 0 starts every ring at its lower left corner counter-clockwise,
-- variant 1 starts each ring at another corner and turns some of them.
CREATE FUNCTION pg_temp.shape(i integer, role integer, kind integer, v integer) RETURNS text
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  s integer := role * 100;
  k1 integer := CASE WHEN v = 0 THEN 0 ELSE pg_temp.h(i, 7000 + 10 * v + role, 4) END;
  k2 integer := CASE WHEN v = 0 THEN 0 ELSE pg_temp.h(i, 7200 + 10 * v + role, 4) END;
  r1 boolean := v > 0 AND pg_temp.h(i, 7100 + 10 * v + role, 2) = 1;
  r2 boolean := v > 0 AND pg_temp.h(i, 7300 + 10 * v + role, 2) = 1;
  x0 integer := pg_temp.h(i, s + 1, 10);
  y0 integer := pg_temp.h(i, s + 2, 10);
  x1 integer := x0 + 2 + pg_temp.h(i, s + 3, 11 - x0);
  y1 integer := y0 + 2 + pg_temp.h(i, s + 4, 11 - y0);
  x2 integer := pg_temp.h(i, s + 5, 13);
  y2 integer := pg_temp.h(i, s + 6, 13);
  pts text[];
  hole text := '';
BEGIN
  CASE kind
  WHEN 0 THEN RETURN format('POINT (%s %s)', x0, y0);
  WHEN 1 THEN RETURN format('MULTIPOINT ((%s %s), (%s %s))', x0, y0, x2, y2);
  WHEN 2 THEN
    IF x2 = x1 AND y2 = y1 THEN x2 := (x2 + 1) % 13; END IF;
    pts := ARRAY[x0 || ' ' || y0, x1 || ' ' || y1, x2 || ' ' || y2];
    IF r1 THEN pts := ARRAY[pts[3], pts[2], pts[1]]; END IF;
    RETURN 'LINESTRING (' || array_to_string(pts, ', ') || ')';
  WHEN 3 THEN RETURN 'POLYGON (' || pg_temp.rect(x0, y0, x1, y1, k1, r1) || ')';
  WHEN 4 THEN
    IF x1 - x0 >= 3 AND y1 - y0 >= 3 THEN
      hole := ', ' || pg_temp.rect(x0 + 1, y0 + 1, x0 + 2 + pg_temp.h(i, s + 7, x1 - x0 - 2),
                                   y1 - 1, k2, NOT r2);
    END IF;
    RETURN 'POLYGON (' || pg_temp.rect(x0, y0, x1, y1, k1, r1) || hole || ')';
  WHEN 5 THEN  -- a frame whose hole the partner may fill, touch or cross
    RETURN 'POLYGON (' || pg_temp.rect(0, 0, 12, 12, k1, r1) || ', ' ||
           pg_temp.rect(4, 4, 8, 8, k2, NOT r2) || ')';
  WHEN 6 THEN  -- two parts, the first with a hole, written in either order
    IF r2 THEN
      RETURN 'MULTIPOLYGON ((' || pg_temp.rect(7, 2, 12, 10, k2, r1) || '), (' ||
             pg_temp.rect(0, 0, 6, 12, k1, r1) || ', ' || pg_temp.rect(1, 4, 5, 7, k2, NOT r1) || '))';
    END IF;
    RETURN 'MULTIPOLYGON ((' || pg_temp.rect(0, 0, 6, 12, k1, r1) || ', ' ||
           pg_temp.rect(1, 4, 5, 7, k2, NOT r1) || '), (' || pg_temp.rect(7, 2, 12, 10, k2, r1) || '))';
  WHEN 7 THEN
    RETURN 'POLYGON (' || pg_temp.ring(ARRAY[x0, x1, x0], ARRAY[y0, y0, y1], k1 % 3, r1) || ')';
  -- Partners of the frame's hole.
  WHEN 8 THEN RETURN 'POLYGON (' || pg_temp.rect(4, 4, 8, 8, k1, r1) || ')';
  WHEN 9 THEN RETURN 'POLYGON (' || pg_temp.rect(4, 4, 5, 5, k1, r1) || ')';
  WHEN 10 THEN RETURN 'POLYGON (' || pg_temp.rect(4, 5, 8, 7, k1, r1) || ')';
  WHEN 11 THEN RETURN CASE WHEN r1 THEN 'LINESTRING (8 6, 4 5)' ELSE 'LINESTRING (4 5, 8 6)' END;
  WHEN 12 THEN RETURN 'POINT (5 5)';
  -- Partners of the first shape's box: along its right edge, or at its upper right corner.
  WHEN 13 THEN
    x0 := pg_temp.h(i, 101, 10); y0 := pg_temp.h(i, 102, 10);
    x1 := x0 + 2 + pg_temp.h(i, 103, 11 - x0); y1 := y0 + 2 + pg_temp.h(i, 104, 11 - y0);
    IF x1 < 12 THEN RETURN 'POLYGON (' || pg_temp.rect(x1, y0, 12, y1, k1, r1) || ')'; END IF;
    RETURN format('POINT (%s %s)', x1, y1);
  ELSE
    x0 := pg_temp.h(i, 101, 10); y0 := pg_temp.h(i, 102, 10);
    x1 := x0 + 2 + pg_temp.h(i, 103, 11 - x0); y1 := y0 + 2 + pg_temp.h(i, 104, 11 - y0);
    IF x1 < 12 AND y1 < 12 THEN
      RETURN 'POLYGON (' || pg_temp.rect(x1, y1, 12, 12, k1, r1) || ')';
    END IF;
    RETURN format('LINESTRING (%s %s, 12 12)', x0, y1);
  END CASE;
END $$;
CREATE TEMP TABLE generated AS
WITH k AS (SELECT i, pg_temp.h(i, 100, 8) AS ka, pg_temp.h(i, 200, 10) AS pick
             FROM generate_series(1, 1000) AS i),
     kinds AS (SELECT i, ka,
                      CASE WHEN ka = 5 THEN 8 + pick % 5
                           WHEN pick < 2 THEN -1                  -- the first shape again
                           WHEN pick = 2 AND ka IN (3, 4) THEN 13
                           WHEN pick = 3 AND ka IN (3, 4) THEN 14
                           ELSE pg_temp.h(i, 300, 8) END AS kb
                 FROM k)
SELECT i, v, pg_temp.g(pg_temp.shape(i, 1, ka, v)) AS a,
       pg_temp.g(CASE WHEN kb = -1 THEN pg_temp.shape(i, 1, ka, v + 2)
                      ELSE pg_temp.shape(i, 2, kb, v) END) AS b
  FROM kinds, generate_series(0, 1) AS v;
-- An area with a hole, or of several parts.
CREATE FUNCTION pg_temp.holed(g st_geometry) RETURNS boolean
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN ST_GeometryType(g) ILIKE '%multipolygon%' THEN true
              WHEN ST_GeometryType(g) ILIKE '%polygon%' THEN ST_NumInteriorRing(g) > 0
              ELSE false END $$;
CREATE TEMP TABLE answers AS
SELECT i, v, a, b, pg_temp.matrix(a, b) AS m, pg_temp.matrix(b, a) AS mt,
       pg_temp.dim(a) AS da, pg_temp.dim(b) AS db,
       ST_Intersects(a, b) AS intersects, ST_Disjoint(a, b) AS disjoint,
       ST_Contains(a, b) AS contains, ST_Within(a, b) AS within,
       ST_Contains(b, a) AS contains_ba, ST_Touches(a, b) AS touches,
       ST_Crosses(a, b) AS crosses, ST_Overlaps(a, b) AS overlap, ST_Equals(a, b) AS equals,
       NOT ST_IsEmpty(ST_Intersection(a, b)) AS meet
  FROM generated;
-- What the pairs cover.
SELECT count(*) AS pairs,
       count(*) FILTER (WHERE pg_temp.holed(a) OR pg_temp.holed(b)) > 300 AS with_holes,
       count(*) FILTER (WHERE m LIKE 'F___1%') > 100 AS along_edges,
       count(*) FILTER (WHERE m LIKE 'F___0%') > 50 AS at_vertices,
       count(*) FILTER (WHERE equals) > 200 AS equal,
       count(DISTINCT m) > 40 AS matrices
  FROM answers;
-- Every pair that breaks a rule (none).
SELECT i, v, ST_AsText(a) AS a, ST_AsText(b) AS b, m
  FROM answers
 WHERE disjoint = intersects
    OR within IS DISTINCT FROM contains_ba
    OR meet IS DISTINCT FROM intersects
    OR mt IS DISTINCT FROM pg_temp.transposed(m)
    OR disjoint IS DISTINCT FROM pg_temp.holds(m, 'FF*FF****')
    OR touches IS DISTINCT FROM (NOT disjoint AND substr(m, 1, 1) = 'F')
    OR contains IS DISTINCT FROM pg_temp.holds(m, 'T*****FF*')
    OR within IS DISTINCT FROM pg_temp.holds(m, 'T*F**F***')
    OR crosses IS DISTINCT FROM CASE WHEN da < db THEN pg_temp.holds(m, 'T*T******')
                                     WHEN da > db THEN pg_temp.holds(m, 'T*****T**')
                                     ELSE da = 1 AND pg_temp.holds(m, '0********') END
    OR overlap IS DISTINCT FROM (da = db AND
         pg_temp.holds(m, CASE WHEN da = 1 THEN '1*T***T**' ELSE 'T*T***T**' END))
    OR equals IS DISTINCT FROM pg_temp.holds(m, 'T*F**FFF*')
 ORDER BY i, v;
-- A pair written otherwise answers the same (none differ).
SELECT p.i, ST_AsText(p.a) AS a, ST_AsText(p.b) AS b, p.m, q.m AS m_written_otherwise
  FROM answers p JOIN answers q ON q.i = p.i AND q.v = 1
 WHERE p.v = 0
   AND (p.m, p.intersects, p.disjoint, p.contains, p.within, p.touches, p.crosses, p.overlap,
        p.equals, p.meet)
       IS DISTINCT FROM
       (q.m, q.intersects, q.disjoint, q.contains, q.within, q.touches, q.crosses, q.overlap,
        q.equals, q.meet)
 ORDER BY p.i;
