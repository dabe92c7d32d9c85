-- The measures: area, length and perimeter (in the units of the value's
-- coordinate system, or in a named linear unit: on the spheroid for
-- geographic systems), the minimum distance of two values, the distance
-- test and the closest point of a line or area to a point.
DO $$
DECLARE
  name text;
BEGIN
  FOREACH name IN ARRAY ARRAY['ST_Area', 'ST_Length', 'ST_Perimeter'] LOOP
    EXECUTE format('CREATE FUNCTION @extschema@.%s(@extschema@.ST_Geometry) RETURNS float8
                      AS %L, %L LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE',
                   name, 'MODULE_PATHNAME', lower(name));
    EXECUTE format('CREATE FUNCTION @extschema@.%s(@extschema@.ST_Geometry, text) RETURNS float8
                      AS %L, %L LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE',
                   name, 'MODULE_PATHNAME', lower(name));
  END LOOP;
END $$;

CREATE FUNCTION ST_Distance(ST_Geometry, ST_Geometry) RETURNS float8
    AS 'MODULE_PATHNAME', 'st_distance' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION ST_Distance(ST_Geometry, ST_Geometry, text) RETURNS float8
    AS 'MODULE_PATHNAME', 'st_distance' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION ST_ClosestPoint(ST_Geometry, ST_Geometry) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_closestpoint' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- ST_DWithin is the exact test behind two envelope tests against the other
-- value's envelope widened by the distance. Its planner support gives the
-- spatial index of either argument the condition "argument &&~ the other's
-- widened box", and the call checks the rest. Values of two coordinate
-- systems pass the envelope tests (&&~): the distance is in the units of one
-- of them only.
CREATE FUNCTION _ST_DWithin(ST_Geometry, ST_Geometry, float8) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_dwithin' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION _ST_DWithin_Box(ST_Geometry, float8) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_dwithin_box' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION _ST_DWithin_Support(internal) RETURNS internal
    AS 'MODULE_PATHNAME', 'st_dwithin_support' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION ST_DWithin(ST_Geometry, ST_Geometry, float8) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_dwithin_tested' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100
    SUPPORT _ST_DWithin_Support;
