-- Constructors from coordinates (a point, with or without z and m) and of
-- polygons outlined by a parametric circle, ellipse or wedge. The srid is
-- 0 when it is missing or null; a null number of points means 80; in the
-- forms with z and m a null z or m leaves the value without it.
CREATE FUNCTION ST_Point_Coord1(float8, float8) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_point_coord1' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Point_Coord1(float8, float8, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_point_coord1' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Point_Coord2(float8, float8, float8, float8) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_point_coord2' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Point_Coord2(float8, float8, float8, float8, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_point_coord2' LANGUAGE C IMMUTABLE PARALLEL SAFE;

DO $$
DECLARE
  spec text[];
BEGIN
  -- name, C symbol, the parameters after the centre
  FOREACH spec SLICE 1 IN ARRAY ARRAY[
      ['ST_Geometry_Circle', 'st_geometry_circle', 'float8'],
      ['ST_Geometry_Ellipse', 'st_geometry_ellipse', 'float8, float8, float8'],
      ['ST_Geometry_Wedge', 'st_geometry_wedge', 'float8, float8, float8, float8']] LOOP
    EXECUTE format('CREATE FUNCTION @extschema@.%s(float8, float8, %s, integer)
                      RETURNS @extschema@.ST_Geometry AS %L, %L
                      LANGUAGE C IMMUTABLE PARALLEL SAFE', spec[1], spec[3], 'MODULE_PATHNAME', spec[2]);
    EXECUTE format('CREATE FUNCTION @extschema@.%s(float8, float8, %s, integer, integer)
                      RETURNS @extschema@.ST_Geometry AS %L, %L
                      LANGUAGE C IMMUTABLE PARALLEL SAFE', spec[1], spec[3], 'MODULE_PATHNAME', spec[2]);
    EXECUTE format('CREATE FUNCTION @extschema@.%s(float8, float8, float8, float8, %s, integer)
                      RETURNS @extschema@.ST_Geometry AS %L, %L
                      LANGUAGE C IMMUTABLE PARALLEL SAFE', spec[1], spec[3], 'MODULE_PATHNAME', spec[2]);
    EXECUTE format('CREATE FUNCTION @extschema@.%s(float8, float8, float8, float8, %s, integer, integer)
                      RETURNS @extschema@.ST_Geometry AS %L, %L
                      LANGUAGE C IMMUTABLE PARALLEL SAFE', spec[1], spec[3], 'MODULE_PATHNAME', spec[2]);
  END LOOP;
END $$;
