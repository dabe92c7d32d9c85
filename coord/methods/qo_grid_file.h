/* Helpers the grid file readers share: a file's size for the checks of a header's counts, the
 * lookup of a code's text in a reader's message list, and the relative comparisons of grid
 * edges. Internal to the methods. */
#ifndef STGEOM_QO_GRID_FILE_H
#define STGEOM_QO_GRID_FILE_H

#include <stdint.h>
#include <stdio.h>

#include <cmath>

namespace qo_grid_file {

// The file's size in bytes, its position kept; -1 when it cannot be told.
int64_t size_of(FILE *fp);

struct Message {
  int code;
  const char *text;
};
// The text of a code in a list ended by a negative code; for a code not there, the code as "%d"
// in buf, or "?" without one. With buf the text is copied into it (room for 64 characters).
const char *message(const Message *list, int code, char *buf);

// |a - b| <= ((|a| + |b|) / 2 + 1) * tol.
inline bool approx(double a, double b, double tol) {
  return std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2 + 1) * tol;
}

// A cell reaching over a grid's margin, corners z[row][column]: the values of one column are
// moved into the other column, to_column (0 or 1; -1 leaves the columns), and those of one row
// then into row to_row (likewise), the column or row they leave set to 0.
inline void margin_cell(double (&z)[2][2], int to_column, int to_row) {
  if (to_column == 0 || to_column == 1) {
    for (double(&row)[2] : z) {
      row[to_column] = row[1 - to_column];
      row[1 - to_column] = 0;
    }
  }
  if (to_row == 0 || to_row == 1) {
    for (int k = 0; k < 2; ++k) {
      z[to_row][k] = z[1 - to_row][k];
      z[1 - to_row][k] = 0;
    }
  }
}

// The column or row margin_cell moves values into for a cell outside on side -1 or 1 of a grid:
// on_minus on side -1, the other on side 1, -1 (none) on any other side.
inline int margin_target(int side, int on_minus) {
  return side == -1 ? on_minus : side == 1 ? 1 - on_minus : -1;
}

}  // namespace qo_grid_file

#endif
