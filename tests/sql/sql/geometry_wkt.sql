-- ST_Geometry and WKT: the constructors from WKT for every kind (empty, Z, M
-- and ZM forms), the head of a text that fixes the SQL type and is checked
-- against a constructor's type, the srid warnings, and the exact text of
-- ST_AsText.
\ir include/try.sql
-- The SQL type a value keeps, from bytes 10 and 11 of its text form.
CREATE FUNCTION pg_temp.sqltype(g ST_Geometry) RETURNS integer LANGUAGE sql AS $$
  SELECT get_byte(decode(substr(g::text, 21, 4), 'hex'), 0) $$;
-- A spatial reference of this test's own, without coordinate system: a grid
-- of 1e-6 from (-1000, -1000) with z and m from -100000 at 1e-4. Values made
-- without a srid use the catalogue's srid 0.
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale)
VALUES (990011, 'wkt test grid', -1000, -1000, 1000000, -100000, 10000, -100000, 10000)
ON CONFLICT (srid) DO UPDATE SET x_offset = excluded.x_offset, y_offset = excluded.y_offset,
    xyunits = excluded.xyunits, z_offset = excluded.z_offset, z_scale = excluded.z_scale,
    m_offset = excluded.m_offset, m_scale = excluded.m_scale, definition = NULL;

-- Every constructor with its kinds, and the exact WKT written back: eight
-- decimals, a blank before each number, Z and M after the keyword.
SELECT ST_AsText(ST_Point_WKT('POINT (1 2)', 990011));
SELECT ST_AsText(ST_Point_WKT('point z (1 2 3)', 990011));
SELECT ST_AsText(ST_Point_WKT('POINT M (1 2 4)', 990011));
SELECT ST_AsText(ST_Point_WKT('POINT ZM (-1.5 2.25 3 4)', 990011));
SELECT ST_AsText(ST_LineString_WKT('LINESTRING (0 0, 10 0.1, 123456.789 10)', 990011));
SELECT ST_AsText(ST_LineString_WKT('LINESTRING M (0 0 1, 1 1 2)', 990011));
SELECT ST_AsText(ST_Polygon_WKT('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))', 990011));
SELECT ST_AsText(ST_Polygon_WKT('POLYGON Z ((0 0 5, 10 0 5, 10 10 6, 0 0 5))', 990011));
SELECT ST_AsText(ST_MultiPoint_WKT('MULTIPOINT (1 2, 3 4)', 990011));
SELECT ST_AsText(ST_MultiPoint_WKT('MULTIPOINT ZM (1 2 3 4, 5 6 7 8)', 990011));
SELECT ST_AsText(ST_MultiLineString_WKT('MULTILINESTRING ((0 0, 1 1), (2 2, 3 2))', 990011));
SELECT ST_AsText(ST_MultiLineString_WKT('MULTILINESTRING Z ((0 0 1, 1 1 2), (2 2 3, 3 2 4))', 990011));
SELECT ST_AsText(ST_MultiPolygon_WKT('MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)), ((20 20, 30 20, 30 30, 20 20)))', 990011));
SELECT ST_AsText(ST_MultiPolygon_WKT('MULTIPOLYGON M (((0 0 1, 10 0 2, 10 10 3, 0 0 1)))', 990011));
SELECT ST_AsText(ST_GeomCollection_In('MULTIPOINT (1 2, 3 4)', 990011));
SELECT ST_AsText(ST_Geometry_WKT('LINESTRING ZM (1 2 3 4, 5 6 7 8)', 990011));

-- Empty values print the empty form of the SQL type their text gave.
SELECT w, ST_AsText(ST_Geometry_WKT(w, 990011)) FROM (VALUES
  ('POINT EMPTY'), ('POINT M EMPTY'), ('MULTIPOINT Z EMPTY'), ('LINESTRING ZM EMPTY'),
  ('POLYGON EMPTY'), ('MULTILINESTRING EMPTY'), ('MULTIPOLYGON Z EMPTY')) t(w);
SELECT ST_AsText(ST_Polygon_WKT('POLYGON EMPTY', 990011)),
       ST_AsText(ST_GeomCollection_In('MULTIPOLYGON EMPTY', 990011));

-- The head fixes the SQL type: keyword 4, 8, 12, 16, 20, 24; M adds 1, Z 2,
-- ZM or MZ 3.
SELECT w, pg_temp.sqltype(ST_Geometry_WKT(w, 990011)) FROM (VALUES
  ('point(1 2)'), ('POINT (1 2)'), ('POINT Z (1 2 3)'), ('POINT ZM (1 2 3 4)'),
  ('POINT MZ (1 2 3 4)'), ('POINT M (1 2 4)'), ('MULTIPOINT (1 2)'), ('LINESTRING (0 0, 1 1)'),
  ('POLYGON ((0 0, 1 0, 1 1, 0 0))'), ('MULTILINESTRING ((0 0, 1 1))'),
  ('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))')) t(w);
-- The head takes a keyword cut short (P is point, L linestring, M
-- multipoint, MULTIL multilinestring), which the type check then names in
-- full; the shape engine's reader of the body wants the whole keyword.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Point_WKT('P (1 2)', 990011)$$),
  ($$SELECT ST_Point_WKT('L (1 2, 3 4)', 990011)$$),
  ($$SELECT ST_Polygon_WKT('M (1 2)', 990011)$$),
  ($$SELECT ST_MultiPoint_WKT('MULTIL ((0 0, 1 1))', 990011)$$)) t(q);

-- Heads that cannot be read: no token after the keyword (-1), an unknown
-- keyword (-3), an empty text (0), a sign inside a number.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Geometry_WKT('POINT', 990011)$$),
  ($$SELECT ST_Geometry_WKT('CIRCLE (1 2)', 990011)$$),
  ($$SELECT ST_Geometry_WKT('', 990011)$$),
  ($$SELECT ST_Geometry_WKT('1-2 (1 2)', 990011)$$),
  ($$SELECT ST_Point_WKT('POINT', 990011)$$),
  ($$SELECT ST_Point_WKT('', 990011)$$)) t(q);
-- Texts that do not fit the constructor's type (-6 and the keyword).
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Point_WKT('LINESTRING (0 0, 1 1)', 990011)$$),
  ($$SELECT ST_Point_WKT('MULTIPOINT (0 0, 1 1)', 990011)$$),
  ($$SELECT ST_LineString_WKT('POLYGON ((0 0, 1 0, 1 1, 0 0))', 990011)$$),
  ($$SELECT ST_Polygon_WKT('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))', 990011)$$),
  ($$SELECT ST_MultiPoint_WKT('POINT (1 2)', 990011)$$),
  ($$SELECT ST_MultiLineString_WKT('LINESTRING (0 0, 1 1)', 990011)$$),
  ($$SELECT ST_MultiPolygon_WKT('POLYGON ((0 0, 1 0, 1 1, 0 0))', 990011)$$),
  ($$SELECT ST_GeomCollection_In('POINT (1 2)', 990011)$$),
  ($$SELECT ST_GeomCollection_In('POLYGON EMPTY', 990011)$$)) t(q);
-- A multipolygon constructor takes every dimension; the collection
-- constructor every multi type.
SELECT pg_temp.sqltype(ST_MultiPolygon_WKT(w, 990011)) FROM (VALUES
  ('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))'), ('MULTIPOLYGON M (((0 0 1, 1 0 1, 1 1 1, 0 0 1)))'),
  ('MULTIPOLYGON Z (((0 0 1, 1 0 1, 1 1 1, 0 0 1)))'),
  ('MULTIPOLYGON ZM (((0 0 1 2, 1 0 1 2, 1 1 1 2, 0 0 1 2)))')) t(w);
-- The type name of a collection value follows its entity: a multi type of a
-- single part is read as the single kind.
SELECT w, ST_GeomCollection_Out(ST_GeomCollection_In(w, 990011)) FROM (VALUES
  ('MULTIPOINT (1 2, 3 4)'), ('MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))'),
  ('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))'),
  ('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))'), ('MULTIPOINT EMPTY')) t(w);

-- Bodies the shape engine's reader refuses, and a coordinate beyond the
-- grid (below its origin at -1000).
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Geometry_WKT('POINT (1)', 990011)$$),
  ($$SELECT ST_Geometry_WKT('LINESTRING (0 0, 1 1', 990011)$$),
  ($$SELECT ST_Geometry_WKT('POINT Z (1 2)', 990011)$$),
  ($$SELECT ST_Geometry_WKT('POINT (-5000 0)', 990011)$$),
  ($$SELECT ST_Point_WKT('POINT (1 2', 990011)$$),
  ($$SELECT ST_Geometry_WKT('POINT (1 2)', 424242)$$)) t(q);

-- Without a srid a value has srid 0, and the constructor warns with its own
-- name, or the type name of the result.
SELECT ST_AsText(ST_Point_WKT('POINT (1 2)'));
SELECT ST_AsText(ST_LineString_WKT('LINESTRING (0 0, 1 1)'));
SELECT ST_AsText(ST_Polygon_WKT('POLYGON ((0 0, 1 0, 1 1, 0 0))'));
SELECT ST_AsText(ST_MultiPoint_WKT('MULTIPOINT (1 2)'));
SELECT ST_AsText(ST_MultiLineString_WKT('MULTILINESTRING ((0 0, 1 1))'));
SELECT ST_AsText(ST_MultiPolygon_WKT('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))'));
SELECT ST_AsText(ST_GeomCollection_In('MULTILINESTRING ((0 0, 1 1))'));
SELECT ST_AsText(ST_Geometry_WKT('POLYGON ((0 0, 1 0, 1 1, 0 0))'));
SELECT ST_AsText(ST_Geometry_WKT('POINT EMPTY'));

-- Through the type, text beginning with P, M or L in either case is WKT
-- (trimmed, srid 0); the type input with a srid reads it in that srid.
SELECT ST_AsText('  point   (1   2) '::ST_Geometry);
SELECT ST_AsText('multipoint (1 2, 3 4)'::ST_Geometry);
SELECT ST_AsText('LINESTRING (0 0, 1 1)'::ST_Geometry);
SELECT substr(ST_Geometry_In('POINT (1 2)', 990011)::text, 25, 8);

DELETE FROM qrv.st_spatial_references WHERE srid = 990011;
