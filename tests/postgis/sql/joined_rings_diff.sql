-- Differential test against PostGIS: areas with holes touching their shell,
-- or one another, at a vertex. Such a hole may be stored inside its shell's
-- ring; ST_AsText must still write it as a ring of its own. For generated
-- polygons and multipolygons (plain, z, m, zm) the text read by PostGIS must
-- hold the same rings, in the same order, as PostGIS's reading of our WKB,
-- be valid, and have as many interior rings; each ring taken by
-- ST_ExteriorRing and ST_InteriorRingN must be PostGIS's ring. No difference
-- is accepted: any is printed and fails the test.
-- Its tables live in a schema of its own, dropped at the end.
SET client_min_messages = error;
CREATE EXTENSION IF NOT EXISTS stgeom;
CREATE SCHEMA IF NOT EXISTS pgis;
CREATE EXTENSION IF NOT EXISTS postgis SCHEMA pgis;
CREATE SCHEMA joined;
SET search_path = joined, public;
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990902, 'joined rings differences', -100000, -100000, 1000, -100000, 1000, -100000, 1000);

-- A reproducible generator (minimal standard), its state in a table.
CREATE TABLE rng (state bigint);
INSERT INTO rng VALUES (90902);
CREATE FUNCTION rnd(lo int, hi int) RETURNS int LANGUAGE plpgsql AS $$
DECLARE
  s bigint;
BEGIN
  UPDATE rng SET state = state * 48271 % 2147483647 RETURNING state INTO s;
  RETURN lo + (s % (hi - lo + 1))::int;
END $$;

-- One polygon in a 10 by 10 frame scaled by k and moved to (x0, y0), with
-- its frame corner at (0, 0) turned to one of the four corners (c): a hole
-- touching the shell at that corner, with holes layout 1 (that hole), 2 (a
-- second hole touching the first at a vertex), 3 (a free hole as well) or
-- 4 (two holes at the corner). The free vertices are moved by up to k/4 so
-- that no two polygons are alike; every coordinate is an integer. dims: ''
-- or ' Z', ' M', ' ZM', with z and m from the generator.
CREATE FUNCTION frame_point(x0 int, y0 int, k int, c int, fx int, fy int, jitter boolean,
                            dims text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  j int := greatest(k / 4, 0);
  px int := fx * k + CASE WHEN jitter THEN rnd(-j, j) ELSE 0 END;
  py int := fy * k + CASE WHEN jitter THEN rnd(-j, j) ELSE 0 END;
  t text;
BEGIN
  IF c IN (1, 2) THEN px := 10 * k - px; END IF;
  IF c IN (2, 3) THEN py := 10 * k - py; END IF;
  t := format('%s %s', x0 + px, y0 + py);
  IF dims IN (' Z', ' ZM') THEN t := t || ' ' || (fx * 7 + fy * 3); END IF;
  IF dims IN (' M', ' ZM') THEN t := t || ' ' || (fx + fy * 11); END IF;
  RETURN t;
END $$;
CREATE FUNCTION ring(pts text[]) RETURNS text LANGUAGE sql AS $$
  SELECT '(' || array_to_string(pts || pts[1], ', ') || ')'
$$;
CREATE FUNCTION polygon_body(x0 int, y0 int, k int, c int, layout int, dims text)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  shell text := ring(ARRAY[frame_point(x0, y0, k, c, 0, 0, false, dims),
                           frame_point(x0, y0, k, c, 10, 0, false, dims),
                           frame_point(x0, y0, k, c, 10, 10, false, dims),
                           frame_point(x0, y0, k, c, 0, 10, false, dims)]);
  corner text := frame_point(x0, y0, k, c, 0, 0, false, dims);
  shared text := frame_point(x0, y0, k, c, 4, 2, false, dims);
  body text;
BEGIN
  IF layout = 4 THEN
    body := shell || ', ' || ring(ARRAY[corner, frame_point(x0, y0, k, c, 1, 5, true, dims),
                                        frame_point(x0, y0, k, c, 3, 4, true, dims)])
                  || ', ' || ring(ARRAY[corner, frame_point(x0, y0, k, c, 4, 3, true, dims),
                                        frame_point(x0, y0, k, c, 5, 1, true, dims)]);
  ELSE
    body := shell || ', ' || ring(ARRAY[corner, frame_point(x0, y0, k, c, 2, 4, true, dims), shared]);
    IF layout >= 2 THEN
      body := body || ', ' || ring(ARRAY[shared, frame_point(x0, y0, k, c, 6, 6, true, dims),
                                         frame_point(x0, y0, k, c, 7, 2, true, dims)]);
    END IF;
    IF layout = 3 THEN
      body := body || ', ' || ring(ARRAY[frame_point(x0, y0, k, c, 7, 8, false, dims),
                                         frame_point(x0, y0, k, c, 9, 8, false, dims),
                                         frame_point(x0, y0, k, c, 8, 9, false, dims)]);
    END IF;
  END IF;
  RETURN '(' || body || ')';
END $$;

-- 240 cases: each layout on each corner, single polygons and multipolygons
-- of two (the second either plain or joined too), in every dimension.
CREATE TABLE cases (id int, wkt text);
INSERT INTO cases
SELECT i, CASE WHEN i % 3 = 0
               THEN format('MULTIPOLYGON%s (%s, %s)', d,
                           polygon_body(x0, y0, k, c, layout, d),
                           CASE WHEN i % 2 = 0
                                THEN polygon_body(x0 + 11 * k, y0, k, (c + 1) % 4, 1 + i % 4, d)
                                ELSE format('((%s, %s, %s, %s))',
                                            frame_point(x0 + 11 * k, y0, k, 0, 0, 0, false, d),
                                            frame_point(x0 + 11 * k, y0, k, 0, 10, 0, false, d),
                                            frame_point(x0 + 11 * k, y0, k, 0, 10, 10, false, d),
                                            frame_point(x0 + 11 * k, y0, k, 0, 0, 0, false, d)) END)
               ELSE format('POLYGON%s %s', d, polygon_body(x0, y0, k, c, layout, d)) END
  FROM (SELECT i, (ARRAY['', ' Z', ' M', ' ZM'])[1 + i % 4] AS d, i % 4 AS c, 1 + (i / 4) % 4 AS layout,
               rnd(-500, 500) AS x0, rnd(-500, 500) AS y0, rnd(1, 40) AS k
          FROM generate_series(0, 239) i) s;

CREATE TABLE answers AS
SELECT id, wkt, g, ST_AsText(g) AS txt, ST_NumInteriorRing(g) AS interior,
       pgis.ST_GeomFromWKB(ST_AsBinary(g)) AS w
  FROM (SELECT id, wkt, ST_Geometry_WKT(wkt, 990902) AS g FROM cases) s;
-- Every case was stored as an area, most with a hole inside its shell's ring
-- (the stored points then count the shared vertex once less than the rings).
SELECT count(*) AS cases, count(*) FILTER (WHERE ST_Entity(g) IN (8, 264)) AS areas,
       count(*) FILTER (WHERE ST_NumPoints(g) < pgis.ST_NPoints(w))
         AS joined
  FROM answers;

CREATE FUNCTION cw(t text) RETURNS text LANGUAGE sql AS $$
  SELECT pgis.ST_AsText(pgis.ST_ForcePolygonCW(pgis.ST_GeomFromText(t)))
$$;
CREATE FUNCTION ring_text(r pgis.geometry) RETURNS text LANGUAGE sql AS $$
  SELECT pgis.ST_AsText(pgis.ST_Normalize(pgis.ST_MakePolygon(pgis.ST_Force2D(r))))
$$;
CREATE TABLE differences (id int, what text, ours text, theirs text);
-- The text holds PostGIS's rings of our WKB, in the same order.
INSERT INTO differences
SELECT id, 'text', cw(txt), pgis.ST_AsText(pgis.ST_ForcePolygonCW(w)) FROM answers
 WHERE cw(txt) IS DISTINCT FROM pgis.ST_AsText(pgis.ST_ForcePolygonCW(w));
INSERT INTO differences
SELECT id, 'valid text', pgis.ST_IsValidReason(pgis.ST_GeomFromText(txt)), 'Valid Geometry'
  FROM answers WHERE NOT pgis.ST_IsValid(pgis.ST_GeomFromText(txt));
-- Interior rings, over every polygon of the value.
INSERT INTO differences
SELECT id, 'interior rings', interior::text, theirs::text
  FROM answers, LATERAL (SELECT sum(pgis.ST_NumInteriorRings(d.geom)) FROM pgis.ST_Dump(w) d) x(theirs)
 WHERE interior IS DISTINCT FROM theirs;
-- Each ring of a polygon against PostGIS's (as a normalized area, so that
-- the start point and direction do not matter).
INSERT INTO differences
SELECT id, 'exterior ring', ring_text(pgis.ST_GeomFromText(ST_AsText(ST_ExteriorRing(g)))),
       ring_text(pgis.ST_ExteriorRing(w))
  FROM answers WHERE ST_Entity(g) = 8
   AND ring_text(pgis.ST_GeomFromText(ST_AsText(ST_ExteriorRing(g))))
       IS DISTINCT FROM ring_text(pgis.ST_ExteriorRing(w));
INSERT INTO differences
SELECT id, 'interior ring ' || n, ring_text(pgis.ST_GeomFromText(ST_AsText(ST_InteriorRingN(g, n)))),
       ring_text(pgis.ST_InteriorRingN(w, n))
  FROM answers, generate_series(1, interior) n WHERE ST_Entity(g) = 8
   AND ring_text(pgis.ST_GeomFromText(ST_AsText(ST_InteriorRingN(g, n))))
       IS DISTINCT FROM ring_text(pgis.ST_InteriorRingN(w, n));

-- Cases and rings compared.
SELECT count(*) AS cases, sum(interior) AS interior_rings,
       count(*) FILTER (WHERE ST_Entity(g) = 264) AS multipolygons FROM answers;
-- Any difference: none.
SELECT id, what, ours, theirs FROM differences ORDER BY id, what;
-- A few of the cases as written.
SELECT id, wkt, pgis.ST_AsText(pgis.ST_GeomFromText(txt)) AS ours FROM answers WHERE id IN (0, 5, 7, 10)
 ORDER BY id;
DELETE FROM qrv.st_spatial_references WHERE srid = 990902;
RESET search_path;
DROP SCHEMA joined CASCADE;
