-- The catalogue: spatial references and registered spatial columns.
-- Names are unquoted so that they fold to lower case, as the module's
-- queries expect. Both tables are configuration tables: pg_dump keeps the
-- rows that users add.
CREATE SCHEMA qrv;
GRANT USAGE ON SCHEMA qrv TO PUBLIC;

CREATE TABLE qrv.st_spatial_references (
    srid            integer NOT NULL PRIMARY KEY,
    sr_name         varchar(128),
    x_offset        numeric,
    y_offset        numeric,
    xyunits         numeric,
    z_offset        numeric,
    z_scale         numeric,
    m_offset        numeric,
    m_scale         numeric,
    min_x           numeric,
    max_x           numeric,
    min_y           numeric,
    max_y           numeric,
    min_z           numeric,
    max_z           numeric,
    min_m           numeric,
    max_m           numeric,
    cs_id           integer,
    cs_name         varchar(128),
    cs_type         varchar(128),
    organization    varchar(128),
    org_coordsys_id integer,
    definition      varchar(2048),
    description     varchar(256)
);

CREATE TABLE qrv.st_geometry_columns (
    owner_name      varchar(128) NOT NULL,
    database_name   varchar(128) NOT NULL,
    schema_name     varchar(128) NOT NULL,
    table_name      varchar(128) NOT NULL,
    column_name     varchar(128) NOT NULL,
    geometry_type   integer,
    srid            integer,
    properties      integer,
    coord_dimension integer,
    CONSTRAINT st_geometry_columns_key
        UNIQUE (owner_name, database_name, schema_name, table_name, column_name)
);

SELECT pg_catalog.pg_extension_config_dump('qrv.st_spatial_references', '');
SELECT pg_catalog.pg_extension_config_dump('qrv.st_geometry_columns', '');

GRANT SELECT ON qrv.st_spatial_references TO PUBLIC;
GRANT SELECT ON qrv.st_geometry_columns TO PUBLIC;
