-- The minimum distance is the exact distance of the two shapes on their grid:
-- an edge between grid points may pass a grid point of the other value at
-- less than one cell, and that gap is measured, not rounded away. The
-- distance is 0 exactly when the values intersect, and the distance test
-- agrees with it. Expected distances are those of PostGIS for the same
-- coordinates; the far-out case differs from it by 4e-11 (its float64
-- products at 4e6 lose digits that the integer grid keeps).
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale, cs_id, definition)
  SELECT 990480, 'distance test, 1 mm grid', x_offset, y_offset, 1000, z_offset, z_scale,
         m_offset, m_scale, cs_id, definition
    FROM qrv.st_spatial_references WHERE srid = 32632;

CREATE TEMP TABLE near (name text, a st_geometry, b st_geometry, postgis float8);
INSERT INTO near
  SELECT name, ST_Geometry_WKT(a, 990480), ST_Geometry_WKT(b, 990480), postgis FROM (VALUES
  ('point near edge', 'POINT (60 64)', 'POLYGON ((59 63, 61.001 63, 61.001 65, 59 63))',
   0.00035346501329784554),
  ('point near steep edge', 'POINT (60 64)', 'POLYGON ((59.999 60, 62 60, 60.002 68, 59.999 60))',
   0.0004999999648433211),
  ('point near line', 'POINT (60 64)', 'LINESTRING (-60 -64, 180.001 192)',
   0.00036476789111618616),
  ('point on edge', 'POINT (60 64)', 'POLYGON ((59 63, 61 63, 61 65, 59 63))', 0),
  ('lines nearly crossing', 'LINESTRING (60 64, 58 66)', 'LINESTRING (59 63, 61.001 65)',
   0.00035346501329784554),
  ('lines crossing', 'LINESTRING (60 63.999, 58 66)', 'LINESTRING (59 63, 61.001 65)', 0),
  ('lines nearly crossing, far out', 'LINESTRING (500060 4000064, 500058 4000066)',
   'LINESTRING (500059 4000063, 500061.001 4000065)', 0.00035346505000161387),
  ('polygons near at a corner', 'POLYGON ((60 64, 60 66, 58 66, 58 64, 60 64))',
   'POLYGON ((59 63, 61.001 63, 61.001 65, 59 63))', 0.00035346501329784554),
  ('polygons touching', 'POLYGON ((60 64, 60 66, 58 66, 58 64, 60 64))',
   'POLYGON ((59 63, 61 63, 61 65, 59 63))', 0)) v(name, a, b, postgis);

-- Both orders; the distance as PostGIS has it, 0 exactly for intersecting values.
SELECT name, round(ST_Distance(a, b)::numeric, 9) AS distance,
       abs(ST_Distance(a, b) - postgis) < 1e-10 AS as_postgis,
       ST_Distance(b, a) = ST_Distance(a, b) AS symmetric,
       (ST_Distance(a, b) = 0) = ST_Intersects(a, b) AS zero_when_intersecting
  FROM near ORDER BY name;

-- The distance test against the distance, below, at and above each gap.
SELECT name, d, ST_DWithin(a, b, d) AS within,
       ST_DWithin(a, b, d) = (ST_Distance(a, b) <= d) AS agrees,
       ST_DWithin(b, a, d) = ST_DWithin(a, b, d) AS symmetric
  FROM near, (VALUES (0.0), (0.0003), (0.0004), (0.001)) v(d)
 ORDER BY name, d;
