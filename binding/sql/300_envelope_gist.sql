-- ST_ENVELOPE (the bounding rectangle of a geometry, also the key of the
-- spatial index), the geometry subtypes with their checks, the envelope
-- operators with their selectivity, the GiST operator class and the ANALYZE
-- statistics of ST_Geometry columns.

-- The envelope type: four float8 (minx, miny, maxx, maxy).
CREATE TYPE ST_ENVELOPE;

CREATE FUNCTION ST_ENVELOPE_In(cstring) RETURNS ST_ENVELOPE
    AS 'MODULE_PATHNAME', 'ST_ENVELOPE_In'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION ST_ENVELOPE_Out(ST_ENVELOPE) RETURNS cstring
    AS 'MODULE_PATHNAME', 'ST_ENVELOPE_Out'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION ST_ENVELOPE_Recv(internal) RETURNS ST_ENVELOPE
    AS 'MODULE_PATHNAME', 'ST_ENVELOPE_Recv'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION ST_ENVELOPE_Send(ST_ENVELOPE) RETURNS bytea
    AS 'MODULE_PATHNAME', 'ST_ENVELOPE_Send'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE TYPE ST_ENVELOPE (
    INPUT = ST_ENVELOPE_In,
    OUTPUT = ST_ENVELOPE_Out,
    RECEIVE = ST_ENVELOPE_Recv,
    SEND = ST_ENVELOPE_Send,
    INTERNALLENGTH = 32,
    ALIGNMENT = double,
    STORAGE = plain
);

CREATE FUNCTION ST_MBR(ST_Geometry) RETURNS ST_ENVELOPE
    AS 'MODULE_PATHNAME', 'ST_MBR'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION st_geo_envelope_intersects(ST_ENVELOPE, ST_ENVELOPE) RETURNS ST_ENVELOPE
    AS 'MODULE_PATHNAME', 'st_geo_envelope_intersects'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- One absent argument gives the other.
CREATE FUNCTION st_geo_envelope_union(ST_ENVELOPE, ST_ENVELOPE) RETURNS ST_ENVELOPE
    AS 'MODULE_PATHNAME', 'st_geo_envelope_union'
    LANGUAGE C IMMUTABLE CALLED ON NULL INPUT PARALLEL SAFE;

CREATE FUNCTION st_geo_envelope_equal(ST_ENVELOPE, ST_ENVELOPE) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_envelope_equal'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Subtype checks: true, or an error naming the value's type.
CREATE FUNCTION point_constraint(ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'point_constraint'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION linestring_constraint(ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'linestring_constraint'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION polygon_constraint(ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'polygon_constraint'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION mpoint_constraint(ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'mpoint_constraint'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION mlinestring_constraint(ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'mlinestring_constraint'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION mpolygon_constraint(ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'mpolygon_constraint'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION geomcollection_constraint(ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'geomcollection_constraint'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The subtypes: ST_Geometry values whose kind the check accepts.
CREATE DOMAIN ST_Point AS ST_Geometry CHECK (point_constraint(VALUE));
CREATE DOMAIN ST_LineString AS ST_Geometry CHECK (linestring_constraint(VALUE));
CREATE DOMAIN ST_Polygon AS ST_Geometry CHECK (polygon_constraint(VALUE));
CREATE DOMAIN ST_MultiPoint AS ST_Geometry CHECK (mpoint_constraint(VALUE));
CREATE DOMAIN ST_MultiLineString AS ST_Geometry CHECK (mlinestring_constraint(VALUE));
CREATE DOMAIN ST_MultiPolygon AS ST_Geometry CHECK (mpolygon_constraint(VALUE));
CREATE DOMAIN ST_GeomCollection AS ST_Geometry CHECK (geomcollection_constraint(VALUE));

-- Planner estimates of the envelope operators.
CREATE FUNCTION st_geo_gist_sel(internal, oid, internal, integer) RETURNS float8
    AS 'MODULE_PATHNAME', 'st_geo_gist_sel'
    LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION st_geo_gist_joinsel(internal, oid, internal, smallint, internal) RETURNS float8
    AS 'MODULE_PATHNAME', 'st_geo_gist_joinsel'
    LANGUAGE C STABLE STRICT PARALLEL SAFE;

-- ANALYZE of ST_Geometry columns: a histogram of the envelopes.
CREATE FUNCTION st_geo_analyze(internal) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_analyze'
    LANGUAGE C VOLATILE STRICT;

ALTER TYPE ST_Geometry SET (ANALYZE = st_geo_analyze);

-- Envelope tests of two geometries (1e-12 tolerance); null with a warning
-- when the srids differ, save for the overlap tests: && compares the
-- envelopes of two srids of one coordinate system as they are and, between two
-- coordinate systems, moves each envelope into the other's srid (they meet when
-- each moved envelope meets the other one; an envelope that cannot be moved
-- rules nothing out); &&~ compares the same way within
-- one coordinate system and lets values of two systems pass, which is what the
-- predicates' index test needs.
CREATE FUNCTION st_geo_overlap(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_overlap' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_may_overlap(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_may_overlap' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_overleft(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_overleft' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_left(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_left' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_right(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_right' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_overright(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_overright' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_overbelow(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_overbelow' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_below(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_below' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_above(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_above' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_overabove(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_overabove' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_contained(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_contained' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_contain(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_contain' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
-- Also an error for values of different kinds.
CREATE FUNCTION st_geo_equal(ST_Geometry, ST_Geometry) RETURNS boolean
    AS 'MODULE_PATHNAME', 'st_geo_equal' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
-- Null when either value is empty.
CREATE FUNCTION st_geo_envelope_distance(ST_Geometry, ST_Geometry) RETURNS float8
    AS 'MODULE_PATHNAME', 'st_geo_envelope_distance' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE OPERATOR << (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_left,
    COMMUTATOR = >>, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR &< (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_overleft,
    RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR && (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_overlap,
    COMMUTATOR = &&, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR &&~ (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_may_overlap,
    COMMUTATOR = &&~, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR &> (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_overright,
    RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR >> (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_right,
    COMMUTATOR = <<, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR ~= (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_equal,
    COMMUTATOR = ~=, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR @> (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_contain,
    COMMUTATOR = <@, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR <@ (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_contained,
    COMMUTATOR = @>, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR &<| (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_overbelow,
    RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR <<| (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_below,
    COMMUTATOR = |>>, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR |>> (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_above,
    COMMUTATOR = <<|, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR |&> (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_overabove,
    RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
-- The older spellings of contain and contained, and equality of envelopes.
CREATE OPERATOR ~ (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_contain,
    COMMUTATOR = @, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR @ (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_contained,
    COMMUTATOR = ~, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
CREATE OPERATOR = (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry, PROCEDURE = st_geo_equal,
    COMMUTATOR = =, RESTRICT = st_geo_gist_sel, JOIN = st_geo_gist_joinsel);
-- Distance between envelopes, for ordering by nearness.
CREATE OPERATOR <-> (LEFTARG = ST_Geometry, RIGHTARG = ST_Geometry,
    PROCEDURE = st_geo_envelope_distance, COMMUTATOR = <->);

-- GiST support. The key of the index is the envelope of a value with its srid
-- (of every value below it, or none when they differ).
CREATE TYPE st_geometry_key;
CREATE FUNCTION st_geometry_key_in(cstring) RETURNS st_geometry_key
    AS 'MODULE_PATHNAME', 'st_geometry_key_in' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geometry_key_out(st_geometry_key) RETURNS cstring
    AS 'MODULE_PATHNAME', 'st_geometry_key_out' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE TYPE st_geometry_key (
    INPUT = st_geometry_key_in,
    OUTPUT = st_geometry_key_out,
    INTERNALLENGTH = 40,
    ALIGNMENT = double,
    STORAGE = plain
);
CREATE FUNCTION st_geo_gist_consistent(internal, ST_Geometry, smallint, oid, internal)
    RETURNS boolean AS 'MODULE_PATHNAME', 'st_geo_gist_consistent'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_gist_union(internal, internal) RETURNS st_geometry_key
    AS 'MODULE_PATHNAME', 'st_geo_gist_union' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
-- Reads the catalogue for the srid check of registered columns.
CREATE FUNCTION st_geo_gist_compress(internal) RETURNS internal
    AS 'MODULE_PATHNAME', 'st_geo_gist_compress' LANGUAGE C VOLATILE STRICT;
CREATE FUNCTION st_geo_gist_decompress(internal) RETURNS internal
    AS 'MODULE_PATHNAME', 'st_geo_gist_decompress' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_gist_penalty(internal, internal, internal) RETURNS internal
    AS 'MODULE_PATHNAME', 'st_geo_gist_penalty' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_gist_picksplit(internal, internal) RETURNS internal
    AS 'MODULE_PATHNAME', 'st_geo_gist_picksplit' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_gist_equal(st_geometry_key, st_geometry_key, internal) RETURNS internal
    AS 'MODULE_PATHNAME', 'st_geo_gist_equal' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION st_geo_gist_distance(internal, ST_Geometry, smallint, oid, internal)
    RETURNS float8 AS 'MODULE_PATHNAME', 'st_geo_gist_distance'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
-- Lets CREATE INDEX build the index by sorting the keys.
CREATE FUNCTION st_geo_gist_sortsupport(internal) RETURNS void
    AS 'MODULE_PATHNAME', 'st_geo_gist_sortsupport'
    LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE OPERATOR CLASS st_geometry_ops DEFAULT FOR TYPE ST_Geometry USING gist AS
    STORAGE st_geometry_key,
    OPERATOR 1 <<,
    OPERATOR 2 &<,
    OPERATOR 3 &&,
    OPERATOR 4 &>,
    OPERATOR 5 >>,
    OPERATOR 6 ~=,
    OPERATOR 7 @>,
    OPERATOR 8 <@,
    OPERATOR 9 &<|,
    OPERATOR 10 <<|,
    OPERATOR 11 |>>,
    OPERATOR 12 |&>,
    OPERATOR 13 ~,
    OPERATOR 14 @,
    OPERATOR 18 =,
    OPERATOR 21 <-> FOR ORDER BY pg_catalog.float_ops,
    OPERATOR 22 &&~,
    FUNCTION 1 st_geo_gist_consistent(internal, ST_Geometry, smallint, oid, internal),
    FUNCTION 2 st_geo_gist_union(internal, internal),
    FUNCTION 3 st_geo_gist_compress(internal),
    FUNCTION 4 st_geo_gist_decompress(internal),
    FUNCTION 5 st_geo_gist_penalty(internal, internal, internal),
    FUNCTION 6 st_geo_gist_picksplit(internal, internal),
    FUNCTION 7 st_geo_gist_equal(st_geometry_key, st_geometry_key, internal),
    FUNCTION 8 st_geo_gist_distance(internal, ST_Geometry, smallint, oid, internal),
    FUNCTION 11 st_geo_gist_sortsupport(internal);
