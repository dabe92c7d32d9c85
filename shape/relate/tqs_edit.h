/* Editing of one shape in place: move or delete a vertex, extend a line, replace or delete the
 * path between two vertices (also by a circular arc), add or delete a hole, open a polygon into
 * a line. Every edit is verified and undone when verification fails, leaving the shape exactly
 * as it was. The TqShape entries take coordinates; the Tqs routines take system units and
 * expect the room for added points to be reserved (they grow the arrays only when it is not). */
#ifndef STGEOM_TQS_EDIT_H
#define STGEOM_TQS_EDIT_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

#define TQS_ERR_NO_LINE_END (-2010)
#define TQS_ERR_NO_ARC_CENTER (-2011)
#define TQS_ERR_NO_SUCH_VERTEX (-2014)
#define TQS_ERR_NO_SUCH_PATH (-2017)

STGEOM_EXTERN_C_BEGIN

/* ---- Public entries: points in coordinates ---- */
STGEOM_EXPORT int TqShapeMovePoint(TqShape *shape, const TqPointZM *point,
                                   const TqPointZM *new_point);
STGEOM_EXPORT int TqShapeDeletePoint(TqShape *shape, const TqPointZM *point);
STGEOM_EXPORT int TqShapeExtendLine(TqShape *shape, const TqPointZM *end, const TqPointZM *points,
                                    int32_t count);
STGEOM_EXPORT int TqShapeChangePath(TqShape *shape, const TqPointZM *from, const TqPointZM *via,
                                    const TqPointZM *to, const TqPointZM *points, int32_t count);
STGEOM_EXPORT int TqShapeDeletePath(TqShape *shape, const TqPointZM *from, const TqPointZM *via,
                                    const TqPointZM *to);
STGEOM_EXPORT int TqShapeReplacePathWithArc(TqShape *shape, const TqPointZM *from,
                                            const TqPointZM *via, const TqPointZM *to,
                                            int32_t arc_points, double radius);
STGEOM_EXPORT int TqShapeAddIsland(TqShape *shape, const TqPointZM *points, int32_t count);
STGEOM_EXPORT int TqShapeDeleteIsland(TqShape *shape, const TqSimplePoint *point);

/* ---- Editing routines: system units ---- */
STGEOM_EXPORT int TqsShapeAddDonut(TqShape *shape, const TqIntPointZM *points, int32_t count);
STGEOM_EXPORT int TqsShapeDeleteDonut(TqShape *shape, const TqIntPointZM *vertex);
STGEOM_EXPORT int TqsShapeExtendLine(TqShape *shape, const TqIntPointZM *end,
                                     const TqIntPointZM *points, int32_t count);
STGEOM_EXPORT int TqsShapeMovePoint(TqShape *shape, const TqIntPointZM *vertex,
                                    const TqIntPointZM *new_point);
STGEOM_EXPORT int TqsShapeDeletePoint(TqShape *shape, const TqIntPointZM *vertex);
STGEOM_EXPORT int TqsShapeChangePath(TqShape *shape, const TqIntPointZM *start,
                                     const TqIntPointZM *middle, const TqIntPointZM *end,
                                     const TqIntPointZM *points, int32_t count);
STGEOM_EXPORT int TqsShapeDeletePath(TqShape *shape, const TqIntPointZM *start,
                                     const TqIntPointZM *middle, const TqIntPointZM *end);
STGEOM_EXPORT int TqsShapeReplacePathWithArc(TqShape *shape, const TqIntPointZM *start,
                                             const TqIntPointZM *middle, const TqIntPointZM *end,
                                             int32_t arc_points, double radius);
STGEOM_EXPORT int TqsShapeDepolygonize(TqShape *shape, const TqIntPointZM *start,
                                       const TqIntPointZM *end);

STGEOM_EXTERN_C_END

#endif
