-- One call site of ST_Transform moving values of every kind and size in turn: the site keeps
-- the record values are decoded into and the point array of the last result from row to row,
-- so a row after a larger one, one with z or m after one without (and back), a multipart value
-- after a single one, a value of more points than the site keeps (70,000) between small ones,
-- and points between shapes must each give the bytes a statement of its own gives (a fresh
-- call site).
SELECT ST_get_spatialref_id('3857') AS mercator \gset

-- A ring of n points about (x, y), radius r, closed; with extra, a third value after each point.
CREATE FUNCTION pg_temp.ring(x float8, y float8, r float8, n integer, extra boolean)
  RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(format('%s %s%s', round((x + r * cos(radians(360.0 * (k % n) / n)))::numeric, 6),
                           round((y + r * sin(radians(360.0 * (k % n) / n)))::numeric, 6),
                           CASE WHEN extra THEN ' ' || (10 + k % n) ELSE '' END),
                    ', ' ORDER BY k)
    FROM generate_series(0, n) AS k
$$;

CREATE TEMP TABLE site_values AS
  SELECT k, target, ST_Geometry_WKT(w, 4326) AS g
    FROM (SELECT k, CASE WHEN k % 3 = 2 THEN 32632 ELSE :mercator END AS target,
                 CASE k % 12
                   WHEN 0 THEN format('POLYGON ((%s))', pg_temp.ring(x, y, 0.01, 8, false))
                   WHEN 1 THEN format('POLYGON Z ((%s))', pg_temp.ring(x, y, 0.02, 12 + k, true))
                   WHEN 2 THEN format('POLYGON ((%s))', pg_temp.ring(x, y, 0.03, 200 + 7 * k, false))
                   WHEN 3 THEN format('POLYGON M ((%s))', pg_temp.ring(x, y, 0.01, 9, true))
                   WHEN 4 THEN format('MULTIPOLYGON (((%s)), ((%s)))', pg_temp.ring(x, y, 0.01, 8, false),
                                      pg_temp.ring(x + 0.05, y, 0.01, 5, false))
                   WHEN 5 THEN format('POINT (%s %s)', x, y)
                   WHEN 6 THEN format('POLYGON ((%s), (%s))', pg_temp.ring(x, y, 0.04, 30, false),
                                      (SELECT string_agg(p, ', ' ORDER BY o DESC)
                                         FROM regexp_split_to_table(pg_temp.ring(x, y, 0.01, 6, false), ', ')
                                              WITH ORDINALITY AS t(p, o)))
                   WHEN 7 THEN format('LINESTRING (%s)', pg_temp.ring(x, y, 0.02, 7, false))
                   WHEN 8 THEN format('MULTIPOINT ((%s %s), (%s %s))', x, y, x + 0.01, y + 0.02)
                   WHEN 9 THEN format('POLYGON ((%s))', pg_temp.ring(x, y, 0.5, 70000, false))
                   WHEN 10 THEN format('MULTILINESTRING ((%s %s, %s %s), (%s %s, %s %s, %s %s))',
                                       x, y, x + 0.01, y, x, y + 0.01, x + 0.02, y + 0.02, x + 0.03, y)
                   ELSE format('POLYGON ((%s))', pg_temp.ring(x, y, 0.001, 4, false)) END AS w
            FROM generate_series(0, 47) AS k,
                 LATERAL (SELECT 6.5 + (k % 11) * 0.4 AS x, 10 + k * 1.3 AS y) AS c) AS v;

SELECT ST_GeometryType(g) AS kind, count(*) AS values, min(ST_NumPoints(g)) AS fewest,
       max(ST_NumPoints(g)) AS most
  FROM site_values GROUP BY 1 ORDER BY 1;

-- The bytes of a moved value (the srid's four bytes, which the catalogue hands out, left out).
CREATE FUNCTION pg_temp.bytes(m ST_Geometry) RETURNS text LANGUAGE sql AS $$
  SELECT overlay(m::text PLACING '00000000' FROM 25 FOR 8) || ' ' || md5(encode(ST_AsBinary(m), 'hex'))
$$;

-- Each row in a statement of its own.
CREATE FUNCTION pg_temp.one_by_one() RETURNS TABLE (k integer, moved text) LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT s.k, s.target, s.g FROM site_values s ORDER BY s.k LOOP
    k := r.k;
    EXECUTE format('SELECT pg_temp.bytes(ST_Transform(%L::ST_Geometry, %s))', r.g::text, r.target)
      INTO moved;
    RETURN NEXT;
  END LOOP;
END $$;

CREATE TEMP TABLE together AS
  SELECT k, pg_temp.bytes(ST_Transform(g, target)) AS moved FROM site_values ORDER BY k;

SELECT count(*) AS rows, count(*) FILTER (WHERE t.moved = o.moved) AS same
  FROM together t JOIN pg_temp.one_by_one() o USING (k);

-- The same rows twice over in one statement, the second time in reverse order.
SELECT count(*) AS rows, count(DISTINCT k) AS values,
       bool_and(m = t.moved) AS same
  FROM (SELECT s.k, pg_temp.bytes(ST_Transform(s.g, s.target)) AS m
          FROM (SELECT * FROM site_values UNION ALL SELECT * FROM site_values) s
         ORDER BY s.k DESC) AS r
  JOIN together t USING (k);

-- Digest of every moved value.
SELECT md5(string_agg(moved, ',' ORDER BY k)) AS digest FROM together;
