/* Object assembly: a found data record becomes a coordinate-engine object, read from its stored
 * definition text or built from its data fields with every part made by its own code, then
 * stamped with the record's codes, authority, status and display name. */
#include <cstring>
#include <memory>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_verttran.h"
#include "coord/db/factory/qo_factory_internal.h"

using namespace qo_factory_detail;

namespace {

constexpr int32_t kDatasetParm = 100047;
// Counted from 0, so this is the sixteenth of the 24 slots.
constexpr int32_t kDatasetSlot = 15;
// Radians in one degree, pi / 180; it states the angular unit of the metadata extent.
constexpr double kDegree = 0.017453292519943295;

// An object this file still owns; released into a constructor that adopted it.
struct ObjDel {
  void operator()(qo_struct_t *o) const {
    if (o) qo_object_del(o);
  }
};
using Obj = std::unique_ptr<qo_struct_t, ObjDel>;

// A fixed array of owned objects (axes, the 24 parameter slots).
template <int N>
struct Objs {
  // Starts out as all nulls, because null marks an empty slot both for the destructor and for the
  // constructors that receive the array.
  qo_struct_t *p[N] = {};
  // Frees whatever is still held, so a return halfway through filling the array gives back the
  // objects made so far.
  ~Objs() {
    for (qo_struct_t *o : p) {
      if (o) qo_object_del(o);
    }
  }
  // Forgets the objects without deleting them. Call it after a constructor has taken them over;
  // without it they would be deleted twice.
  void release() {
    for (qo_struct_t *&o : p) o = nullptr;
  }
};

// Makes a part from its code and owns it at once, so the early returns in the builders below need
// no cleanup. Null means the part could not be made.
Obj Make(int32_t id, int32_t type, const char *auth, int32_t code, qo_errext *err) {
  return Obj(qo_factory_create_by_type(id, type, auth, code, err));
}

// The unit type of the parameter list for a code: the type of unit to make for its slot.
int32_t ParmUnitObjType(int32_t parm_code) {
  // The result is 0 when the code is not in the list or has another unit type; MakeParms then sets
  // no unit for the slot and does not treat it as a failure.
  const qo_parmlist_entry *e = qo_parmlist_from_code(parm_code);
  if (!e) return 0;
  switch (e->unit_type) {
    case QO_PARM_UNIT_ANGULAR:
      return QO_TYPE_ANGUNIT;
    case QO_PARM_UNIT_LINEAR:
      return QO_TYPE_LINUNIT;
    case QO_PARM_UNIT_NONE:
    // Parameters without a unit are handled like scale factors, so a unit code in such a slot is
    // made as a scale unit.
    case QO_PARM_UNIT_SCALE:
      return QO_TYPE_SCALEUNIT;
    default:
      return 0;
  }
}

// The 24 parameter slots of a record; false when a slot's parameter or unit cannot be made.
bool MakeParms(int32_t id, const char *auth, const qo_db_parm *slots, Objs<QO_DB_PARM_SLOTS> &out,
               qo_errext *err) {
  for (int i = 0; i < QO_DB_PARM_SLOTS; i++) {
    // An empty slot stays null in its own position. The slots are not closed up, since DatasetSlot
    // relies on a fixed index.
    if (slots[i].code == 0) continue;
    qo_struct_t *p = qo_parmlist_parameter_from_code_value(slots[i].code, slots[i].value, err);
    if (!p) return false;
    // Stored before the unit is made, so that the parameter is freed with the array if the unit
    // fails.
    out.p[i] = p;
    qo_factory_find_obj_update(QO_TYPE_PARAMETER, 0, p);
    // A unit code of 0 or less means that the record names no unit, and none is set here.
    if (slots[i].unit > 0) {
      const int32_t utype = ParmUnitObjType(slots[i].code);
      if (utype) {
        Obj unit = Make(id, utype, auth, slots[i].unit, err);
        if (!unit) return false;
        // The parameter takes the unit over, hence the release; from here on it is freed with the
        // parameter.
        qo_parameter_unit_set(p, unit.release());
      }
    }
  }
  return true;
}

// Stores a dataset name as the name of the parameter in the dataset slot. It must run after
// MakeParms, which fills the slots without looking at what they hold. An empty dataset is a
// success that changes nothing.
bool DatasetSlot(const char *dataset, Objs<QO_DB_PARM_SLOTS> &parms, qo_errext *err) {
  if (!dataset[0]) return true;
  // A parameter that the record already put in this slot is kept, with its value, and takes just
  // the new name.
  if (!parms.p[kDatasetSlot]) {
    parms.p[kDatasetSlot] = qo_parmlist_parameter_from_code(kDatasetParm, err);
    if (!parms.p[kDatasetSlot]) return false;
  }
  qo_parameter_name_set(parms.p[kDatasetSlot], dataset);
  qo_factory_find_obj_update(QO_TYPE_PARAMETER, 0, parms.p[kDatasetSlot]);
  return true;
}

// A coordinate system of a kind (1 geographic, 8 vertical, 0 either in the given order).
Obj MakeCs(int32_t id, const char *auth, int32_t kind, int32_t code, bool vertical_first,
           qo_errext *err) {
  if (kind == QO_TYPE_GEOGCS || kind == QO_TYPE_VERTCS) return Make(id, kind, auth, code, err);
  // Kinds other than 0, geographic and vertical are refused, which makes the whole transformation
  // fail.
  if (kind != 0) return nullptr;
  const int32_t first = vertical_first ? QO_TYPE_VERTCS : QO_TYPE_GEOGCS;
  const int32_t second = vertical_first ? QO_TYPE_GEOGCS : QO_TYPE_VERTCS;
  Obj cs = Make(id, first, auth, code, err);
  // With kind 0 the same code is tried as the second type if the first gives nothing. The move is
  // needed because the owner cannot be copied out of the conditional expression.
  return cs ? std::move(cs) : Make(id, second, auth, code, err);
}

// Makes the parts in turn and returns null as soon as a required one fails; those already made are
// freed by their owners.
qo_struct_t *MakeVerttran(int32_t id, const char *name, const qo_factory_record *rec,
                          const char *auth, qo_errext *err) {
  const qo_db_data_verttran &d = rec->data.verttran;
  Obj coordsys;
  // Code 0 means there is no such system, and null goes to the constructor. A code that is given
  // but cannot be made is a failure, not an absence.
  if (d.geogcs != 0) {
    coordsys = Make(id, QO_TYPE_GEOGCS, auth, d.geogcs, err);
    if (!coordsys) return nullptr;
  }
  Obj cs1 = MakeCs(id, auth, d.type1, d.code1, false, err);
  if (!cs1) return nullptr;
  // The two ends differ in order: where the kind is 0, the first is tried as geographic before
  // vertical and this one as vertical before geographic.
  Obj cs2 = MakeCs(id, auth, d.type2, d.code2, true, err);
  if (!cs2) return nullptr;
  Obj method = Make(id, QO_TYPE_VTMETHOD, auth, d.vtmethod, err);
  if (!method) return nullptr;
  Objs<QO_DB_PARM_SLOTS> parms;
  if (!MakeParms(id, auth, d.parms, parms, err) || !DatasetSlot(d.dataset, parms, err)) {
    return nullptr;
  }
  qo_struct_t *obj = qo_verttran_new_errext(name, coordsys.get(), cs1.get(), cs2.get(),
                                            method.get(), parms.p, err);
  // Ownership passes just on success. If the constructor returns null, the parts are still held
  // here and are freed on return.
  if (obj) {
    coordsys.release();
    cs1.release();
    cs2.release();
    method.release();
    parms.release();
  }
  return obj;
}

// Builds the object from the data fields of the record and returns it without codes or status,
// which the caller stamps on. In each case the parts belong to local owners until a constructor
// accepts them, and the first part that fails ends the build with null.
qo_struct_t *Build(int32_t id, int32_t type, const char *auth, const qo_factory_record *rec,
                   qo_errext *err) {
  char buf[QO_DB_NAME_SIZE];
  const char *name = RecordName(type, rec->name, auth, buf);
  const qo_db_data &d = rec->data;
  switch (type) {
    case QO_TYPE_GEOGCS: {
      const int32_t axis_code = qo_factory_find_axis_code(QO_TYPE_GEOGCS, d.code);
      Obj datum = Make(id, QO_TYPE_DATUM, auth, d.geogcs.datum, err);
      if (!datum) return nullptr;
      Obj primem = Make(id, QO_TYPE_PRIMEM, auth, d.geogcs.primem, err);
      if (!primem) return nullptr;
      Obj angunit = Make(id, QO_TYPE_ANGUNIT, auth, d.geogcs.angunit, err);
      if (!angunit) return nullptr;
      Obj linunit;
      // A positive linear unit makes the system three-dimensional: the axis count is then 3, and
      // with code 0 it stays 2.
      if (d.geogcs.linunit > 0) {
        linunit = Make(id, QO_TYPE_LINUNIT, auth, d.geogcs.linunit, err);
        if (!linunit) return nullptr;
      }
      const int32_t count = linunit ? 3 : 2;
      Objs<3> axes;
      qo_axis_fill(axes.p, QO_AXIS_KIND_GEOGRAPHIC, count, axis_code, angunit.get(),
                   linunit.get());
      qo_struct_t *obj = qo_geogcs_ext_new_errext(name, datum.get(), primem.get(), count, axes.p,
                                                  nullptr, nullptr, nullptr, err);
      if (!obj) return nullptr;
      // The datum, prime meridian and axes now belong to the new object. The angular and linear
      // units are not released: they served to fill the axes and are freed when this case ends.
      datum.release();
      primem.release();
      axes.release();
      auto epc = std::make_unique<qo_factory_record>();
      // The epoch record is optional. Where one exists for the code, its model and epoch mark the
      // system as dynamic; otherwise the object stays as constructed.
      if (qo_factory_find_epc(0, nullptr, QO_TYPE_GEOGCS, d.code, epc.get())) {
        qo_db_rec_epoch e;
        std::memcpy(&e, epc.get(), sizeof(e));
        qo_geogcs_set_dynamic(obj, e.model, e.epoch);
      }
      return obj;
    }
    case QO_TYPE_PROJCS: {
      const qo_db_data_projcs &p = d.projcs;
      const int32_t axis_code = qo_factory_find_axis_code(QO_TYPE_PROJCS, p.code);
      Obj gcs = Make(id, QO_TYPE_GEOGCS, auth, p.geogcs, err);
      if (!gcs) return nullptr;
      Obj projection = Make(id, QO_TYPE_PROJECTION, auth, p.projection, err);
      if (!projection) return nullptr;
      Obj linunit = Make(id, QO_TYPE_LINUNIT, auth, p.linunit, err);
      if (!linunit) return nullptr;
      Obj hlinunit;
      // As with the geographic system, a second unit for heights adds a third axis.
      if (p.hlinunit > 0) {
        hlinunit = Make(id, QO_TYPE_LINUNIT, auth, p.hlinunit, err);
        if (!hlinunit) return nullptr;
      }
      Objs<QO_DB_PARM_SLOTS> parms;
      if (!MakeParms(id, auth, p.parms, parms, err)) return nullptr;
      char pname[QO_DB_NAME_SIZE];
      qo_object_name(projection.get(), pname);
      // The projection and its parameters are first joined into a conversion, which bears the name
      // of the projection, and the projected system is then built on that conversion.
      Obj conversion(qo_conversion_ext_new_errext(pname, projection.get(), parms.p, err));
      if (!conversion) return nullptr;
      // These must be given up now and not after the last constructor. The conversion already owns
      // them, so if the projected system failed later, both owners would delete them.
      projection.release();
      parms.release();
      const int32_t count = hlinunit ? 3 : 2;
      Objs<3> axes;
      qo_axis_fill(axes.p, QO_AXIS_KIND_PROJECTED, count, axis_code, linunit.get(),
                   hlinunit.get());
      qo_struct_t *obj = qo_projcs_ext_new_errext(name, gcs.get(), conversion.get(), count, axes.p,
                                                  nullptr, nullptr, nullptr, err);
      if (!obj) return nullptr;
      // The units again stay behind and are freed here, since the axes were filled from them.
      gcs.release();
      conversion.release();
      axes.release();
      return obj;
    }
    case QO_TYPE_GEOXYZCS: {
      Obj gcs = Make(id, QO_TYPE_GEOGCS, auth, d.geoxyzcs.geogcs, err);
      if (!gcs) return nullptr;
      Obj unit = Make(id, QO_TYPE_LINUNIT, auth, d.geoxyzcs.linunit, err);
      if (!unit) return nullptr;
      qo_struct_t *obj = qo_geoxyzcs_new_errext(name, gcs.get(), unit.get(), err);
      if (obj) {
        // Unlike the systems with axes, this constructor takes the unit itself, so the unit is
        // released along with the geographic system.
        gcs.release();
        unit.release();
      }
      return obj;
    }
    case QO_TYPE_VERTCS: {
      const qo_db_data_vertcs &v = d.vertcs;
      const int32_t axis_code = qo_factory_find_axis_code(QO_TYPE_VERTCS, v.code);
      Obj datum = Make(id, QO_TYPE_HVDATUM, auth, v.datum, err);
      if (!datum) return nullptr;
      Obj unit = Make(id, QO_TYPE_LINUNIT, auth, v.linunit, err);
      if (!unit) return nullptr;
      Objs<QO_DB_PARM_SLOTS> parms;
      if (!MakeParms(id, auth, v.parms, parms, err)) return nullptr;
      Objs<3> axes;
      // A vertical system has a single axis, so one entry of the array is filled and the same unit
      // is passed for both unit arguments.
      qo_axis_fill(axes.p, QO_AXIS_KIND_VERTICAL, 1, axis_code, unit.get(), unit.get());
      qo_struct_t *obj = qo_vertcs_ext_new_errext(name, datum.get(), parms.p, axes.p[0], nullptr,
                                                  nullptr, nullptr, err);
      if (!obj) return nullptr;
      datum.release();
      parms.release();
      axes.release();
      auto epc = std::make_unique<qo_factory_record>();
      if (qo_factory_find_epc(0, nullptr, QO_TYPE_VERTCS, v.code, epc.get())) {
        qo_db_rec_epoch e;
        std::memcpy(&e, epc.get(), sizeof(e));
        qo_vertcs_set_dynamic(obj, e.model, e.epoch);
      }
      return obj;
    }
    case QO_TYPE_HVCOORDSYS: {
      const qo_db_data_hvcoordsys &h = d.hvcoordsys;
      // One of the two systems may be missing and is then passed as null, but a record with
      // neither describes nothing and is refused.
      if (h.coordsys == 0 && h.vertcs == 0) return nullptr;
      Obj cs, vcs;
      if (h.coordsys != 0) {
        cs = Make(id, QO_TYPE_COORDSYS, auth, h.coordsys, err);
        if (!cs) return nullptr;
      }
      if (h.vertcs != 0) {
        vcs = Make(id, QO_TYPE_VERTCS, auth, h.vertcs, err);
        if (!vcs) return nullptr;
      }
      qo_struct_t *obj = qo_hvcoordsys_new_extended_errext(name, cs.get(), vcs.get(), err);
      if (obj) {
        cs.release();
        vcs.release();
      }
      return obj;
    }
    case QO_TYPE_DATUM: {
      Obj spheroid = Make(id, QO_TYPE_SPHEROID, auth, d.datum.spheroid, err);
      if (!spheroid) return nullptr;
      qo_struct_t *obj = qo_datum_new_errext(name, spheroid.get(), err);
      if (obj) spheroid.release();
      return obj;
    }
    case QO_TYPE_VDATUM:
      return qo_vdatum_new_errext(name, err);
    case QO_TYPE_GEOGTRAN: {
      const qo_db_data_geogtran &g = d.geogtran;
      Obj gcs1 = Make(id, QO_TYPE_GEOGCS, auth, g.geogcs1, err);
      if (!gcs1) return nullptr;
      Obj gcs2;
      // A second system is optional here: a code of 0 or less passes null to the constructor,
      // while a positive code that cannot be made fails the build.
      if (g.geogcs2 > 0) {
        gcs2 = Make(id, QO_TYPE_GEOGCS, auth, g.geogcs2, err);
        if (!gcs2) return nullptr;
      }
      Obj method = Make(id, QO_TYPE_METHOD, auth, g.method, err);
      if (!method) return nullptr;
      Objs<QO_DB_PARM_SLOTS> parms;
      if (!MakeParms(id, auth, g.parms, parms, err) || !DatasetSlot(g.dataset, parms, err)) {
        return nullptr;
      }
      qo_struct_t *obj =
          qo_geogtran_new_errext(name, gcs1.get(), gcs2.get(), method.get(), parms.p, err);
      if (obj) {
        gcs1.release();
        gcs2.release();
        method.release();
        parms.release();
      }
      return obj;
    }
    case QO_TYPE_VERTTRAN:
      return MakeVerttran(id, name, rec, auth, err);
    case QO_TYPE_LINUNIT:
    case QO_TYPE_AREAUNIT: {
      const qo_db_data_unit &u = d.unit;
      const bool lin = type == QO_TYPE_LINUNIT;
      qo_struct_t *obj =
          lin ? qo_linunit_ext_new_errext(name, u.dispname, u.plural, u.abbr, u.factor, err)
              : qo_areaunit_ext_new_errext(name, u.dispname, u.plural, u.abbr, u.factor, err);
      if (obj) {
        // The reference code is set after construction because the constructor has no argument for
        // it. The names are passed as null, having been given to the constructor above.
        if (lin) qo_linunit_set_refcode(obj, u.refcode, nullptr, nullptr, nullptr);
        else qo_areaunit_set_refcode(obj, u.refcode, nullptr, nullptr, nullptr);
      }
      return obj;
    }
    case QO_TYPE_ANGUNIT:
    case QO_TYPE_SCALEUNIT: {
      // Scale units are stored in the same layout as angular units, so one set of fields serves
      // both types.
      const qo_db_data_angunit &u = d.angunit;
      return type == QO_TYPE_ANGUNIT
                 ? qo_angunit_ext_new_errext(name, u.dispname, u.plural, u.abbr, u.factor, err)
                 : qo_scaleunit_ext_new_errext(name, u.dispname, u.plural, u.abbr, u.factor, err);
    }
    case QO_TYPE_PRIMEM: {
      Obj unit;
      // Without a positive unit code the constructor gets null for the unit, and the release below
      // then has nothing to give up. The spheroid case works the same way.
      if (d.primem.angunit > 0) {
        unit = Make(id, QO_TYPE_ANGUNIT, auth, d.primem.angunit, err);
        if (!unit) return nullptr;
      }
      qo_struct_t *obj = qo_primem_ext_new_errext(name, d.primem.longitude, unit.get(), err);
      if (obj) unit.release();
      return obj;
    }
    case QO_TYPE_SPHEROID: {
      Obj unit;
      if (d.spheroid.linunit > 0) {
        unit = Make(id, QO_TYPE_LINUNIT, auth, d.spheroid.linunit, err);
        if (!unit) return nullptr;
      }
      qo_struct_t *obj = qo_spheroid_ext_new_errext(name, d.spheroid.axis, d.spheroid.flattening,
                                                    unit.get(), err);
      if (obj) unit.release();
      return obj;
    }
    // Methods and projections come from their lists by code alone; the name and the other data
    // fields of the record are not used.
    case QO_TYPE_METHOD:
      return qo_methlist_method_from_code(d.code, err);
    case QO_TYPE_HTMETHOD:
      return qo_htmethlist_htmethod_from_code(d.code, err);
    case QO_TYPE_PROJECTION:
      return qo_projlist_projection_from_code(d.code, err);
    case QO_TYPE_VTMETHOD:
      return qo_vtmethlist_vtmethod_from_code(d.code, err);
    case QO_TYPE_PARAMETER: {
      qo_struct_t *obj = qo_parmlist_parameter_from_code(d.code, err);
      // A parameter made on its own carries no unit. LookupObj sets the unit of the object being
      // coded on the one it receives.
      if (obj) qo_parameter_unit_set(obj, nullptr);
      return obj;
    }
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" {

// Turns one record into an object that the caller owns, or returns null. Definition text is
// preferred to the data fields, and both ways end in the same stamping of codes, authority, status
// and display name.
qo_struct_t *qo_factory_create_obj_by_type(int32_t id, int32_t type, const char *authority,
                                           const qo_factory_record *rec, qo_errext *err) {
  if (!rec) return nullptr;
  // Metadata records have a layout of their own, so the bytes are copied into that type before the
  // fields are read. This branch returns early because the stamping below reads fields of the
  // general layout.
  if (type == QO_TYPE_METADATA) {
    qo_db_rec_metadata m;
    std::memcpy(&m, rec, sizeof(m));
    const qo_gcs_extent ext{m.left, m.south, m.right, m.north, 0.0, kDegree};
    return qo_metadata_ext_new_errext(m.name, nullptr, &ext, nullptr, nullptr, m.area_code,
                                      m.accuracy, err);
  }
  qo_struct_t *obj = nullptr;
  // If the text is present but cannot be read, the result is null; the data fields are not tried
  // instead.
  if (rec->definition[0]) {
    obj = qo_object_from_string_by_type_errext(type, rec->definition, err);
  } else {
    obj = Build(id, type, authority, rec, err);
  }
  if (!obj) return nullptr;
  const int32_t temp_id = qo_database_get_temp_id();
  // An object of the temporary database keeps its code as the internal one and gets 0 as the
  // external one. With code 5, qo_factory_code returns 0 for it and qo_factory_code_internal
  // returns 5. The test for a positive id keeps a non-positive temporary id from matching a
  // record.
  if (temp_id > 0 && rec->dbid == temp_id) {
    qo_object_code_set(obj, rec->data.code, 0, rec->former_code, rec->dbid, rec->auth_name,
                       rec->auth_version);
    qo_object_status_set(obj, QO_STATUS_STRING);
  } else {
    qo_object_code_set(obj, rec->data.code, rec->data.code, rec->former_code, rec->dbid,
                       rec->auth_name, rec->auth_version);
    qo_object_status_set(obj, rec->status);
  }
  if (rec->uname[0]) {
    qo_struct_t *dn = qo_dispname_new_errext_u(rec->uname, nullptr);
    // The display name is an extra: if it cannot be made, no error is passed on and the object is
    // returned without it.
    if (dn) qo_object_dispname_set(obj, dn);
  }
  return obj;
}

}  // extern "C"
