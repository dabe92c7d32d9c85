-- Differential test against PostGIS: geodesic area, perimeter and length in
-- metres of values on srid 4326 beside and across the 180-degree meridian and
-- round the poles, against ST_Area(geography, true), ST_Perimeter and
-- ST_Length of the same text read as a geography. Every edge is the short
-- geodesic between its ends, so a ring with an edge from 179 to -179 degrees
-- bounds the small region over the meridian, in both systems. The only
-- accepted differences are listed in `accepted` with their reason; any other
-- difference is printed and fails the test.
-- Its tables live in a schema of its own, dropped at the end.
SET client_min_messages = error;
CREATE EXTENSION IF NOT EXISTS stgeom;
CREATE SCHEMA IF NOT EXISTS pgis;
CREATE EXTENSION IF NOT EXISTS postgis SCHEMA pgis;
CREATE SCHEMA area180;
SET search_path = area180, public;

-- A reproducible generator (minimal standard), its state in a table.
CREATE TABLE rng (state bigint);
INSERT INTO rng VALUES (180180);
CREATE FUNCTION rnd(lo float8, hi float8) RETURNS float8 LANGUAGE plpgsql AS $$
DECLARE
  s bigint;
BEGIN
  UPDATE rng SET state = state * 48271 % 2147483647 RETURNING state INTO s;
  RETURN round((lo + (hi - lo) * s / 2147483647.0)::numeric, 6);
END $$;
CREATE FUNCTION pt(x float8, y float8) RETURNS text LANGUAGE sql AS $$
  SELECT format('%s %s', CASE WHEN x > 180 THEN x - 360 WHEN x < -180 THEN x + 360 ELSE x END, y)
$$;

-- A ring across the meridian whose stored form is a valid area: an eastern
-- chain from its lowest point (longitudes below 180) up to its highest, a
-- jump over the meridian, a western chain down (longitudes above -180) and a
-- jump back. Chains rise or fall at every vertex and keep strictly between
-- the jumps, so no edge crosses another in the plane. w: the widest a chain
-- reaches from the meridian, h: the height, shift: moves every longitude
-- (shift 10 or more puts the ring clear of the meridian, on its west).
CREATE FUNCTION across_ring(y0 float8, h float8, w float8, shift float8) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  d float8 := h / 20;
  pts text[] := ARRAY[]::text[];
  ys float8[];
  k integer;
  first text;
BEGIN
  first := pt(180 - rnd(0, w) - shift, y0);
  pts := pts || first;
  k := 1 + floor(rnd(0, 3.99))::integer;
  SELECT array_agg(v ORDER BY v) INTO ys
    FROM (SELECT rnd(y0 + d, y0 + h - d) AS v FROM generate_series(1, k)) s;
  FOR i IN 1 .. k LOOP pts := pts || pt(180 - rnd(0, w) - shift, ys[i]); END LOOP;
  pts := pts || pt(180 - rnd(0, w) - shift, y0 + h);
  pts := pts || pt(-180 + rnd(0, w) - shift, y0 + h - d);
  k := 1 + floor(rnd(0, 3.99))::integer;
  SELECT array_agg(v ORDER BY v DESC) INTO ys
    FROM (SELECT rnd(y0 + 2 * d, y0 + h - 2 * d) AS v FROM generate_series(1, k)) s;
  FOR i IN 1 .. k LOOP pts := pts || pt(-180 + rnd(0, w) - shift, ys[i]); END LOOP;
  pts := pts || pt(-180 + rnd(0, w) - shift, y0 + d);
  RETURN '(' || array_to_string(pts || first, ', ') || ')';
END $$;

-- A star-shaped ring about (cx, cy) of at least min_n vertices and radius
-- up to r (at least r / 3), counter-clockwise (clockwise when cw), longitudes
-- wrapped. With six vertices or more it keeps further than r / 5 from its
-- centre.
CREATE FUNCTION star_ring(cx float8, cy float8, r float8, cw boolean, min_n integer DEFAULT 3)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  n integer := min_n + floor(rnd(0, 6.99))::integer;
  pts text[] := ARRAY[]::text[];
  t float8;
  q float8;
BEGIN
  FOR i IN 0 .. n - 1 LOOP
    t := (i + rnd(0.2, 0.8)) * 2 * pi() / n * CASE WHEN cw THEN -1 ELSE 1 END;
    q := rnd(r / 3, r);
    pts := pts || pt(round((cx + q * cos(t))::numeric, 6), round((cy + q * sin(t))::numeric, 6));
  END LOOP;
  RETURN '(' || array_to_string(pts || pts[1], ', ') || ')';
END $$;

CREATE TABLE cases (name text PRIMARY KEY, wkt text NOT NULL);
-- Single rings across the meridian, small to wide, and the same kind moved
-- clear of it.
INSERT INTO cases
SELECT format('across %s', i),
       format('POLYGON (%s)', across_ring(rnd(-80, 70), rnd(0.01, 10), rnd(0.001, 8), 0))
  FROM generate_series(1, 60) i;
INSERT INTO cases
SELECT format('clear %s', i),
       format('POLYGON (%s)', across_ring(rnd(-80, 70), rnd(0.01, 10), rnd(0.001, 4), 10))
  FROM generate_series(1, 20) i;
-- Stars beside the meridian, with and without a hole, some touching it.
INSERT INTO cases
SELECT format('beside %s', i),
       format('POLYGON (%s)', star_ring(c, y, r, i % 2 = 0))
  FROM (SELECT i, rnd(0.01, 5) AS r, rnd(-70, 70) AS y, rnd(0, 1) AS u FROM generate_series(1, 20) i) g,
       LATERAL (SELECT CASE WHEN u < 0.5 THEN 180 - r ELSE -180 + r END AS c) s;
INSERT INTO cases
SELECT format('holed %s', i),
       format('POLYGON (%s, %s)', star_ring(c, y, r, false, 6), star_ring(c, y, r / 6, true))
  FROM (SELECT i, rnd(0.5, 5) AS r, rnd(-70, 70) AS y FROM generate_series(1, 10) i) g,
       LATERAL (SELECT CASE WHEN i % 2 = 0 THEN 179.9 - r ELSE -179.9 + r END AS c) s;
-- Two parts: one across the meridian, one beside it, on either side.
INSERT INTO cases
SELECT format('multi %s', i),
       format('MULTIPOLYGON ((%s), (%s))', across_ring(rnd(-60, 0), rnd(0.5, 10), rnd(0.5, 5), 0),
              star_ring(CASE WHEN i % 2 = 0 THEN 175 ELSE -175 END, rnd(20, 60), rnd(0.5, 4), false))
  FROM generate_series(1, 10) i;
-- Triangles round a pole: their short edges wind round it, across the meridian.
INSERT INTO cases
SELECT format('pole %s', i),
       format('POLYGON ((%s, %s, %s, %s))', pt(a, y1), pt(a + 120 + rnd(-20, 20), y2),
              pt(a + 240 + rnd(-20, 20), y3), pt(a, y1))
  FROM (SELECT i, rnd(-180, 180) AS a, s * rnd(60, 89) AS y1, s * rnd(60, 89) AS y2,
               s * rnd(60, 89) AS y3
          FROM (SELECT i, CASE WHEN i % 2 = 0 THEN 1 ELSE -1 END AS s
                  FROM generate_series(1, 20) i) p) g;
-- Lines across the meridian, once or more, and multilines.
INSERT INTO cases
SELECT format('line %s', i),
       format('LINESTRING (%s, %s, %s)', pt(x, y), pt(x + rnd(-10, 10), y + rnd(-5, 5)),
              pt(x + rnd(-10, 10), y + rnd(-5, 5)))
  FROM (SELECT i, rnd(175, 185) AS x, rnd(-80, 80) AS y FROM generate_series(1, 30) i) g;
INSERT INTO cases
SELECT format('multiline %s', i),
       format('MULTILINESTRING ((%s, %s), (%s, %s))', pt(x, y), pt(x + rnd(-5, 5), y + 1),
              pt(x + 2, y - 3), pt(x + rnd(-5, 5), y - 2))
  FROM (SELECT i, rnd(176, 184) AS x, rnd(-80, 80) AS y FROM generate_series(1, 10) i) g;
-- Written cases: the box of the fault and its kin.
INSERT INTO cases VALUES
  ('box', 'POLYGON ((179 -17, -179 -17, -179 -16, 179 -16, 179 -17))'),
  ('box clockwise', 'POLYGON ((179 -17, 179 -16, -179 -16, -179 -17, 179 -17))'),
  ('thin box', 'POLYGON ((179.999 -17, -179.999 -17, -179.999 -16, 179.999 -16, 179.999 -17))'),
  ('box beside', 'POLYGON ((169 -17, 171 -17, 171 -16, 169 -16, 169 -17))'),
  ('two boxes', 'MULTIPOLYGON (((179 -17, -179 -17, -179 -16, 179 -16, 179 -17)), ((179.5 51, -179 51, -179 52, 179.5 52, 179.5 51)))'),
  ('cap as box', 'POLYGON ((-180 70, 180 70, 180 90, -180 90, -180 70))'),
  ('cap with vertices', 'POLYGON ((-180 70, -90 70, 0 70, 90 70, 180 70, 180 90, -180 90, -180 70))'),
  ('line over', 'LINESTRING (179.5 -17, -179.5 -16.5)');

-- The stored value, or null when the text is refused.
CREATE FUNCTION stored(wkt text) RETURNS ST_Geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Geometry_WKT(wkt, 4326);
EXCEPTION WHEN others THEN
  RETURN NULL;
END $$;

CREATE TABLE answers AS
SELECT name, wkt, g IS NOT NULL AS stored,
       ST_Area(g, 'meter') AS area, pgis.ST_Area(p, true) AS p_area,
       ST_Perimeter(g, 'meter') AS perimeter, pgis.ST_Perimeter(p, true) AS p_perimeter,
       ST_Length(g, 'meter') AS length, pgis.ST_Length(p, true) AS p_length
  FROM (SELECT name, wkt, stored(wkt) AS g,
               pgis.ST_GeogFromText('SRID=4326;' || wkt) AS p
          FROM cases) c;
-- Every case is stored (a refused text would not be compared).
SELECT name FROM answers WHERE NOT stored;
SELECT count(*) FILTER (WHERE wkt LIKE '%POLYGON%') AS areas,
       count(*) FILTER (WHERE wkt LIKE '%LINESTRING%') AS lines
  FROM answers;

-- One row per difference beyond 1e-9 relative (and 1e-3 m or m^2): areas and
-- perimeters of areas, lengths of lines (ST_Length of an area is the length
-- of its rings here, 0 in PostGIS; areas and perimeters of lines are null
-- here, 0 there).
CREATE TABLE differences AS
SELECT a.name, m.what, m.ours, m.theirs
  FROM answers AS a
  CROSS JOIN LATERAL (VALUES ('area', a.area, a.p_area), ('perimeter', a.perimeter, a.p_perimeter),
                             ('length', a.length, a.p_length)) AS m(what, ours, theirs)
 WHERE (m.what = 'length') = (a.wkt LIKE '%LINESTRING%')
   AND ((m.ours IS NULL) <> (m.theirs IS NULL)
        OR NOT abs(m.ours - m.theirs) <= greatest(1e-9 * abs(m.theirs), 1e-3));

-- The accepted differences: each a rule on the difference, with its reason.
CREATE TABLE accepted (rule text PRIMARY KEY, reason text NOT NULL);
INSERT INTO accepted VALUES
  ('edges along a parallel',
   'an area edge whose ends share a latitude runs along that parallel here (a band edge); '
   'PostGIS takes it as the geodesic, which bends toward the pole: the areas part by a '
   'part in 1e4 for boxes a degree or two wide, by a third for a cap whose edges are 90 '
   'degrees apart; the perimeters do not (both measure each edge as the geodesic)');
CREATE FUNCTION accepted_rule(d differences) RETURNS text LANGUAGE sql AS $$
  SELECT CASE
    WHEN d.what = 'area' AND d.name IN ('box', 'box clockwise', 'thin box', 'box beside',
                                        'two boxes', 'cap with vertices')
      THEN 'edges along a parallel'
  END
$$;

-- Accepted differences found, by rule.
SELECT k.rule, count(*) AS differences, k.reason
  FROM differences AS d JOIN accepted AS k ON k.rule = accepted_rule(d)
 GROUP BY k.rule, k.reason ORDER BY k.rule;
-- Any difference no rule accepts: none.
SELECT name, what, ours, theirs FROM differences AS d
 WHERE accepted_rule(d) IS NULL
 ORDER BY name, what;
-- The written cases, in km^2 and km: the box over the meridian measures what
-- the same box beside it does, a few hundredths of a percent from PostGIS's
-- geodesic-edged box; the cap stored as a box from -180 to 180 bounds nothing
-- along its short edges in either system.
SELECT name, round((area / 1e6)::numeric, 3) AS km2, round((p_area / 1e6)::numeric, 3) AS p_km2,
       round((perimeter / 1e3)::numeric, 6) AS perimeter_km,
       round((length / 1e3)::numeric, 6) AS length_km
  FROM answers WHERE name NOT SIMILAR TO '% [0-9]+' ORDER BY name;
RESET search_path;
DROP SCHEMA area180 CASCADE;
