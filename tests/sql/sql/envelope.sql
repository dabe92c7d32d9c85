-- ST_ENVELOPE: text input (both forms, min and max put in order, errors),
-- output, binary round trip, intersection, union and equality.
SELECT e::ST_ENVELOPE AS envelope, e
  FROM (VALUES ('1 2, 3 4'), ('3 4, 1 2'), ('1 4, 3 2'), ('  -1.5 -2.25 ,3e2 4  '),
               ('1 2, 3 4 trailing text is ignored'),
               ('ENVELOPE(1 2, 3 4)'), ('envelope ( 3 4 , 1 2 )'),
               ('ST_ENVELOPE(0.1 0, 1e+20 5)'), ('0.1 0, 1e20 5'),
               ('ENVELOPE(-Infinity 0, Infinity 1)'),
               ('0.000000000000000000000000000000000000000000000000000000000000000000000000000001 0, 1 1')) AS t(e);
-- The output reads back as the same value.
SELECT e::ST_ENVELOPE::text::ST_ENVELOPE::text = e::ST_ENVELOPE::text AS round_trip
  FROM (VALUES ('0.1 0.2, 0.3 0.4'), ('1e-300 -1e300, 123456789.123456789 7'),
               ('0.1 0, 1e20 5')) AS t(e);
-- Refused texts.
SELECT '1 2 3 4'::ST_ENVELOPE;
SELECT ''::ST_ENVELOPE;
SELECT '1 2, 3'::ST_ENVELOPE;
SELECT '1 2,, 3 4'::ST_ENVELOPE;
SELECT 'a 2, 3 4'::ST_ENVELOPE;
SELECT '1-2 2, 3 4'::ST_ENVELOPE;
SELECT '1 2, 3 1e999'::ST_ENVELOPE;
SELECT 'ENVELOPE(1 2, 3 4'::ST_ENVELOPE;
SELECT 'ENVELOPE(1 2, 3 4) x'::ST_ENVELOPE;
SELECT 'BOX(1 2, 3 4)'::ST_ENVELOPE;
-- Binary send and receive keep all four numbers.
CREATE TEMP TABLE env_copy (e ST_ENVELOPE);
INSERT INTO env_copy VALUES ('0.1 0.2, 0.3 0.4'), ('-5 -6, 7 8');
COPY env_copy TO '/tmp/stgeom_gist_env_copy.bin' WITH (FORMAT binary);
COPY env_copy FROM '/tmp/stgeom_gist_env_copy.bin' WITH (FORMAT binary);
SELECT e FROM env_copy ORDER BY e::text;
-- A message with its numbers out of order (four float8 written by hand) reads as its text
-- does: min and max put in order, a NaN kept where it was written; the intersection then
-- finds the overlap.
CREATE TEMP TABLE env_raw (b bytea);
INSERT INTO env_raw VALUES (float8send(5) || float8send(0) || float8send(1) || float8send(1)),
  (float8send(1) || float8send(4) || float8send(3) || float8send(2)),
  (float8send('NaN') || float8send(3) || float8send(1) || float8send(-3));
COPY env_raw TO '/tmp/stgeom_env_raw_order.bin' WITH (FORMAT binary);
CREATE TEMP TABLE env_read (e ST_ENVELOPE);
COPY env_read FROM '/tmp/stgeom_env_raw_order.bin' WITH (FORMAT binary);
SELECT e, e::text::ST_ENVELOPE::text = e::text AS as_its_text,
       st_geo_envelope_intersects(e, '2 0.2, 3 0.5')
  FROM env_read ORDER BY e::text;
-- Intersection: null when apart, a flat rectangle when touching.
SELECT a, b, st_geo_envelope_intersects(a::ST_ENVELOPE, b::ST_ENVELOPE)
  FROM (VALUES ('0 0, 1 1', '2 2, 3 3'), ('0 0, 2 2', '1 1, 3 3'), ('0 0, 1 1', '1 0, 2 1'),
               ('0 0, 1 1', '1 1, 2 2'), ('0 0, 4 4', '1 1, 2 2')) AS t(a, b);
-- Union: one absent argument gives the other, both absent give null.
SELECT st_geo_envelope_union('0 0, 1 1', '2 -1, 3 0.5'),
       st_geo_envelope_union('0 0, 1 1', NULL),
       st_geo_envelope_union(NULL, '2 2, 3 3'),
       st_geo_envelope_union(NULL, NULL) IS NULL AS both_null;
-- Equality within 1e-12.
SELECT st_geo_envelope_equal('0 0, 1 1', '0 0, 1 1') AS same,
       st_geo_envelope_equal('0 0, 1 1', '0 0, 1.0000000000009 1') AS within,
       st_geo_envelope_equal('0 0, 1 1', '0 0, 1.000000000002 1') AS beyond,
       st_geo_envelope_equal('0 0, 1 1', NULL) IS NULL AS null_arg;
-- ST_MBR: the stored envelope of a geometry; the empty value's is all 0.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990301, 'envelope test', -1000, -1000, 1000000, -100000, 10000, -100000, 10000);
SELECT ST_MBR(ST_Geometry_WKT(w, 990301)), w
  FROM (VALUES ('POINT (1.5 -2)'), ('LINESTRING (3 4, -1 8, 2 0)'),
               ('POLYGON ((0 0, 10 0, 10 5, 0 5, 0 0))'),
               ('MULTIPOINT (1 1, 7 -3)'), ('POLYGON EMPTY')) AS t(w);
-- Subtypes accept their own kinds and the empty value, and refuse the others.
\ir include/try.sql
SELECT d AS subtype, w,
       pg_temp.try(format('SELECT ST_Geometry_WKT(%L, 990301)::%s', w, d)) AS result
  FROM (VALUES ('ST_Point'), ('ST_LineString'), ('ST_Polygon'), ('ST_MultiPoint'),
               ('ST_MultiLineString'), ('ST_MultiPolygon'), ('ST_GeomCollection')) AS s(d),
       (VALUES ('POINT (1 2)'), ('MULTIPOINT (1 2, 3 4)'), ('LINESTRING (0 0, 1 1)'),
               ('MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))'),
               ('POLYGON ((0 0, 1 0, 1 1, 0 0))'),
               ('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))'),
               ('POINT EMPTY'), ('MULTIPOLYGON EMPTY')) AS v(w)
 ORDER BY 1, 2;
-- A typed column checks what goes in.
CREATE TEMP TABLE typed (p ST_Point, mp ST_MultiPolygon);
INSERT INTO typed (p) VALUES (ST_Geometry_WKT('POINT (3 4)', 990301));
INSERT INTO typed (p) VALUES (ST_Geometry_WKT('MULTIPOINT (3 4, 5 6)', 990301));
INSERT INTO typed (mp) VALUES (ST_Geometry_WKT('POLYGON ((0 0, 1 0, 1 1, 0 0))', 990301));
SELECT ST_AsText(p) FROM typed;
-- The check functions themselves.
SELECT point_constraint(ST_Geometry_WKT('POINT EMPTY', 990301)),
       geomcollection_constraint(ST_Geometry_WKT('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))', 990301));
SELECT geomcollection_constraint(ST_Geometry_WKT('POLYGON ((0 0, 1 0, 1 1, 0 0))', 990301));
SELECT point_constraint(ST_Geometry_WKT('MULTIPOINT (1 1, 2 2)', 990301));
DELETE FROM qrv.st_spatial_references WHERE srid = 990301;
