-- Version texts of the library.
CREATE FUNCTION ST_Geometry_Release() RETURNS text
    AS 'MODULE_PATHNAME', 'ST_Geometry_Release'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION ST_Geometry_Version() RETURNS text
    AS 'MODULE_PATHNAME', 'ST_Geometry_Version'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
