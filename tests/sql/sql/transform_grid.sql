-- A transformation read from a grid file (DHDN to ETRS89 through the German NTv2 grid, 15948):
-- a point the grid covers is shifted; a point or a line outside it is kept where it is, one
-- rule for every kind of shape.
SET client_min_messages = warning;
SELECT ST_get_spatialref_id('4314') AS dhdn \gset
SELECT ST_get_spatialref_id('4258') AS etrs \gset
SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (10 50)', :dhdn), :etrs, 15948)) AS inside;
SELECT ST_AsText(ST_Transform(ST_Point_WKT('POINT (-40 10)', :dhdn), :etrs, 15948)) AS point_outside,
       ST_AsText(ST_Transform(ST_LineString_WKT('LINESTRING (-40 10, -39 11)', :dhdn), :etrs, 15948)) AS line_outside;
