-- The bytes of union aggregates: generated circles, overlapping star-shaped
-- polygons, adjoining squares in a shuffled order and separate polygons, each
-- united by ST_Union_Agg and by ST_Aggregate_Union, must give exactly the
-- stored value and binary form recorded here (ring order, start points,
-- rounded crossings).
CREATE FUNCTION pg_temp.ring(cx float8, cy float8, r float8, n integer, wobble float8, seed integer)
  RETURNS st_geometry LANGUAGE sql IMMUTABLE AS $$
  SELECT ST_Geometry_WKT('POLYGON ((' || string_agg(
           round((cx + rr * cos(a))::numeric, 3) || ' ' || round((cy + rr * sin(a))::numeric, 3),
           ', ' ORDER BY k) || '))', 32632)
    FROM (SELECT k, 2 * pi() * (k % n) / n AS a,
                 r * (1 - wobble * ((((k % n) * 7919 + seed * 104729) % 97) / 97.0)) AS rr
            FROM generate_series(0, n) k) p $$;

CREATE TEMP TABLE shapes AS
  SELECT 'circles' AS kind, i,
         pg_temp.ring(((i * 7331) % 2003) / 10.0, ((i * 4421) % 1999) / 10.0,
                      20 + (i * 13 % 11), 72, 0, i) AS g
    FROM generate_series(1, 160) i
  UNION ALL
  SELECT 'overlapping', i,
         pg_temp.ring(((i * 5107) % 3001) / 10.0, ((i * 2749) % 2999) / 10.0,
                      6 + (i * 17 % 9), 20 + (i * 31 % 100), 0.3, i)
    FROM generate_series(1, 240) i
  UNION ALL
  SELECT 'squares', i * 30 + j,
         ST_Geometry_WKT(format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
                                i, j, i + 1, j, i + 1, j + 1, i, j + 1, i, j), 32632)
    FROM generate_series(0, 29) i, generate_series(0, 29) j
  UNION ALL
  SELECT 'separate', i, pg_temp.ring((i % 4) * 100.0, (i / 4) * 100.0, 30, 40 + i * 10, 0.2, i)
    FROM generate_series(0, 15) i;

CREATE TEMP TABLE unions AS
  SELECT kind, 'aggregate' AS how, ST_Union_Agg(g ORDER BY md5(i::text)) AS u
    FROM shapes GROUP BY kind
  UNION ALL
  SELECT kind, 'array', ST_Aggregate_Union(array_agg(g ORDER BY i)) FROM shapes GROUP BY kind;

SELECT kind, how, ST_GeometryType(u) AS type, ST_NumPoints(u) AS points,
       md5(u::text) AS stored, md5(ST_AsBinary(u)) AS binary
  FROM unions ORDER BY kind, how;
