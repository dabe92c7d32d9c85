-- The primary's database before the standby is copied: points and polygons in the seeded
-- geographic system and in UTM, a spatial reference a user added with values in it, registered
-- columns and GiST indexes.
\set ON_ERROR_STOP 1
SET client_min_messages = error;
CREATE EXTENSION stgeom;
SELECT ST_get_spatialref_id('GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",SPHEROID["Clarke_1866",6378206.4,294.9786982]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]') AS custom \gset
CREATE TABLE public.shapes (id integer PRIMARY KEY, g st_geometry);
INSERT INTO public.shapes
SELECT id, CASE id % 3
             WHEN 0 THEN ST_Point_Coord1(-10 + (id % 97) * 0.2, 40 + (id % 89) * 0.1, 4326)
             WHEN 1 THEN ST_Geometry_WKT(format('POLYGON ((%s %s, %s %s, %s %s, %s %s))',
                              id % 50, id % 40, id % 50 + 1, id % 40, id % 50 + 1, id % 40 + 1,
                              id % 50, id % 40), 4326)
             ELSE ST_Geometry_WKT(format('LINESTRING (%s %s, %s %s)', id % 30, id % 20,
                              id % 30 + 0.5, id % 20 + 0.25), 4326)
           END
  FROM generate_series(1, 3000) id;
CREATE INDEX shapes_g ON public.shapes USING gist (g);
SELECT ST_register_spatial_column('geo', 'public', 'shapes', 'g', 4326);
CREATE TABLE public.custom_shapes (id integer PRIMARY KEY, g st_geometry);
INSERT INTO public.custom_shapes
SELECT id, ST_Point_Coord1(-100 + id * 0.01, 35 + id * 0.005, :custom) FROM generate_series(1, 500) id;
CREATE INDEX custom_shapes_g ON public.custom_shapes USING gist (g);
CREATE TABLE public.utm (id integer PRIMARY KEY, g st_geometry);
INSERT INTO public.utm
SELECT id, ST_Transform(g, 32632) FROM public.shapes WHERE id <= 600;
CREATE INDEX utm_g ON public.utm USING gist (g);
