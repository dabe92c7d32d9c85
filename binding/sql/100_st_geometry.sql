-- The ST_Geometry type: its stored value with the hexadecimal text form as
-- input and output (WKT also read), the binary send and receive form, and
-- the functions that read and write its WKT, WKB, shape binary and
-- compressed forms.
CREATE TYPE ST_Geometry;

CREATE FUNCTION ST_Geometry_In(cstring) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_Geometry_In'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION ST_Geometry_Out(ST_Geometry) RETURNS cstring
    AS 'MODULE_PATHNAME', 'ST_Geometry_Out'
    LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE TYPE ST_Geometry (
    INPUT = ST_Geometry_In,
    OUTPUT = ST_Geometry_Out,
    INTERNALLENGTH = VARIABLE,
    ALIGNMENT = double,
    STORAGE = extended
);

-- The type input with a srid for WKT text (the hexadecimal form carries its
-- own).
CREATE FUNCTION ST_Geometry_In(cstring, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_Geometry_In'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The type name of a collection value (the output of the collection
-- subtype).
CREATE FUNCTION ST_GeomCollection_Out(ST_Geometry) RETURNS cstring
    AS 'MODULE_PATHNAME', 'ST_GeomCollection_Out'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Constructors from WKT, with and without a srid (0 when not given).
CREATE FUNCTION ST_Point_WKT(text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_Point_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_Point_WKT(text, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_Point_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_LineString_WKT(text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_LineString_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_LineString_WKT(text, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_LineString_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_Polygon_WKT(text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_Polygon_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_Polygon_WKT(text, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_Polygon_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_MultiPoint_WKT(text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_MultiPoint_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_MultiPoint_WKT(text, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_MultiPoint_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_MultiLineString_WKT(text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_MultiLineString_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_MultiLineString_WKT(text, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_MultiLineString_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_MultiPolygon_WKT(text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_MultiPolygon_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_MultiPolygon_WKT(text, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_MultiPolygon_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_GeomCollection_In(text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_GeomCollection_In' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_GeomCollection_In(text, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_GeomCollection_In' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_Geometry_WKT(text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_Geometry_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_Geometry_WKT(text, integer) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'ST_Geometry_WKT' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The WKT of a value.
CREATE FUNCTION ST_AsText(ST_Geometry) RETURNS text
    AS 'MODULE_PATHNAME', 'ST_AsText' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
