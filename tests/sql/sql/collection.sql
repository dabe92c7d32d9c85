-- One row per part of a multipart value, in stored order; one row for a
-- value that is not multipart; no row for an empty value.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990435, 'collection test', -1000, -1000, 1000, -100000, 1000, -100000, 1000);
CREATE FUNCTION pg_temp.g(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990435) $$;
SELECT path, ST_AsText(geometry), ST_SRID(geometry)
  FROM ST_GeometryFromCollection(pg_temp.g('MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((10 10, 20 10, 20 20, 10 20, 10 10), (12 12, 12 14, 14 14, 14 12, 12 12)), ((30 30, 31 30, 31 31, 30 31, 30 30)))'));
-- The rows are the parts that ST_GeometryN gives in stored order.
SELECT bool_and(ST_Equals(c.geometry, ST_GeometryN(m, c.path[1], true))) AS same, count(*)
  FROM (SELECT pg_temp.g('MULTILINESTRING ((0 0, 1 1), (5 5, 6 5), (7 7, 8 8, 9 7))') AS m) s,
       ST_GeometryFromCollection(m) c;
SELECT path, ST_AsText(geometry)
  FROM ST_GeometryFromCollection(pg_temp.g('MULTIPOINT ((5 6), (1 9))'));
SELECT path, ST_AsText(geometry)
  FROM ST_GeometryFromCollection(pg_temp.g('MULTIPOINT ((5 6))'));
-- A value that is not multipart comes back whole, byte for byte.
SELECT path, geometry::text = pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))')::text AS same
  FROM ST_GeometryFromCollection(pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))'));
SELECT count(*) FROM ST_GeometryFromCollection(pg_temp.g('MULTIPOLYGON EMPTY'));
SELECT count(*) FROM ST_GeometryFromCollection(pg_temp.g('POINT EMPTY'));
SELECT count(*) FROM ST_GeometryFromCollection(NULL);
-- A set read only in part releases its work shape with the query.
SELECT path FROM ST_GeometryFromCollection(pg_temp.g('MULTIPOINT ((1 1), (2 2), (3 3))')) LIMIT 1;
-- Row by row over a table, and as a column of the row type.
CREATE TEMP TABLE mc (id int, g st_geometry);
INSERT INTO mc VALUES (1, pg_temp.g('MULTIPOINT ((1 1), (2 2))')),
                      (2, pg_temp.g('LINESTRING (0 0, 1 1)')),
                      (3, pg_temp.g('MULTILINESTRING ((0 0, 1 1), (2 2, 3 3), (4 4, 5 5))'));
SELECT id, (ST_GeometryFromCollection(g)).path FROM mc ORDER BY id, 2;
DELETE FROM qrv.st_spatial_references WHERE srid = 990435;
