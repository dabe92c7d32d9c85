/* The table of CSV formats of the directory database, one row per object type, in the order the
 * CSV back-end reads and writes the tables of a directory. The codecs fill the function fields. */
#ifndef STGEOM_QO_DB_CSV_H
#define STGEOM_QO_DB_CSV_H

#include <stdint.h>

#include "coord/core/qo_export.h"

STGEOM_EXTERN_C_BEGIN

/* A codec function; each codec casts it to its own signature. */
typedef void (*qo_db_csv_fn)(void);

typedef struct qo_db_csv_data {
  int32_t type;
  int32_t size; /* qo_database_data_size of the type */
  qo_db_csv_fn load;
  qo_db_csv_fn save;
  qo_db_csv_fn syntax;
} qo_db_csv_data;

/* Rows 1 to 16 carry data parts; the method, projection and parameter rows have size 0. */
STGEOM_EXPORT extern const qo_db_csv_data qo_db_csv_data_tbl[];

/* The first row of exactly that type, or null. */
STGEOM_EXPORT const qo_db_csv_data *qo_db_csv_find_data(int32_t type);

STGEOM_EXTERN_C_END

#endif
