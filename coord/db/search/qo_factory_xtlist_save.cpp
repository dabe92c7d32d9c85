/* Text dumps of the transformation cache: one file per table, "xtlist_<abbreviation>" as aligned
 * text (.txt) or comma-separated values (.csv), written only into a directory that lies inside
 * the data home, under a name cleaned of anything but letters, digits, '_' and '-'. */
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/factory/qo_factory_internal.h"
#include "coord/db/search/qo_factory_xtlist.h"

namespace {

// The directory's real path when it lies inside (or is) one of the data home's directories.
bool InsideDataHome(const char *directory, std::string *resolved) {
  if (!directory || !*directory) return false;
  char real[PATH_MAX];
  // realpath needs an existing directory and resolves links and "..", so the prefix test below
  // compares physical paths, not spellings.
  if (!realpath(directory, real)) return false;
  const std::string dir = real;
  const char *list = qo_datahome_getdir();
  if (!list || !*list) return false;
  const std::string homes = list;
  size_t start = 0;
  // The list is split at ';'. With "<=" the last entry is read even without a closing separator:
  // it takes end = homes.size(), start becomes one more than that, and the loop stops.
  while (start <= homes.size()) {
    size_t end = homes.find(';', start);
    if (end == std::string::npos) end = homes.size();
    const std::string entry = homes.substr(start, end - start);
    start = end + 1;
    char home[PATH_MAX];
    // Empty entries and homes that do not resolve are skipped, so one bad entry does not hide the
    // others.
    if (entry.empty() || !realpath(entry.c_str(), home)) continue;
    const std::string h = home;
    // The prefix must end at a path separator: a home "/data/pe" takes in "/data/pe/x" but not
    // "/data/pe2". The root is tested by itself because its one slash is already part of the
    // prefix.
    if (dir == h || (dir.size() > h.size() && dir.compare(0, h.size(), h) == 0 &&
                     (h == "/" || dir[h.size()] == '/'))) {
      *resolved = dir;
      return true;
    }
  }
  return false;
}

// The dump's path: "<directory>/xtlist_<abbreviation>" and the format's extension; empty when
// the directory is outside the data home or the format is unknown.
std::string DumpPath(const char *directory, int32_t type, int32_t format) {
  // An empty path is the only failure signal; OpenTableDump answers it by neither writing nor
  // deleting.
  if (format != 0 && format != 1) return {};
  std::string dir;
  if (!InsideDataHome(directory, &dir)) return {};
  std::string name = "xtlist_";
  // Each byte outside the kept set becomes one '_', so the abbreviation cannot bring in a '/' and
  // lead the path out of the checked directory. A character of several bytes becomes several
  // underscores.
  for (const char *p = qo_type_to_abbr(type); *p; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
    name += keep ? static_cast<char>(c) : '_';
  }
  name += format == 0 ? ".txt" : ".csv";
  // A resolved path is never empty, so back() is valid; only the root already ends in a slash.
  return dir + (dir.back() == '/' ? "" : "/") + name;
}

// Opens the dump for writing without following a link planted at its name.
FILE *OpenDump(const std::string &path) {
  // O_NOFOLLOW looks at the last component only, which is enough here because the directory part
  // has already been resolved. O_TRUNC drops the rows of an earlier dump.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  FILE *f = fdopen(fd, "w");
  // If fdopen fails, nobody owns the descriptor, so it is closed here; on success fclose closes
  // both stream and descriptor.
  if (!f) close(fd);
  return f;
}

// unique_ptr does not call its deleter on a null pointer, so a null File needs no check before
// fclose.
struct FileCloser {
  void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The dump file of a table, open for writing; null when there is nothing to write (a null table
// has its file deleted).
File OpenTableDump(const qo_vector *table, int32_t type, const char *directory, int32_t format) {
  // The path is built before the table is looked at, since deleting a stale dump must pass the
  // same directory and format checks as writing one.
  const std::string path = DumpPath(directory, type, format);
  if (path.empty()) return nullptr;
  if (!table) {
    unlink(path.c_str());
    return nullptr;
  }
  return File(OpenDump(path));
}

// The row's name from its data record (unchecked); empty when there is none.
std::string RowName(int32_t type, int32_t code, qo_factory_record *rec) {
  // rec is the caller's buffer, overwritten by each lookup. The name is returned as a copy, so it
  // outlives the next call.
  if (!qo_factory_xtlist_cache_get_data_rec(type, code, rec, 0)) return {};
  // The plain name wins; the Unicode name is converted only when the plain one is empty.
  if (rec->name[0]) return rec->name;
  char utf8[QO_DB_NAME_SIZE * 3];
  qo_str_uni_to_utf8(utf8, rec->uname, static_cast<int>(sizeof(utf8)));
  return utf8;
}

// Writes one character for each flag, its letter when set and '-' otherwise, so out needs n + 1
// bytes. With the three coordinate system flags, modes 0x41 gives "C-M".
void Modes(char *out, uint32_t modes, const uint32_t *bits, const char *letters, int n) {
  for (int i = 0; i < n; i++) out[i] = (modes & bits[i]) ? letters[i] : '-';
  out[n] = '\0';
}

// Entry i belongs to character i of kXtfLetters and to the legend line of the same rank, so all
// three must change together. The order is that of the printed column, not of the bit values:
// modes 0x1005 gives "C-U----H---------".
constexpr uint32_t kXtfBits[17] = {0x1,      0x2,     0x4,     0x8,     0x10,   0x20,
                                   0x40,     0x1000,  0x100,   0x200,   0x400,  0x800,
                                   0x100000, 0x10000, 0x20000, 0x40000, 0x80000};
// The digits repeat, so only their position in the column tells which flag they stand for.
constexpr const char kXtfLetters[] = "CDUGABMH1212N1212";
constexpr uint32_t kXcsBits[3] = {0x1, 0x2, 0x40};
constexpr const char kXcsLetters[] = "CDM";

constexpr const char *kXtfLegend[] = {"modes:",
                                      "  C: is custom",
                                      "  D: is deprecated",
                                      "  U: is usable",
                                      "  G: is grid-based",
                                      "  A: is time-inter",
                                      "  B: is time-intra",
                                      "  M: has metadata",
                                      "  H: GT transforms heights",
                                      "  1: GT cs1 is bucket",
                                      "  2: GT cs2 is bucket",
                                      "  1: GT cs1 is member",
                                      "  2: GT cs2 is member",
                                      "  N: VT needs coords",
                                      "  1: VT cs1 is gravity",
                                      "  2: VT cs2 is gravity",
                                      "  1: VT cs1 is VCS",
                                      "  2: VT cs2 is VCS",
                                      ""};

}  // namespace

extern "C" {

// type picks both the file name and the records that the names are read from, so it must match the
// rows in table. A null table ends at the check on f, after its old dump was deleted.
void qo_factory_xtlist_cache_save_xtf_fmt(const qo_vector *table, int32_t type,
                                          const char *directory, int32_t format) {
  File f(OpenTableDump(table, type, directory, format));
  if (!f) return;
  FILE *out = f.get();
  if (format == 0) {
    for (const char *line : kXtfLegend) std::fprintf(out, "%s\n", line);
    std::fprintf(out,
                 "   xtf     cs1     cs2    dat1    dat2     crs  method  modes              "
                 "extent                                   acc  name\n");
    std::fprintf(out,
                 "------  ------  ------  ------  ------  ------  ------  -----------------  "
                 "-----------------------------------  -------  ------------\n");
  } else {
    std::fprintf(out,
                 "XTF_CODE,CS1_CODE,CS2_CODE,DAT1_CODE,DAT2_CODE,CRS_CODE,MTH_CODE,MODES,LLON,"
                 "SLAT,RLON,NLAT,ACCURACY,NAME\n");
  }
  // One record on the heap serves all rows; RowName refills it each time.
  auto rec = std::make_unique<qo_factory_record>();
  const int32_t n = qo_vector_length(table);
  for (int32_t i = 0; i < n; i++) {
    const auto *r = static_cast<const qo_xtlist_xtf_cache *>(qo_vector_get_ptr(table, i));
    // Seventeen flags and the terminating null.
    char modes[18];
    Modes(modes, r->modes, kXtfBits, kXtfLetters, 17);
    const std::string name = RowName(type, r->xtf_code, rec.get());
    const qo_gcs_extent &e = r->extent;
    if (format == 0) {
      // The widths follow the header above: %7.2f just holds -180.00 and %6.2f just holds -90.00.
      // A longer value is not cut but pushes the rest of its line to the right. Extents appear in
      // the row's own unit, without the conversion that GCS_extent::construct makes.
      std::fprintf(out,
                   "%6d  %6d  %6d  %6d  %6d  %6d  %6d  %s  (%7.2f, %6.2f : %7.2f, %6.2f)  %7.2f  "
                   "%s\n",
                   r->xtf_code, r->cs1_code, r->cs2_code, r->dat1_code, r->dat2_code, r->crs_code,
                   r->mth_code, modes, e.left, e.south, e.right, e.north, r->accuracy,
                   name.c_str());
    } else {
      // Modes and name are quoted, so a comma inside a name does not start a new field.
      std::fprintf(out, "%d,%d,%d,%d,%d,%d,%d,\"%s\",%.2f,%.2f,%.2f,%.2f,%.2f,\"%s\"\n",
                   r->xtf_code, r->cs1_code, r->cs2_code, r->dat1_code, r->dat2_code, r->crs_code,
                   r->mth_code, modes, e.left, e.south, e.right, e.north, r->accuracy,
                   name.c_str());
    }
  }
}

void qo_factory_xtlist_cache_save_xcs_fmt(const qo_vector *table, int32_t type,
                                          const char *directory, int32_t format) {
  File f(OpenTableDump(table, type, directory, format));
  if (!f) return;
  FILE *out = f.get();
  if (format == 0) {
    std::fprintf(out, "  code  modes  extent                               name\n");
    std::fprintf(out, "------  -----  -----------------------------------  ------------\n");
  } else {
    std::fprintf(out, "CODE,MODES,LLON,SLAT,RLON,NLAT,NAME\n");
  }
  auto rec = std::make_unique<qo_factory_record>();
  const int32_t n = qo_vector_length(table);
  for (int32_t i = 0; i < n; i++) {
    const auto *r = static_cast<const qo_xtlist_xcs_cache *>(qo_vector_get_ptr(table, i));
    char modes[4];
    Modes(modes, r->modes, kXcsBits, kXcsLetters, 3);
    const std::string name = RowName(type, r->code, rec.get());
    const qo_gcs_extent &e = r->extent;
    if (format == 0) {
      // The three letters are padded to five places, the width of the "modes" heading.
      std::fprintf(out, "%6d  %-5s  (%7.2f, %6.2f : %7.2f, %6.2f)  %s\n", r->code, modes, e.left,
                   e.south, e.right, e.north, name.c_str());
    } else {
      std::fprintf(out, "%d,\"%s\",%.2f,%.2f,%.2f,%.2f,\"%s\"\n", r->code, modes, e.left, e.south,
                   e.right, e.north, name.c_str());
    }
  }
}

// Returns 0 when there is no temporary database or it has no path; otherwise the result is that of
// the flush alone, and a dump that could not be opened goes unreported.
int qo_factory_xtlist_cache_save(void) {
  const int32_t id = qo_database_get_temp_id();
  if (id <= 0) return 0;
  qo_database_spec spec;
  if (qo_database_info(id, &spec) != 0 || !spec.path[0]) return 0;
  // The database path must pass the data home check like any other directory. A cache vector that
  // is null has its file deleted, so the dumps follow the current state of the cache.
  qo_factory_xtlist_cache_save_xtf_fmt(qo_factory_xtlist_gtf_cache_vec, QO_TYPE_GEOGTRAN, spec.path,
                                       0);
  qo_factory_xtlist_cache_save_xtf_fmt(qo_factory_xtlist_vtf_cache_vec, QO_TYPE_VERTTRAN, spec.path,
                                       0);
  qo_factory_xtlist_cache_save_xcs_fmt(qo_factory_xtlist_gcs_cache_vec, QO_TYPE_GEOGCS, spec.path,
                                       0);
  qo_factory_xtlist_cache_save_xcs_fmt(qo_factory_xtlist_vcs_cache_vec, QO_TYPE_VERTCS, spec.path,
                                       0);
  qo_factory_xtlist_cache_save_xcs_fmt(qo_factory_xtlist_pcs_cache_vec, QO_TYPE_PROJCS, spec.path,
                                       0);
  return qo_database_flush(id, QO_FACTORY_ALL_OBJTYPES, QO_DB_REC_ALL, nullptr);
}

}  // extern "C"
