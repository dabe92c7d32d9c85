-- Reprojection of points: to a UTM zone, to web Mercator and to a national
-- grid in US survey feet and back, a datum change by an EPSG transformation,
-- the transformation chosen, named or picked for an area of interest, the
-- caches hit and miss, and the errors.
\ir include/try_answer.sql

-- Systems not in the catalogue are added from their EPSG code.
SELECT ST_get_spatialref_id('3857') AS mercator, ST_get_spatialref_id('2263') AS feet,
       ST_get_spatialref_id('4230') AS ed50 \gset
SELECT cs_id, cs_name, cs_type FROM qrv.st_spatial_references
 WHERE srid IN (:mercator, :feet, :ed50) ORDER BY cs_id;

-- UTM zone 32N: the central meridian maps to 500000 m.
SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), 32632)) AS utm,
       ST_SRID(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), 32632)) AS srid;
-- Web Mercator against its closed form, within 1 mm.
SELECT lon, lat,
       abs(ST_X(p) - 6378137 * radians(lon)) < 0.001 AS x_ok,
       abs(ST_Y(p) - 6378137 * ln(tan(pi() / 4 + radians(lat) / 2))) < 0.001 AS y_ok
  FROM (VALUES (9.0, 48.0), (-73.98, 40.75), (139.745, 35.658), (0.0, -60.0)) AS v(lon, lat),
       LATERAL (SELECT ST_Transform(ST_Point_WKT(format('POINT (%s %s)', lon, lat), 4326), :mercator) AS p) AS t;
-- There and back: within 1 mm (1e-8 degree) of where each point started.
SELECT name, lon, lat,
       abs(ST_X(back) - lon) < 1e-8 AND abs(ST_Y(back) - lat) < 1e-8 AS round_trip
  FROM (VALUES ('utm', 32632, 8.5, 47.3), ('utm', 32632, 12.0, 55.0),
               ('mercator', :mercator, -73.98, 40.75), ('mercator', :mercator, 170.0, -45.0))
       AS v(name, target, lon, lat),
       LATERAL (SELECT ST_Transform(ST_Transform(ST_Point_WKT(format('POINT (%s %s)', lon, lat), 4326),
                                                 target), 4326) AS back) AS t;
-- The system chooses a transformation from WGS 84 to NAD83 by itself (the
-- seeded 4326 is read from its definition, which carries no code: its
-- catalogue code finds it).
SELECT pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (-73.98 40.75)', 4326), %s))$$, :feet)) AS chosen;
-- The New York grid in feet on NAD83, by the transformation NAD83 to WGS 84 (1).
SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (-73.98 40.75)', 4326), :feet, 1188)) AS feet;
SELECT abs(ST_X(back) + 73.98) < 1e-8 AND abs(ST_Y(back) - 40.75) < 1e-8 AS feet_round_trip
  FROM (SELECT ST_Transform(ST_Transform(ST_Point_WKT('POINT (-73.98 40.75)', 4326), :feet, 1188),
                            4326, 1188) AS back) AS t;
-- Between two projected systems through their geographic systems.
SELECT abs(ST_X(p) - ST_X(q)) < 0.001 AND abs(ST_Y(p) - ST_Y(q)) < 0.001 AS projected_to_projected
  FROM (SELECT ST_Transform(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), 32632), :mercator) AS p,
               ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), :mercator) AS q) AS t;
-- z and m are carried over.
SELECT ST_Z(p), ST_M(p), ST_AsText(p)
  FROM (SELECT ST_Transform(ST_Point_WKT('POINT ZM (9 48 120.5 7)', 4326), 32632) AS p) AS t;

-- ED50 to WGS 84 by ED50 to WGS 84 (18), accuracy 1 m: the North Sea point
-- of the EPSG worked example, 53°48'36.565"N 2°07'51.477"E on ED50, is
-- 53°48'33.820"N 2°07'46.380"E on WGS 84.
SELECT round(((ST_Y(p) - (53 + 48 / 60.0 + 33.820 / 3600)) * 111250)::numeric, 2) AS north_m,
       round(((ST_X(p) - (2 + 7 / 60.0 + 46.380 / 3600)) * 111250 * cos(radians(53.81)))::numeric, 2) AS east_m,
       sqrt(((ST_Y(p) - (53 + 48 / 60.0 + 33.820 / 3600)) * 111250) ^ 2 +
            ((ST_X(p) - (2 + 7 / 60.0 + 46.380 / 3600)) * 111250 * cos(radians(53.81))) ^ 2) < 1 AS within_1_m
  FROM (SELECT ST_Transform(ST_Point_WKT(format('POINT (%s %s)', 2 + 7 / 60.0 + 51.477 / 3600,
                                                53 + 48 / 60.0 + 36.565 / 3600), :ed50),
                            4326, 1311) AS p) AS t;
-- The same code for the opposite pair runs the other way; both answers are
-- cached apart, and the chosen and the area-of-interest forms agree here.
SELECT abs(ST_X(back) - 2.130965833) < 1e-8 AND abs(ST_Y(back) - 53.810156944) < 1e-8 AS inverse_by_code
  FROM (SELECT ST_Transform(ST_Transform(ST_Point_WKT('POINT (2.130965833 53.810156944)', :ed50), 4326, 1311),
                            :ed50, 1311) AS back) AS t;
SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (2.130965833 53.810156944)', :ed50), 4326)) AS chosen,
       ST_AsText(ST_Transform(ST_Point_WKT('POINT (2.130965833 53.810156944)', :ed50), 4326,
                              1, 53, 3, 54, 0, 0.0174532925199433)) AS area,
       ST_AsText(ST_Transform(ST_Point_WKT('POINT (2.130965833 53.810156944)', :ed50), 4326,
                              20, 40, 21, 41, 0, 0.0174532925199433)) AS other_area;
-- The caches give the same answers hit and miss.
CREATE TEMP TABLE answers AS
SELECT 'miss' AS pass, ST_AsText(ST_Transform(ST_Point_WKT('POINT (2.13 53.81)', :ed50), 4326, 1612)) AS named,
       ST_AsText(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), :feet, 1188)) AS feet,
       ST_AsText(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), :mercator)) AS mercator;
INSERT INTO answers
SELECT 'hit', ST_AsText(ST_Transform(ST_Point_WKT('POINT (2.13 53.81)', :ed50), 4326, 1612)),
       ST_AsText(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), :feet, 1188)),
       ST_AsText(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), :mercator));
SELECT ST_refresh_cache();
INSERT INTO answers
SELECT 'refreshed', ST_AsText(ST_Transform(ST_Point_WKT('POINT (2.13 53.81)', :ed50), 4326, 1612)),
       ST_AsText(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), :feet, 1188)),
       ST_AsText(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), :mercator));
SELECT count(DISTINCT (named, feet, mercator)) AS distinct_answers, count(*) FROM answers;
SELECT named <> (SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (2.13 53.81)', :ed50), 4326, 1311)))
       AS other_code_other_answer
  FROM answers WHERE pass = 'hit';

-- The same srid gives the value back unchanged.
SELECT ST_AsText(ST_Transform(ST_LineString_WKT('LINESTRING (1 2, 3 4)', 4326), 4326)) AS unchanged;
-- -1 takes the pair's transformation when there is one, and the pair's
-- choice is not changed by a code named for the pair meanwhile.
SELECT ST_refresh_cache();
SELECT abs(ST_X(a) - ST_X(b)) < 0.001 AND abs(ST_Y(a) - ST_Y(b)) < 0.001 AS kept
  FROM (SELECT ST_Transform(ST_Point_WKT('POINT (-73.98 40.75)', 4326), :feet, -1) AS a,
               ST_Transform(ST_Point_WKT('POINT (-73.98 40.75)', 4326), :feet, 1188) AS b) AS t;
SELECT pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (-73.98 40.75)', 4326), %s))$$, :feet)) AS still_chosen;
-- Errors: a code joining neither of the two systems, a code the factory
-- does not know (then no transformation), an unknown srid.
SELECT pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (2 53)', %s), 4326, 1188))$$, :ed50)) AS wrong_code,
       pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (2 53)', %s), 4326, 999999))$$, :ed50)) AS no_transformation,
       pg_temp.try($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (2 53)', 4326), 999))$$) AS unknown_srid;

-- One call site moving rows whose srid, target and code change from row to
-- row (back to an earlier pair too) answers as one statement per row does.
CREATE TEMP TABLE mixed AS
SELECT * FROM (VALUES
  (1, ST_Point_WKT('POINT (9 48)', 4326), :mercator, -2),
  (2, ST_Point_WKT('POINT (2.13 53.81)', :ed50), 4326, 1612),
  (3, ST_Point_WKT('POINT (9 48)', 4326), :feet, 1188),
  (4, ST_Point_WKT('POINT (10 47)', 4326), :mercator, -2),
  (5, ST_LineString_WKT('LINESTRING (9 48, 10 49)', 4326), :mercator, -2),
  (6, ST_Point_WKT('POINT (2.13 53.81)', :ed50), 4326, 1311),
  (7, ST_Point_WKT('POINT (2.13 53.81)', :ed50), 4326, 1612),
  (8, ST_Point_WKT('POINT (1000000 1000000)', :mercator), 4326, -2)) AS v(i, g, t, c);
CREATE TEMP TABLE one_site AS SELECT i, ST_AsText(ST_Transform(g, t, c)) AS a FROM mixed;
CREATE TEMP TABLE per_row (i integer, a text);
DO $$
DECLARE r record;
BEGIN
  FOR r IN SELECT * FROM mixed LOOP
    EXECUTE 'INSERT INTO per_row SELECT $1, ST_AsText(ST_Transform($2, $3, $4))'
      USING r.i, r.g, r.t, r.c;
  END LOOP;
END $$;
SELECT count(*) FILTER (WHERE o.a = p.a) AS same, count(*) AS rows,
       count(DISTINCT o.a) AS distinct_answers
  FROM one_site o JOIN per_row p USING (i);

-- Stored forms of moved points: digests of the full text form (header, bounds and
-- bytes) of generated points, plain and with z or m, over four pairs, with points
-- near the edges of the source's grid and at the poles; and points the target's
-- grid cannot hold.
SELECT setseed(0.5);
CREATE TEMP TABLE moved_points AS
SELECT k, s, t,
       CASE k % 3 WHEN 0 THEN ST_Point_Coord1(x, y, s)
                  WHEN 1 THEN ST_Point_Coord2(x, y, round((random() * 100)::numeric, 3)::float8, NULL, s)
                  ELSE ST_Point_Coord2(x, y, NULL, round((random() * 100)::numeric, 3)::float8, s) END AS p
  FROM (SELECT k, s, t,
               CASE s WHEN 4326 THEN round((random() * 40 - 20)::numeric, 7)::float8
                      WHEN 32632 THEN round((random() * 600000 + 200000)::numeric, 3)::float8
                      ELSE round((random() * 4e6 - 2e6)::numeric, 3)::float8 END AS x,
               CASE s WHEN 4326 THEN round((random() * 140 - 70)::numeric, 7)::float8
                      WHEN 32632 THEN round((random() * 8e6)::numeric, 3)::float8
                      ELSE round((random() * 1e7 - 5e6)::numeric, 3)::float8 END AS y
          FROM generate_series(1, 1200) AS k,
               (VALUES (4326, :mercator), (4326, 32632), (:mercator, 4326), (32632, 4326)) AS pair(s, t)) AS g;
SELECT s, t, count(*) AS points,
       md5(string_agg(format('%s', ST_Transform(p, t)), ',' ORDER BY k)) AS stored
  FROM moved_points GROUP BY s, t ORDER BY s, t;
-- Stored points moved to their own srid come back as they are; a call site whose
-- target's coordinate reference is read anew between rows (the caches emptied in
-- the middle of the statement) writes the same values as one that keeps it.
SELECT bool_and(format('%s', ST_Transform(p, s)) = format('%s', p)) AS own_srid_unchanged
  FROM moved_points;
SELECT md5(string_agg(format('%s', m), ',' ORDER BY k)) =
       (SELECT md5(string_agg(format('%s', ST_Transform(p, t)), ',' ORDER BY k))
          FROM moved_points WHERE s = 4326 AND t = 32632) AS same_after_refresh,
       count(r) AS refreshes
  FROM (SELECT k, ST_Transform(p, t) AS m,
               CASE WHEN k % 100 = 0 THEN ST_refresh_cache()::text END AS r
          FROM moved_points WHERE s = 4326 AND t = 32632) AS q;
SELECT pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_Point_Coord1(%s, %s, 4326), %s))$$, x, y, :mercator)) AS edge
  FROM (VALUES (0.0, 89.9999999), (180.0, 0.0), (-180.0, -85.0), (0.0, 90.0)) AS v(x, y);
