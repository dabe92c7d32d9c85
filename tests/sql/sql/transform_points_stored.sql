-- Stored forms of moved points: digests of the binary form (every grid coordinate
-- exactly) of generated points over eight srid pairs (named by their codes, whatever
-- srids the catalogue gives them, so the digests leave the srid numbers out), so that
-- work on the speed of point reprojection keeps every result exactly; the type's text
-- form (which carries the stored value byte for byte) is compared between the paths. Points across the UTM zone and
-- far from its central meridian, near the poles, the equator and the antimeridian,
-- points with z, m or both; points read from a table (stored with a short header)
-- and made in the query. A move that fails is digested by its error.
SELECT ST_get_spatialref_id('3857') AS mercator, ST_get_spatialref_id('32633') AS utm33,
       ST_get_spatialref_id('4230') AS ed50 \gset

CREATE FUNCTION pg_temp.moved(g ST_Geometry, t integer) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  m ST_Geometry;
BEGIN
  m := ST_Transform(g, t);
  RETURN format('%s %s %s', ST_SRID(m) = t, encode(ST_AsBinary(m), 'hex'), m::text);
EXCEPTION WHEN OTHERS THEN
  RETURN 'failed ' || SQLSTATE || ': ' || SQLERRM;
END $$;

-- Coordinates by system and by band: in the zone (most), out to the neighbouring zones,
-- far out, and on special lines.
SELECT setseed(0.625);
CREATE TEMP TABLE coords AS
SELECT k, s, band, x, y FROM (
  SELECT k, s, band,
         CASE s WHEN 4326 THEN
                  CASE band WHEN 0 THEN 6 + random() * 6 WHEN 1 THEN -6 + random() * 30
                            WHEN 2 THEN random() * 360 - 180 ELSE 9 END
                WHEN 32632 THEN
                  CASE band WHEN 0 THEN 166000 + random() * 668000 WHEN 1 THEN -500000 + random() * 2000000
                            WHEN 2 THEN -3000000 + random() * 7000000 ELSE 500000 END
                ELSE 6378137 * radians(CASE band WHEN 0 THEN 6 + random() * 6
                                                 WHEN 1 THEN -6 + random() * 30
                                                 WHEN 2 THEN random() * 360 - 180 ELSE 9 END) END AS x,
         CASE s WHEN 4326 THEN
                  CASE band WHEN 2 THEN random() * 180 - 90 ELSE random() * 164 - 80 END
                WHEN 32632 THEN
                  CASE band WHEN 2 THEN random() * 2e7 - 1e7 ELSE -1000000 + random() * 10300000 END
                ELSE 6378137 * ln(tan(pi() / 4 + radians(CASE band WHEN 2 THEN random() * 178 - 89
                                                                  ELSE random() * 164 - 80 END) / 2)) END AS y
    FROM generate_series(1, 2400) AS k, (VALUES (4326), (:mercator), (32632)) AS src(s),
         LATERAL (SELECT CASE WHEN k <= 1600 THEN 0 WHEN k <= 2000 THEN 1 WHEN k <= 2350 THEN 2
                              ELSE 3 END AS band) AS b) AS c;
-- Special points: the poles, the equator, the central meridian, the antimeridian, the
-- zone's origin and false origin.
INSERT INTO coords
SELECT 3000 + i, s, 4, x, y
  FROM (VALUES (1, 4326, 9, 90), (2, 4326, 9, -90), (3, 4326, 9, 0), (4, 4326, 180, 45),
               (5, 4326, -180, -45), (6, 4326, 0, 0), (7, 4326, 3, 84), (8, 4326, 15, -80),
               (9, 4326, 99, 10), (10, 4326, 9.000000001, 47.5),
               (21, :mercator, 0, 0), (22, :mercator, 20037508.342789244, 0),
               (23, :mercator, 1001875.4171394622, 6000000), (24, :mercator, -20037508.342789244, -1e7),
               (41, 32632, 500000, 0), (42, 32632, 0, 0), (43, 32632, 500000, 9997964.943),
               (44, 32632, 500000, 10001965.729), (45, 32632, 500000, -10001965.729),
               (46, 32632, 5000000, 1000000), (47, 32632, 833978.557, 9329005.182),
               (48, 32632, 166021.443, 0.001)) AS v(i, s, x, y);

-- Points by dimension: most x/y, some with z, m or both. A point off its srid's grid is left
-- out (counted below).
CREATE FUNCTION pg_temp.point(w text, s integer) RETURNS ST_Geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Point_WKT(w, s);
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END $$;
CREATE TEMP TABLE pts AS
SELECT k, s, g FROM (
  SELECT k, s, pg_temp.point(CASE k % 17 WHEN 3 THEN format('POINT Z (%s %s %s)', x, y, k % 1000 - 300.25)
                                         WHEN 5 THEN format('POINT M (%s %s %s)', x, y, k % 500 + 0.5)
                                         WHEN 7 THEN format('POINT ZM (%s %s %s %s)', x, y, k % 900, k % 70)
                                         ELSE format('POINT (%s %s)', x, y) END, s) AS g
    FROM coords) AS c
 WHERE g IS NOT NULL;
SELECT s = 4326 AS geographic, count(*) AS off_grid
  FROM coords WHERE (k, s) NOT IN (SELECT k, s FROM pts) GROUP BY 1 ORDER BY 1;

CREATE TEMP TABLE pairs(s integer, t integer, pair text);
INSERT INTO pairs VALUES (4326, :mercator, '4326 > 3857'), (4326, 32632, '4326 > 32632'),
  (:mercator, 4326, '3857 > 4326'), (32632, 4326, '32632 > 4326'), (:mercator, 32632, '3857 > 32632'),
  (32632, :mercator, '32632 > 3857'), (32632, :utm33, '32632 > 32633'), (4326, :ed50, '4326 > 4230');

-- What the digests take of a move: the srid check and the binary form, or the error.
CREATE FUNCTION pg_temp.digested(m text) RETURNS text LANGUAGE sql AS $$
  SELECT CASE WHEN m LIKE 'failed %' THEN m ELSE split_part(m, ' ', 1) || ' ' || split_part(m, ' ', 2) END
$$;
CREATE TEMP TABLE moved AS
SELECT p.pair, p.t, k, pg_temp.moved(g, p.t) AS m FROM pts JOIN pairs p USING (s);
SELECT pair, count(*) AS points, count(*) FILTER (WHERE m LIKE 'failed %') AS failed,
       md5(string_agg(pg_temp.digested(m), ',' ORDER BY k)) AS stored
  FROM moved GROUP BY pair ORDER BY pair;
-- The special points one by one.
SELECT pair, k, CASE WHEN m LIKE 'failed %' THEN m ELSE md5(pg_temp.digested(m)) END AS stored
  FROM moved WHERE k > 3000 ORDER BY pair, k;

-- The same moves straight from a table scan (one call site for all the rows of a pair) and on
-- values made in the query give the same stored values.
SELECT p.pair,
       md5(string_agg(ST_Transform(pts.g, p.t)::text, ',' ORDER BY pts.k)) =
       md5(string_agg(split_part(m.m, ' ', 3), ',' ORDER BY pts.k)) AS scan_same
  FROM pts JOIN pairs p USING (s) JOIN moved m ON m.pair = p.pair AND m.k = pts.k
 WHERE m.m NOT LIKE 'failed %'
 GROUP BY p.pair ORDER BY p.pair;
SELECT p.pair,
       md5(string_agg(ST_Transform(pts.g::text::ST_Geometry, p.t)::text, ',' ORDER BY pts.k)) =
       md5(string_agg(split_part(m.m, ' ', 3), ',' ORDER BY pts.k)) AS made_same
  FROM pts JOIN pairs p USING (s) JOIN moved m ON m.pair = p.pair AND m.k = pts.k
 WHERE m.m NOT LIKE 'failed %'
 GROUP BY p.pair ORDER BY p.pair;
