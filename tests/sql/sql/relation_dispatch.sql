-- The relation dispatch called directly (through a probe function of the
-- module that the extension does not install): every relation code, the
-- minimum distance of code 10 in the system's units and in a named linear
-- unit, refused codes; then the comparison of two spatial references and of
-- two coordinate-system texts.
DO $$
BEGIN
  EXECUTE format('CREATE FUNCTION pg_temp.rel(st_geometry, st_geometry, integer, text, text)
                    RETURNS float8 AS %L, %L LANGUAGE C',
                 (SELECT probin FROM pg_proc WHERE proname = '_st_intersects'),
                 'st_spatial_relations_probe');
END $$;
CREATE FUNCTION pg_temp.g(wkt text, srid integer DEFAULT 32632) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, srid) $$;

-- Every relation code on pairs whose answers differ.
CREATE TEMP TABLE pairs (name text, a text, b text);
INSERT INTO pairs VALUES
  ('polygon within polygon', 'POLYGON ((2 2, 6 2, 6 6, 2 6, 2 2))', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'),
  ('polygon contains line', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'LINESTRING (2 2, 8 8)'),
  ('overlapping polygons', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))'),
  ('polygons along an edge', 'POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 'POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))'),
  ('crossing lines', 'LINESTRING (0 0, 10 10)', 'LINESTRING (0 10, 10 0)'),
  ('same line, other order', 'LINESTRING (0 0, 10 0)', 'LINESTRING (10 0, 0 0)'),
  ('same line', 'LINESTRING (0 0, 10 0)', 'LINESTRING (0 0, 10 0)'),
  ('apart', 'POINT (30 40)', 'LINESTRING (0 0, 0 10)');
SELECT name, string_agg(pg_temp.rel(pg_temp.g(a), pg_temp.g(b), code, 'T*F**FFF*', NULL)::int::text,
                        '' ORDER BY code) AS "1..9,15"
  FROM pairs, unnest(ARRAY[1, 2, 3, 4, 5, 6, 7, 8, 9, 15]) code
 GROUP BY name ORDER BY name;

-- An empty value meets nothing: false for every code, intersection included.
SELECT string_agg(pg_temp.rel(pg_temp.g('POINT EMPTY'), pg_temp.g('POINT (1 1)'), code, 'FF*FF****', NULL)::int::text,
                  '' ORDER BY code) AS empty
  FROM unnest(ARRAY[1, 2, 3, 4, 5, 6, 7, 8, 9, 15]) code;

-- The dispatch agrees with the predicates, on one srid and with the second
-- value on another grid of the same system.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale, cs_id, definition)
  SELECT 990422, 'dispatch test, other grid', -500, -700, 100, z_offset, z_scale, m_offset,
         m_scale, cs_id, definition
    FROM qrv.st_spatial_references WHERE srid = 32632;
SELECT name FROM pairs
 WHERE (pg_temp.rel(pg_temp.g(a), pg_temp.g(b), 3, NULL, NULL) = 1) IS DISTINCT FROM
       _ST_Intersects(pg_temp.g(a), pg_temp.g(b))
    OR (pg_temp.rel(pg_temp.g(a), pg_temp.g(b, 990422), 4, NULL, NULL) = 1) IS DISTINCT FROM
       _ST_Overlaps(pg_temp.g(a), pg_temp.g(b))
    OR (pg_temp.rel(pg_temp.g(a, 990422), pg_temp.g(b), 15, '212101212', NULL) = 1) IS DISTINCT FROM
       ST_Relate(pg_temp.g(a), pg_temp.g(b), '212101212');

-- Code 10: the minimum distance, in metres (the system's unit), in feet, and
-- across two grids; 0 for values that meet.
SELECT name, round(pg_temp.rel(pg_temp.g(a), pg_temp.g(b), 10, NULL, NULL)::numeric, 6) AS metres,
       round(pg_temp.rel(pg_temp.g(a), pg_temp.g(b), 10, NULL, 'Foot')::numeric, 6) AS feet,
       round(pg_temp.rel(pg_temp.g(a), pg_temp.g(b, 990422), 10, NULL, '')::numeric, 6) AS other_grid
  FROM pairs ORDER BY name;
-- On a geographic system with a unit: along the spheroid (one degree of
-- the equator, in kilometres).
SELECT round(pg_temp.rel(pg_temp.g('POINT (10 0)', 4326), pg_temp.g('POINT (11 0)', 4326), 10,
                         NULL, 'Kilometer')::numeric, 3) AS km;

-- Refused codes and a unit that is not a linear unit.
SELECT pg_temp.rel(pg_temp.g('POINT (1 1)'), pg_temp.g('POINT (1 1)'), 13, NULL, NULL);
SELECT pg_temp.rel(pg_temp.g('POINT (1 1)'), pg_temp.g('POINT (1 1)'), 11, NULL, NULL);
SELECT pg_temp.rel(pg_temp.g('POINT (1 1)'), pg_temp.g('POINT (1 1)'), 0, NULL, NULL);
SELECT pg_temp.rel(pg_temp.g('POINT (1 1)'), pg_temp.g('POINT (4 5)'), 10, NULL, 'Foo');
SELECT pg_temp.rel(pg_temp.g('POINT (1 1)'), pg_temp.g('POINT (4 5)'), 10, NULL, 'Degree');

-- Spatial references: one system on two grids is one coordinate reference
-- only when the grids agree too.
SELECT ST_EqualSRS(32632, 32632) AS same, ST_EqualSRS(32632, 990422) AS other_grid,
       ST_EqualSRS(32632, 4326) AS other_system;

-- Coordinate-system texts: equal when they describe the same system.
SELECT ST_EqualCoordsys(a.definition, b.definition) AS equal, a.srid, b.srid
  FROM qrv.st_spatial_references a, qrv.st_spatial_references b
 WHERE a.srid IN (4326, 32632) AND b.srid IN (4326, 32632, 990422) ORDER BY 2, 3;
SELECT ST_EqualCoordsys('not a system', 'not a system') AS garbage,
       ST_EqualCoordsys('', '') AS empty,
       ST_EqualCoordsys((SELECT definition FROM qrv.st_spatial_references WHERE srid = 4326),
                        'GEOGCS["x"]') AS partial;
