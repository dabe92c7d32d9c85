-- Reprojection: a value moved to another srid, with the geographic
-- transformation chosen by the system, named by its code (-1: change datum
-- without one when none is found), or chosen for an area of interest (west,
-- south, east, north, prime meridian in degrees, angular unit factor).
CREATE FUNCTION ST_Transform(ST_Geometry, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_transform' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_Transform(ST_Geometry, integer, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_transform' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_Transform(ST_Geometry, integer, float8, float8, float8, float8, float8, float8)
    RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_transform' LANGUAGE C STABLE STRICT PARALLEL SAFE;
