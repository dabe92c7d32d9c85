/* Visibility of the exported engine interface.
 * Everything in the module is hidden except what carries STGEOM_EXPORT:
 * the engine functions that callers outside the module may link to. */
#ifndef STGEOM_QO_EXPORT_H
#define STGEOM_QO_EXPORT_H

#define STGEOM_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define STGEOM_EXTERN_C_BEGIN extern "C" {
#define STGEOM_EXTERN_C_END }
#else
#define STGEOM_EXTERN_C_BEGIN
#define STGEOM_EXTERN_C_END
#endif

#endif
