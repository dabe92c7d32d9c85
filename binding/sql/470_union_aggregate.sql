-- The union aggregate: ST_Union_Agg(geometry) collects a group's values and
-- unites them with ST_Aggregate_Union, which also takes an array. The state
-- type only carries the collection between calls; it has no text form.
CREATE TYPE st_state_data_type;
CREATE FUNCTION st_state_data_type_in(cstring) RETURNS st_state_data_type
    AS 'MODULE_PATHNAME', 'st_state_data_type_in' LANGUAGE C IMMUTABLE STRICT;
CREATE FUNCTION st_state_data_type_out(st_state_data_type) RETURNS cstring
    AS 'MODULE_PATHNAME', 'st_state_data_type_out' LANGUAGE C IMMUTABLE STRICT;
CREATE TYPE st_state_data_type (
    INPUT = st_state_data_type_in,
    OUTPUT = st_state_data_type_out,
    INTERNALLENGTH = 16,
    ALIGNMENT = double
);

CREATE FUNCTION ST_Aggregate_Union(ST_Geometry[]) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_aggregate_union' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION st_geometry_accum_func(st_state_data_type, ST_Geometry) RETURNS st_state_data_type
    AS 'MODULE_PATHNAME', 'st_geometry_accum_func' LANGUAGE C IMMUTABLE;
CREATE FUNCTION st_geometry_accum_func(st_state_data_type, ST_Geometry, anyelement)
    RETURNS st_state_data_type
    AS 'MODULE_PATHNAME', 'st_geometry_accum_func' LANGUAGE C IMMUTABLE;
CREATE FUNCTION st_geometry_final_calc_func(st_state_data_type) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_geometry_final_calc_func' LANGUAGE C IMMUTABLE;

CREATE AGGREGATE ST_Union_Agg(ST_Geometry) (
    SFUNC = st_geometry_accum_func,
    STYPE = st_state_data_type,
    FINALFUNC = st_geometry_final_calc_func
);
-- The second argument is kept with the state and not used.
CREATE AGGREGATE ST_Union_Agg(ST_Geometry, anyelement) (
    SFUNC = st_geometry_accum_func,
    STYPE = st_state_data_type,
    FINALFUNC = st_geometry_final_calc_func
);
