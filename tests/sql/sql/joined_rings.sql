-- Areas whose hole touches the shell (or another hole) at one vertex. Such a
-- hole may be stored inside the shell's ring (the ring runs out to the shared
-- vertex, round the hole and back); every writer and ring accessor must still
-- give each ring of its own: one shell and its holes, as the WKB has them.
-- Each value is checked through the text writer, the ring accessors and the
-- byte forms, and its text and bytes must read back into the same value.
INSERT INTO qrv.st_spatial_references (srid, sr_name, x_offset, y_offset, xyunits, z_offset,
    z_scale, m_offset, m_scale)
  VALUES (990901, 'joined rings test', -1000, -1000, 1000, -100000, 1000, -100000, 1000);
CREATE FUNCTION pg_temp.g(wkt text) RETURNS st_geometry
  LANGUAGE sql IMMUTABLE AS $$ SELECT ST_Geometry_WKT(wkt, 990901) $$;
CREATE TEMP TABLE j (name text, g st_geometry);
INSERT INTO j VALUES
  ('hole at a shell vertex',
   pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 2 4, 4 2, 0 0))')),
  ('hole at the far corner',
   pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (10 10, 6 8, 8 6, 10 10))')),
  ('two holes at one shell vertex',
   pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 1 5, 3 4, 0 0), (0 0, 4 3, 5 1, 0 0))')),
  ('two holes touching each other and the shell',
   pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 2 4, 4 2, 0 0), (4 2, 6 6, 7 2, 4 2))')),
  ('hole at a vertex and a free hole',
   pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 2 4, 4 2, 0 0), (6 6, 6 8, 8 8, 8 6, 6 6))')),
  ('multipolygon with a joined part',
   pg_temp.g('MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 2 4, 4 2, 0 0)), ((20 0, 30 0, 30 10, 20 10, 20 0)))')),
  ('multipolygon of one joined part',
   pg_temp.g('MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (10 10, 6 8, 8 6, 10 10)))')),
  ('multipolygon, both parts joined',
   pg_temp.g('MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 2 4, 4 2, 0 0)), ((20 0, 30 0, 30 10, 20 10, 20 0), (30 10, 26 8, 28 6, 30 10)))')),
  ('z', pg_temp.g('POLYGON Z ((0 0 1, 10 0 2, 10 10 3, 0 10 4, 0 0 1), (0 0 1, 2 4 5, 4 2 6, 0 0 1))')),
  ('m', pg_temp.g('POLYGON M ((0 0 7, 10 0 8, 10 10 9, 0 10 10, 0 0 7), (0 0 7, 2 4 11, 4 2 12, 0 0 7))')),
  ('zm', pg_temp.g('POLYGON ZM ((0 0 1 7, 10 0 2 8, 10 10 3 9, 0 10 4 10, 0 0 1 7), (0 0 1 7, 2 4 5 11, 4 2 6 12, 0 0 1 7))')),
  ('multipolygon zm', pg_temp.g('MULTIPOLYGON ZM (((0 0 1 7, 10 0 2 8, 10 10 3 9, 0 10 4 10, 0 0 1 7), (0 0 1 7, 2 4 5 11, 4 2 6 12, 0 0 1 7)), ((20 0 0 0, 30 0 0 0, 30 10 0 0, 20 0 0 0)))')),
  -- Controls: a hole touching the shell inside an edge, and a free hole.
  ('hole on a shell edge',
   pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (5 0, 6 2, 4 2, 5 0))')),
  ('free hole', pg_temp.g('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 2))'));
CREATE TEMP TABLE stored AS SELECT name, md5(ST_AsQRVComp(g)) AS digest FROM j;

-- The text: one shell and its holes, each a closed ring of its own.
SELECT name, ST_AsText(g) FROM j ORDER BY name;
-- The rings one by one; past the last interior ring the answer is empty.
SELECT name, ST_NumInteriorRing(g) AS interior, ST_AsText(ST_ExteriorRing(g)) AS exterior
  FROM j ORDER BY name;
SELECT name, n, ST_AsText(ST_InteriorRingN(g, n)) AS ring
  FROM j, generate_series(1, ST_NumInteriorRing(g) + 1) n ORDER BY name, n;
-- Each ring taken is closed and passes no vertex twice (its points less the
-- closing one are distinct); the text has as many rings as the value has.
SELECT name, bool_and(closed AND distinct_points = ST_NumPoints(r) - 1) AS rings,
       (SELECT count(*) FROM regexp_matches(txt, '\( ?-?[0-9]', 'g')) AS text_rings
  FROM j, LATERAL (SELECT ST_ExteriorRing(g) UNION ALL
                   SELECT ST_InteriorRingN(g, n) FROM generate_series(1, ST_NumInteriorRing(g)) n) x(r),
       LATERAL (SELECT ST_IsClosed(r),
                       (SELECT count(DISTINCT ST_AsText(ST_PointN(r, k)))
                          FROM generate_series(1, ST_NumPoints(r)) k)) y(closed, distinct_points),
       LATERAL (SELECT ST_AsText(g)) z(txt)
  GROUP BY name, txt ORDER BY name;
-- The text and the byte forms read back into the same area with as many
-- interior rings (the reader may store the rings in another order).
SELECT name,
       ST_Equals(t, g) AND ST_NumInteriorRing(t) = ST_NumInteriorRing(g) AS text_back,
       ST_Equals(w, g) AND ST_NumInteriorRing(w) = ST_NumInteriorRing(g) AS wkb_back,
       ST_Equals(s, g) AND ST_NumInteriorRing(s) = ST_NumInteriorRing(g) AS shape_back
  FROM j, LATERAL (SELECT pg_temp.g(ST_AsText(g)), ST_Geometry_WKB(ST_AsBinary(g), 990901),
                          ST_Geometry_Shape(ST_AsShape(g), 990901)) x(t, w, s)
  ORDER BY name;
-- The boundary has the same rings.
SELECT name, ST_AsText(ST_Boundary(g)) FROM j ORDER BY name;
-- Writing and taking rings leaves the stored values as they were.
SELECT s.name FROM stored s JOIN j USING (name) WHERE md5(ST_AsQRVComp(j.g)) <> s.digest;
DELETE FROM qrv.st_spatial_references WHERE srid = 990901;
