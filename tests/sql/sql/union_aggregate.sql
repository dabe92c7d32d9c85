-- The union aggregate ST_Union_Agg and ST_Aggregate_Union: a grid of 400
-- adjoining squares unites into one valid polygon in any order; groups of one
-- value, of nulls and of no rows; the kinds that unite and the errors of
-- those that do not; mixed srids.
CREATE FUNCTION pg_temp.g(wkt text, srid integer DEFAULT 32632) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, srid) $$;
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale, cs_id, definition)
  SELECT 990470, 'union test, other grid', -500, -700, 100, z_offset, z_scale, m_offset,
         m_scale, cs_id, definition
    FROM qrv.st_spatial_references WHERE srid = 32632;

CREATE TEMP TABLE squares AS
  SELECT i, j, pg_temp.g(format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
                                i, j, i + 1, j, i + 1, j + 1, i, j + 1, i, j)) AS g
    FROM generate_series(0, 19) i, generate_series(0, 19) j;
CREATE TEMP TABLE unions AS
  SELECT 'rows' AS how, ST_Union_Agg(g ORDER BY i, j) AS u FROM squares
  UNION ALL SELECT 'shuffled', ST_Union_Agg(g ORDER BY md5(i::text || j::text)) FROM squares
  UNION ALL SELECT 'columns', ST_Aggregate_Union(array_agg(g ORDER BY j, i)) FROM squares;
-- One polygon without holes of area 400 and perimeter 80, equal to the
-- 20 x 20 square, whose text reads back as a valid value.
SELECT how, ST_Entity(u) AS entity, ST_GeometryType(u) AS type, ST_SRID(u) AS srid,
       ST_Area(u) AS area, ST_Perimeter(u) AS perimeter, ST_NumInteriorRing(u) AS holes,
       ST_Equals(u, pg_temp.g('POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0))')) AS equals,
       ST_Equals(pg_temp.g(ST_AsText(u)), u) AS reads_back
  FROM unions ORDER BY how;

-- Groups: disjoint and overlapping polygons, one value, nulls only, no rows.
SELECT k, ST_AsText(ST_Union_Agg(pg_temp.g(wkt) ORDER BY n)) AS u
  FROM (VALUES
    ('disjoint', 1, 'POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))'),
    ('disjoint', 2, 'POLYGON ((5 5, 6 5, 6 6, 5 6, 5 5))'),
    ('overlapping', 1, 'POLYGON ((0 0, 2 0, 2 2, 0 2, 0 0))'),
    ('overlapping', 2, 'POLYGON ((1 1, 3 1, 3 3, 1 3, 1 1))'),
    ('overlapping', 3, NULL),
    ('lines', 1, 'LINESTRING (0 0, 1 1)'),
    ('lines', 2, 'MULTILINESTRING ((1 1, 2 0), (5 5, 6 6))'),
    ('line and simple line', 1, 'LINESTRING (0 0, 10 10, 10 0, 0 10)'),
    ('line and simple line', 2, 'LINESTRING (20 0, 30 0)'),
    ('points', 1, 'POINT (1 1)'),
    ('points', 2, 'MULTIPOINT ((2 2), (1 1))'),
    ('points', 3, 'POINT (3 3)'),
    ('empty first', 1, 'POINT EMPTY'),
    ('empty first', 2, 'POINT (1 1)'),
    ('empties', 1, 'POINT EMPTY'),
    ('empties', 2, 'POLYGON EMPTY'),
    ('nulls', 1, NULL),
    ('nulls', 2, NULL)) v(k, n, wkt)
 GROUP BY k ORDER BY k;
SELECT ST_Union_Agg(g) IS NULL AS no_rows FROM squares WHERE i < 0;
-- A group of one value, and an array of one value among nulls, answer that
-- value itself.
SELECT ST_Union_Agg(g)::text = (SELECT g::text FROM squares WHERE i = 3 AND j = 4) AS one_row
  FROM squares WHERE i = 3 AND j = 4;
SELECT ST_Aggregate_Union(ARRAY[NULL, g, NULL])::text = g::text AS one_element
  FROM squares WHERE i = 3 AND j = 4;
SELECT ST_Aggregate_Union(ARRAY[NULL, NULL]::st_geometry[]) IS NULL AS nulls,
       ST_Aggregate_Union('{}'::st_geometry[]) IS NULL AS empty_array,
       ST_Aggregate_Union(NULL) IS NULL AS null_array;
-- The second argument is carried and not used.
SELECT ST_Area(ST_Union_Agg(g, 'ignored'::text)) AS area FROM squares WHERE i < 2;

-- Mixed srids: the result has the first value's srid; values on another grid
-- of the same system are moved onto it.
SELECT ST_SRID(u) AS srid, ST_Area(u) AS area, ST_AsText(u) AS u
  FROM (SELECT ST_Aggregate_Union(ARRAY[pg_temp.g('POLYGON ((0 0, 2 0, 2 2, 0 2, 0 0))', 990470),
                                        pg_temp.g('POLYGON ((2 0, 4 0, 4 2, 2 2, 2 0))'),
                                        pg_temp.g('POLYGON ((4 0, 6 0, 6 2, 4 2, 4 0))', 990470)]) AS u) v;

-- Errors: values that do not unite, named as the running union and the next
-- value; an empty value after a non-empty one; two coordinate systems.
SELECT ST_Union_Agg(pg_temp.g(wkt) ORDER BY n)
  FROM (VALUES (1, 'POINT (1 1)'), (2, 'POLYGON ((0 0, 2 0, 2 2, 0 2, 0 0))')) v(n, wkt);
SELECT ST_Union_Agg(pg_temp.g(wkt) ORDER BY n)
  FROM (VALUES (1, 'POINT (1 1)'), (2, 'POINT (2 2)'), (3, 'POINT (3 3)'),
               (4, 'LINESTRING (0 0, 1 0)'), (5, 'POINT (4 4)')) v(n, wkt);
SELECT ST_Union_Agg(pg_temp.g(wkt) ORDER BY n)
  FROM (VALUES (1, 'POINT (1 1)'), (2, 'POINT EMPTY')) v(n, wkt);
-- A value of another coordinate system is moved onto the first one's: (1 1) in degrees lands
-- 8 degrees west of the UTM zone's central meridian.
SELECT ST_SRID(u), ST_AsText(u) FROM (SELECT
    ST_Aggregate_Union(ARRAY[pg_temp.g('POINT (1 1)'), pg_temp.g('POINT (1 1)', 4326)]) AS u) AS t;
-- The functions of the aggregate outside an aggregate: no query has a state
-- to give them (it is `internal`), and there is no state type to make one of.
SELECT st_geometry_accum_func(NULL, pg_temp.g('POINT (1 1)'));
SELECT 'x'::st_state_data_type;

-- As a window function: the running union over a frame.
SELECT i, ST_Area(ST_Union_Agg(g) OVER (ORDER BY i)) AS running,
       ST_Area(ST_Union_Agg(g) OVER (ORDER BY i ROWS BETWEEN 1 PRECEDING AND CURRENT ROW)) AS pairs
  FROM squares WHERE j = 0 AND i < 4 ORDER BY i;
-- A long union stops at the statement timeout.
CREATE TEMP TABLE many AS
  SELECT i, j, pg_temp.g(format('POLYGON ((%s %s, %s %s, %s %s, %s %s, %s %s))',
                                i, j, i + 1, j, i + 1, j + 1, i, j + 1, i, j)) AS g
    FROM generate_series(0, 99) i, generate_series(0, 99) j;
SET statement_timeout = '20ms';
SELECT ST_Area(ST_Union_Agg(g ORDER BY md5(i::text || j::text))) FROM many;
RESET statement_timeout;
-- The SQLSTATE of each kind of failure.
CREATE FUNCTION pg_temp.state(q text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE q;
  RETURN 'no error';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE;
END $$;
SELECT q, pg_temp.state(q) FROM (VALUES
  ($$SELECT ST_Aggregate_Union(ARRAY[pg_temp.g('POINT (1 1)'), pg_temp.g('LINESTRING (0 0, 1 1)')])$$),
  ($$SELECT ST_Aggregate_Union(ARRAY[pg_temp.g('POINT (1 1)'), pg_temp.g('POINT (1 1)', 4326)])$$),
  ($$SELECT st_geometry_accum_func(NULL, pg_temp.g('POINT (1 1)'))$$)) v(q);
-- Circles kept as their definitions take part as their outlines: the aggregate
-- gives what the unions of pairs give, with a circle first, second or united
-- with another circle first.
SELECT md5(ST_Aggregate_Union(ARRAY[c, p])::text) = md5(ST_Union(c, p)::text) AS circle_first,
       md5(ST_Aggregate_Union(ARRAY[p, c])::text) = md5(ST_Union(p, c)::text) AS circle_second,
       md5(ST_Aggregate_Union(ARRAY[c, c2, p])::text) = md5(ST_Union(ST_Union(c, c2), p)::text)
         AS two_circles,
       ST_NumPoints(ST_Aggregate_Union(ARRAY[c, c2, p])) AS points,
       round(ST_Area(ST_Aggregate_Union(ARRAY[c, c2, p]))::numeric, 3) AS area
  FROM (SELECT ST_Geometry_Circle(10, 20, 5, 40, 32632) AS c,
               ST_Geometry_Circle(14, 20, 5, 40, 32632) AS c2,
               pg_temp.g('POLYGON ((10 20, 30 20, 30 30, 10 30, 10 20))') AS p) v;
