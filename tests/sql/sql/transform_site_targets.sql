-- One call site of ST_Transform moving polygons into a different srid from row to row: the
-- 60 UTM zones of the north and web Mercator in turn, more srids than the per-process cache
-- of coordinate references holds, so that it is emptied and filled again while the statement
-- runs. Every row must give the bytes a statement of its own gives (a fresh call site).
SELECT ST_get_spatialref_id('3857') AS mercator \gset

CREATE TEMP TABLE site_rows AS
  SELECT k, t.target,
         ST_Polygon_WKT(format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
                               x - 0.5, y, x + 0.5, y - 0.25, x + 0.75, y + 0.5, x - 0.25, y + 0.75,
                               x - 0.5, y), 4326) AS g
    FROM generate_series(0, 249) k,
         LATERAL (SELECT CASE WHEN k % 7 = 6 THEN :mercator
                              ELSE ST_get_spatialref_id((32601 + k % 60)::text) END AS target,
                         -180 + 6 * (k % 60) + 3 + (k % 5) * 0.5 AS x,
                         (k % 80) - 5 + (k % 3) * 0.125 AS y) AS t;

SELECT count(DISTINCT target) AS targets FROM site_rows;

-- The bytes of a moved value (the srid's four bytes, which the catalogue hands out, left out).
CREATE FUNCTION pg_temp.bytes(m ST_Geometry) RETURNS text LANGUAGE sql AS $$
  SELECT overlay(m::text PLACING '00000000' FROM 25 FOR 8) || ' ' || encode(ST_AsBinary(m), 'hex')
$$;

-- Each row in a statement of its own.
CREATE FUNCTION pg_temp.one_by_one() RETURNS TABLE (k integer, moved text) LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT s.k, s.target, s.g FROM site_rows s ORDER BY s.k LOOP
    k := r.k;
    EXECUTE format('SELECT pg_temp.bytes(ST_Transform(%L::ST_Geometry, %s))', r.g::text, r.target)
      INTO moved;
    RETURN NEXT;
  END LOOP;
END $$;

CREATE TEMP TABLE together AS
  SELECT k, pg_temp.bytes(ST_Transform(g, target)) AS moved FROM site_rows ORDER BY k;

SELECT count(*) AS rows, count(*) FILTER (WHERE t.moved = o.moved) AS same
  FROM together t JOIN pg_temp.one_by_one() o USING (k);

-- Digest of every moved value.
SELECT md5(string_agg(moved, ',' ORDER BY k)) AS digest FROM together;
