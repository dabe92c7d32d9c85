-- The database that is dumped: two roles owning indexed tables with values
-- of every kind in every typed column (z and m, typed empties, one-part
-- multis), a spatial reference a user added, registered columns with names
-- the server keeps in mixed case, the drop-index status set, and the right
-- to add spatial references kept to alice.
\set ON_ERROR_STOP 1
SET client_min_messages = error;
CREATE EXTENSION stgeom;
SELECT ST_Set_Drop_Gist_Index_Status(true);
CREATE SCHEMA alice AUTHORIZATION alice;
CREATE SCHEMA bob AUTHORIZATION bob;

CREATE TABLE public.wkts (id integer PRIMARY KEY, col text, wkt text);
INSERT INTO public.wkts VALUES
  (1, 'p', 'POINT (1 2)'), (2, 'p', 'POINT Z (1 2 3)'), (3, 'p', 'POINT M (1 2 4)'),
  (4, 'p', 'POINT ZM (1 2 3 4)'), (5, 'p', 'POINT EMPTY'),
  (6, 'l', 'LINESTRING (1 2, 3 4)'), (7, 'l', 'LINESTRING Z (1 2 3, 3 4 5)'),
  (8, 'l', 'LINESTRING M (1 2 3, 3 4 5)'), (9, 'l', 'LINESTRING EMPTY'),
  (10, 'a', 'POLYGON ((0 0, 4 0, 4 4, 0 0))'), (11, 'a', 'POLYGON Z ((0 0 1, 4 0 1, 4 4 1, 0 0 1))'),
  (12, 'a', 'POLYGON EMPTY'),
  (13, 'mpt', 'MULTIPOINT (1 2)'), (14, 'mpt', 'MULTIPOINT Z (1 2 3, 4 5 6)'),
  (15, 'mpt', 'MULTIPOINT EMPTY'),
  (16, 'ml', 'MULTILINESTRING ((1 2, 3 4))'),
  (17, 'ml', 'MULTILINESTRING M ((1 2 3, 3 4 5), (5 5 1, 6 6 2))'), (18, 'ml', 'MULTILINESTRING EMPTY'),
  (19, 'ma', 'MULTIPOLYGON (((0 0, 4 0, 4 4, 0 0)))'),
  (20, 'ma', 'MULTIPOLYGON ZM (((0 0 1 2, 4 0 1 2, 4 4 1 2, 0 0 1 2)))'), (21, 'ma', 'MULTIPOLYGON EMPTY'),
  (22, 'gc', 'MULTILINESTRING ((1 2, 3 4))'), (23, 'gc', 'MULTIPOINT (1 2)'),
  (24, 'gc', 'MULTIPOLYGON (((0 0, 4 0, 4 4, 0 0)))'), (25, 'gc', 'MULTIPOINT Z EMPTY');
GRANT SELECT ON public.wkts TO PUBLIC;


-- alice: values in the spatial reference she added.
SET ROLE alice;
SELECT ST_get_spatialref_id('GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",SPHEROID["Clarke_1866",6378206.4,294.9786982]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]') AS custom \gset
CREATE TABLE alice.shapes (id integer PRIMARY KEY, g st_geometry, p st_point, l st_linestring,
  a st_polygon, mpt st_multipoint, ml st_multilinestring, ma st_multipolygon, gc st_geomcollection);
INSERT INTO alice.shapes
SELECT id, v, CASE col WHEN 'p' THEN v END, CASE col WHEN 'l' THEN v END, CASE col WHEN 'a' THEN v END,
       CASE col WHEN 'mpt' THEN v END, CASE col WHEN 'ml' THEN v END, CASE col WHEN 'ma' THEN v END,
       CASE col WHEN 'gc' THEN v END
  FROM (SELECT id, col, ST_Geometry_WKT(wkt, :custom) AS v FROM public.wkts) s;
SELECT ST_register_spatial_column('"GeoDB"', 'alice', 'shapes', 'g', :custom);
CREATE INDEX shapes_g ON alice.shapes USING gist (g);
CREATE INDEX shapes_gc ON alice.shapes USING gist (gc);
RESET ROLE;

-- bob: a quoted mixed-case table and an upper-case non-ASCII one, srid 4326.
SET ROLE bob;
CREATE TABLE bob."Items" (id integer PRIMARY KEY, g st_geometry, p st_point, l st_linestring,
  a st_polygon, mpt st_multipoint, ml st_multilinestring, ma st_multipolygon, gc st_geomcollection);
INSERT INTO bob."Items"
SELECT id, v, CASE col WHEN 'p' THEN v END, CASE col WHEN 'l' THEN v END, CASE col WHEN 'a' THEN v END,
       CASE col WHEN 'mpt' THEN v END, CASE col WHEN 'ml' THEN v END, CASE col WHEN 'ma' THEN v END,
       CASE col WHEN 'gc' THEN v END
  FROM (SELECT id, col, ST_Geometry_WKT(wkt, 4326) AS v FROM public.wkts) s;
CREATE TABLE bob.Ñandú (id integer PRIMARY KEY, g st_geometry);
INSERT INTO bob.Ñandú SELECT id, ST_Geometry_WKT(wkt, 4326) FROM public.wkts;
SELECT ST_register_spatial_column('"GeoDB"', 'bob', '"Items"', 'g', 4326);
SELECT ST_register_spatial_column('"GeoDB"', 'bob', 'Ñandú', 'g', 4326);
CREATE INDEX items_g ON bob."Items" USING gist (g);
CREATE INDEX nandu_g ON bob.Ñandú USING gist (g);
RESET ROLE;

-- Each may read the other's tables, so that each can dump the database.
SET ROLE alice;
GRANT USAGE ON SCHEMA alice TO bob;
GRANT SELECT ON ALL TABLES IN SCHEMA alice TO bob;
SET ROLE bob;
GRANT USAGE ON SCHEMA bob TO alice;
GRANT SELECT ON ALL TABLES IN SCHEMA bob TO alice;
RESET ROLE;

-- Only alice may add spatial references from now on.
REVOKE EXECUTE ON FUNCTION ST_get_spatialref_id(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION ST_get_spatialref_id(text) TO alice;
