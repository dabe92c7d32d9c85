-- The accessors: kind, srid, counts, dimensions, envelope bounds, the
-- coordinates of a point, emptiness, simplicity and closedness, and the
-- parts, rings and points of a value.
DO $$
DECLARE
  spec text[];
BEGIN
  FOREACH spec SLICE 1 IN ARRAY ARRAY[
      ['ST_Entity', 'integer'], ['ST_SRID', 'integer'], ['ST_Numpts', 'integer'],
      ['ST_NumPoints', 'integer'], ['ST_GeometryType', 'text'], ['ST_GeoSize', 'integer'],
      ['ST_IsEmpty', 'boolean'], ['ST_Dimension', 'integer'], ['ST_CoordDim', 'integer'],
      ['ST_Is3D', 'boolean'], ['ST_IsMeasured', 'boolean'],
      ['ST_MinX', 'float8'], ['ST_MinY', 'float8'], ['ST_MaxX', 'float8'], ['ST_MaxY', 'float8'],
      ['ST_MinZ', 'float8'], ['ST_MaxZ', 'float8'], ['ST_MinM', 'float8'], ['ST_MaxM', 'float8'],
      ['ST_X', 'float8'], ['ST_Y', 'float8'], ['ST_Z', 'float8'], ['ST_M', 'float8'],
      ['ST_IsSimple', 'boolean'], ['ST_IsClosed', 'boolean'], ['ST_IsRing', 'boolean'],
      ['ST_StartPoint', '@extschema@.ST_Geometry'], ['ST_EndPoint', '@extschema@.ST_Geometry'],
      ['ST_NumGeometries', 'integer'], ['ST_NumInteriorRing', 'integer'],
      ['ST_ExteriorRing', '@extschema@.ST_Geometry'],
      ['ST_PointOnSurface', '@extschema@.ST_Geometry']] LOOP
    EXECUTE format('CREATE FUNCTION @extschema@.%s(@extschema@.ST_Geometry) RETURNS %s
                      AS %L, %L LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE',
                   spec[1], spec[2], 'MODULE_PATHNAME', lower(spec[1]));
  END LOOP;
END $$;

CREATE FUNCTION ST_PointN(ST_Geometry, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_pointn' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_InteriorRingN(ST_Geometry, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_interiorringn' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_GeometryN(ST_Geometry, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_geometryn' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
-- With true, part n in stored order (the order of ST_GeometryFromCollection).
CREATE FUNCTION ST_GeometryN(ST_Geometry, integer, boolean) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_geometryn' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
