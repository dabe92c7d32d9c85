-- Geodesic buffers of values across the 180-degree meridian. A stored edge
-- from 179 to -179 degrees is the short geodesic over the meridian: the
-- buffer is cut along the meridian into pieces on both sides and measures
-- on the ellipsoid what the buffer of the same value moved 10 degrees west
-- (clear of the meridian) measures; it is never the band round the rest of
-- the world that the stored ring bounds in the plane.
SELECT name, d, ST_GeometryType(b) AS type, ST_NumGeometries(b) AS pieces,
       round(ST_MinX(b)::numeric, 3) AS minx, round(ST_MaxX(b)::numeric, 3) AS maxx,
       round(ST_Area(b, 'meter') / 1e6) AS km2,
       abs(ST_Area(b, 'meter') / ST_Area(w, 'meter') - 1) < 1e-5 AS same_as_clear,
       ST_Area(b) < 5 AS near_meridian
  FROM (VALUES ('box', 'POLYGON ((179 -17, -179 -17, -179 -16, 179 -16, 179 -17))',
                'POLYGON ((169 -17, 171 -17, 171 -16, 169 -16, 169 -17))'),
               ('thin box', 'POLYGON ((179.999 -17, -179.999 -17, -179.999 -16, 179.999 -16, 179.999 -17))',
                'POLYGON ((169.999 -17, 170.001 -17, 170.001 -16, 169.999 -16, 169.999 -17))'),
               ('two boxes', 'MULTIPOLYGON (((179 -17, -179 -17, -179 -16, 179 -16, 179 -17)), ((179.5 51, -179 51, -179 52, 179.5 52, 179.5 51)))',
                'MULTIPOLYGON (((169 -17, 171 -17, 171 -16, 169 -16, 169 -17)), ((169.5 51, 171 51, 171 52, 169.5 52, 169.5 51)))'),
               ('line', 'LINESTRING (179.5 -17, -179.5 -16.5)', 'LINESTRING (169.5 -17, 170.5 -16.5)'),
               ('point', 'POINT (179.99 -17)', 'POINT (169.99 -17)')) t(name, wkt, clear),
       (VALUES (2), (-2)) u(d),
       LATERAL (SELECT ST_Buffer(ST_Geometry_WKT(wkt, 4326), d, 'kilometer') AS b,
                       ST_Buffer(ST_Geometry_WKT(clear, 4326), d, 'kilometer') AS w) s
 WHERE d > 0 OR name LIKE '%box%'
 ORDER BY name, d;
