DELETE FROM qrv.st_spatial_references WHERE sr_name = 'WGS_1984_World_Mercator';
