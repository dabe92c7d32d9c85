-- What an ordinary role (no CREATE right on any schema, only the default
-- TEMP right) can reach of the extension's inner workings: the union
-- aggregate's transition state, the functions that take the server's
-- `internal` type, the estimate functions of the operators and the inputs of
-- the types. Every attempt is refused or harmless, and the session lives on.
\set VERBOSITY terse
\ir include/try.sql
GRANT EXECUTE ON FUNCTION pg_temp.try(text) TO PUBLIC;

-- What is reachable at all. Every function of the extension that takes
-- `internal` is strict (a query can hand it only a null), except the
-- aggregate's own, which refuse to run outside an aggregate; and no type of
-- the extension but ST_Geometry and ST_ENVELOPE reads values from outside.
SELECT p.proname, pg_get_function_identity_arguments(p.oid) AS arguments,
       p.prorettype::regtype AS result, p.proisstrict AS strict
  FROM pg_proc p
  JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e'
  JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'stgeom'
 WHERE 'internal'::regtype = ANY (p.proargtypes::oid[]) AND p.prokind = 'f'
 ORDER BY 1, 2;
SELECT t.typname, t.typtype, t.typlen, t.typinput, t.typreceive
  FROM pg_type t
  JOIN pg_depend d ON d.classid = 'pg_type'::regclass AND d.objid = t.oid AND d.deptype = 'e'
  JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'stgeom'
 WHERE t.typtype IN ('b', 'p')
 ORDER BY 1;
SELECT a.aggfnoid, a.aggtranstype::regtype AS state, a.aggtransfn, a.aggfinalfn
  FROM pg_aggregate a
 WHERE a.aggfnoid::regproc::text ILIKE '%union_agg%'
 ORDER BY a.aggfnoid::regprocedure::text;

CREATE ROLE regress_safety_plain;
SET ROLE regress_safety_plain;
SELECT has_schema_privilege('public', 'CREATE') AS may_create_in_public,
       has_database_privilege(current_database(), 'TEMP') AS may_make_temp;

-- The reproducer that crashed the server: an aggregate of one's own that
-- captures the union's state, a table that stores it, and a second aggregate
-- that feeds it back to the final function. No statement of it runs now.
SELECT pg_temp.try($$CREATE AGGREGATE pg_temp.leak(ST_Geometry)
    (SFUNC = st_geometry_accum_func, STYPE = st_state_data_type)$$) AS leak_old_type;
SELECT pg_temp.try($$CREATE AGGREGATE pg_temp.leak(ST_Geometry)
    (SFUNC = st_geometry_accum_func, STYPE = internal)$$) AS leak_internal;
SELECT pg_temp.try($$CREATE TEMP TABLE leaked AS SELECT pg_temp.leak(g) st
    FROM (VALUES (ST_Point_WKT('POINT(1 1)', 0)), (ST_Point_WKT('POINT(2 2)', 0))) v(g)$$) AS store;
SELECT pg_temp.try($$CREATE FUNCTION pg_temp.pick_last(st_state_data_type, st_state_data_type)
    RETURNS st_state_data_type LANGUAGE sql AS 'select $2'$$) AS pick_last_old_type;
SELECT pg_temp.try($$CREATE FUNCTION pg_temp.pick_last(internal, internal)
    RETURNS internal LANGUAGE sql AS 'select $2'$$) AS pick_last_sql;
SELECT pg_temp.try($$CREATE FUNCTION pg_temp.pick_last(internal, internal)
    RETURNS internal LANGUAGE plpgsql AS 'begin return $2; end'$$) AS pick_last_plpgsql;
SELECT pg_temp.try($$CREATE AGGREGATE pg_temp.boom(internal)
    (SFUNC = st_geometry_accum_func, STYPE = internal, FINALFUNC = st_geometry_final_calc_func)$$)
    AS boom;
-- The union aggregate's final function on a state of another aggregate.
SELECT pg_temp.try($$CREATE AGGREGATE pg_temp.mixed(anynonarray)
    (SFUNC = array_agg_transfn, STYPE = internal, FINALFUNC = st_geometry_final_calc_func)$$)
    AS mixed;
SELECT pg_temp.try($$CREATE AGGREGATE pg_temp.mixed(ST_Geometry)
    (SFUNC = st_geometry_accum_func, STYPE = internal, FINALFUNC = array_agg_finalfn)$$)
    AS mixed_final;

-- The aggregate's functions called as plain functions, alone and nested: a
-- query has no value of `internal` to give them, not even a null.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT st_geometry_accum_func(NULL, ST_Point_WKT('POINT (1 1)', 0))$$),
  ($$SELECT st_geometry_accum_func(NULL::internal, ST_Point_WKT('POINT (1 1)', 0))$$),
  ($$SELECT st_geometry_accum_func(NULL::internal, ST_Point_WKT('POINT (1 1)', 0), 1)$$),
  ($$SELECT st_geometry_final_calc_func(NULL::internal)$$),
  ($$SELECT st_geometry_final_calc_func(st_geometry_accum_func(NULL::internal, g))
      FROM (VALUES (ST_Point_WKT('POINT (1 1)', 0))) v(g) GROUP BY g$$),
  ($$SELECT ST_Union_Agg(st_geometry_final_calc_func(st_geometry_accum_func(NULL::internal, g)))
      FROM (VALUES (ST_Point_WKT('POINT (1 1)', 0))) v(g)$$)) t(q);
-- The aggregate itself still works for this role, as an aggregate and over
-- a window.
SELECT ST_AsText(ST_Union_Agg(g)) AS united,
       ST_AsText(ST_Union_Agg(g, 'extra'::text)) AS with_extra
  FROM (VALUES (ST_Point_WKT('POINT (1 1)', 0)), (ST_Point_WKT('POINT (2 2)', 0))) v(g);
SELECT n, ST_AsText(ST_Union_Agg(g) OVER (ORDER BY n)) AS running
  FROM (VALUES (1, ST_Point_WKT('POINT (1 1)', 0)), (2, ST_Point_WKT('POINT (2 2)', 0))) v(n, g)
 ORDER BY n;

-- Nor any other function that takes `internal`.
SELECT pg_temp.try(q) FROM (VALUES
  ($$SELECT ST_Geometry_Recv(NULL::internal) IS NULL$$),
  ($$SELECT ST_ENVELOPE_Recv(NULL::internal) IS NULL$$),
  ($$SELECT st_geo_analyze(NULL::internal) IS NULL$$),
  ($$SELECT st_geo_gist_sel(NULL::internal, 0, NULL, 0) IS NULL$$),
  ($$SELECT st_geo_gist_joinsel(NULL::internal, 0, NULL, 0::smallint, NULL) IS NULL$$),
  ($$SELECT st_geo_gist_consistent(NULL::internal, NULL, 0::smallint, 0, NULL) IS NULL$$),
  ($$SELECT st_geo_gist_union(NULL::internal, NULL) IS NULL$$),
  ($$SELECT st_geo_gist_compress(NULL::internal) IS NULL$$),
  ($$SELECT st_geo_gist_decompress(NULL::internal) IS NULL$$),
  ($$SELECT st_geo_gist_penalty(NULL::internal, NULL::internal, NULL::internal) IS NULL$$),
  ($$SELECT st_geo_gist_picksplit(NULL::internal, NULL) IS NULL$$),
  ($$SELECT st_geo_gist_equal(NULL::internal, NULL::internal, NULL::internal) IS NULL$$),
  ($$SELECT st_geo_gist_distance(NULL::internal, NULL, 0::smallint, 0, NULL) IS NULL$$),
  ($$SELECT st_geo_gist_sortsupport(NULL::internal) IS NULL$$)) t(q);
-- Nor can a role build what would hand them more: a type, an operator
-- class, an analyze hook, a cast that reinterprets bytes.
SELECT pg_temp.try(q) FROM (VALUES
  ($$CREATE TYPE pg_temp.fake (INPUT = ST_Geometry_In, OUTPUT = ST_Geometry_Out)$$),
  ($$CREATE OPERATOR CLASS pg_temp.fake FOR TYPE int4 USING gist AS
       FUNCTION 1 st_geo_gist_consistent(internal, ST_Geometry, smallint, oid, internal)$$),
  ($$ALTER TYPE ST_Geometry SET (ANALYZE = st_geo_analyze)$$),
  ($$CREATE CAST (bytea AS ST_Geometry) WITHOUT FUNCTION$$)) t(q);

-- Nor attach the envelope operators' estimate, which reads the planner's
-- constants as geometries, to an operator of its own on another type.
SELECT pg_temp.try($$CREATE OPERATOR pg_temp.=== (LEFTARG = integer, RIGHTARG = integer,
    FUNCTION = int4eq, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel)$$) AS estimate;

-- The type inputs read only what their text holds: cut, padded and forged
-- lengths and counts are refused.
SELECT pg_temp.try(format('SELECT %L::ST_Geometry', h)) FROM (VALUES
  (''), ('00'), ('0'), ('zz'), (repeat('00', 15)),
  (left(ST_Point_WKT('POINT (1 2)', 0)::text, 40)),
  (ST_Point_WKT('POINT (1 2)', 0)::text || '00'),
  ('FFFFFFFF' || substr(ST_Point_WKT('POINT (1 2)', 0)::text, 9))) t(h);
SELECT pg_temp.try(format('SELECT %L::ST_ENVELOPE', e)) FROM (VALUES
  ('ENVELOPE(1 2, 3 4)'), ('ENVELOPE(1 2, 3)'), ('ENVELOPE(nan nan, nan nan)'), ('')) t(e);

-- After all of it the session still answers.
SELECT ST_AsText(ST_Point_WKT('POINT (1 2)', 0)) AS alive;
RESET ROLE;
DROP OWNED BY regress_safety_plain;
DROP ROLE regress_safety_plain;
