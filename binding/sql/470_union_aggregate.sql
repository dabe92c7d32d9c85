-- The union aggregate: ST_Union_Agg(geometry) collects a group's values and
-- unites them with ST_Aggregate_Union, which also takes an array. The
-- transition state is the server's own `internal` type: it points into the
-- aggregate's memory, so no value of it can be stored, passed back by a query
-- or made up. Only a superuser may build an aggregate on `internal`, and the
-- functions below refuse to run outside an aggregate.
CREATE FUNCTION ST_Aggregate_Union(ST_Geometry[]) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_aggregate_union' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION st_geometry_accum_func(internal, ST_Geometry) RETURNS internal
    AS 'MODULE_PATHNAME', 'st_geometry_accum_func' LANGUAGE C IMMUTABLE;
CREATE FUNCTION st_geometry_accum_func(internal, ST_Geometry, anyelement) RETURNS internal
    AS 'MODULE_PATHNAME', 'st_geometry_accum_func' LANGUAGE C IMMUTABLE;
CREATE FUNCTION st_geometry_final_calc_func(internal) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_geometry_final_calc_func' LANGUAGE C IMMUTABLE;

CREATE AGGREGATE ST_Union_Agg(ST_Geometry) (
    SFUNC = st_geometry_accum_func,
    STYPE = internal,
    FINALFUNC = st_geometry_final_calc_func
);
-- The second argument is kept with the state and not used.
CREATE AGGREGATE ST_Union_Agg(ST_Geometry, anyelement) (
    SFUNC = st_geometry_accum_func,
    STYPE = internal,
    FINALFUNC = st_geometry_final_calc_func
);
