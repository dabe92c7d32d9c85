-- The spatial predicates. Each one whose true answer implies that the two
-- envelopes meet is an SQL function that adds the && test, so that the
-- planner can use the spatial index of either argument; the exact test is
-- the C function behind it.
CREATE FUNCTION _ST_Intersects(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_intersects' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION _ST_Contains(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_contains' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION _ST_Within(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_within' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION _ST_Crosses(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_crosses' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION _ST_Touches(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_touches' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION _ST_Overlaps(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_overlaps' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION _ST_Equals(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_equals' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION _ST_OrderingEquals(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_orderingequals' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;

CREATE FUNCTION ST_Intersects(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'SELECT $1 OPERATOR(@extschema@.&&) $2 AND @extschema@._ST_Intersects($1, $2)'
    LANGUAGE sql IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Contains(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'SELECT $1 OPERATOR(@extschema@.&&) $2 AND @extschema@._ST_Contains($1, $2)'
    LANGUAGE sql IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Within(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'SELECT $1 OPERATOR(@extschema@.&&) $2 AND @extschema@._ST_Within($1, $2)'
    LANGUAGE sql IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Crosses(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'SELECT $1 OPERATOR(@extschema@.&&) $2 AND @extschema@._ST_Crosses($1, $2)'
    LANGUAGE sql IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Touches(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'SELECT $1 OPERATOR(@extschema@.&&) $2 AND @extschema@._ST_Touches($1, $2)'
    LANGUAGE sql IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Overlaps(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'SELECT $1 OPERATOR(@extschema@.&&) $2 AND @extschema@._ST_Overlaps($1, $2)'
    LANGUAGE sql IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_Equals(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'SELECT $1 OPERATOR(@extschema@.&&) $2 AND @extschema@._ST_Equals($1, $2)'
    LANGUAGE sql IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION ST_OrderingEquals(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'SELECT $1 OPERATOR(@extschema@.&&) $2 AND @extschema@._ST_OrderingEquals($1, $2)'
    LANGUAGE sql IMMUTABLE PARALLEL SAFE;

-- Disjointness and a general pattern need no envelope contact.
CREATE FUNCTION ST_Disjoint(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_disjoint' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION ST_Relate(ST_Geometry, ST_Geometry, text) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_relate' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION ST_EqualSRS(integer, integer) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_equalsrs' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_enable_feature_spec_cache(boolean) RETURNS integer
    AS 'MODULE_PATHNAME', 'st_enable_feature_spec_cache' LANGUAGE C VOLATILE STRICT;
