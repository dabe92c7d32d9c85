-- An empty value has no envelope: every envelope operator with an empty operand answers false,
-- with or without the index, and the index never returns an empty row for a window.
CREATE TEMP TABLE e (id int, g ST_Geometry);
INSERT INTO e VALUES
  (1, ST_Point_WKT('POINT EMPTY', 4326)),
  (2, ST_Point_WKT('POINT (0 0)', 4326)),
  (3, ST_LineString_WKT('LINESTRING EMPTY', 4326)),
  (4, ST_Polygon_WKT('POLYGON ((-1 -1, 1 -1, 1 1, -1 1, -1 -1))', 4326)),
  (5, ST_MultiPolygon_WKT('MULTIPOLYGON EMPTY', 4326));
CREATE TEMP TABLE w AS SELECT ST_Polygon_WKT('POLYGON ((-2 -2, 2 -2, 2 2, -2 2, -2 -2))', 4326) AS win,
  ST_Point_WKT('POINT EMPTY', 4326) AS nothing;
-- Every operator, empty on the left, on the right and on both sides.
SELECT op,
       bool_or(r_left) AS empty_left, bool_or(r_right) AS empty_right, bool_or(r_both) AS both_empty
FROM w, LATERAL (VALUES
  ('&&', nothing && win, win && nothing, nothing && nothing),
  ('@>', nothing @> win, win @> nothing, nothing @> nothing),
  ('<@', nothing <@ win, win <@ nothing, nothing <@ nothing),
  ('~=', nothing ~= win, win ~= nothing, nothing ~= nothing),
  ('<<', nothing << win, win << nothing, nothing << nothing),
  ('>>', nothing >> win, win >> nothing, nothing >> nothing),
  ('&<', nothing &< win, win &< nothing, nothing &< nothing),
  ('&>', nothing &> win, win &> nothing, nothing &> nothing),
  ('<<|', nothing <<| win, win <<| nothing, nothing <<| nothing),
  ('|>>', nothing |>> win, win |>> nothing, nothing |>> nothing),
  ('&<|', nothing &<| win, win &<| nothing, nothing &<| nothing),
  ('|&>', nothing |&> win, win |&> nothing, nothing |&> nothing)
) AS t(op, r_left, r_right, r_both)
GROUP BY op ORDER BY op;
-- The table scanned without and with the index gives the same rows.
SELECT array_agg(id ORDER BY id) AS in_window FROM e, w WHERE g && win;
SELECT array_agg(id ORDER BY id) AS around_empty FROM e, w WHERE g && nothing;
SELECT array_agg(id ORDER BY id) AS inside_window FROM e, w WHERE g <@ win;
CREATE INDEX e_g ON e USING gist (g);
SET enable_seqscan = off;
SELECT array_agg(id ORDER BY id) AS in_window FROM e, w WHERE g && win;
SELECT array_agg(id ORDER BY id) AS around_empty FROM e, w WHERE g && nothing;
SELECT array_agg(id ORDER BY id) AS inside_window FROM e, w WHERE g <@ win;
-- Nearest first: empty rows have no distance and come last.
SELECT id, g <-> win AS distance FROM e, w ORDER BY g <-> win, id;
RESET enable_seqscan;
