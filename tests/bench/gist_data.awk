# Test data of the spatial-index benchmark (scripts/bench-gist): one row per
# line, "id<TAB>WKT", for COPY into a text staging table. Points lie uniformly
# in a 1000 x 1000 square, with a denser cluster around (250, 750); polygons
# are small quadrilaterals (0.5 to 10.5 units across) spread the same way.
# Usage: awk -v kind=points|polygons -v n=COUNT [-v seed=S] -f gist_data.awk
function coord() { return rand() * 1000 }
function near(c, spread) { return c + (rand() + rand() + rand() - 1.5) * spread }
BEGIN {
  if (seed == "") seed = 20261213
  srand(seed)
  for (i = 1; i <= n; i++) {
    if (i % 5 == 0) { x = near(250, 40); y = near(750, 40) } else { x = coord(); y = coord() }
    if (kind == "points") {
      printf "%d\tPOINT (%.6f %.6f)\n", i, x, y
    } else {
      w = 0.5 + rand() * 10; h = 0.5 + rand() * 10; s = rand() * w / 2
      printf "%d\tPOLYGON ((%.6f %.6f, %.6f %.6f, %.6f %.6f, %.6f %.6f, %.6f %.6f))\n", i,
             x, y, x + w, y + s, x + w - s, y + h, x - s, y + h - s, x, y
    }
  }
}
