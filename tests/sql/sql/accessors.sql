-- The accessors on every kind: head-only answers, the decoded ones, the kind
-- restrictions with their messages, empty values and null arguments.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990430, 'accessor test', -1000, -1000, 1000, -100000, 1000, -100000, 1000);
CREATE FUNCTION pg_temp.g(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990430) $$;
CREATE TEMP TABLE k (name text, g st_geometry);
INSERT INTO k VALUES
  ('point', pg_temp.g('POINT (1 2)')),
  ('point z', pg_temp.g('POINT Z (1 2 3)')),
  ('point m', pg_temp.g('POINT M (1 2 4)')),
  ('point zm', pg_temp.g('POINT ZM (1 2 0 0)')),
  ('multipoint', pg_temp.g('MULTIPOINT ((5 6), (1 9), (3 2))')),
  ('multipoint dup', pg_temp.g('MULTIPOINT ((5 6), (1 9), (5 6))')),
  ('line', pg_temp.g('LINESTRING (0 0, 10 0, 10 10)')),
  ('closed line', pg_temp.g('LINESTRING (0 0, 10 0, 10 10, 0 0)')),
  ('closed line z', pg_temp.g('LINESTRING Z (0 0 1, 10 0 2, 10 10 3, 0 0 1)')),
  ('closed line z differs', pg_temp.g('LINESTRING Z (0 0 1, 10 0 2, 10 10 3, 0 0 9)')),
  ('self-crossing line', pg_temp.g('LINESTRING (0 0, 10 10, 10 0, 0 10)')),
  ('closed self-crossing line', pg_temp.g('LINESTRING (0 0, 10 10, 10 0, 0 10, 0 0)')),
  ('multiline', pg_temp.g('MULTILINESTRING ((0 0, 1 1), (5 5, 6 5, 6 6, 5 5))')),
  ('closed multiline', pg_temp.g('MULTILINESTRING ((0 0, 1 0, 1 1, 0 0), (5 5, 6 5, 6 6, 5 5))')),
  ('polygon', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))')),
  ('polygon with holes', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2), (6 6, 6 8, 8 8, 8 6, 6 6))')),
  ('multipolygon', pg_temp.g('MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((10 10, 20 10, 20 20, 10 20, 10 10), (12 12, 12 14, 14 14, 14 12, 12 12)), ((30 30, 31 30, 31 31, 30 31, 30 30)))')),
  ('empty point', pg_temp.g('POINT EMPTY')),
  ('empty polygon', pg_temp.g('POLYGON EMPTY'));
-- Answers from the stored header.
SELECT name, ST_Entity(g) AS entity, ST_SRID(g) AS srid, ST_Numpts(g) AS numpts,
       ST_NumPoints(g) AS numpoints, ST_GeometryType(g) AS type, ST_IsEmpty(g) AS empty,
       ST_Dimension(g) AS dim, ST_CoordDim(g) AS coorddim, ST_Is3D(g) AS is3d,
       ST_IsMeasured(g) AS measured, ST_GeoSize(g) > 100 AS has_size
  FROM k ORDER BY name;
SELECT name, ST_MinX(g), ST_MinY(g), ST_MaxX(g), ST_MaxY(g),
       ST_MinZ(g), ST_MaxZ(g), ST_MinM(g), ST_MaxM(g)
  FROM k ORDER BY name;
-- The size is the stored value's length; the compressed shape follows a 100-byte header.
SELECT ST_GeoSize(g) = octet_length(ST_AsQRVComp(g)) + 100 AS size_ok
  FROM k WHERE name = 'polygon';
-- Coordinates of points; of a multipoint, its smallest x and y.
SELECT name, ST_X(g), ST_Y(g), ST_Z(g), ST_M(g)
  FROM k WHERE ST_Entity(g) IN (0, 1, 257) ORDER BY name;
SELECT ST_X(g) FROM k WHERE name = 'line';
SELECT ST_Z(g) FROM k WHERE name = 'polygon';
-- Simplicity and closedness.
SELECT name, ST_IsSimple(g) AS simple FROM k ORDER BY name;
SELECT name, ST_IsClosed(g) AS closed FROM k
 WHERE ST_Entity(g) IN (0, 2, 4, 258, 260) ORDER BY name;
SELECT name, ST_IsRing(g) AS ring FROM k
 WHERE ST_Entity(g) IN (0, 2, 4) ORDER BY name;
SELECT ST_IsClosed(g) FROM k WHERE name = 'point';
SELECT ST_IsRing(g) FROM k WHERE name = 'multiline';
-- Start, end and n-th points; an index past the end gives an empty value.
SELECT name, ST_AsText(ST_StartPoint(g)) AS start, ST_AsText(ST_EndPoint(g)) AS end
  FROM k WHERE ST_Entity(g) IN (0, 2, 4) ORDER BY name;
SELECT n, ST_AsText(ST_PointN(g, n)) FROM k, generate_series(0, 5) n
 WHERE name = 'line' ORDER BY n;
SELECT n, ST_AsText(ST_PointN(g, n)) FROM k, generate_series(1, 3) n
 WHERE name = 'multipoint' ORDER BY n;
SELECT ST_AsText(ST_PointN(g, 1)) FROM k WHERE name = 'empty point';
SELECT ST_PointN(g, -1) FROM k WHERE name = 'line';
SELECT ST_PointN(g, 1) FROM k WHERE name = 'polygon';
SELECT ST_StartPoint(g) FROM k WHERE name = 'multiline';
SELECT ST_EndPoint(g) FROM k WHERE name = 'point';
-- Parts: counted on multipart kinds only; areas are taken from the last part.
SELECT name, ST_NumGeometries(g) AS parts FROM k
 WHERE ST_Entity(g) IN (0, 257, 258, 260, 264) ORDER BY name;
SELECT name, n, ST_AsText(ST_GeometryN(g, n)) AS part
  FROM k, generate_series(0, 4) n
 WHERE name IN ('multipoint', 'multiline', 'multipolygon') ORDER BY name, n;
-- With the flag, part n in stored order.
SELECT name, n, ST_AsText(ST_GeometryN(g, n, true)) AS stored
  FROM k, generate_series(1, 3) n
 WHERE name IN ('multipoint', 'multipolygon') ORDER BY name, n;
SELECT ST_AsText(ST_GeometryN(g, 1)) FROM k WHERE name = 'empty point';
SELECT ST_NumGeometries(g) FROM k WHERE name = 'polygon';
SELECT ST_GeometryN(g, 1) FROM k WHERE name = 'line';
SELECT ST_GeometryN(g, 9, true) FROM k WHERE name = 'multipoint';
-- A part keeps the srid and is a value of its own.
SELECT ST_SRID(p), ST_Entity(p), ST_IsEmpty(p), ST_Numpts(p)
  FROM (SELECT ST_GeometryN(g, 2) AS p FROM k WHERE name = 'multipolygon') s;
-- Rings: counted over the whole shape; interior ring n is ring n + 1.
SELECT name, ST_NumInteriorRing(g) AS holes, ST_AsText(ST_ExteriorRing(g)) AS exterior
  FROM k WHERE ST_Entity(g) IN (0, 8, 264) ORDER BY name;
SELECT n, ST_AsText(ST_InteriorRingN(g, n)) FROM k, generate_series(0, 3) n
 WHERE name = 'polygon with holes' ORDER BY n;
-- Indexes at the ends of the integer range name nothing.
SELECT ST_AsText(ST_InteriorRingN(g, 2147483647)) AS ring,
       ST_AsText(ST_PointN(ST_ExteriorRing(g), 2147483647)) AS point
  FROM k WHERE name = 'polygon with holes';
SELECT ST_AsText(ST_InteriorRingN(g, -1)) AS ring, ST_AsText(ST_GeometryN(g, -1)) AS part,
       ST_AsText(ST_GeometryN(g, 2147483647)) AS last, ST_AsText(ST_GeometryN(g, -2147483648)) AS first
  FROM k WHERE name = 'multipolygon';
SELECT ST_NumInteriorRing(g) FROM k WHERE name = 'line';
SELECT ST_ExteriorRing(g) FROM k WHERE name = 'multipoint';
SELECT ST_InteriorRingN(g, 1) FROM k WHERE name = 'point';
-- A point on the surface lies inside, also for an L shape whose envelope
-- centre is outside and for a polygon with holes.
SELECT name, ST_AsText(ST_PointOnSurface(g)) AS label,
       ST_Within(ST_PointOnSurface(g), g) AS inside
  FROM k WHERE ST_Entity(g) IN (8, 264) ORDER BY name;
SELECT ST_Within(ST_PointOnSurface(l), l)
  FROM (SELECT pg_temp.g('POLYGON ((0 0, 10 0, 10 1, 1 1, 1 10, 0 10, 0 0))') AS l) s;
SELECT ST_AsText(ST_PointOnSurface(g)) FROM k WHERE name = 'empty polygon';
SELECT ST_PointOnSurface(g) FROM k WHERE name = 'line';
-- Null arguments give null.
SELECT ST_Dimension(NULL::st_geometry), ST_X(NULL), ST_GeometryN(NULL, 1),
       ST_GeometryN(g, NULL) IS NULL AS n_null, ST_PointN(g, NULL) IS NULL AS p_null
  FROM k WHERE name = 'multipoint';
DELETE FROM qrv.st_spatial_references WHERE srid = 990430;
