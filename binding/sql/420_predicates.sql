-- The spatial predicates. Each one whose true answer implies that the two
-- envelopes meet is an SQL function that adds the &&~ test, so that the
-- planner can use the spatial index of either argument; the exact test is
-- the C function behind it. &&~ compares envelopes within one coordinate
-- system and lets values of two systems through to the C function, which
-- moves the first value into the second's srid.
DO $$
DECLARE
  name text;
BEGIN
  FOREACH name IN ARRAY ARRAY['Intersects', 'Contains', 'Within', 'Crosses', 'Touches',
                              'Overlaps', 'Equals', 'OrderingEquals'] LOOP
    EXECUTE format('CREATE FUNCTION @extschema@._ST_%s(@extschema@.ST_Geometry, @extschema@.ST_Geometry)
                      RETURNS boolean AS %L, %L
                      LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100',
                   name, 'MODULE_PATHNAME', 'st_' || lower(name));
    EXECUTE format('CREATE FUNCTION @extschema@.ST_%s(@extschema@.ST_Geometry, @extschema@.ST_Geometry)
                      RETURNS boolean
                      AS %L LANGUAGE sql IMMUTABLE PARALLEL SAFE',
                   name, format('SELECT $1 OPERATOR(@extschema@.&&~) $2 AND @extschema@._ST_%s($1, $2)',
                                name));
  END LOOP;
END $$;

-- Disjointness and a general pattern need no envelope contact.
CREATE FUNCTION ST_Disjoint(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_disjoint' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION ST_Relate(ST_Geometry, ST_Geometry, text) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_relate' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION ST_EqualSRS(integer, integer) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_equalsrs' LANGUAGE C STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_enable_feature_spec_cache(boolean) RETURNS integer
    AS 'MODULE_PATHNAME', 'st_enable_feature_spec_cache' LANGUAGE C VOLATILE STRICT;
CREATE FUNCTION ST_EqualCoordsys(text, text) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_equalcoordsys' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
