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

-- The grid of a spatial reference reaches from its false origin over 2^53 - 1
-- system units; the extent columns show the far edge.
CREATE FUNCTION qrv.st_grid_limit(p_offset numeric, p_units numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT CASE WHEN p_units > 0
                      THEN p_offset + round(9007199254740991 / p_units, 6) END $$;

-- New srids handed out when none is asked for, from 300001 on. The sequence
-- never goes back and holds no lock: srids are not reused, and the last one
-- raises a clear error instead of wrapping. A srid already taken (given
-- explicitly) is passed over.
CREATE SEQUENCE qrv.st_spatial_references_srid AS integer
    START 300001 MINVALUE 300001 MAXVALUE 2147483647 NO CYCLE;
SELECT pg_catalog.pg_extension_config_dump('qrv.st_spatial_references_srid', '');
-- Reading where it stands is harmless, and pg_dump needs it to dump the
-- catalogue for any role.
GRANT SELECT ON SEQUENCE qrv.st_spatial_references_srid TO PUBLIC;

-- Lookups by code and by definition (ST_get_spatialref_id) go through an
-- index however many spatial references there are.
CREATE INDEX st_spatial_references_code ON qrv.st_spatial_references (cs_id, srid);
CREATE INDEX st_spatial_references_definition ON qrv.st_spatial_references
    USING hash (definition);

-- A srid keeps the definition and grid it was first given: adding a row for
-- a srid already taken is refused unless the row is the same (then it is
-- passed over), so that restoring a dump into a database that already holds
-- the same srids leaves them alone, and one whose srids mean other systems
-- fails instead of taking the restored rows' srids for its own.
CREATE FUNCTION qrv.st_spatial_references_keep() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    v_old qrv.st_spatial_references;
BEGIN
    SELECT * INTO v_old FROM qrv.st_spatial_references WHERE srid = NEW.srid;
    IF NOT FOUND THEN
        RETURN NEW;
    END IF;
    IF (v_old.definition, v_old.x_offset, v_old.y_offset, v_old.xyunits, v_old.z_offset,
        v_old.z_scale, v_old.m_offset, v_old.m_scale)
       IS NOT DISTINCT FROM
       (NEW.definition, NEW.x_offset, NEW.y_offset, NEW.xyunits, NEW.z_offset,
        NEW.z_scale, NEW.m_offset, NEW.m_scale) THEN
        RETURN NULL;
    END IF;
    RAISE EXCEPTION 'ZELK: srid % is already taken by another spatial reference:', NEW.srid
        USING ERRCODE = 'unique_violation',
              DETAIL = format('Taken by %s; refused: %s.', coalesce(v_old.sr_name, v_old.definition),
                              coalesce(NEW.sr_name, NEW.definition)),
              HINT = 'Restore a dump into a database whose spatial references do not reuse its srids.';
END
$$;
CREATE TRIGGER st_spatial_references_keep
    BEFORE INSERT ON qrv.st_spatial_references
    FOR EACH ROW EXECUTE FUNCTION qrv.st_spatial_references_keep();

-- Adds a spatial reference with explicit grids and answers its srid: the
-- given one when above 0, else the next free one from the sequence. It runs
-- with the catalogue owner's rights but only for the extension owner and the
-- roles an administrator grants EXECUTE to: grids decide how every value of
-- a srid is rounded. Everyone else adds references through
-- ST_get_spatialref_id, which makes the default grid of the definition.
CREATE FUNCTION qrv.qrv_sref_def_insert(
    p_srid integer, p_x_offset numeric, p_y_offset numeric, p_xyunits numeric,
    p_z_offset numeric, p_z_scale numeric, p_m_offset numeric, p_m_scale numeric,
    p_definition text, p_description text, p_organization text, p_cs_id integer,
    p_flags integer, p_xy_tolerance numeric, p_z_tolerance numeric,
    p_m_tolerance numeric) RETURNS integer
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    v_srid integer;
    v_head text := upper(substring(p_definition from '^\s*([A-Za-z_]+)'));
BEGIN
    IF p_srid > 0 THEN
        v_srid := p_srid;
    ELSE
        LOOP
            v_srid := nextval('qrv.st_spatial_references_srid'::regclass);
            EXIT WHEN NOT EXISTS (SELECT 1 FROM qrv.st_spatial_references WHERE srid = v_srid);
        END LOOP;
    END IF;
    INSERT INTO qrv.st_spatial_references
        (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale,
         min_x, max_x, min_y, max_y, min_z, max_z, min_m, max_m,
         cs_id, cs_name, cs_type, organization, org_coordsys_id, definition, description)
    VALUES
        (v_srid, substring(p_definition from '^\s*[A-Za-z_]+\s*\[\s*"([^"]*)"'),
         p_x_offset, p_y_offset, p_xyunits, p_z_offset, p_z_scale, p_m_offset, p_m_scale,
         p_x_offset, qrv.st_grid_limit(p_x_offset, p_xyunits),
         p_y_offset, qrv.st_grid_limit(p_y_offset, p_xyunits),
         p_z_offset, qrv.st_grid_limit(p_z_offset, p_z_scale),
         p_m_offset, qrv.st_grid_limit(p_m_offset, p_m_scale),
         p_cs_id,
         substring(p_definition from '^\s*[A-Za-z_]+\s*\[\s*"([^"]*)"'),
         CASE WHEN v_head IN ('PROJCS', 'PROJCRS', 'PROJECTEDCRS') THEN 'PROJECTED'
              WHEN v_head IN ('GEOGCS', 'GEOGCRS', 'GEOGRAPHICCRS') THEN 'GEOGRAPHIC' END,
         p_organization, CASE WHEN p_cs_id > 0 THEN p_cs_id END,
         p_definition, p_description);
    RETURN v_srid;
END
$$;
REVOKE EXECUTE ON FUNCTION qrv.qrv_sref_def_insert(integer, numeric, numeric, numeric, numeric,
    numeric, numeric, numeric, text, text, text, integer, integer, numeric, numeric, numeric)
    FROM PUBLIC;

-- The spatial references a new database starts with: WGS 84 geographic and
-- WGS 84 / UTM zone 32N, with the default grids of new spatial references
-- (1e-9 degree or 0.1 mm; z and m from -100000 at 1e-4).
SELECT qrv.qrv_sref_def_insert(4326, -400, -400, 1000000000, -100000, 10000, -100000, 10000,
    'GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],'
    'PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433],AUTHORITY["EPSG",4326]]',
    'WGS 84', 'EPSG', 4326, 589952, NULL, 0.001, 0.001);
SELECT qrv.qrv_sref_def_insert(32632, -5500000, -10000000, 10000, -100000, 10000, -100000, 10000,
    'PROJCS["WGS_1984_UTM_Zone_32N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",'
    'SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],'
    'UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],'
    'PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],'
    'PARAMETER["Central_Meridian",9.0],PARAMETER["Scale_Factor",0.9996],'
    'PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0],AUTHORITY["EPSG",32632]]',
    'WGS 84 / UTM zone 32N', 'EPSG', 32632, 589952, 0.001, 0.001, 0.001);
-- Values made without a srid have srid 0: a plane of unknown units, gridded
-- at 1e-6 from -4.5e9 in x and y (reaching about +4.5e9), z and m as above.
INSERT INTO qrv.st_spatial_references
    (srid, sr_name, x_offset, y_offset, xyunits, z_offset, z_scale, m_offset, m_scale,
     min_x, max_x, min_y, max_y, min_z, max_z, min_m, max_m, cs_id, description)
VALUES (0, 'UNKNOWN', -4500000000, -4500000000, 1000000, -100000, 10000, -100000, 10000,
        -4500000000, qrv.st_grid_limit(-4500000000, 1000000),
        -4500000000, qrv.st_grid_limit(-4500000000, 1000000),
        -100000, qrv.st_grid_limit(-100000, 10000), -100000, qrv.st_grid_limit(-100000, 10000),
        0, 'Values without a coordinate system');
-- The seed rows belong to the extension; pg_dump keeps only rows added later.
SELECT pg_catalog.pg_extension_config_dump('qrv.st_spatial_references',
                                           'WHERE srid NOT IN (0, 4326, 32632)');

-- Registered columns: anyone reads them; a user adds and changes the rows of
-- the tables whose owner's rights they hold (the registry functions check the
-- same and say so). Names are stored and compared exactly as the server
-- keeps them.
CREATE FUNCTION qrv.st_holds_table_owner(p_owner text, p_schema text, p_table text)
    RETURNS boolean
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT EXISTS (
            SELECT 1 FROM pg_catalog.pg_tables t
             WHERE t.tablename = p_table AND t.schemaname = p_schema AND t.tableowner = p_owner
               AND pg_catalog.pg_has_role(t.tableowner, 'USAGE')) $$;

-- The check is a trigger, not a row-level policy: pg_dump reads configuration
-- tables with row security off, which a policy would refuse to any role but
-- the catalogue's owner. Superusers, roles that bypass row security and the
-- catalogue's owner change any row (a restore keeps the rows as dumped).
CREATE FUNCTION qrv.st_geometry_columns_guard() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                WHERE r.rolname = current_user AND (r.rolsuper OR r.rolbypassrls))
       OR pg_catalog.pg_has_role((SELECT c.relowner FROM pg_catalog.pg_class c
                                   WHERE c.oid = TG_RELID), 'USAGE') THEN
        RETURN NEW;
    END IF;
    -- Rows of other owners' tables are left as they are.
    IF TG_OP = 'UPDATE'
       AND NOT qrv.st_holds_table_owner(OLD.owner_name, OLD.schema_name, OLD.table_name) THEN
        RETURN NULL;
    END IF;
    IF NOT qrv.st_holds_table_owner(NEW.owner_name, NEW.schema_name, NEW.table_name) THEN
        RAISE EXCEPTION 'ZELK: must be owner of table %.%:', NEW.schema_name, NEW.table_name
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER st_geometry_columns_guard
    BEFORE INSERT OR UPDATE ON qrv.st_geometry_columns
    FOR EACH ROW EXECUTE FUNCTION qrv.st_geometry_columns_guard();
GRANT INSERT, UPDATE ON qrv.st_geometry_columns TO PUBLIC;

-- The drop-index status that ST_Set_Drop_Gist_Index_Status sets: one row
-- when set, none for the default (false). A configuration table, so that a
-- dump keeps it.
CREATE TABLE qrv.st_geometry_index_release (
    id          integer PRIMARY KEY CHECK (id = 1),
    drop_status boolean NOT NULL
);
SELECT pg_catalog.pg_extension_config_dump('qrv.st_geometry_index_release', '');
GRANT SELECT ON qrv.st_geometry_index_release TO PUBLIC;

CREATE FUNCTION qrv.st_geometry_index_release_status() RETURNS bool
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT coalesce((SELECT drop_status FROM qrv.st_geometry_index_release WHERE id = 1),
                          false) $$;

-- A committed change of either catalogue table reaches every session before
-- its next statement: the trigger announces it through the server's cache
-- invalidation, and each session empties its caches of references and
-- registered columns.
CREATE FUNCTION qrv.st_catalog_changed() RETURNS trigger
    AS 'MODULE_PATHNAME', 'st_catalog_changed'
    LANGUAGE C;
CREATE TRIGGER st_spatial_references_changed
    AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON qrv.st_spatial_references
    FOR EACH STATEMENT EXECUTE FUNCTION qrv.st_catalog_changed();
CREATE TRIGGER st_geometry_columns_changed
    AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON qrv.st_geometry_columns
    FOR EACH STATEMENT EXECUTE FUNCTION qrv.st_catalog_changed();
