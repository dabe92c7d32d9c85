/* Value classes of the transformation graphs: node keys and node information of the graph of
 * geographic plus vertical systems and of the geographic graph, the keys of best paths, one
 * transformation step, a found path with its ranking, and the chain checks that verify a path
 * against real transformation objects. */
#ifndef STGEOM_QO_GRAPH_NODE_H
#define STGEOM_QO_GRAPH_NODE_H

#include <stdint.h>

#include <limits>
#include <ostream>
#include <vector>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/db/search/qo_graph_extent.h"

STGEOM_EXTERN_C_BEGIN

/* 1 when the geographic transformations, each applied forward (inverse 0) or inverse (1), lead
 * from one geographic system to the other, every one usable; with no steps, whether the two are
 * equal. */
STGEOM_EXPORT int32_t qo_factory_gt_chain_validate(const qo_struct_t *from, const qo_struct_t *to,
                                                   qo_struct_t *const *transformations,
                                                   const int32_t *inverse, int32_t n);
/* The same with heights: from (geographic, vertical) to (geographic, vertical) through geographic
 * and vertical transformations. Without geographic systems only vertical offsets may chain. */
STGEOM_EXPORT int32_t qo_factory_hv_chain_validate(const qo_struct_t *from_geogcs,
                                                   const qo_struct_t *from_vertcs,
                                                   const qo_struct_t *to_geogcs,
                                                   const qo_struct_t *to_vertcs,
                                                   qo_struct_t *const *transformations,
                                                   const int32_t *inverse, int32_t n);
/* The code that replaced a geographic or vertical system's code (one change, not followed
 * further), or the code itself. */
STGEOM_EXPORT int32_t qo_factory_latest_gcs_code(int32_t code);
STGEOM_EXPORT int32_t qo_factory_latest_vcs_code(int32_t code);

STGEOM_EXTERN_C_END

namespace QO {

// Encoded step flags: code << 5 | these.
constexpr int32_t kStepDeprecated = 0x10;
constexpr int32_t kStepCustom = 0x8;
constexpr int32_t kStepUsable = 0x4;
constexpr int32_t kStepHeights = 0x2;  // geographic: changes heights; vertical: needs coordinates
constexpr int32_t kStepVertical = 0x1;

// Search flags read by the node rules and the path ordering.
constexpr int kFlagUsableOnly = 0x1;
constexpr int kFlagPartial = 0x2;
constexpr int kFlagUnknownFirst = 0x8;
constexpr int kFlagNoHeights = 0x100;
constexpr int kFlagPreferNoHeights = 0x10000;
constexpr int kFlagSameVcsHeights = 0x20000;
constexpr int kFlagPreferNoGt = 0x40000;
constexpr int kFlagSameGcsGt = 0x80000;

// Method codes with their own chain rules.
constexpr int32_t kMethodNull = 109600;
constexpr int32_t kMethodVerticalOffset = 129616;

// A node of the geographic-plus-vertical graph: a geographic system and a vertical system, -1
// where the graph leaves the vertical system open (no heights or gravity-related heights).
class STGEOM_EXPORT HV {
 public:
  int32_t gcs = -1;
  int32_t vcs = -1;

  static HV construct(int gcs, int vcs) {
    HV h;
    h.gcs = gcs;
    h.vcs = vcs;
    return h;
  }
  bool operator<(const HV &x) const { return gcs != x.gcs ? gcs < x.gcs : vcs < x.vcs; }
  bool operator>(const HV &x) const { return x < *this; }
  bool operator==(const HV &x) const { return gcs == x.gcs && vcs == x.vcs; }
  bool operator!=(const HV &x) const { return !(*this == x); }
};

class HVT_key;
class GT_key;

// One step as the node classes see it.
class STGEOM_EXPORT Transform_info {
 public:
  int32_t encoded = 0;
  int32_t vcs1 = -1;
  int32_t vcs2 = -1;
  double accuracy = std::numeric_limits<double>::quiet_NaN();
  GCS_extent cs1_extent;
  GCS_extent cs2_extent;
  GCS_extent extent;

  static int32_t decode_transform(int32_t e) { return e >> 5; }
  static bool is_deprecated(int32_t e) { return (e & kStepDeprecated) != 0; }
  static bool is_custom(int32_t e) { return (e & kStepCustom) != 0; }
  static bool is_usable(int32_t e) { return (e & kStepUsable) != 0; }
  static bool is_transform_vt(int32_t e) { return (e & kStepVertical) != 0; }
  static bool is_transform_gt(int32_t e) { return (e & kStepVertical) == 0; }
  static bool transforms_heights(int32_t e) { return (e & (kStepHeights | kStepVertical)) != 0; }
  static bool uses_gcs(int32_t e) { return (e & kStepHeights) != 0 || is_transform_gt(e); }

  static Transform_info construct_gt(int code, int vcs1, int vcs2, int deprecated, int usable,
                                     int heights);
  static Transform_info construct_vt(int code, int vcs1, int vcs2, int deprecated, int usable,
                                     int needs_coordinates);
};

// A node of the geographic-plus-vertical graph with the area of use of its geographic system.
class STGEOM_EXPORT HV_info {
 public:
  HV hv;
  GCS_extent extent;

  void construct();
  void construct(const HV &h);
  static GCS_extent construct_start_vcs_extent(const HV &h);
  bool operator<(const HV_info &x) const { return hv < x.hv; }

  static bool is_valid_terminal(const HV &h) { return h.vcs > 0; }
  static bool is_valid_transforms(const HV &a, const HV &b, int heights, int gt, int flags);
  static bool is_preferred_congruent_subpath(const HV &previous, const HV &current,
                                             const HV &next, int uses_gcs);
  static bool query_next_infos(const HV_info &current, int code, HV_info &next,
                               Transform_info &step);
  static void intersect_path_with_extents(int direction, const Transform_info &step,
                                          const HV_info &next, std::vector<GCS_extent> &v);
  static bool is_valid_chain(const HVT_key &key, const std::vector<int> &codes);
};

// A node of the geographic graph.
class STGEOM_EXPORT GCS_info {
 public:
  int32_t gcs = -1;
  GCS_extent extent;

  void construct();
  void construct(int code);
  static GCS_extent construct_start_vcs_extent(const int &gcs);
  bool operator<(const GCS_info &x) const { return gcs < x.gcs; }

  static bool is_valid_terminal(int code) { return code > 0; }
  static bool is_valid_transforms(int a, int b, int heights, int gt, int flags);
  static bool is_preferred_congruent_subpath(int, int, int, int) { return true; }
  static bool query_next_infos(const GCS_info &current, int code, GCS_info &next,
                               Transform_info &step);
  static void intersect_path_with_extents(int direction, const Transform_info &step,
                                          const GCS_info &next, std::vector<GCS_extent> &v);
  static bool is_valid_chain(const GT_key &key, const std::vector<int> &codes);
};

// The two end nodes of a path of the geographic-plus-vertical graph.
class STGEOM_EXPORT HVT_key {
 public:
  int32_t gcs1 = -1, vcs1 = -1, gcs2 = -1, vcs2 = -1;

  static HVT_key construct(const HV &from, const HV &to) {
    HVT_key k;
    k.gcs1 = from.gcs;
    k.vcs1 = from.vcs;
    k.gcs2 = to.gcs;
    k.vcs2 = to.vcs;
    return k;
  }
  bool operator<(const HVT_key &x) const;
  bool operator==(const HVT_key &x) const {
    return gcs1 == x.gcs1 && vcs1 == x.vcs1 && gcs2 == x.gcs2 && vcs2 == x.vcs2;
  }
  static void write_to_stream(const HVT_key &k, std::ostream &out);
};

// The two end nodes of a path of the geographic graph.
class STGEOM_EXPORT GT_key {
 public:
  int32_t gcs1 = -1, gcs2 = -1;

  static GT_key construct(int gcs1, int gcs2) {
    GT_key k;
    k.gcs1 = gcs1;
    k.gcs2 = gcs2;
    return k;
  }
  bool operator<(const GT_key &x) const {
    return gcs1 != x.gcs1 ? gcs1 < x.gcs1 : gcs2 < x.gcs2;
  }
  bool operator==(const GT_key &x) const { return gcs1 == x.gcs1 && gcs2 == x.gcs2; }
  static void write_to_stream(const GT_key &k, std::ostream &out);
};

// One found path: its counts, measures and signed step codes (negative: used inversely).
class STGEOM_EXPORT Transformation {
 public:
  int32_t deprecated_count = 0;
  int32_t custom_count = 0;
  int32_t heights_count = 0;
  int32_t gt_count = 0;
  int32_t gcs_count = 0;
  double accuracy = std::numeric_limits<double>::quiet_NaN();
  double measure = std::numeric_limits<double>::quiet_NaN();
  double path_measure = std::numeric_limits<double>::quiet_NaN();
  double extent_measure = std::numeric_limits<double>::quiet_NaN();
  std::vector<int32_t> steps;

  Transformation() = default;
  Transformation(const Transformation &) = default;
  Transformation &operator=(const Transformation &) = default;
  bool operator==(const Transformation &x) const;

  bool is_valid_area(double x) const { return x < measure; }
  bool is_valid_chain() const { return measure == measure; }

  // True when a ranks before b under the search flags.
  static bool compare(const Transformation &a, const Transformation &b, int flags);

  class Compare {
   public:
    int32_t flags;
    explicit Compare(int f) : flags(f) {}
    bool operator()(const Transformation &a, const Transformation &b) const {
      return compare(a, b, flags);
    }
  };
};

}  // namespace QO

#endif
