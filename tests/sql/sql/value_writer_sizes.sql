-- The stored bytes of values written one after another by one statement: lines and areas of
-- every size about the points where the writer's room changes (a few points, about 200, 270,
-- 410 and 3,280 points, which fill 4, 5.5, 8 and 64 kilobytes at the largest form of each
-- coordinate, with and without z and m), in rising order, falling order and mixed, read from
-- WKB and moved by ST_Transform. Every row must give the bytes it gives in a statement of its
-- own, and the digests of all of them stay what was recorded.
SELECT ST_get_spatialref_id('3857') AS mercator \gset

-- The bytes of a value (the srid's four bytes, which the catalogue hands out, left out).
CREATE FUNCTION pg_temp.bytes(g ST_Geometry) RETURNS text LANGUAGE sql AS $$
  SELECT overlay(g::text PLACING '00000000' FROM 25 FOR 8)
$$;

-- Coordinates of n points, z and m when dims asks (1 z, 2 m, 3 both). A line walks with small
-- steps and a long jump every 17th point, so that the differences take forms of one to four
-- bytes; an area is a closed ring of n points about (6, 45) with a wavy radius.
CREATE FUNCTION pg_temp.coords(n integer, dims integer, closed boolean) RETURNS text
  LANGUAGE sql AS $$
  SELECT string_agg(format('%s %s%s%s',
                           round(CASE WHEN closed
                                      THEN 6 + 0.5 * (1 + 0.05 * sin(7 * t)) * cos(t)
                                      ELSE 6 + 0.0007 * j + CASE WHEN j % 17 = 5 THEN 0.9 ELSE 0 END
                                           + 0.01 * sin(j) END::numeric, 6),
                           round(CASE WHEN closed
                                      THEN 45 + 0.5 * (1 + 0.05 * sin(7 * t)) * sin(t)
                                      ELSE 45 + 0.004 * cos(j * 0.37)
                                           + CASE WHEN j % 23 = 3 THEN 0.3 ELSE 0 END END::numeric, 6),
                           CASE WHEN dims IN (1, 3) THEN ' ' || (j % 97) * 3 ELSE '' END,
                           CASE WHEN dims IN (2, 3) THEN ' ' || (j % 41) ELSE '' END),
                    ', ' ORDER BY k)
    FROM generate_series(0, CASE WHEN closed THEN n ELSE n - 1 END) AS k,
         LATERAL (SELECT CASE WHEN closed AND k = n THEN 0 ELSE k END AS j) AS c,
         LATERAL (SELECT radians(360.0 * j / n) AS t) AS a
$$;

CREATE TEMP TABLE sizes AS
  SELECT n FROM generate_series(2, 12) n
  UNION SELECT generate_series(196, 212)
  UNION SELECT generate_series(268, 280)
  UNION SELECT generate_series(400, 416)
  UNION SELECT generate_series(3268, 3284, 2)
  UNION SELECT unnest(ARRAY[5000, 9000]);

CREATE TEMP TABLE writer_values AS
  SELECT row_number() OVER (ORDER BY kind, dims, n) AS k, kind, dims, n,
         ST_Geometry_WKB(ST_AsBinary(ST_Geometry_WKT(w, 4326)), 4326) AS g
    FROM (SELECT 'line' AS kind, dims, n,
                 format('LINESTRING%s (%s)',
                        CASE dims WHEN 1 THEN ' Z' WHEN 2 THEN ' M' WHEN 3 THEN ' ZM' ELSE '' END,
                        pg_temp.coords(n, dims, false)) AS w
            FROM sizes, generate_series(0, 3) AS dims
          UNION ALL
          SELECT 'area', dims, n,
                 format('POLYGON%s ((%s))',
                        CASE dims WHEN 1 THEN ' Z' WHEN 2 THEN ' M' WHEN 3 THEN ' ZM' ELSE '' END,
                        pg_temp.coords(n, dims, true))
            FROM sizes, generate_series(0, 3) AS dims WHERE n >= 3 AND n % 2 = 0) AS v;

SELECT kind, dims, count(*) AS values, min(ST_NumPoints(g)) AS fewest, max(ST_NumPoints(g)) AS most,
       min(length(pg_temp.bytes(g))) AS shortest, max(length(pg_temp.bytes(g))) AS longest
  FROM writer_values GROUP BY 1, 2 ORDER BY 1, 2;

-- Read from WKB and moved by one statement, in the rising order of k.
CREATE TEMP TABLE rising AS
  SELECT k, pg_temp.bytes(ST_Geometry_WKB(ST_AsBinary(g), 4326)) AS read,
         pg_temp.bytes(ST_Transform(g, :mercator)) AS moved
    FROM writer_values ORDER BY k;

-- Each row in a statement of its own.
CREATE FUNCTION pg_temp.one_by_one(target integer) RETURNS TABLE (k bigint, read text, moved text)
  LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT w.k, w.g FROM writer_values w ORDER BY w.k LOOP
    k := r.k;
    EXECUTE format('SELECT pg_temp.bytes(ST_Geometry_WKB(%L::bytea, 4326)), '
                   'pg_temp.bytes(ST_Transform(%L::ST_Geometry, %s))',
                   ST_AsBinary(r.g), r.g::text, target)
      INTO read, moved;
    RETURN NEXT;
  END LOOP;
END $$;

SELECT count(*) AS rows, count(*) FILTER (WHERE r.read = o.read) AS same_read,
       count(*) FILTER (WHERE r.moved = o.moved) AS same_moved
  FROM rising r JOIN pg_temp.one_by_one(:mercator) o USING (k);

-- Falling order, and an order that mixes small and large values.
SELECT count(*) AS rows, bool_and(f.read = r.read) AS same_read, bool_and(f.moved = r.moved) AS same_moved
  FROM (SELECT w.k, pg_temp.bytes(ST_Geometry_WKB(ST_AsBinary(w.g), 4326)) AS read,
               pg_temp.bytes(ST_Transform(w.g, :mercator)) AS moved
          FROM writer_values w ORDER BY w.k DESC) AS f
  JOIN rising r USING (k);
SELECT count(*) AS rows, bool_and(f.read = r.read) AS same_read, bool_and(f.moved = r.moved) AS same_moved
  FROM (SELECT w.k, pg_temp.bytes(ST_Geometry_WKB(ST_AsBinary(w.g), 4326)) AS read,
               pg_temp.bytes(ST_Transform(w.g, :mercator)) AS moved
          FROM writer_values w ORDER BY (w.k * 7919) % 1009, w.k) AS f
  JOIN rising r USING (k);

-- Digests of every value read and moved, by kind and dimension.
SELECT w.kind, w.dims, md5(string_agg(r.read, ',' ORDER BY k)) AS read,
       md5(string_agg(r.moved, ',' ORDER BY k)) AS moved
  FROM rising r JOIN writer_values w USING (k) GROUP BY 1, 2 ORDER BY 1, 2;
