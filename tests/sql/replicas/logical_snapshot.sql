-- What must read the same on the publisher and the subscriber of a logical replication.
\pset pager off
\pset footer off
SELECT 'shapes' t, count(*), md5(string_agg(g::text, ',' ORDER BY id)) text_form,
       md5(string_agg(ST_AsText(g), ',' ORDER BY id)) wkt FROM public.shapes
UNION ALL
SELECT 'custom_shapes', count(*), md5(string_agg(g::text, ',' ORDER BY id)),
       md5(string_agg(ST_AsText(g), ',' ORDER BY id)) FROM public.custom_shapes;
SET enable_seqscan = off;
SET enable_bitmapscan = off;
SELECT count(*), sum(id) FROM public.shapes
 WHERE ST_Intersects(g, ST_Geometry_WKT('POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0))', 4326));
SELECT id, ST_AsText(g) FROM public.shapes WHERE id IN (3, 4, 100001, 100050) ORDER BY id;
