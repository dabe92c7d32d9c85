/* The shared helpers of the grid file readers: file sizes and message lookups. */
#include "coord/methods/qo_grid_file.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>

namespace qo_grid_file {

int64_t size_of(FILE *fp) {
  if (fp == nullptr) return -1;
  const off_t here = ftello(fp);
  if (here < 0 || fseeko(fp, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(fp);
  if (fseeko(fp, here, SEEK_SET) != 0) return -1;
  return end;
}

const char *message(const Message *list, int code, char *buf) {
  for (const Message *m = list; m->code >= 0; ++m) {
    if (m->code == code) {
      if (buf == nullptr) return m->text;
      std::strcpy(buf, m->text);
      return buf;
    }
  }
  if (buf == nullptr) return "?";
  std::snprintf(buf, 16, "%d", code);
  return buf;
}

}  // namespace qo_grid_file
