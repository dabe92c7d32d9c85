-- Results that do not fit the grid of their coordinate reference are errors,
-- never empty values passed off as answers: buffers that would leave the
-- grid, and the other constructive operations and reprojection on values at
-- its edge.
\set VERBOSITY terse
CREATE FUNCTION pg_temp.try(q text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  g st_geometry;
BEGIN
  EXECUTE q INTO g;
  RETURN format('%s of %s points', ST_GeometryType(g), ST_NumPoints(g));
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ': ' || SQLERRM;
END $$;
SET client_min_messages = error;
-- srid 0 holds coordinates from -4500000000 to about 4507199254.74 in steps
-- of 1e-6; the square fills it to within a unit on each side.
CREATE TEMP TABLE edge AS SELECT
  ST_Polygon_WKT('POLYGON ((-4499999999 -4499999999, 4507199254 -4499999999, 4507199254 4507199254, -4499999999 4507199254, -4499999999 -4499999999))', 0) AS square,
  ST_Polygon_WKT('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))', 0) AS inner_square,
  ST_Point_WKT('POINT (4507199254 0)', 0) AS point,
  ST_LineString_WKT('LINESTRING (-4499999999 0, 4507199254 0)', 0) AS line;

-- Buffers that would leave the grid, on either side, by a little or by far,
-- growing or shrinking, of an area, a point or a line; then buffers that
-- stay on it, and a distance below one step of the grid, which is still an
-- empty value with a warning.
SELECT q, pg_temp.try(q) FROM (VALUES
  ('SELECT ST_Buffer(square, 1) FROM edge'),
  ('SELECT ST_Buffer(square, 1000) FROM edge'),
  ('SELECT ST_Buffer(square, -1) FROM edge'),
  ('SELECT ST_Buffer(square, 1e300) FROM edge'),
  ('SELECT ST_Buffer(point, 1) FROM edge'),
  ('SELECT ST_Buffer(line, 0.5) FROM edge'),
  ('SELECT ST_Buffer(inner_square, 1e10) FROM edge'),
  ('SELECT ST_Buffer(inner_square, 1) FROM edge'),
  ('SELECT ST_Buffer(point, 0.1) FROM edge'),
  ('SELECT ST_Buffer(square, 0) FROM edge'),
  ('SELECT ST_Buffer(inner_square, 1e-9) FROM edge')) t(q);

-- The other constructive operations on the square at the edge answer what
-- lies on the grid: none of them gives an empty value for a result that
-- exists.
SELECT q, pg_temp.try(q) FROM (VALUES
  ('SELECT ST_Union(square, inner_square) FROM edge'),
  ('SELECT ST_Intersection(square, inner_square) FROM edge'),
  ('SELECT ST_Difference(square, inner_square) FROM edge'),
  ('SELECT ST_SymmetricDiff(square, inner_square) FROM edge'),
  ('SELECT ST_ConvexHull(ST_Union(square, inner_square)) FROM edge'),
  ('SELECT ST_Envelope(square) FROM edge'),
  ('SELECT ST_Envelope(point) FROM edge'),
  ('SELECT ST_Boundary(square) FROM edge'),
  ('SELECT ST_Union_Agg(g) FROM edge, LATERAL (VALUES (square), (inner_square)) v(g)')) t(q);

-- Reprojection onto a grid the result does not fit is an error too: the UTM
-- zone on a grid of 1e-9 from (0, 0) ends about 9007 km north of the equator
-- and at the equator itself.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale, cs_id, definition)
  SELECT 990601, 'grid limits, small grid', 0, 0, 1e9, z_offset, z_scale, m_offset, m_scale,
         cs_id, definition
    FROM qrv.st_spatial_references WHERE srid = 32632;
SELECT q, pg_temp.try(q) FROM (VALUES
  ('SELECT ST_Transform(ST_Point_WKT(''POINT (9 45)'', 4326), 990601)'),
  ('SELECT ST_Transform(ST_Point_WKT(''POINT (9 85)'', 4326), 990601)'),
  ('SELECT ST_Transform(ST_LineString_WKT(''LINESTRING (9 45, 9 85)'', 4326), 990601)'),
  ('SELECT ST_Transform(ST_Polygon_WKT(''POLYGON ((8 80, 10 80, 10 82, 8 82, 8 80))'', 4326), 990601)'),
  ('SELECT ST_Transform(ST_Point_WKT(''POINT (500000 -1000)'', 32632), 990601)')) t(q);
DELETE FROM qrv.st_spatial_references WHERE srid = 990601;
