-- Geodesic buffers of segments through a pole: ends on opposite meridians
-- (joined over the nearer pole; antipodal ends over the north pole) or one
-- pole to the other. A line's segment is buffered as its halves either side
-- of the pole: each band measures twice the distance times the geodesic's
-- length plus a circle (80,028 km2 for 2 km round 20,004 km). PostGIS
-- refuses antipodal edges, and buffers segments of half the globe in a world
-- projection (areas 27% to 15 times too large); where it gives a sound
-- answer the areas agree (682.7 km2 over the north pole). A line from pole
-- to pole along the 180th meridian is refused. An area edge through a pole
-- bounds, as a geodesic, the region closed over that pole: the triangle
-- below bounds 6,238 km2 so read (its measure reads the edge between two
-- points of one latitude along the parallel: 13,358 km2), grown by 2 km
-- 7,197 km2 (6,238 + 470 km of perimeter times 2 km + the circle).
SELECT name, ST_GeometryType(b) AS type,
       round((ST_Area(b, 'meter') / 1e6)::numeric, 0) AS km2
  FROM (VALUES ('pole to pole', 'LINESTRING (0 -90, 0 90)'),
               ('antipodes on the equator', 'LINESTRING (0 0, 180 0)'),
               ('antipodes next to the poles', 'LINESTRING (10 -89.5, -170 89.5)'),
               ('nearly antipodal', 'LINESTRING (0 0, 179.9 0.1)'),
               ('short, over the north pole', 'LINESTRING (0 89, 180 89.5)')) t(name, wkt),
       LATERAL (SELECT ST_Buffer(ST_Geometry_WKT(wkt, 4326), 2, 'kilometer') AS b) s
 ORDER BY name;
-- The refused ones: a warning and an empty result, as for other buffers that fail.
SELECT ST_IsEmpty(ST_Buffer(ST_Geometry_WKT('LINESTRING (-180 -90, 180 90)', 4326), 2, 'kilometer'));
SELECT round((ST_Area(ST_Buffer(ST_Geometry_WKT('POLYGON ((0 89, 90 89.5, 180 89, 0 89))', 4326),
                               d, 'kilometer'), 'meter') / 1e6)::numeric, 0) AS km2
  FROM (VALUES (2), (-2)) t(d);
