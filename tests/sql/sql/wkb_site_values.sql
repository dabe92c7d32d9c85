-- One call site of ST_Geometry_WKB (and of ST_Polygon_WKB) reading values of every kind and size
-- in turn, the refused ones among them: whatever the call site keeps from row to row, a value
-- after a larger one, one with z or m after one without (and back), a rectangle clamped onto the
-- grid after a value with z, a value of more points than a site keeps (70,000) between small
-- ones, values after a refused one (a crossing ring, an open ring, a cut buffer, a point off the
-- grid, a value of the wrong type) must each give the bytes, or the error, that a statement of
-- its own gives (a fresh call site).

-- Little-endian writers: a 32-bit word, a number, and a header of a type code.
CREATE FUNCTION pg_temp.rev(b bytea) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg(substring(b FROM length(b) + 1 - i FOR 1), ''::bytea ORDER BY i)
    FROM generate_series(1, length(b)) i $$;
CREATE FUNCTION pg_temp.u32(v integer) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_temp.rev(int4send(v)) $$;
CREATE FUNCTION pg_temp.head(code integer) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT '\x01'::bytea || pg_temp.u32(code) $$;
-- The counted points of an array of coordinates, dims numbers a point.
CREATE FUNCTION pg_temp.pts(c float8[], dims integer) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_temp.u32(cardinality(c) / dims)
         || coalesce(string_agg(pg_temp.rev(float8send(v)), ''::bytea ORDER BY i), '')
    FROM unnest(c) WITH ORDINALITY AS t(v, i) $$;
-- A polygon of one ring, or a line, written by hand (the writer below would refuse the shapes
-- the reader is to refuse).
CREATE FUNCTION pg_temp.poly1(c float8[]) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_temp.head(3) || pg_temp.u32(1) || pg_temp.pts(c, 2) $$;
CREATE FUNCTION pg_temp.line1(c float8[]) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_temp.head(2) || pg_temp.pts(c, 2) $$;

-- A ring of n points about (x, y), radius r, closed; with extra, a third value after each point.
CREATE FUNCTION pg_temp.ring(x float8, y float8, r float8, n integer, extra boolean)
  RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(format('%s %s%s', round((x + r * cos(radians(360.0 * (k % n) / n)))::numeric, 6),
                           round((y + r * sin(radians(360.0 * (k % n) / n)))::numeric, 6),
                           CASE WHEN extra THEN ' ' || (10 + k % n) ELSE '' END),
                    ', ' ORDER BY k)
    FROM generate_series(0, n) AS k
$$;
-- The bytes of a value read from text, as this system writes them.
CREATE FUNCTION pg_temp.wkb(t text) RETURNS bytea LANGUAGE sql AS $$
  SELECT ST_AsBinary(ST_Geometry_WKT(t, 4326)) $$;

CREATE TEMP TABLE site_wkb AS
  SELECT k, CASE k % 20
      WHEN 0 THEN pg_temp.wkb(format('POLYGON ((%s))', pg_temp.ring(x, y, 0.01, 8, false)))
      WHEN 1 THEN pg_temp.wkb(format('POLYGON Z ((%s))', pg_temp.ring(x, y, 0.02, 12 + k, true)))
      -- A rectangle reaching beyond the grid, clamped onto it, right after a value with z.
      WHEN 2 THEN pg_temp.poly1(ARRAY[-500, y, 500, y, 500, y + 1, -500, y + 1, -500, y]::float8[])
      WHEN 3 THEN pg_temp.wkb(format('POLYGON ((%s))', pg_temp.ring(x, y, 0.03, 200 + 7 * k, false)))
      -- A bow tie: the ring crosses itself.
      WHEN 4 THEN pg_temp.poly1(ARRAY[x, y, x + 0.01, y + 0.01, x + 0.01, y, x, y + 0.01, x, y]::float8[])
      WHEN 5 THEN pg_temp.wkb(format('LINESTRING M (%s)', pg_temp.ring(x, y, 0.02, 7, true)))
      WHEN 6 THEN pg_temp.wkb(format('LINESTRING (%s)', pg_temp.ring(x, y, 0.02, 7, false)))
      -- An open ring, then a line stepping one way in x.
      WHEN 7 THEN pg_temp.poly1(ARRAY[x, y, x + 0.01, y, x + 0.01, y + 0.01, x, y + 0.02]::float8[])
      WHEN 8 THEN pg_temp.line1(ARRAY[x, y, x + 0.01, y + 0.005, x + 0.02, y, x + 0.03, y + 0.005]::float8[])
      WHEN 9 THEN pg_temp.wkb(format('POLYGON ((%s))', pg_temp.ring(x, y, 0.5, 70000, false)))
      -- A cut buffer, then a point off the grid.
      WHEN 10 THEN substring(pg_temp.wkb(format('POLYGON ((%s))', pg_temp.ring(x, y, 0.01, 8, false)))
                             FROM 1 FOR 60)
      WHEN 11 THEN pg_temp.line1(ARRAY[x, y, 1e300, y]::float8[])
      WHEN 12 THEN pg_temp.wkb(format('MULTIPOLYGON (((%s)), ((%s)))', pg_temp.ring(x, y, 0.01, 8, false),
                                      pg_temp.ring(x + 0.05, y, 0.01, 5, false)))
      WHEN 13 THEN pg_temp.wkb(format('POINT (%s %s)', x, y))
      WHEN 14 THEN pg_temp.wkb(format('POLYGON ((%s), (%s))', pg_temp.ring(x, y, 0.04, 30, false),
                                      (SELECT string_agg(p, ', ' ORDER BY o DESC)
                                         FROM regexp_split_to_table(pg_temp.ring(x, y, 0.01, 6, false), ', ')
                                              WITH ORDINALITY AS t(p, o))))
      WHEN 15 THEN pg_temp.wkb(format('MULTILINESTRING ((%s %s, %s %s), (%s %s, %s %s, %s %s))',
                                      x, y, x + 0.01, y, x, y + 0.01, x + 0.02, y + 0.02, x + 0.03, y))
      -- A line of one point, a polygon with a spike, an empty polygon, a multipoint.
      WHEN 16 THEN pg_temp.line1(ARRAY[x, y]::float8[])
      WHEN 17 THEN pg_temp.poly1(ARRAY[x, y, x + 0.01, y, x + 0.02, y, x + 0.01, y, x + 0.01, y + 0.01, x, y]::float8[])
      WHEN 18 THEN pg_temp.head(3) || pg_temp.u32(0)
      ELSE pg_temp.wkb(format('MULTIPOINT ((%s %s), (%s %s))', x, y, x + 0.01, y + 0.02)) END AS wkb
    FROM generate_series(0, 79) AS k,
         LATERAL (SELECT 6.5 + (k % 11) * 0.4 AS x, 10 + k * 0.7 AS y) AS c;

-- What one call gives: the value's text, or the error's state and message.
CREATE FUNCTION pg_temp.answer(g ST_Geometry, state text, message text) RETURNS text
  LANGUAGE sql AS $$
  SELECT CASE WHEN state IS NULL THEN md5(g::text) ELSE state || ' ' || message END $$;

-- Every row through one call site of each constructor (a simple expression of PL/pgSQL keeps
-- its call site for the whole transaction, errors caught or not).
CREATE FUNCTION pg_temp.one_site(typed boolean)
  RETURNS TABLE (k integer, answer text) LANGUAGE plpgsql AS $$
DECLARE
  r record;
  g ST_Geometry;
BEGIN
  FOR r IN SELECT s.k, s.wkb FROM site_wkb s ORDER BY s.k LOOP
    k := r.k;
    BEGIN
      IF typed THEN
        g := ST_Polygon_WKB(r.wkb, 4326);
      ELSE
        g := ST_Geometry_WKB(r.wkb, 4326);
      END IF;
      answer := pg_temp.answer(g, NULL, NULL);
    EXCEPTION WHEN others THEN
      answer := pg_temp.answer(NULL, SQLSTATE, SQLERRM);
    END;
    RETURN NEXT;
  END LOOP;
END $$;

-- Each row in a statement of its own.
CREATE FUNCTION pg_temp.one_by_one(typed boolean)
  RETURNS TABLE (k integer, answer text) LANGUAGE plpgsql AS $$
DECLARE
  r record;
  g ST_Geometry;
BEGIN
  FOR r IN SELECT s.k, s.wkb FROM site_wkb s ORDER BY s.k LOOP
    k := r.k;
    BEGIN
      EXECUTE format('SELECT %s(%L::bytea, 4326)',
                     CASE WHEN typed THEN 'ST_Polygon_WKB' ELSE 'ST_Geometry_WKB' END, r.wkb)
        INTO g;
      answer := pg_temp.answer(g, NULL, NULL);
    EXCEPTION WHEN others THEN
      answer := pg_temp.answer(NULL, SQLSTATE, SQLERRM);
    END;
    RETURN NEXT;
  END LOOP;
END $$;

CREATE TEMP TABLE site_answers AS
  SELECT t.typed, s.k, s.answer AS together, o.answer AS alone
    FROM (VALUES (false), (true)) AS t(typed),
         LATERAL pg_temp.one_site(t.typed) s JOIN LATERAL pg_temp.one_by_one(t.typed) o USING (k);

SELECT typed, count(*) AS rows, count(*) FILTER (WHERE together = alone) AS same,
       count(*) FILTER (WHERE together LIKE '_____ %') AS refused
  FROM site_answers GROUP BY typed ORDER BY typed;
-- The rows that differ, if any.
SELECT typed, k, together, alone FROM site_answers WHERE together <> alone ORDER BY typed, k;
-- The errors, one line a kind of value.
SELECT DISTINCT typed, k % 20 AS kind, together AS error FROM site_answers
 WHERE together LIKE '_____ %' ORDER BY typed, kind;

-- The accepted values in one plain statement, twice over, the second time in reverse order.
SELECT count(*) AS rows, count(DISTINCT r.k) AS values, bool_and(md5(g::text) = a.alone) AS same
  FROM (SELECT s.k, ST_Geometry_WKB(s.wkb, 4326) AS g
          FROM (SELECT * FROM site_wkb UNION ALL SELECT * FROM site_wkb) s
         WHERE s.k IN (SELECT k FROM site_answers WHERE NOT typed AND alone NOT LIKE '_____ %')
         ORDER BY s.k DESC) AS r
  JOIN site_answers a ON a.k = r.k AND NOT a.typed;

-- Digest of every answer.
SELECT typed, md5(string_agg(alone, ',' ORDER BY k)) AS digest FROM site_answers
 GROUP BY typed ORDER BY typed;
