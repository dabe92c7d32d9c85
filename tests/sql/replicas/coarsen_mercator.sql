UPDATE qrv.st_spatial_references SET xyunits = 1 WHERE sr_name = 'WGS_1984_World_Mercator';
