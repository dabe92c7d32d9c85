-- What must read the same on the primary and on a standby: every stored value in its text
-- (hexadecimal, the stored bytes) and binary forms, the catalogue, index scans against
-- sequential scans, and reprojections.
\pset pager off
\pset footer off
SELECT srid, sr_name, x_offset, y_offset, xyunits, definition FROM qrv.st_spatial_references ORDER BY srid;
SELECT * FROM qrv.st_geometry_columns ORDER BY table_name, column_name;
SELECT 'shapes' t, count(*), md5(string_agg(g::text, ',' ORDER BY id)) text_form,
       md5(string_agg(ST_Geometry_Send(g)::text, ',' ORDER BY id)) binary_form FROM public.shapes
UNION ALL
SELECT 'custom_shapes', count(*), md5(string_agg(g::text, ',' ORDER BY id)),
       md5(string_agg(ST_Geometry_Send(g)::text, ',' ORDER BY id)) FROM public.custom_shapes
UNION ALL
SELECT 'utm', count(*), md5(string_agg(g::text, ',' ORDER BY id)),
       md5(string_agg(ST_Geometry_Send(g)::text, ',' ORDER BY id)) FROM public.utm
UNION ALL
SELECT 'laea', count(*), md5(string_agg(g::text, ',' ORDER BY id)),
       md5(string_agg(ST_Geometry_Send(g)::text, ',' ORDER BY id)) FROM public.laea;
SELECT relname, relpages > 0 AS has_pages FROM pg_class
 WHERE relname IN ('shapes_g', 'custom_shapes_g', 'utm_g', 'laea_g') ORDER BY relname;
-- The same window on the index and on a sequential scan.
SET enable_seqscan = off;
SET enable_bitmapscan = off;
EXPLAIN (COSTS OFF) SELECT id FROM public.shapes
 WHERE g && ST_Geometry_WKT('POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0))', 4326);
SELECT count(*), sum(id) FROM public.shapes
 WHERE ST_Intersects(g, ST_Geometry_WKT('POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0))', 4326));
SELECT count(*), sum(id) FROM public.custom_shapes
 WHERE g && ST_Geometry_WKT('POLYGON ((-99 35, -97 35, -97 37, -99 37, -99 35))',
                            (SELECT srid FROM public.custom_shapes c JOIN LATERAL (SELECT ST_SRID(c.g) srid) s ON true LIMIT 1));
RESET enable_seqscan;
RESET enable_bitmapscan;
SET enable_indexscan = off;
SET enable_bitmapscan = off;
SELECT count(*), sum(id) FROM public.shapes
 WHERE ST_Intersects(g, ST_Geometry_WKT('POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0))', 4326));
RESET enable_indexscan;
RESET enable_bitmapscan;
-- Reprojections through every system in use (the caches of the session warm up here).
SELECT md5(string_agg(ST_AsText(ST_Transform(g, 32632)), ',' ORDER BY id)) FROM public.shapes WHERE id <= 400;
SELECT md5(string_agg(ST_AsText(ST_Transform(g, 4326)), ',' ORDER BY id)) FROM public.utm;
SELECT md5(string_agg(ST_AsText(ST_Transform(g, 4326)), ',' ORDER BY id)) FROM public.laea;
SELECT id, ST_AsText(g) FROM public.custom_shapes WHERE id IN (1, 250, 500) ORDER BY id;
