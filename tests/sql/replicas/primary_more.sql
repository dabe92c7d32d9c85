-- Written after the standby was copied: it reaches the standby by streaming.
\set ON_ERROR_STOP 1
SET client_min_messages = error;
INSERT INTO public.shapes
SELECT id, ST_Point_Coord1((id % 360) - 180 + 0.5, (id % 170) - 85 + 0.25, 4326)
  FROM generate_series(3001, 5000) id;
UPDATE public.shapes SET g = ST_Buffer(g, 0.05) WHERE id % 100 = 0;
DELETE FROM public.shapes WHERE id % 250 = 1;
SELECT ST_get_spatialref_id('PROJCS["WGS_1984_LAEA_Europe",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Lambert_Azimuthal_Equal_Area"],PARAMETER["False_Easting",4321000.0],PARAMETER["False_Northing",3210000.0],PARAMETER["Central_Meridian",10.0],PARAMETER["Latitude_Of_Origin",52.0],UNIT["Meter",1.0]]') AS laea \gset
CREATE TABLE public.laea (id integer PRIMARY KEY, g st_geometry);
INSERT INTO public.laea SELECT id, ST_Transform(g, :laea) FROM public.shapes WHERE id BETWEEN 1 AND 300;
CREATE INDEX laea_g ON public.laea USING gist (g);
