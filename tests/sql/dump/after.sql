-- The restored database at work: the owners add values through their
-- indexes (the registered srid is checked, another refused), and every value
-- goes through COPY BINARY and back unchanged.
\set ON_ERROR_STOP 1
SET client_min_messages = error;
SET ROLE alice;
INSERT INTO alice.shapes (id, g)
  SELECT 100, ST_Geometry_WKT('POINT (5 6)', srid) FROM qrv.st_geometry_columns
   WHERE schema_name = 'alice' AND table_name = 'shapes';
DO $$
BEGIN
  INSERT INTO alice.shapes (id, g) VALUES (101, ST_Geometry_WKT('POINT (5 6)', 4326));
  RAISE EXCEPTION 'a value of another srid entered a registered column';
EXCEPTION WHEN internal_error THEN
  NULL;
END $$;
RESET ROLE;
CREATE TABLE public.shapes_copy (LIKE alice.shapes);
COPY alice.shapes TO :'binfile' (FORMAT binary);
COPY public.shapes_copy FROM :'binfile' (FORMAT binary);
DO $$
DECLARE
  differing integer;
BEGIN
  SELECT count(*) INTO differing FROM alice.shapes a JOIN public.shapes_copy b USING (id)
   WHERE (ROW(ST_Geometry_Send(a.g), ST_Geometry_Send(a.p), ST_Geometry_Send(a.l), ST_Geometry_Send(a.a),
              ST_Geometry_Send(a.mpt), ST_Geometry_Send(a.ml), ST_Geometry_Send(a.ma), ST_Geometry_Send(a.gc))
          IS DISTINCT FROM
          ROW(ST_Geometry_Send(b.g), ST_Geometry_Send(b.p), ST_Geometry_Send(b.l), ST_Geometry_Send(b.a),
              ST_Geometry_Send(b.mpt), ST_Geometry_Send(b.ml), ST_Geometry_Send(b.ma), ST_Geometry_Send(b.gc)))
      OR a.g::text IS DISTINCT FROM b.g::text;
  IF differing <> 0 THEN
    RAISE EXCEPTION '% rows differ after COPY BINARY', differing;
  END IF;
END $$;
