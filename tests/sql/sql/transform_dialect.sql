-- Definitions in the system's own spelling (the .prj texts that come with
-- shapefiles: GCS_OSGB_1936, D_OSGB_1936, British_National_Grid ...) are the
-- built-in EPSG systems: added as custom spatial references, they transform
-- across datums as their EPSG codes do.
\ir include/try_answer.sql

SELECT ST_get_spatialref_id('27700') AS bng_code, ST_get_spatialref_id('2263') AS nyli_code,
       ST_get_spatialref_id('4269') AS nad83_code \gset
SELECT ST_get_spatialref_id('PROJCS["British_National_Grid",GEOGCS["GCS_OSGB_1936",DATUM["D_OSGB_1936",SPHEROID["Airy_1830",6377563.396,299.3249646]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",400000.0],PARAMETER["False_Northing",-100000.0],PARAMETER["Central_Meridian",-2.0],PARAMETER["Scale_Factor",0.9996012717],PARAMETER["Latitude_Of_Origin",49.0],UNIT["Meter",1.0]]') AS bng,
       ST_get_spatialref_id('PROJCS["NAD_1983_StatePlane_New_York_Long_Island_FIPS_3104_Feet",GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",984250.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",-74.0],PARAMETER["Standard_Parallel_1",40.66666666666666],PARAMETER["Standard_Parallel_2",41.03333333333333],PARAMETER["Latitude_Of_Origin",40.16666666666666],UNIT["Foot_US",0.3048006096012192]]') AS nyli,
       ST_get_spatialref_id('GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]') AS nad83 \gset

-- From WGS 84 to each dialect definition and to its EPSG code: the same
-- point within 1 mm (the same transformation chosen).
SELECT name, round(ST_X(a)::numeric, 1) AS x, round(ST_Y(a)::numeric, 1) AS y,
       sqrt((ST_X(a) - ST_X(b)) ^ 2 + (ST_Y(a) - ST_Y(b)) ^ 2) < 0.001 AS as_its_code
  FROM (VALUES ('British National Grid', -0.1275, 51.5072, :bng, :bng_code),
               ('NAD83 / New York Long Island (ftUS)', -73.9857, 40.7484, :nyli, :nyli_code),
               ('NAD83', -73.9857, 40.7484, :nad83, :nad83_code)) AS v(name, lon, lat, dialect, code),
       LATERAL (SELECT ST_Transform(ST_Point_WKT(format('POINT (%s %s)', lon, lat), 4326), dialect) AS a,
                       ST_Transform(ST_Point_WKT(format('POINT (%s %s)', lon, lat), 4326), code) AS b) AS t
 ORDER BY name;
-- And back to WGS 84 near the start: within 1e-8 degree through NAD83 (a
-- null shift), within 1e-6 degree through OSGB 1936, whose seven-parameter
-- transformation is reversed by its negated parameters as EPSG defines it.
SELECT name, abs(ST_X(back) - lon) < 1e-8 AND abs(ST_Y(back) - lat) < 1e-8 AS within_1e_8,
       abs(ST_X(back) - lon) < 1e-6 AND abs(ST_Y(back) - lat) < 1e-6 AS within_1e_6
  FROM (VALUES ('British National Grid', -0.1275, 51.5072, :bng),
               ('NAD83 / New York Long Island (ftUS)', -73.9857, 40.7484, :nyli)) AS v(name, lon, lat, dialect),
       LATERAL (SELECT ST_Transform(ST_Transform(ST_Point_WKT(format('POINT (%s %s)', lon, lat), 4326), dialect), 4326) AS back) AS t
 ORDER BY name;
-- A line and a polygon move too.
SELECT pg_temp.try(format('SELECT ST_NumPoints(ST_Transform(ST_LineString_WKT(''LINESTRING (-0.2 51.4, -0.1 51.6)'', 4326), %s))', :bng)) AS line,
       pg_temp.try(format('SELECT round(ST_Area(ST_Transform(ST_Polygon_WKT(''POLYGON ((-74 40.7, -73.9 40.7, -73.9 40.8, -74 40.8, -74 40.7))'', 4326), %s))::numeric, -4)', :nyli)) AS area_ft2;

-- A custom system on the WGS 84 datum under another name is WGS 84:
-- shapes move to and from 4326 without a transformation.
SELECT ST_get_spatialref_id('+proj=longlat +datum=WGS84 +no_defs') AS custom \gset
SELECT pg_temp.try(format('SELECT ST_AsText(ST_Transform(ST_LineString_WKT(''LINESTRING (10 50, 11 51)'', %s), 4326))', :custom)) AS line_to_4326,
       pg_temp.try(format('SELECT ST_AsText(ST_Transform(ST_Polygon_WKT(''POLYGON ((10 50, 11 50, 11 51, 10 51, 10 50))'', 4326), %s))', :custom)) AS polygon_from_4326;
-- Points take the same road both ways.
SELECT pg_temp.try(format('SELECT ST_AsText(ST_Transform(ST_Point_WKT(''POINT (10 50)'', %s), 4326))', :custom)) AS point_to_4326,
       pg_temp.try(format('SELECT ST_AsText(ST_Transform(ST_Point_WKT(''POINT (10 50)'', 4326), %s))', :custom)) AS point_from_4326;
