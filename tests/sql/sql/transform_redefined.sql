-- A srid whose definition changes, or that is dropped and defined again, while the session runs:
-- the next ST_Transform into it or out of it moves polygons exactly as the srid it was copied
-- from does (the horizons the moves are clipped to included), however the session used it
-- before. The polygons reach towards the poles and the antimeridian, where the horizons of the
-- systems differ.
SET client_min_messages = warning;
\ir include/try.sql
SELECT ST_get_spatialref_id('3857') AS mercator, ST_get_spatialref_id('32632') AS utm32,
       ST_get_spatialref_id('32660') AS utm60 \gset

CREATE TEMP TABLE shapes AS
  SELECT k, format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
                   x - 2, y, x + 1.5, y - 1.25, x + 2, y + 1, x - 0.5, y + 1.5, x - 2, y) AS wkt
    FROM generate_series(0, 47) k,
         LATERAL (SELECT -177 + 7.5 * (k % 48) AS x, -86 + 3.75 * (k % 47) AS y) AS t;

-- A moved value's bytes (the srid's four bytes left out), or the error it raised.
CREATE FUNCTION pg_temp.moved(wkt text, source integer, target integer) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  m ST_Geometry;
BEGIN
  m := ST_Transform(ST_Polygon_WKT(wkt, source), target);
  RETURN overlay(m::text PLACING '00000000' FROM 25 FOR 8) || ' ' || encode(ST_AsBinary(m), 'hex');
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ': ' || SQLERRM;
END $$;

-- Polygons moved into 990641 and into the srid it copies, and back from the moved texts read on
-- each: rows, rows the two srids move alike each way, rows moved without error each way.
CREATE FUNCTION pg_temp.compare(copied integer)
RETURNS TABLE (rows bigint, same_into bigint, same_out bigint, moved_into bigint, moved_out bigint)
LANGUAGE sql AS $$
  WITH fwd AS (
    SELECT k, pg_temp.moved(wkt, 4326, 990641) AS a, pg_temp.moved(wkt, 4326, copied) AS b,
           ST_AsText(ST_Transform(ST_Polygon_WKT(wkt, 4326), copied)) AS text
      FROM shapes WHERE pg_temp.moved(wkt, 4326, copied) NOT LIKE '%:%'),
  back AS (
    SELECT k, pg_temp.moved(text, 990641, 4326) AS a, pg_temp.moved(text, copied, 4326) AS b
      FROM fwd)
  SELECT (SELECT count(*) FROM shapes),
         count(*) FILTER (WHERE i.a = i.b), count(*) FILTER (WHERE o.a = o.b),
         count(*) FILTER (WHERE i.a NOT LIKE '%:%'), count(*) FILTER (WHERE o.a NOT LIKE '%:%')
    FROM fwd i JOIN back o USING (k)
$$;

-- 990641 as a copy of another srid's row: made, or changed in place.
CREATE FUNCTION pg_temp.define(copied integer) RETURNS void LANGUAGE sql AS $$
  INSERT INTO qrv.st_spatial_references
  SELECT 990641, 'redefined', x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale,
         min_x, max_x, min_y, max_y, min_z, max_z, min_m, max_m, cs_id, cs_name, cs_type,
         organization, org_coordsys_id, definition, description
    FROM qrv.st_spatial_references WHERE srid = copied;
$$;
CREATE FUNCTION pg_temp.redefine(copied integer) RETURNS void LANGUAGE sql AS $$
  UPDATE qrv.st_spatial_references r
     SET (x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale, min_x, max_x, min_y,
          max_y, min_z, max_z, min_m, max_m, cs_id, cs_name, cs_type, organization,
          org_coordsys_id, definition, description) =
         (c.x_offset, c.y_offset, c.xyunits, c.z_offset, c.z_scale, c.m_offset, c.m_scale,
          c.min_x, c.max_x, c.min_y, c.max_y, c.min_z, c.max_z, c.min_m, c.max_m, c.cs_id,
          c.cs_name, c.cs_type, c.organization, c.org_coordsys_id, c.definition, c.description)
    FROM qrv.st_spatial_references c
   WHERE r.srid = 990641 AND c.srid = copied;
$$;

SELECT pg_temp.define(:utm32);
SELECT 'utm 32' AS stage, * FROM pg_temp.compare(:utm32);
-- Changed in place to another projection.
SELECT pg_temp.redefine(:mercator);
SELECT 'mercator' AS stage, * FROM pg_temp.compare(:mercator);
-- Dropped and defined again as another zone.
DELETE FROM qrv.st_spatial_references WHERE srid = 990641;
SELECT pg_temp.try('SELECT ST_Transform(ST_Polygon_WKT(''POLYGON ((0 0, 1 0, 1 1, 0 0))'', 4326), 990641)') LIKE '%:%' AS dropped_refused;
SELECT pg_temp.define(:utm60);
SELECT 'utm 60' AS stage, * FROM pg_temp.compare(:utm60);
-- Back to the first definition.
SELECT pg_temp.redefine(:utm32);
SELECT 'utm 32 again' AS stage, * FROM pg_temp.compare(:utm32);
DELETE FROM qrv.st_spatial_references WHERE srid = 990641;
