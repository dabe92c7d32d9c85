-- Geodesic buffers at the poles. Two stored points can be one point of the
-- ellipsoid: both at a pole, or a full turn apart on one parallel. A polar
-- cap stored with vertices along its parallel grows round the pole into one
-- polygon; stored as one edge along its parallel it is, read as geodesics, a
-- line up the meridian to the pole and back (its area measures 0). The areas
-- agree with PostGIS's geography buffers within 0.1% (4482, 2519950, 7329809
-- km2 grown; 2489962 and 7282511 shrunk), but for its circles of 32 points:
-- a circle round a pole is here the true one, 0.65% larger.
SELECT name, d, ST_GeometryType(b) AS type,
       round((ST_Area(b, 'meter') / 1e6)::numeric, -1) AS km2,
       round(ST_MinX(b)::numeric, 3) AS minx, round(ST_MaxX(b)::numeric, 3) AS maxx,
       round(ST_MinY(b)::numeric, 3) AS miny, round(ST_MaxY(b)::numeric, 3) AS maxy
  FROM (VALUES ('box', 'POLYGON ((-180 80, 180 80, 180 90, -180 90, -180 80))'),
               ('south box', 'POLYGON ((-180 -90, 180 -90, 180 -80, -180 -80, -180 -90))'),
               ('cap', 'POLYGON ((-180 80, -90 80, 0 80, 90 80, 180 80, 180 90, -180 90, -180 80))'),
               ('south cap', 'POLYGON ((-180 -75, -120 -75, -60 -75, 0 -75, 60 -75, 120 -75, 180 -75, 180 -90, -180 -90, -180 -75))'),
               ('line along the pole', 'LINESTRING (-180 90, 180 90)'),
               ('line over the pole', 'LINESTRING (0 89, 0 90, 90 89)'),
               ('point at the pole', 'POINT (45 -90)')) t(name, wkt),
       (VALUES (2), (-2)) u(d),
       LATERAL (SELECT ST_Buffer(ST_Geometry_WKT(wkt, 4326), d, 'kilometer') AS b) s
 WHERE d > 0 OR wkt LIKE 'POLYGON%'
 ORDER BY name, d;
