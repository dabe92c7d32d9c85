-- The constructive operations: intersection, difference, union and
-- symmetric difference of two values (each with the srid of the first; a
-- union of kinds that cannot be united is null), and the boundary,
-- envelope, centroid, convex hull and buffer of one. ST_Buffer's distance
-- is in the units of the coordinate system, or in the named linear unit
-- (along the spheroid for a geographic system).
DO $$
DECLARE
  name text;
BEGIN
  FOREACH name IN ARRAY ARRAY['Intersection', 'Difference', 'Union', 'SymmetricDiff'] LOOP
    EXECUTE format('CREATE FUNCTION @extschema@.ST_%s(@extschema@.ST_Geometry, @extschema@.ST_Geometry)
                      RETURNS @extschema@.ST_Geometry AS %L, %L
                      LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100',
                   name, 'MODULE_PATHNAME', 'st_' || lower(name));
  END LOOP;
  FOREACH name IN ARRAY ARRAY['Boundary', 'Envelope', 'Centroid', 'ConvexHull'] LOOP
    EXECUTE format('CREATE FUNCTION @extschema@.ST_%s(@extschema@.ST_Geometry)
                      RETURNS @extschema@.ST_Geometry AS %L, %L
                      LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100',
                   name, 'MODULE_PATHNAME', 'st_' || lower(name));
  END LOOP;
END $$;

CREATE FUNCTION ST_Buffer(ST_Geometry, float8) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_buffer' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
CREATE FUNCTION ST_Buffer(ST_Geometry, float8, text) RETURNS ST_Geometry
    AS 'MODULE_PATHNAME', 'st_buffer' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE COST 100;
