-- Stored values of moved polygons of 100 to 2,000 points: every byte of the value (the
-- srid's four bytes, which the catalogue hands out, left out), its binary form, area and
-- length, over the four pairs of systems the benchmark moves polygons between. Circles,
-- stars, thin ellipses, clockwise rings, squares with collinear runs, spikes, rings with
-- a hole, z and m, and rings only a few grid steps across. Work on the speed of
-- reprojection keeps every byte; a move that fails is digested by its error.
SELECT ST_get_spatialref_id('3857') AS mercator \gset

CREATE FUNCTION pg_temp.moved(g ST_Geometry, t integer) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  m ST_Geometry;
BEGIN
  m := ST_Transform(g, t);
  RETURN format('%s %s %s %s %s', overlay(m::text PLACING '00000000' FROM 25 FOR 8),
                ST_SRID(m) = t, ST_Area(m), ST_Length(m), encode(ST_AsBinary(m), 'hex'));
EXCEPTION WHEN OTHERS THEN
  RETURN 'failed ' || SQLSTATE || ': ' || SQLERRM;
END $$;

CREATE FUNCTION pg_temp.made(w text, s integer) RETURNS ST_Geometry LANGUAGE plpgsql AS $$
BEGIN
  RETURN ST_Geometry_WKT(w, s);
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END $$;

-- The points of ring kind `kind` about (x, y), radius r, n points, closed; with `extra` a
-- third value (z or m) after each point.
CREATE FUNCTION pg_temp.ring(kind integer, x float8, y float8, r float8, n integer, digits integer,
                             extra boolean) RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(format('%s %s%s', round(px::numeric, digits), round(py::numeric, digits),
                           CASE WHEN extra THEN ' ' || (10 + (k % n) % 97) ELSE '' END),
                    ', ' ORDER BY k)
    FROM (SELECT k,
                 CASE WHEN kind = 4 THEN x + r * (CASE (k % n) * 4 / n WHEN 0 THEN -1 + 8.0 * (k % n) / n
                                                                 WHEN 1 THEN 1
                                                                 WHEN 2 THEN 1 - (8.0 * (k % n) / n - 4)
                                                                 ELSE -1 END)
                      ELSE x + r * (CASE WHEN kind = 1 THEN 0.55 + 0.45 * abs(sin(k % n * 7.3)) ELSE 1 END)
                             * cos(radians(CASE WHEN kind = 3 THEN -1 ELSE 1 END * 360.0 * (k % n) / n)) END AS px,
                 CASE WHEN kind = 4 THEN y + r * (CASE (k % n) * 4 / n WHEN 0 THEN -1
                                                                 WHEN 1 THEN -1 + (8.0 * (k % n) / n - 2)
                                                                 WHEN 2 THEN 1
                                                                 ELSE 1 - (8.0 * (k % n) / n - 6) END)
                      ELSE y + r * (CASE WHEN kind = 1 THEN 0.55 + 0.45 * abs(sin(k % n * 7.3)) ELSE 1 END)
                             * (CASE WHEN kind = 2 THEN 0.002 ELSE 1 END)
                             * sin(radians(CASE WHEN kind = 3 THEN -1 ELSE 1 END * 360.0 * (k % n) / n)) END AS py
            FROM generate_series(0, n) AS k) AS v
$$;

-- Centres and sizes by system: degrees, web Mercator metres, UTM 32N metres; the last
-- shapes of each system are a few grid steps across.
SELECT setseed(0.61);
CREATE TEMP TABLE centres AS
SELECT k, s, x, y, CASE WHEN k > 40 THEN r * 1e-5 ELSE r END AS r, n FROM (
  SELECT k, s,
         CASE s WHEN 4326 THEN 6.05 + random() * 5.9
                WHEN 32632 THEN 250000 + random() * 500000
                ELSE 6378137 * radians(6.05 + random() * 5.9) END AS x,
         CASE s WHEN 4326 THEN random() * 160 - 80
                WHEN 32632 THEN random() * 8.8e6
                ELSE 6378137 * ln(tan(pi() / 4 + radians(random() * 160 - 80) / 2)) END AS y,
         CASE s WHEN 4326 THEN 0.05 ELSE 5000 END * (1 + 3 * random()) AS r,
         (100 * exp(random() * ln(20)))::integer AS n
    FROM generate_series(1, 48) AS k, (VALUES (4326), (:mercator), (32632)) AS src(s)) AS c;

CREATE TEMP TABLE shapes AS
SELECT k, s, pg_temp.made(CASE
    WHEN k % 8 = 5 THEN format('POLYGON ((%s), (%s))', pg_temp.ring(0, x, y, r, n, d, false),
                               pg_temp.ring(3, x, y, r / 3, 7 + k, d, false))
    WHEN k % 8 = 6 THEN format('POLYGON Z ((%s))', pg_temp.ring(k % 3, x, y, r, n, d, true))
    WHEN k % 8 = 7 THEN format('POLYGON M ((%s))', pg_temp.ring(1, x, y, r, n, d, true))
    WHEN k % 12 = 1 THEN format('POLYGON ((%s))', regexp_replace(pg_temp.ring(0, x, y, r, n, d, false),
                                '^([^,]*, [^,]*, )([^,]*)', '\1\2, ' || x || ' ' || y || ', \2'))
    ELSE format('POLYGON ((%s))', pg_temp.ring(k % 5, x, y, r, n, d, false)) END, s) AS g
  FROM centres, LATERAL (SELECT CASE s WHEN 4326 THEN 9 ELSE 4 END AS d) AS dd;

CREATE TEMP TABLE pairs(s integer, t integer, pair text);
INSERT INTO pairs VALUES (4326, :mercator, '4326 > 3857'), (4326, 32632, '4326 > 32632'),
  (:mercator, 4326, '3857 > 4326'), (32632, 4326, '32632 > 4326');

CREATE TEMP TABLE moved AS
SELECT p.pair, k, CASE WHEN g IS NULL THEN 'not made' ELSE pg_temp.moved(g, p.t) END AS m,
       ST_NumPoints(g) AS points
  FROM shapes JOIN pairs p USING (s);
SELECT pair, count(*) AS shapes, count(*) FILTER (WHERE m LIKE 'failed %') AS failed,
       count(*) FILTER (WHERE m = 'not made') AS not_made,
       min(points) AS fewest, max(points) AS most,
       md5(string_agg(m, ',' ORDER BY k)) AS stored
  FROM moved GROUP BY pair ORDER BY pair;
