-- The parts of a multipart value as rows: the path ({n} for part n, {} for a
-- value that is not multipart) and the part.
CREATE TYPE st_geometry_set AS (path integer[], geometry ST_Geometry);
CREATE FUNCTION ST_GeometryFromCollection(ST_Geometry) RETURNS SETOF st_geometry_set
    AS 'MODULE_PATHNAME', 'st_geometryfromcollection'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 10;
