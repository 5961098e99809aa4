-- A few catalogue rows with the catalogue's own table layout, for the
-- readers' edge cases. Missing numbers are the empty text ''.
CREATE TABLE unit_of_measure (uom_code INTEGER, unit_of_meas_name TEXT, unit_of_meas_type TEXT,
                              target_uom_code INTEGER, factor_b, factor_c);
INSERT INTO unit_of_measure VALUES (9001, 'metre', 'length', 9001, 1.0, 1);
INSERT INTO unit_of_measure VALUES (9003, 'US survey foot', 'length', 9001, 0.3048006096012192, 1);
INSERT INTO unit_of_measure VALUES (9101, 'radian', 'angle', 9101, 1.0, 1);
INSERT INTO unit_of_measure VALUES (9102, 'degree', 'angle', 9101, 0.017453292519943295, 1);
INSERT INTO unit_of_measure VALUES (9105, 'grad', 'angle', 9101, 0.015707963267948967, 1);
INSERT INTO unit_of_measure VALUES (9110, 'sexagesimal DMS', 'angle', 9102, '', '');
INSERT INTO unit_of_measure VALUES (9201, 'unity', 'scale', 9201, 1.0, 1);
INSERT INTO unit_of_measure VALUES (10000, 'decimal degree', 'angle', 9101, 3.141592653589793, 180);
INSERT INTO unit_of_measure VALUES (10001, 'degree minute second text', 'angle', 9101, 3.141592653589793, 180);
INSERT INTO unit_of_measure VALUES (10002, 'degree decimal minute text', 'angle', 9101, 3.141592653589793, 180);

CREATE TABLE ellipsoid (ellipsoid_code INTEGER, semi_major_axis, inv_flattening, semi_minor_axis, ellipsoid_name TEXT);
INSERT INTO ellipsoid VALUES (7030, 6378137.0, 298.257223563, '', 'WGS 84');
INSERT INTO ellipsoid VALUES (7031, 6378137.0, 298.257223563, 6356752.314245, 'WGS 84 with both');
INSERT INTO ellipsoid VALUES (7008, 6378206.4, '', 6356583.8, 'Clarke 1866');
INSERT INTO ellipsoid VALUES (7035, 6371000.0, '', 6371000.0, 'Sphere');
INSERT INTO ellipsoid VALUES (7901, 6378137.0, '', '', 'Neither 1/f nor b');
INSERT INTO ellipsoid VALUES (7902, 6378137.0, NULL, 6356752.314245, 'NULL instead of the empty text');
INSERT INTO ellipsoid VALUES (7903, 6378137.0, 0, '', 'Zero inverse flattening');
INSERT INTO ellipsoid VALUES (7904, 6378137.0, '', 6400000.0, 'b larger than a');
INSERT INTO ellipsoid VALUES (7905, '6378137', 298.257223563, '', 'a stored as text');

CREATE TABLE datum (datum_code INTEGER, datum_name TEXT, datum_type TEXT, ellipsoid_code INTEGER, deprecated INTEGER);
INSERT INTO datum VALUES (6326, 'World Geodetic System 1984', 'geodetic', 7030, 0);
INSERT INTO datum VALUES (6267, 'North American Datum 1927', 'geodetic', 7008, 0);
INSERT INTO datum VALUES (6001, 'Not specified (based on Airy 1830 ellipsoid)', 'geodetic', 7001, 0);
INSERT INTO datum VALUES (6002, 'Datum not specified in lower case', 'geodetic', 7001, 0);
INSERT INTO datum VALUES (6003, 'Old deprecated datum', 'geodetic', 7030, 1);
INSERT INTO datum VALUES (5101, 'A vertical datum', 'vertical', 7030, 0);
INSERT INTO datum VALUES (6004, 'Ellipsoid code as text', 'geodetic', '7008', 0);
INSERT INTO datum VALUES (6005, 'Ellipsoid code NULL', 'geodetic', NULL, 0);
INSERT INTO datum VALUES (6006, 'Ellipsoid code as real', 'geodetic', 7035.0, 0);
INSERT INTO datum VALUES (6007, 'Datum without systems', 'geodetic', 7030, 0);

CREATE TABLE gcs (COORD_REF_SYS_CODE INTEGER, COORD_REF_SYS_NAME TEXT, DATUM_CODE INTEGER, DATUM_NAME TEXT,
                  DEPRECATED INTEGER, COORD_SYS_CODE INTEGER, COORD_OP_METHOD_CODE, DX, DY, DZ, RX, RY, RZ, DS);
INSERT INTO gcs VALUES (4326, 'WGS 84', 6326, 'World Geodetic System 1984', 0, 6422, '', '', '', '', '', '', '', '');
-- The deprecated system of datum 6267 comes first in stored order.
INSERT INTO gcs VALUES (4999, 'NAD27 (deprecated)', 6267, 'North American Datum 1927', 1, 6422, 9603, -8, 160, 176, '', '', '', '');
INSERT INTO gcs VALUES (4267, 'NAD27', 6267, 'North American Datum 1927', 0, 6422, 9603, -8, 160, 176, '', '', '', '');
INSERT INTO gcs VALUES (4277, 'OSGB36', 6277, 'Ordnance Survey of Great Britain 1936', 0, 6422, 9606,
                        446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489);
INSERT INTO gcs VALUES (4001, 'Unknown datum based upon the Airy 1830 ellipsoid', 6001,
                        'Not specified (based on Airy 1830 ellipsoid)', 0, 6422, '', '', '', '', '', '', '', '');
INSERT INTO gcs VALUES (4002, 'Lower case', 6002, 'Datum not specified in lower case', 0, 6422, '', '', '', '', '', '', '', '');

CREATE TABLE pcs (COORD_REF_SYS_CODE INTEGER, COORD_REF_SYS_NAME TEXT, SOURCE_GEOGCRS_CODE INTEGER,
                  COORD_OP_METHOD_CODE INTEGER, COORD_SYS_CODE INTEGER, SHOW_CRS INTEGER, DEPRECATED INTEGER,
                  PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_VALUE_2, PARAMETER_UOM_2,
                  PARAMETER_VALUE_3, PARAMETER_UOM_3, PARAMETER_VALUE_4, PARAMETER_UOM_4,
                  PARAMETER_VALUE_5, PARAMETER_UOM_5, PARAMETER_VALUE_6, PARAMETER_UOM_6,
                  PARAMETER_VALUE_7, PARAMETER_UOM_7);
INSERT INTO pcs VALUES (32647, 'WGS 84 / UTM zone 47N', 4326, 9807, 4400, 1, 0,
                        0.0, 9102, 99.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', '');
INSERT INTO pcs VALUES (32747, 'WGS 84 / UTM zone 47S', 4326, 9807, 4400, 1, 0,
                        0.0, 9102, 99.0, 9102, 0.9996, 9201, 500000.0, 9001, 10000000.0, 9001, '', NULL, '', NULL);
INSERT INTO pcs VALUES (32040, 'NAD27 / Texas South Central', 4267, 9802, 4497, 1, 0,
                        27.5, 9110, -99.0, 9110, 28.23, 9110, 30.17, 9110, 2000000.0, 9003, 0.0, 9003, '', '');
INSERT INTO pcs VALUES (3078, 'NAD83 / Michigan Oblique Mercator', 4326, 9812, 4499, 1, 0,
                        2546731.496, 9001, -4354009.816, 9001, 45.1833, 9110, -86.0, 9110,
                        337.25556, 9102, 337.25556, 9102, 0.9996, 9201);
INSERT INTO pcs VALUES (3395, 'WGS 84 / World Mercator', 4326, 9804, 4400, 1, 0,
                        0.0, 9102, 0.0, 9102, 1.0, 9201, 0.0, 9001, 0.0, 9001, '', '', '', '');
INSERT INTO pcs VALUES (3999, 'Hidden system', 4326, 9807, 4400, 0, 0,
                        0.0, 9102, 99.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', '');
INSERT INTO pcs VALUES (3998, 'Method NULL', 4326, NULL, 4400, 1, 0,
                        0.0, 9102, 9.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', '');
INSERT INTO pcs VALUES (3997, 'Unknown unit in an unused slot', 4326, 9807, 4400, 0, 0,
                        0.0, 9102, 15.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', 0, 9999);
