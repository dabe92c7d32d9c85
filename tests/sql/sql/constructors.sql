-- Values from coordinates and parametric circles, ellipses and wedges.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990436, 'constructor test', -1000, -1000, 1000000000, -100000, 1000, -100000, 1000);
-- Points pass through text with eight decimals, then snap to the grid.
SELECT ST_AsText(ST_Point_Coord1(1.123456789, 2, 990436)), ST_SRID(ST_Point_Coord1(1.123456789, 2, 990436));
SELECT ST_X(ST_Point_Coord1(1.123456789, 2, 990436)) = 1.12345679 AS rounded;
SELECT ST_AsText(ST_Point_Coord1(1, 2)), ST_SRID(ST_Point_Coord1(1, 2));
SELECT ST_SRID(ST_Point_Coord1(1, 2, NULL));
SELECT ST_AsText(ST_Point_Coord2(1, 2, 3, 4, 990436)), ST_Is3D(ST_Point_Coord2(1, 2, 3, 4, 990436)),
       ST_IsMeasured(ST_Point_Coord2(1, 2, 3, 4, 990436));
SELECT ST_Z(ST_Point_Coord2(1, 2, 3, 4, 990436)), ST_M(ST_Point_Coord2(1, 2, 3, 4, 990436));
SELECT ST_Point_Coord1(NULL, 2) IS NULL, ST_Point_Coord2(1, 2, NULL, 4) IS NULL;
SELECT ST_Point_Coord1('NaN', 2, 990436);
-- The eight decimals are those of the exact value (a tie of the printed
-- decimal is no tie in binary), for negative values and in the ZM form too.
SELECT ST_AsText(ST_Point_Coord1(-0.000000005, 123.456789125, 990436)),
       ST_AsText(ST_Point_Coord2(-1.000000015, 2.5, -0.000000004, 1e5, 990436));
SELECT ST_Point_Coord1('Infinity', 2, 990436);
SELECT ST_Point_Coord1(1, 2, 123456789);
-- A circle keeps its definition, not its points: it is not empty and has
-- no stored points, yet it has an outline, an area and an envelope.
CREATE TEMP TABLE p (name text, g st_geometry);
INSERT INTO p VALUES
  ('circle', ST_Geometry_Circle(10, 20, 5, 40, 990436)),
  ('circle 80', ST_Geometry_Circle(10, 20, 5, NULL, 990436)),
  ('circle z', ST_Geometry_Circle(10, 20, 7, NULL, 5, 40, 990436)),
  ('circle zm', ST_Geometry_Circle(10, 20, 7, 8, 5, 40, 990436)),
  ('ellipse', ST_Geometry_Ellipse(0, 0, 4, 2, 30, 60, 990436)),
  ('ellipse m', ST_Geometry_Ellipse(0, 0, NULL, 1, 4, 2, 30, 60, 990436)),
  ('wedge', ST_Geometry_Wedge(0, 0, 0, 90, 10, 5, 30, 990436)),
  ('pie slice', ST_Geometry_Wedge(0, 0, 0, 90, 10, 0, 30, 990436)),
  ('wedge zm', ST_Geometry_Wedge(0, 0, 1, 2, 0, 90, 10, 5, 30, 990436));
SELECT name, ST_GeometryType(g), ST_SRID(g), ST_IsEmpty(g) AS empty, ST_Numpts(g) AS stored,
       ST_NumPoints(g) AS points, ST_CoordDim(g) AS dims, ST_Is3D(g) AS z, ST_IsMeasured(g) AS m,
       round(ST_MinX(g)::numeric, 6) AS minx, round(ST_MaxX(g)::numeric, 6) AS maxx,
       round(ST_MinY(g)::numeric, 6) AS miny, round(ST_MaxY(g)::numeric, 6) AS maxy
  FROM p ORDER BY name;
-- The centre and the z and m of the definition.
SELECT name, ST_AsText(ST_PointOnSurface(g)) AS label, ST_MinZ(g), ST_MaxZ(g), ST_MinM(g), ST_MaxM(g)
  FROM p ORDER BY name;
-- The outline: the circle's points lie at the radius from the centre.
SELECT ST_AsText(ST_Geometry_Circle(10, 20, 5, 10, 990436));
SELECT ST_AsText(ST_Geometry_Wedge(0, 0, 0, 90, 10, 0, 9, 990436));
-- The predicates see the outline of a definition.
SELECT name, ST_Intersects(g, ST_PointOnSurface(g)) AS label,
       ST_Contains(g, ST_Point_Coord1(10, 20, 990436)) AS centre,
       ST_Intersects(g, ST_Point_Coord1(14.9, 20, 990436)) AS near_rim,
       ST_Intersects(g, ST_Point_Coord1(15.1, 20, 990436)) AS outside,
       ST_Intersects(g, ST_Polygon_WKT('POLYGON ((14 19, 16 19, 16 21, 14 21, 14 19))', 990436)) AS square,
       ST_Within(g, ST_Polygon_WKT('POLYGON ((0 0, 30 0, 30 30, 0 30, 0 0))', 990436)) AS within
  FROM p WHERE name LIKE 'circle%' ORDER BY name;
SELECT name, ST_Intersects(g, ST_Point_Coord1(0.001, 0.001, 990436)) AS apex,
       ST_Intersects(g, ST_Point_Coord1(3, 3, 990436)) AS inner,
       ST_Intersects(g, ST_Point_Coord1(5, 5, 990436)) AS mid
  FROM p WHERE name IN ('wedge', 'pie slice') ORDER BY name;
-- The definition survives the text form.
SELECT name, g::text::st_geometry::text = g::text AS same FROM p ORDER BY name;
-- Without a srid, srid 0 and the warning.
SELECT ST_SRID(ST_Geometry_Circle(0, 0, 1, 20));
SELECT ST_SRID(ST_Geometry_Wedge(0, 0, 0, 90, 10, 5, 30, NULL));
-- The generators' checks.
SELECT ST_Geometry_Circle(0, 0, 1, 8, 990436);
SELECT ST_Geometry_Circle(0, 0, 0, 20, 990436);
SELECT ST_Geometry_Ellipse(0, 0, 2, 4, 0, 20, 990436);
SELECT ST_Geometry_Wedge(0, 0, 45, 45, 10, 5, 30, 990436);
SELECT ST_Geometry_Wedge(0, 0, 0, 90, 5, 10, 30, 990436);
SELECT ST_Geometry_Wedge(0, 0, 0, 400, 10, 5, 30, 990436);
-- A null centre or parameter gives null.
SELECT ST_Geometry_Circle(NULL, 0, 1, 20, 990436) IS NULL AS a,
       ST_Geometry_Circle(0, 0, NULL, 20, 990436) IS NULL AS b,
       ST_Geometry_Wedge(0, 0, 0, NULL, 10, 5, 30, 990436) IS NULL AS c;
DELETE FROM qrv.st_spatial_references WHERE srid = 990436;
