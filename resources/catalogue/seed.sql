-- The program's own catalogue rows (codes 100000 and up), appended after the
-- EPSG rows by generate.sh. Each own CRS code here has a built-in PROJ
-- definition in the program (core/projdefs.cpp); the projected systems carry
-- the parameters that the scale-factor formulas read.

-- Own angle units: decimal degrees, DMS text and DM text (10000 + angle
-- format), used by the LDP records.
INSERT INTO unit_of_measure (uom_code, unit_of_meas_name, unit_of_meas_type, target_uom_code, factor_b, factor_c) VALUES
  (10000, 'decimal degree', 'angle', 9101, 3.141592653589793, 180),
  (10001, 'degree minute second text', 'angle', 9101, 3.141592653589793, 180),
  (10002, 'degree decimal minute text', 'angle', 9101, 3.141592653589793, 180);

-- 100000: Indian 1975 on Everest 1830 (1937 Adjustment) with a local
-- three-parameter shift (246.632, 784.833, 276.923).
-- 100001: WGS 84 scaled to the plane height of a project; the height comes
-- from the projected system (100100 to 100103).
INSERT INTO datum (datum_code, datum_name, datum_type, ellipsoid_code, deprecated, prime_meridian_code) VALUES
  (100000, 'Indian 1975 (local shift)', 'geodetic', 7015, 0, 8901),
  (100001, 'WGS 84 (scaled to project height)', 'geodetic', 7030, 0, 8901);

INSERT INTO gcs (COORD_REF_SYS_CODE, COORD_REF_SYS_NAME, DATUM_CODE, DATUM_NAME, DEPRECATED, COORD_SYS_CODE,
                 COORD_OP_METHOD_CODE, DX, DY, DZ, RX, RY, RZ, DS) VALUES
  (100000, 'Indian 1975 (local shift)', 100000, 'Indian 1975 (local shift)', 0, 6422,
   9603, 246.632, 784.833, 276.923, '', '', '', ''),
  (100001, 'WGS 84 (LDP - Scaled Ellipsoid)', 100001, 'WGS 84 (scaled to project height)', 0, 6422,
   9603, 0.0, 0.0, 0.0, '', '', '', '');

-- UTM zones: latitude of origin, central meridian, scale factor, false
-- easting, false northing (method 9807).
INSERT INTO pcs (COORD_REF_SYS_CODE, COORD_REF_SYS_NAME, SOURCE_GEOGCRS_CODE, COORD_OP_METHOD_CODE, COORD_SYS_CODE,
                 SHOW_CRS, DEPRECATED,
                 PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_VALUE_2, PARAMETER_UOM_2,
                 PARAMETER_VALUE_3, PARAMETER_UOM_3, PARAMETER_VALUE_4, PARAMETER_UOM_4,
                 PARAMETER_VALUE_5, PARAMETER_UOM_5, PARAMETER_VALUE_6, PARAMETER_UOM_6,
                 PARAMETER_VALUE_7, PARAMETER_UOM_7) VALUES
  (100047, 'Lao 1997 (local shift) / UTM zone 47N', 4678, 9807, 4400, 1, 0,
   0.0, 9102, 99.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (100048, 'Lao 1997 (local shift) / UTM zone 48N', 4678, 9807, 4400, 1, 0,
   0.0, 9102, 105.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (101046, 'WGS 84 (local shift) / UTM zone 46N', 4326, 9807, 4400, 1, 0,
   0.0, 9102, 93.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (101047, 'WGS 84 (local shift) / UTM zone 47N', 4326, 9807, 4400, 1, 0,
   0.0, 9102, 99.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (102046, 'Indian 1975 (local shift) / UTM zone 46N', 100000, 9807, 4400, 1, 0,
   0.0, 9102, 93.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (102047, 'Indian 1975 (local shift) / UTM zone 47N', 100000, 9807, 4400, 1, 0,
   0.0, 9102, 99.0, 9102, 0.9996, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (100100, 'WGS 84 scaled / TM 100.7E (plane height 0 m)', 100001, 9807, 4400, 1, 0,
   0.0, 9102, 100.7, 9102, 1.0, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (100101, 'WGS 84 scaled / TM 101.35E (plane height 0 m)', 100001, 9807, 4400, 1, 0,
   0.0, 9102, 101.35, 9102, 1.0, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (100102, 'WGS 84 scaled / TM 101.8E (plane height 195 m)', 100001, 9807, 4400, 1, 0,
   0.0, 9102, 101.8, 9102, 1.0, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', ''),
  (100103, 'WGS 84 scaled / TM 102.25E (plane height 160 m)', 100001, 9807, 4400, 1, 0,
   0.0, 9102, 102.25, 9102, 1.0, 9201, 500000.0, 9001, 0.0, 9001, '', '', '', '');
