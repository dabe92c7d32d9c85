-- The subscriber's side: the same extension, the same spatial reference added first (so that it
-- gets the same srid), and the tables with their indexes, empty.
\set ON_ERROR_STOP 1
SET client_min_messages = error;
CREATE EXTENSION stgeom;
SELECT ST_get_spatialref_id('GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",SPHEROID["Clarke_1866",6378206.4,294.9786982]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]') AS custom \gset
CREATE TABLE public.shapes (id integer PRIMARY KEY, g st_geometry);
CREATE INDEX shapes_g ON public.shapes USING gist (g);
CREATE TABLE public.custom_shapes (id integer PRIMARY KEY, g st_geometry);
CREATE INDEX custom_shapes_g ON public.custom_shapes USING gist (g);
