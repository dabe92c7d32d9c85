-- Grid codes of values and coordinates, and the cells of codes as polygons
-- and points: geohash, geosquare, GeoHex, colon-separated hexagon and
-- triangle codes, with their defaults and errors.
\ir include/try_answer.sql

-- Geohash: the envelope centre; length 0 means 10; a projected value's
-- centre is moved to 4326 first.
SELECT ST_Geohash(ST_Point_WKT('POINT (-5.6 42.6)', 4326)) AS default_length,
       ST_Geohash(ST_Point_WKT('POINT (-5.6 42.6)', 4326), 5) AS five,
       ST_Geohash(ST_Point_WKT('POINT (-5.6 42.6)', 4326), 0) AS zero,
       ST_Geohash(ST_Polygon_WKT('POLYGON ((10 10, 12 10, 12 12, 10 12, 10 10))', 4326), 6) AS centre,
       ST_Geohash(ST_Point_WKT('POINT (11 11)', 4326), 6) AS same;
SELECT ST_Geohash(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), 32632), 8) AS projected,
       ST_Geohash(ST_Point_WKT('POINT (9 48)', 4326), 8) AS geographic;
SELECT ST_AsText(ST_GeometryFromGeohash('ezs42')) AS cell,
       ST_AsText(ST_GeometryFromGeohash('ezs42', 2)) AS cut,
       ST_AsText(ST_PointFromGeohash('ezs42')) AS centre,
       ST_AsText(ST_PointFromGeohash('ezs42', 1)) AS first_letter;
-- A cell narrower than the grid step is a line; narrower both ways, a point.
SELECT ST_GeometryType(ST_GeometryFromGeohash('ezs42ezs42ezs42ezs42')) AS tiny,
       ST_AsText(ST_GeometryFromGeohash('ezs42ezs42ezs42ezs42')) AS tiny_text;
SELECT pg_temp.try($$SELECT ST_AsText(ST_GeometryFromGeohash('ezs4a'))$$) AS bad_letter,
       pg_temp.try($$SELECT ST_AsText(ST_PointFromGeohash('ezs4a'))$$) AS bad_point;

-- Geosquare on the grid of the srid (srid 0 read as 4326).
SELECT ST_Geosquare(ST_Point_WKT('POINT (10 10)', 4326), 2) AS two,
       ST_Geosquare(ST_Point_WKT('POINT (-10 10)', 4326), 2) AS west,
       ST_Geosquare(ST_Point_WKT('POINT (10 10)', 0), 2) AS srid0,
       length(ST_Geosquare(ST_Point_WKT('POINT (10 10)', 4326))) AS default_levels;
SELECT ST_AsText(ST_GeometryFromGeosquare('AC')) AS cell,
       ST_AsText(ST_PointFromGeosquare('AC')) AS centre,
       ST_AsText(ST_GeometryFromGeosquare('ACB', 2)) AS two_levels;
-- A cell reaching past the grid is cut to it; one wholly outside is empty.
SELECT ST_AsText(ST_GeometryFromGeosquare('A', 1, 4326)) AS half_outside,
       ST_AsText(ST_GeometryFromGeosquare('AA', 2, 4326)) AS outside;
SELECT pg_temp.try($$SELECT ST_AsText(ST_GeometryFromGeosquare('AX'))$$) AS bad_code,
       pg_temp.try($$SELECT ST_AsText(ST_PointFromGeosquare('AX'))$$) AS bad_point;

-- GeoHex: level 3 by default, above 15 or negative also 3.
SELECT ST_GeohexFromLatitudeLongitude(35.658, 139.745, 7) AS tokyo7,
       ST_Geohex(ST_Point_WKT('POINT (139.745 35.658)', 4326), 7) AS from_value,
       ST_Geohex(ST_Point_WKT('POINT (139.745 35.658)', 4326)) AS level3,
       ST_Geohex(ST_Point_WKT('POINT (139.745 35.658)', 4326), 16) AS level16,
       ST_Geohex(ST_Point_WKT('POINT (139.745 35.658)', 4326), -1) AS level_minus1,
       ST_Geohex(ST_Point_WKT('POINT (139.745 35.658)', 4326), 15) AS level15;
SELECT ST_GeohexFromLatitudeLongitude(40.7, -74.0, 5) AS new_york,
       ST_GeohexFromCoordinate(-21, 878, 5::smallint) AS from_cell,
       ST_GeohexFromCoordinate(0, 0) AS origin,
       ST_GeohexFromCoordinate(0, 0, 99::smallint, 4326) AS level_99;
SELECT ST_AsText(ST_GeometryFromGeohex('OY444')) AS hexagon,
       ST_AsText(ST_PointFromGeohex('OY444')) AS centre,
       ST_AsText(ST_PointFromGeohex('XM4485456', 2)) AS cut,
       ST_AsText(ST_GeometryFromGeohex('OY', 7, 4326)) AS srid_form;
SELECT pg_temp.try($$SELECT ST_AsText(ST_GeometryFromGeohex('O'))$$) AS one_char,
       pg_temp.try($$SELECT ST_AsText(ST_PointFromGeohex('X'))$$) AS one_char_point,
       pg_temp.try($$SELECT ST_AsText(ST_GeometryFromGeohex('O!12'))$$) AS bad_shape,
       pg_temp.try($$SELECT ST_AsText(ST_PointFromGeohex('O!12'))$$) AS bad_point,
       pg_temp.try($$SELECT ST_GeohexFromCoordinate(2000000000, 0, 1::smallint)$$) AS far_cell;

-- Colon-separated hexagon and triangle codes: precision 1 to 50 (else the
-- grid's default), orientation 1 or 2.
SELECT ST_GeohexCode(ST_Point_WKT('POINT (10 10)', 4326), 5) AS h5,
       ST_GeohexCode(ST_Point_WKT('POINT (10 10)', 4326), 5, 1) AS vertical,
       ST_GeohexCode(ST_Point_WKT('POINT (10 10)', 4326), 5, -1) AS minus1,
       ST_GeohexCode(ST_Point_WKT('POINT (10 10)', 4326), 5, 2, false) AS without,
       ST_GeohexCode(ST_Point_WKT('POINT (10 10)', 4326), 60) =
         ST_GeohexCode(ST_Point_WKT('POINT (10 10)', 4326)) AS default_precision;
SELECT ST_GeohexTriangleCode(ST_Point_WKT('POINT (10 10)', 4326), 5) AS t5,
       ST_GeohexTriangleCode(ST_Point_WKT('POINT (10 10)', 4326), 5, 1) AS t5_vertical;
SELECT ST_TriangleCodeFromGeohexCode('12:34:5') AS own,
       ST_TriangleCodeFromGeohexCode('12:34:5', 4326, 7) AS own_wins,
       ST_TriangleCodeFromGeohexCode('12:34', -1, 5) AS given;
SELECT ST_GeohexCodeFromTriangleCode(ST_GeohexTriangleCode(ST_Point_WKT('POINT (10 10)', 4326), 5), 4326, 5) AS back,
       ST_GeohexCodeFromTriangleCode(ST_GeohexTriangleCode(ST_Point_WKT('POINT (10 10)', 4326), 5), 4326, 5, 2, false) AS back_short;
SELECT ST_AsText(ST_GeometryFromGeohexTri('12:34:5')) AS hexagon,
       ST_AsText(ST_PointFromGeohexTri('12:34', 4326, 5)) AS centre,
       ST_AsText(ST_PointFromGeohexTri('12:34:5')) AS centre_own;
SELECT ST_AsText(ST_GeometryFromGeohexTriangle(ST_GeohexTriangleCode(ST_Point_WKT('POINT (10 10)', 4326), 5), 4326, 5)) AS triangle,
       ST_AsText(ST_PointFromGeohexTriangle(ST_GeohexTriangleCode(ST_Point_WKT('POINT (10 10)', 4326), 5), 4326, 5)) AS triangle_centre;
-- The hexagon holding a triangle is the hexagon of the triangle's centre.
SELECT ST_AsText(ST_GeometryFromTriangleCode(ST_GeohexTriangleCode(ST_Point_WKT('POINT (10 10)', 4326), 5), 4326, 5)) =
       ST_AsText(ST_GeometryFromGeohexTri(ST_GeohexCode(ST_Point_WKT('POINT (10 10)', 4326), 5))) AS same_hexagon;
SELECT pg_temp.try($$SELECT ST_GeohexCode(ST_Point_WKT('POINT (10 10)', 4326), 5, 3)$$) AS orientation3,
       pg_temp.try($$SELECT ST_GeohexTriangleCode(ST_Point_WKT('POINT (10 10)', 4326), 5, -1)$$) AS triangle_minus1,
       pg_temp.try($$SELECT ST_TriangleCodeFromGeohexCode('12:34', 4326, 5, 0)$$) AS convert0;
SELECT pg_temp.try($$SELECT ST_TriangleCodeFromGeohexCode('12;34', 4326, 5)$$) AS bad_hexagon,
       pg_temp.try($$SELECT ST_GeohexCodeFromTriangleCode('Z', 4326, 5)$$) AS bad_triangle,
       pg_temp.try($$SELECT ST_AsText(ST_GeometryFromGeohexTri('x:y'))$$) AS bad_centre,
       pg_temp.try($$SELECT ST_AsText(ST_PointFromGeohexTri('x:y'))$$) AS bad_point;
SELECT pg_temp.try($$SELECT ST_AsText(ST_GeometryFromGeohexTriangle('Z', 4326, 5))$$) AS bad_triangle_shape,
       pg_temp.try($$SELECT ST_AsText(ST_PointFromGeohexTriangle('Z', 4326, 5))$$) AS bad_triangle_point,
       pg_temp.try($$SELECT ST_AsText(ST_GeometryFromTriangleCode('Z', 4326, 5))$$) AS bad_triangle_hexagon;

-- Values without points give null; srids without a catalogue row raise.
SELECT ST_Geohash(e) IS NULL AS geohash, ST_Geosquare(e) IS NULL AS geosquare,
       ST_Geohex(e) IS NULL AS geohex, ST_GeohexCode(e) IS NULL AS hexcode,
       ST_GeohexTriangleCode(e) IS NULL AS trianglecode
  FROM (SELECT ST_Point_WKT('POINT EMPTY', 4326) AS e) AS v;
SELECT pg_temp.try($$SELECT ST_AsText(ST_PointFromGeosquare('A', 1, 999))$$) AS unknown_srid;
