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

}  // namespace qo_grid_file

#endif
