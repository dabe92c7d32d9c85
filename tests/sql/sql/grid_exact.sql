-- Coordinates on a grid come back as the decimal values they were given: the
-- envelopes of the demo's places in srid 4326 (1e-9 degree), and points of
-- srid 0 (1e-6 from -4.5e9) and 32632 (0.1 mm), near the origin and far out.
SET client_min_messages = error;  -- the srid 0 warnings
CREATE TEMP TABLE places (name text PRIMARY KEY, shape ST_Geometry);
INSERT INTO places VALUES
  ('Greenwich', ST_Point_WKT('POINT (-0.0015 51.4778)', 4326)),
  ('Paris',     ST_Point_WKT('POINT (2.3522 48.8566)', 4326)),
  ('Tokyo',     ST_Point_WKT('POINT (139.745 35.658)', 4326)),
  ('Île de la Cité',
   ST_Polygon_WKT('POLYGON ((2.3397 48.8573, 2.3554 48.8508, 2.3536 48.8493, 2.3392 48.8556, 2.3397 48.8573))', 4326)),
  ('Thames', ST_LineString_WKT('LINESTRING (-0.1276 51.5072, -0.0754 51.5055, -0.0015 51.4890)', 4326));
SELECT name, ST_MBR(shape) FROM places ORDER BY name;
SELECT name, ST_AsText(shape) FROM places ORDER BY name;
SELECT ST_AsText(ST_Point_WKT(p, 0)) AS srid_0, ST_MBR(ST_Point_WKT(p, 0)) AS srid_0_envelope
  FROM (VALUES ('POINT (0.1 0.2)'), ('POINT (-4499999999.5 4499999999.25)'),
               ('POINT (123456.789012 -0.000001)')) AS t(p);
SELECT ST_AsText(ST_Point_WKT('POINT (500000.1234 4649776.2245)', 32632)) AS srid_32632;
