/* The factory's temporary database: objects that no database defines stored with codes of the
 * INTERNAL code ranges, the custom definition files of a directory (.prj coordinate systems,
 * .gtf and .vtf transformations) loaded into it, the objedit home directory, and the init
 * routine that opens the objedit database there. */
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_verttran.h"
#include "coord/db/backends/qo_db_objedit.h"
#include "coord/db/factory/qo_factory.h"

namespace {

// Buffers made from this limit get one more byte for the terminator, so 3071 bytes of a file's
// text are the longest that reach the parser.
constexpr int kTextMax = 3071;
constexpr int32_t kDirection = 100007;

// The types emptied, in this order, and the record types emptied of each.
constexpr int32_t kEmptyTypes[] = {
    QO_TYPE_GEOGCS,  QO_TYPE_PROJCS,    QO_TYPE_VERTCS,   QO_TYPE_GEOXYZCS, QO_TYPE_HVCOORDSYS,
    QO_TYPE_DATUM,   QO_TYPE_VDATUM,    QO_TYPE_GEOGTRAN, QO_TYPE_VERTTRAN, QO_TYPE_LINUNIT,
    QO_TYPE_ANGUNIT, QO_TYPE_SCALEUNIT, QO_TYPE_AREAUNIT, QO_TYPE_PRIMEM,   QO_TYPE_SPHEROID};

// The flag tells "never chosen" from "chosen but empty", so an explicit clear is not undone by
// reading the environment again. Both encodings are kept so that either getter can hand out a
// pointer without converting.
struct Home {
  bool set = false;
  char utf8[QO_PATH_SIZE] = "";
  qo_uchar u16[QO_PATH_SIZE_U] = {};
};
// Created on first use and not freed, so the pointers the getters return stay usable until the
// process ends. The next setdir call rewrites the text behind them.
Home &TheHome() {
  static Home *h = new Home();
  return *h;
}

// At most one separator goes: "/data/" becomes "/data", while "/data//" keeps one.
void DropTrailingSeparator(char *s) {
  const size_t n = std::strlen(s);
  if (n > 0 && (s[n - 1] == '/' || s[n - 1] == '\\')) s[n - 1] = '\0';
}
void DropTrailingSeparator(qo_uchar *s) {
  const int n = qo_strlen_u(s);
  if (n > 0 && (s[n - 1] == u'/' || s[n - 1] == u'\\')) s[n - 1] = 0;
}

// Gives 0 for an absent part, which is how a record says it has no such reference. It reads the
// code an object already carries and searches nothing, so parts need their codes before their
// owner's record is filled.
int32_t Code(const qo_struct_t *obj) {
  return obj ? qo_object_code_internal(obj) : 0;
}

// The next code of the type in the temporary database: its INTERNAL range's minimum plus the
// number of its data records there; 0 when the range is full or the type has none.
int32_t TempCode(int32_t id, int32_t type) {
  const qo_coderange_tbl *t = qo_factory_coderanges_tbl(type);
  // The field internal is the row index of the INTERNAL range; an index outside the rows means the
  // type has no such range.
  if (!t || t->internal < 0 || t->internal >= t->count) return 0;
  const qo_coderange &r = t->rows[t->internal];
  // The sum is taken in 64 bits so that it cannot wrap before the test against the maximum. With a
  // range of 1000 to 1009, three stored records give 1003 and ten give 1010, which is refused as
  // 0. Numbering by count holds only while records are not removed singly: dropping 1001 out of
  // 1000 to 1002 would make the next code 1002 again.
  const int64_t code =
      static_cast<int64_t>(r.low) + qo_database_count(id, nullptr, type, QO_DB_REC_DATA);
  return code <= r.high ? static_cast<int32_t>(code) : 0;
}

// Each parameter keeps its slot index in the record, since the position is what identifies it on
// reading back; an empty slot leaves the record's entry as it was.
void Parameters(qo_struct_t *const *slots, qo_db_parm *parms) {
  if (!slots) return;
  for (int i = 0; i < QO_DB_PARM_SLOTS; i++) {
    const qo_struct_t *p = slots[i];
    if (!p) continue;
    // A parameter without a positive internal code is stored under its public code instead.
    int32_t code = qo_object_code_internal(p);
    if (code <= 0) code = qo_object_code(p);
    parms[i] = {code, Code(qo_parameter_unit(p)), qo_parameter_value_actual(p)};
  }
}

// Slot 15 carries the dataset name of a transformation as the name of the parameter there. With no
// such parameter the dataset field stays untouched.
void ParameterName(qo_struct_t *const *slots, char *dataset) {
  if (!slots || !slots[15]) return;
  char name[QO_HEADER_NAME_SIZE];
  qo_object_name(slots[15], name);
  qo_strncpy(dataset, name, QO_DB_NAME_SIZE);
}

// The data part of an object whose parts already carry their codes.
void FillData(int32_t type, qo_struct_t *obj, qo_db_data &d) {
  // The object's own code is already in the data when TempObj calls this, so only references and
  // values are added here. A type without a case is stored with its code and name alone.
  switch (type) {
    case QO_TYPE_GEOGCS:
      d.geogcs.datum = Code(qo_geogcs_datum(obj));
      d.geogcs.primem = Code(qo_geogcs_primem(obj));
      d.geogcs.angunit = Code(qo_geogcs_unit(obj));
      d.geogcs.linunit = Code(qo_geogcs_vert_unit(obj));
      break;
    case QO_TYPE_PROJCS:
      d.projcs.geogcs = Code(qo_projcs_geogcs(obj));
      d.projcs.projection = Code(qo_projcs_projection(obj));
      d.projcs.linunit = Code(qo_projcs_unit(obj));
      Parameters(qo_projcs_parameters_ptr(obj), d.projcs.parms);
      break;
    case QO_TYPE_GEOXYZCS:
      d.geoxyzcs.geogcs = Code(qo_geoxyzcs_geogcs(obj));
      d.geoxyzcs.linunit = Code(qo_geoxyzcs_unit(obj));
      break;
    case QO_TYPE_VERTCS:
      d.vertcs.datum = Code(qo_vertcs_hvdatum(obj));
      d.vertcs.linunit = Code(qo_vertcs_unit(obj));
      Parameters(qo_vertcs_parameters_ptr(obj), d.vertcs.parms);
      break;
    case QO_TYPE_HVCOORDSYS:
      d.hvcoordsys.coordsys = Code(qo_hvcoordsys_coordsys(obj));
      d.hvcoordsys.vertcs = Code(qo_hvcoordsys_vertcs(obj));
      break;
    case QO_TYPE_DATUM:
      d.datum.spheroid = Code(qo_datum_spheroid(obj));
      break;
    case QO_TYPE_GEOGTRAN:
      d.geogtran.geogcs1 = Code(qo_geogtran_geogcs1(obj));
      d.geogtran.geogcs2 = Code(qo_geogtran_geogcs2(obj));
      d.geogtran.method = Code(qo_geogtran_method(obj));
      ParameterName(qo_geogtran_parameters_ptr(obj), d.geogtran.dataset);
      Parameters(qo_geogtran_parameters_ptr(obj), d.geogtran.parms);
      break;
    case QO_TYPE_VERTTRAN: {
      // Either side may be a system of more than one type, so the type is stored beside each code;
      // the code alone would not tell which type to look up.
      const qo_struct_t *cs1 = qo_verttran_vertcs1(obj);
      const qo_struct_t *cs2 = qo_verttran_vertcs2(obj);
      d.verttran.geogcs = Code(qo_verttran_coordsys(obj));
      d.verttran.type1 = cs1 ? qo_object_type(cs1) : 0;
      d.verttran.type2 = cs2 ? qo_object_type(cs2) : 0;
      d.verttran.code1 = Code(cs1);
      d.verttran.code2 = Code(cs2);
      d.verttran.vtmethod = Code(qo_verttran_vtmethod(obj));
      ParameterName(qo_verttran_parameters_ptr(obj), d.verttran.dataset);
      Parameters(qo_verttran_parameters_ptr(obj), d.verttran.parms);
      break;
    }
    case QO_TYPE_LINUNIT:
    case QO_TYPE_ANGUNIT:
    case QO_TYPE_SCALEUNIT:
    case QO_TYPE_AREAUNIT:
      d.unit.factor = qo_unit_factor(obj);
      break;
    case QO_TYPE_PRIMEM: {
      const qo_struct_t *unit = qo_primem_unit(obj);
      // The object's longitude is in degrees and the record's in the prime meridian's own unit.
      // For a grad, whose factor comes to 0.9 degrees, a longitude of 9 is stored as 10. A missing
      // unit or a factor that is not positive divides by 1.
      const double degrees = unit ? qo_unit_factor(unit) * QO_RAD_TO_DEG : 1.0;
      d.primem.angunit = Code(unit);
      d.primem.longitude = qo_primem_longitude(obj) / (degrees > 0 ? degrees : 1.0);
      break;
    }
    case QO_TYPE_SPHEROID: {
      const qo_struct_t *unit = qo_spheroid_unit(obj);
      // The same conversion for the axis, from metres to the spheroid's unit: with a unit of 1000
      // metres, 6378137 is stored as 6378.137. The flattening is a ratio and needs none.
      const double metres = unit ? qo_unit_factor(unit) : 1.0;
      d.spheroid.linunit = Code(unit);
      d.spheroid.axis = qo_spheroid_axis(obj) / (metres > 0 ? metres : 1.0);
      d.spheroid.flattening = qo_spheroid_flattening(obj);
      break;
    }
    default:
      break;
  }
}

int TempObj(int32_t id, qo_struct_t *obj);

// Stores the parts in the order given and skips null ones. It stops at the first -1, so the owner
// is not stored with a reference to a part that failed.
int Parts(int32_t id, std::initializer_list<qo_struct_t *> parts) {
  for (qo_struct_t *p : parts) {
    if (p && TempObj(id, p) == -1) return -1;
  }
  return 0;
}

// The vertical system that stands for a geographic system's heights, with the two gcsvcs
// records that tie them; 0 when stored.
int AddVertical(int32_t id, const char *name, int32_t gcs, int32_t datum) {
  const int32_t vcs = TempCode(id, QO_TYPE_VERTCS);
  // With no free vertical code the geographic system is still stored, just without a companion, so
  // this is not an error.
  if (vcs == 0) return 0;
  auto rec = std::make_unique<qo_factory_record>();
  qo_strncpy(rec->name, name, QO_DB_NAME_SIZE);
  rec->data.vertcs.code = vcs;
  // This is the code of the geographic system's own datum, which Parts has stored or found before
  // this call.
  rec->data.vertcs.datum = datum;
  rec->data.vertcs.linunit = 9001;
  rec->data.vertcs.parms[1] = {kDirection, 0, 1.0};
  if (qo_database_addrec(id, QO_TYPE_VERTCS, QO_DB_REC_DATA, rec.get(), nullptr) != 0) return -1;
  const qo_db_rec_gcsvcs link{gcs, 0, vcs};
  // The same link is written under both types, so the pair can be found from either side. The
  // results are joined with a bitwise or, and a -1 from either call survives it.
  int rc = qo_database_addrec(id, QO_TYPE_GEOGCS, QO_DB_REC_GCSVCS, &link, nullptr);
  rc |= qo_database_addrec(id, QO_TYPE_VERTCS, QO_DB_REC_GCSVCS, &link, nullptr);
  return rc;
}

// Walks the object depth first: parts are stored and stamped with codes before the object's own
// record is built from them. Projections, methods and parameters are not stored as parts; FillData
// takes the codes they carry. Returns 0 when stored or when there was nothing to store, and -1
// when a part or the record fails.
int TempObj(int32_t id, qo_struct_t *obj) {
  const int32_t type = qo_object_type(obj);
  int rc = 0;
  switch (type) {
    case QO_TYPE_GEOGCS:
      rc = Parts(id, {qo_geogcs_unit(obj), qo_geogcs_primem(obj), qo_geogcs_datum(obj)});
      break;
    case QO_TYPE_PROJCS:
      rc = Parts(id, {qo_projcs_unit(obj), qo_projcs_geogcs(obj)});
      break;
    case QO_TYPE_GEOXYZCS:
      rc = Parts(id, {qo_geoxyzcs_unit(obj), qo_geoxyzcs_geogcs(obj)});
      break;
    case QO_TYPE_VERTCS:
      rc = Parts(id, {qo_vertcs_unit(obj), qo_vertcs_hvdatum(obj)});
      break;
    case QO_TYPE_HVCOORDSYS:
      rc = Parts(id, {qo_hvcoordsys_coordsys(obj), qo_hvcoordsys_vertcs(obj)});
      break;
    case QO_TYPE_DATUM:
      rc = Parts(id, {qo_datum_spheroid(obj)});
      break;
    case QO_TYPE_GEOGTRAN:
      rc = Parts(id, {qo_geogtran_geogcs1(obj), qo_geogtran_geogcs2(obj)});
      break;
    case QO_TYPE_VERTTRAN:
      rc = Parts(id,
                 {qo_verttran_coordsys(obj), qo_verttran_vertcs1(obj), qo_verttran_vertcs2(obj)});
      break;
    default:
      break;
  }
  if (rc == -1) return -1;
  // An object that already has an internal code is not stored again, which also keeps a part
  // shared by two owners to a single record.
  if (qo_object_code_internal(obj) != 0) return 0;
  const int32_t code = TempCode(id, type);
  if (code == 0) return 0;
  // The code is stamped on the object itself because an owner filled in later reads it from there
  // through Code.
  qo_object_code_set(obj, code, 0, 0, id, "INTERNAL", nullptr);
  auto rec = std::make_unique<qo_factory_record>();
  char name[QO_HEADER_NAME_SIZE];
  qo_object_name(obj, name);
  qo_strncpy(rec->name, name, QO_DB_NAME_SIZE);
  rec->data.code = code;
  FillData(type, obj, rec->data);
  int vertical = 0;
  // Must follow FillData, which supplies the datum code passed on here.
  if (type == QO_TYPE_GEOGCS) vertical = AddVertical(id, rec->name, code, rec->data.geogcs.datum);
  return qo_database_addrec(id, type, QO_DB_REC_DATA, rec.get(), nullptr) | vertical;
}

// A custom file's full path, when it lies inside the directory walked (a link that leads out
// of it is not followed).
bool Inside(const std::string &root, const qo_uchar *path16, std::string *path) {
  // Both sides of the comparison are resolved paths, so symbolic links and ".." have been followed
  // before it is made. A path that cannot be resolved counts as outside.
  char utf8[QO_PATH_SIZE];
  qo_str_uni_to_utf8(utf8, path16, sizeof utf8);
  char real[PATH_MAX];
  if (!::realpath(utf8, real)) return false;
  const std::string r(real);
  // A matching prefix is not enough; the next character must be a separator. For the root "/a/b",
  // "/a/b/x.prj" passes and "/a/bc/x.prj" does not.
  if (r.compare(0, root.size(), root) != 0 || (r.size() > root.size() && r[root.size()] != '/')) {
    return false;
  }
  *path = utf8;
  return true;
}

// Handed through the directory walk as the callback's user data; the root is the resolved form of
// the directory, as Inside expects.
struct Walk {
  std::string root;
};

// Returns 0 in every case, so a file that cannot be opened, read or parsed is passed over and
// nobody is told.
int AddPrjFile(void *usrdata, const qo_uchar *path16) {
  std::string path;
  if (!Inside(static_cast<Walk *>(usrdata)->root, path16, &path)) return 0;
  FILE *f = qo_path_fopen(path.c_str(), "r");
  if (!f) return 0;
  auto text = std::make_unique<char[]>(kTextMax + 1);
  text[0] = '\0';
  // Reads a single line, so the definition is taken up to the first line break or the size limit.
  const bool read = std::fgets(text.get(), kTextMax + 1, f) != nullptr;
  std::fclose(f);
  if (!read) return 0;
  qo_errext err{};
  qo_struct_t *obj = qo_object_from_string_by_type_errext(QO_TYPE_COORDSYS, text.get(), &err);
  if (obj) {
    qo_factory_dbtemp_add(obj);
    // The records hold copies of names, numbers and codes, not pointers into the object, so it can
    // be deleted whether or not it was added.
    qo_object_del(obj);
  }
  return 0;
}

int AddXtfFile(void *usrdata, const qo_uchar *path16) {
  std::string path;
  if (!Inside(static_cast<Walk *>(usrdata)->root, path16, &path)) return 0;
  FILE *f = qo_path_fopen(path.c_str(), "rb");
  if (!f) return 0;
  auto text = std::make_unique<char[]>(kTextMax + 1);
  // Unlike a .prj file, the content is read as one block, line breaks included. At most 3071 bytes
  // are asked for, which leaves room for the terminator that fread does not write.
  const size_t n = std::fread(text.get(), 1, kTextMax, f);
  std::fclose(f);
  text[n] = '\0';
  qo_errext err{};
  qo_struct_t *obj = qo_object_from_string_by_type_errext(QO_TYPE_TRANSFORM, text.get(), &err);
  // The text may follow a first line of 22 bytes.
  if (!obj && n >= 23) {
    // Tried only after the whole text failed to parse. The length test guarantees at least one
    // byte beyond the 22 skipped.
    obj = qo_object_from_string_by_type_errext(QO_TYPE_TRANSFORM, text.get() + 22, &err);
  }
  if (obj) {
    qo_factory_dbtemp_add(obj);
    qo_object_del(obj);
  }
  return 0;
}

void LoadFiles(const char *directory, const char *pattern, qo_dir_process_fn callback) {
  if (!directory || !*directory) return;
  char real[PATH_MAX];
  // Resolved once here because Inside compares resolved paths; a directory that is itself a link
  // would otherwise reject its own files.
  if (!::realpath(directory, real)) return;
  Walk walk{real};
  qo_dir_process(directory, pattern, &walk, 1, callback);
}

}  // namespace

extern "C" {

// Hands back the temporary database that is already open, so repeated calls share one. A failed
// open gives 0, whatever value the open call returned.
int32_t qo_factory_dbtemp_create(void) {
  const int32_t id = qo_database_get_temp_id();
  if (id > 0) return id;
  qo_database_spec spec{};
  qo_strncpy(spec.name, "temp", sizeof spec.name);
  spec.objtypes = QO_FACTORY_ALL_OBJTYPES;
  spec.rectypes = QO_DB_REC_ALL;
  spec.mode = QO_DB_MODE_READWRITE;
  const int32_t opened = qo_database_open(&spec, nullptr);
  return opened > 0 ? opened : 0;
}

void qo_factory_dbtemp_empty(void) {
  const int32_t id = qo_database_get_temp_id();
  if (id <= 0) return;
  for (int32_t type : kEmptyTypes) {
    // Record types are single bits, so the shift steps from the data records through to the axis
    // records. The database stays open, and with its counts back at zero TempCode starts again at
    // the low end of each range.
    for (int32_t rectype = QO_DB_REC_DATA; rectype <= QO_DB_REC_AXIS; rectype <<= 1) {
      qo_database_delete(id, type, rectype, nullptr);
    }
  }
}

// Returns 0 when the object is already known or has been stored, and -1 for an invalid object, a
// missing database or a name already taken.
int qo_factory_dbtemp_add(qo_struct_t *obj) {
  if (!obj || !qo_object_p(obj)) return -1;
  if (qo_factory_code_internal(obj) != 0) return 0;
  const int32_t id = qo_factory_dbtemp_create();
  if (id <= 0) return -1;
  char name[QO_HEADER_NAME_SIZE];
  qo_object_name(obj, name);
  // Only the outermost object's name is checked; its parts go through TempObj without this test.
  if (qo_factory_name_exists(qo_object_type(obj), name)) return -1;
  return TempObj(id, obj);
}

void qo_factory_load_prj_files(const char *directory) {
  LoadFiles(directory, "*.prj", AddPrjFile);
}

int qo_factory_load_gtf_files(const char *directory) {
  LoadFiles(directory, "*.gtf", AddXtfFile);
  return 0;
}

int qo_factory_load_vtf_files(const char *directory) {
  LoadFiles(directory, "*.vtf", AddXtfFile);
  return 0;
}

void qo_objedithome_setdir(const char *path) {
  Home &h = TheHome();
  // Set before the path is examined, so a null, empty or overlong path leaves an empty directory
  // that counts as chosen.
  h.set = true;
  h.utf8[0] = '\0';
  h.u16[0] = 0;
  if (!path || !*path || std::strlen(path) > QO_PATH_SIZE - 1) return;
  qo_str_utf8_to_uni(h.u16, path, QO_PATH_SIZE_U);
  // The UTF-8 text is made back from the UTF-16 text instead of copied from the argument, so both
  // forms describe the same path.
  qo_str_uni_to_utf8(h.utf8, h.u16, QO_PATH_SIZE);
  DropTrailingSeparator(h.utf8);
  DropTrailingSeparator(h.u16);
}

void qo_objedithome_setdir_u(const qo_uchar *path) {
  Home &h = TheHome();
  h.set = true;
  h.utf8[0] = '\0';
  h.u16[0] = 0;
  // A path that would not fit with its terminator is refused whole, since a shortened one would
  // name another directory.
  if (!path || !*path || qo_strlen_u(path) > QO_PATH_SIZE_U - 1) return;
  qo_strncpy_u(h.u16, path, QO_PATH_SIZE_U);
  qo_str_uni_to_utf8(h.utf8, h.u16, QO_PATH_SIZE);
  DropTrailingSeparator(h.utf8);
  DropTrailingSeparator(h.u16);
}

const char *qo_objedithome_getdir(void) {
  // The environment is read on the first request only, and not at all if a directory was set
  // before. An unset variable also marks the choice as made, so the result is an empty string and
  // not null.
  if (!TheHome().set) qo_objedithome_setdir(qo_getenv("QOOBJEDITHOME"));
  return TheHome().utf8;
}

const qo_uchar *qo_objedithome_getdir_u(void) {
  if (!TheHome().set) qo_objedithome_setdir(qo_getenv("QOOBJEDITHOME"));
  return TheHome().u16;
}

void qo_objedithome_setfunc(qo_objedithome_fn routine) {
  // The routine is called once, here, and not kept; a later change in its answer has no effect. A
  // null routine clears the directory.
  qo_objedithome_setdir(routine ? routine() : nullptr);
}

int qo_db_objedit_check(int32_t objtypes, int32_t rectypes) {
  const char *home = qo_objedithome_getdir();
  // An empty home or one over 255 bytes opens nothing and gives 0; otherwise the result is that of
  // the open call.
  if (!home || !*home || std::strlen(home) > 255) return 0;
  qo_database_spec spec{};
  qo_strncpy(spec.name, "objedit", sizeof spec.name);
  qo_strncpy(spec.path, home, sizeof spec.path);
  spec.objtypes = objtypes;
  spec.rectypes = rectypes;
  spec.status = QO_STATUS_USER;
  return qo_database_open(&spec, nullptr);
}

}  // extern "C"
