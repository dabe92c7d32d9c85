-- Reprojection at the edges of the world: segments long in longitude that
-- pass the antimeridian or do not, shapes across the antimeridian both ways,
-- caps around the poles into polar stereographic grids and back, and the
-- errors a user can act on (an srid not in the catalogue, an unknown
-- transformation code, a missing grid file).
\ir include/try_answer.sql
-- The same with the error's hint.
CREATE FUNCTION pg_temp.try_hint(statement text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  answer text;
  hint text;
BEGIN
  EXECUTE statement INTO answer;
  RETURN answer;
EXCEPTION WHEN OTHERS THEN
  GET STACKED DIAGNOSTICS hint = PG_EXCEPTION_HINT;
  RETURN SQLSTATE || ': ' || SQLERRM || ' HINT: ' || hint;
END $$;
-- Kind, parts and extent of a value, rounded.
CREATE FUNCTION pg_temp.shape(g ST_Geometry, digits integer) RETURNS text LANGUAGE sql AS $$
  SELECT format('%s parts %s x %s..%s y %s..%s', ST_GeometryType(g),
                CASE WHEN ST_GeometryType(g) LIKE 'ST_MULTI%' THEN ST_NumGeometries(g) ELSE 1 END,
                round(ST_MinX(g)::numeric, digits), round(ST_MaxX(g)::numeric, digits),
                round(ST_MinY(g)::numeric, digits), round(ST_MaxY(g)::numeric, digits))
$$;

SELECT ST_get_spatialref_id('3857') AS mercator, ST_get_spatialref_id('3832') AS pacific,
       ST_get_spatialref_id('3413') AS arctic, ST_get_spatialref_id('3031') AS antarctic \gset

-- A web Mercator segment from 153 W to 153 E runs across the prime meridian:
-- it stays one line. The same longitudes on a Mercator centred on 150 E run
-- across the antimeridian: the line is cut there into two.
SELECT pg_temp.shape(ST_Transform(ST_LineString_WKT(
         'LINESTRING (-17031882.091 11753184.615, 17031882.091 -11753184.615)', :mercator), 4326), 6)
       AS across_greenwich;
SELECT pg_temp.shape(ST_Transform(ST_Transform(ST_LineString_WKT(
         'LINESTRING (160 60, 200 -60)', 4326), :pacific), 4326), 6) AS across_antimeridian;
-- A geographic source keeps its own rule: its longitudes are the plane.
SELECT pg_temp.shape(ST_Transform(ST_LineString_WKT('LINESTRING (170 10, -170 10)', 4326), :mercator), 0)
       AS geographic_line;

-- Round trips keep area and parts: a polygon from 170 W to 170 E, and one
-- from 170 E to 190 E (across the antimeridian: two parts in web Mercator,
-- one at each edge).
SELECT pg_temp.shape(back, 6) AS wide, round(ST_Area(back)::numeric, 6) AS area
  FROM (SELECT ST_Transform(ST_Transform(ST_Polygon_WKT(
          'POLYGON ((170 -10, -170 -10, -170 10, 170 10, 170 -10))', 4326), :mercator), 4326) AS back) AS t;
SELECT pg_temp.shape(m, 0) AS across_in_mercator,
       round((ST_Area(m) / (2 * 1113194.9079327357 * 2 * 1118889.9748579594))::numeric, 6) AS area_ratio,
       pg_temp.shape(ST_Transform(m, 4326), 4) AS back,
       round(ST_Area(ST_Transform(m, 4326))::numeric, 3) AS back_area
  FROM (SELECT ST_Transform(ST_Polygon_WKT(
          'POLYGON ((170 -10, 190 -10, 190 10, 170 10, 170 -10))', 4326), :mercator) AS m) AS t;

-- Caps around the poles become discs in the polar stereographic grids and
-- come back as caps of the cap's ellipsoidal area, 34.4 million km^2 from
-- 60 degrees to the pole (the given ring's edges of a whole turn measure
-- nothing themselves).
SELECT name, pg_temp.shape(disc, 0) AS disc,
       pg_temp.shape(back, 3) AS back,
       round((ST_Area(back, 'meter') / 1e12)::numeric, 1) AS million_km2
  FROM (VALUES ('north', :arctic, 'POLYGON ((-180 60, 180 60, 180 90, -180 90, -180 60))'),
               ('south', :antarctic, 'POLYGON ((-180 -90, 180 -90, 180 -60, -180 -60, -180 -90))'))
       AS v(name, srid, wkt),
       LATERAL (SELECT ST_Polygon_WKT(wkt, 4326) AS cap) AS c,
       LATERAL (SELECT ST_Transform(cap, srid) AS disc) AS d,
       LATERAL (SELECT ST_Transform(disc, 4326) AS back) AS b;

-- A southern cap in EASE-Grid 2.0 North (Lambert azimuthal about the north
-- pole, singular at the south pole) is an annulus about the grid's outer
-- circle; in the Australian Antarctic Lambert (a conic whose pole is one
-- point of its plane) the cap runs through the pole. Both come back with the
-- cap's area (the annulus less the slivers its horizon's chords cut off). The
-- equator around the south polar grid comes back whole.
SELECT ST_get_spatialref_id('6931') AS ease_north,
       ST_get_spatialref_id('3033') AS antarctic_lambert \gset
SELECT name, ST_NumInteriorRing(there) AS holes_there, pg_temp.shape(back, 3) AS back,
       round((ST_Area(back, 'meter') / 1e12)::numeric, 1) AS million_km2
  FROM (VALUES ('annulus', :ease_north), ('through the pole', :antarctic_lambert)) AS v(name, srid),
       LATERAL (SELECT ST_Transform(ST_Polygon_WKT(
         'POLYGON ((-180 -90, 180 -90, 180 -60, -180 -60, -180 -90))', 4326), srid) AS there) AS d,
       LATERAL (SELECT ST_Transform(there, 4326) AS back) AS b;
SELECT pg_temp.shape(ST_Transform(ST_Transform(ST_LineString_WKT(
         'LINESTRING (-180 0, 180 0)', 4326), :antarctic), 4326), 6) AS equator_back;

-- Errors: an srid not in the catalogue says so and how to add an EPSG code;
-- a transformation code that names nothing where a datum changes; a
-- transformation whose grid file is missing names the file and where it is
-- looked for. A code that names nothing where no datum changes is harmless.
SELECT pg_temp.try_hint($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (2 53)', 4326), 3395))$$) AS unknown_srid;
SELECT ST_get_spatialref_id('4267') AS nad27, ST_get_spatialref_id('4269') AS nad83 \gset
SELECT pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (-100 40)', %s), %s, 999999))$$, :nad27, :nad83)) AS unknown_code_point,
       pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_LineString_WKT('LINESTRING (-100 40, -99 41)', %s), %s, 999999))$$, :nad27, :nad83)) AS unknown_code_line;
SELECT pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (9 48)', 4326), %s, 999999))$$, :mercator)) AS unknown_code_same_datum;
-- (the test server's data home is a scratch folder: its name is masked)
SELECT regexp_replace(pg_temp.try(format($$SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (-100 40)', %s), %s, 1241))$$, :nad27, :nad83)),
                      'directories: /tmp/[^ ]*', 'directories: DATAHOME') AS missing_grid;
