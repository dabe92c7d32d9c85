-- A first look at the stgeom extension. It grows as features land.
\echo 'Library release and version:'
SELECT ST_Geometry_Release() AS release, ST_Geometry_Version() AS version;

\echo 'Spatial references a new database starts with:'
SELECT srid, sr_name, cs_type, x_offset, y_offset, xyunits
  FROM qrv.st_spatial_references
 ORDER BY srid;

\echo 'A table of places in WGS 84 (srid 4326), built from WKT:'
CREATE TABLE places (name text PRIMARY KEY, shape ST_Geometry);
INSERT INTO places VALUES
  ('Greenwich', ST_Point_WKT('POINT (-0.0015 51.4778)', 4326)),
  ('Paris',     ST_Point_WKT('POINT (2.3522 48.8566)', 4326)),
  ('Tokyo',     ST_Point_WKT('POINT (139.745 35.658)', 4326)),
  ('Île de la Cité',
   ST_Polygon_WKT('POLYGON ((2.3397 48.8573, 2.3554 48.8508, 2.3536 48.8493, 2.3392 48.8556, 2.3397 48.8573))', 4326)),
  ('Thames', ST_LineString_WKT('LINESTRING (-0.1276 51.5072, -0.0754 51.5055, -0.0015 51.4890)', 4326));
SELECT name, ST_AsText(shape) FROM places ORDER BY name;

\echo 'Registered as a spatial column, indexed with GiST and analysed:'
SELECT ST_register_spatial_column(current_database(), current_schema(), 'places', 'shape', 4326);
CREATE INDEX places_shape_idx ON places USING gist (shape);
ANALYZE places;
SELECT owner_name, schema_name, table_name, column_name, srid, coord_dimension
  FROM qrv.st_geometry_columns;

\echo 'Envelopes, and the places whose envelope meets a window around Paris:'
SELECT name, ST_MBR(shape) FROM places ORDER BY name;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF)
SELECT name FROM places
 WHERE shape && ST_Polygon_WKT('POLYGON ((2 48.5, 3 48.5, 3 49, 2 49, 2 48.5))', 4326);
SELECT name FROM places
 WHERE shape && ST_Polygon_WKT('POLYGON ((2 48.5, 3 48.5, 3 49, 2 49, 2 48.5))', 4326)
 ORDER BY name;

\echo 'The two places nearest to Greenwich by envelope distance:'
SELECT name FROM places
 ORDER BY shape <-> ST_Point_WKT('POINT (0 51.48)', 4326)
 LIMIT 2;
RESET enable_seqscan;

\echo 'The stored text form, and well-known binary:'
SELECT shape::text AS stored, ST_AsBinary(shape) AS wkb FROM places WHERE name = 'Paris';

\echo 'Reprojection to UTM zone 32N (srid 32632) and back:'
SELECT name, ST_AsText(ST_Transform(shape, 32632)) AS utm,
       ST_AsText(ST_Transform(ST_Transform(shape, 32632), 4326)) AS back
  FROM places WHERE name IN ('Greenwich', 'Paris') ORDER BY name;

\echo 'A system not yet in the catalogue is added from its EPSG code by one call,'
\echo 'ST_get_spatialref_id, which answers its srid (web Mercator, EPSG 3857, here):'
SELECT ST_get_spatialref_id('3857') AS web_mercator \gset
SELECT srid, cs_id, definition FROM qrv.st_spatial_references WHERE srid = :web_mercator;
SELECT name, ST_AsText(ST_Transform(shape, :web_mercator)) AS web_mercator
  FROM places ORDER BY name;

\echo 'A datum change named by its EPSG transformation: ED50 to WGS 84 (18):'
SELECT ST_get_spatialref_id('4230') AS ed50 \gset
SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (2.130965833 53.810156944)', :ed50), 4326, 1311))
       AS north_sea_point_on_wgs84;

\echo 'Grid codes of the places: geohash, GeoHex and the triangle-hexagon code:'
SELECT name, ST_Geohash(shape, 8) AS geohash, ST_Geohex(shape, 7) AS geohex,
       ST_GeohexCode(shape, 20) AS hexagon
  FROM places ORDER BY name;
SELECT ST_AsText(ST_GeometryFromGeohash('u09tvw')) AS geohash_cell;
