-- Catalogue administration: the per-process caches, the spatial-column
-- registry and the registration of spatial references.
CREATE FUNCTION ST_refresh_cache() RETURNS integer
    AS 'MODULE_PATHNAME', 'ST_refresh_cache'
    LANGUAGE C VOLATILE;

CREATE FUNCTION ST_register_spatial_column(text, text, text, text, integer) RETURNS integer
    AS 'MODULE_PATHNAME', 'ST_register_spatial_column'
    LANGUAGE C VOLATILE STRICT;

CREATE FUNCTION ST_register_spatial_column(text, text, text, text, integer, integer)
    RETURNS integer
    AS 'MODULE_PATHNAME', 'ST_register_spatial_column'
    LANGUAGE C VOLATILE STRICT;

CREATE FUNCTION ST_unregister_spatial_column(text, text, text, text) RETURNS integer
    AS 'MODULE_PATHNAME', 'ST_unregister_spatial_column'
    LANGUAGE C VOLATILE STRICT;

CREATE FUNCTION ST_isregistered_spatial_column(text, text, text, text, integer) RETURNS boolean
    AS 'MODULE_PATHNAME', 'ST_isregistered_spatial_column'
    LANGUAGE C STABLE STRICT;

CREATE FUNCTION ST_get_coord_dimension(text, text, text, integer) RETURNS cstring
    AS 'MODULE_PATHNAME', 'ST_get_coord_dimension'
    LANGUAGE C STABLE STRICT;

-- Finds or adds the spatial reference of a definition with the definition's
-- default grid, which it computes itself; it runs with the catalogue owner's
-- rights so that anyone may add such a reference, never with other grids.
CREATE FUNCTION ST_get_spatialref_id(text) RETURNS integer
    AS 'MODULE_PATHNAME', 'ST_get_spatialref_id'
    LANGUAGE C VOLATILE STRICT SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp;

CREATE FUNCTION ST_Set_Drop_Gist_Index_Status(boolean) RETURNS integer
    AS 'MODULE_PATHNAME', 'ST_Set_Drop_Gist_Index_Status'
    LANGUAGE C VOLATILE STRICT;

CREATE FUNCTION ST_Get_Drop_Gist_Index_Status() RETURNS boolean
    AS 'MODULE_PATHNAME', 'ST_Get_Drop_Gist_Index_Status'
    LANGUAGE C STABLE;
