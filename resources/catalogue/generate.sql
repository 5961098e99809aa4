-- Builds the CRS catalogue from PROJ's database (attached as "p") and the
-- committed seed of the program's own rows (seed.sql, read by generate.sh
-- after this script).
--
-- Run through generate.sh; it writes the text dump that the build turns into
-- database/coorrefsys.db. The row order of the tables is part of the format:
-- the tools remember datum and system choices as indexes into the lists that
-- are filled in stored order.
--
-- Numbers are stored as numbers; a missing number is the empty text '',
-- except in the datum shift of table gcs, where a shift that is not known is
-- NULL (no value) so that no reader takes the empty text for a number.
-- Columns that hold numbers or '' are declared without a type, so that SQLite
-- keeps each value exactly as inserted.

PRAGMA foreign_keys = OFF;

-- The list index at which the datum list must show WGS 84: the tools' built-in
-- default datum choice.
CREATE TEMP TABLE settings (name TEXT PRIMARY KEY, value);
INSERT INTO settings VALUES ('wgs84_datum_code', 6326), ('wgs84_list_index', 374);

-- ---------------------------------------------------------------- metadata

CREATE TABLE metadata (key TEXT, value TEXT);
INSERT INTO metadata (key, value)
SELECT key, value FROM p.metadata
 WHERE key IN ('EPSG.VERSION', 'EPSG.DATE', 'PROJ.VERSION', 'PROJ_DATA.VERSION')
 ORDER BY key;
INSERT INTO metadata (key, value) VALUES
  ('SOURCE', 'EPSG Geodetic Parameter Dataset rows of PROJ''s proj.db, plus the program''s own codes from 100000 up');

-- ---------------------------------------------------------- unit_of_measure

CREATE TABLE unit_of_measure (
  uom_code INTEGER,
  unit_of_meas_name TEXT,
  unit_of_meas_type TEXT,
  target_uom_code INTEGER,
  factor_b,
  factor_c
);
INSERT INTO unit_of_measure
SELECT CAST(code AS INTEGER), name, type,
       CASE type WHEN 'length' THEN 9001 WHEN 'angle' THEN 9101 WHEN 'scale' THEN 9201 WHEN 'time' THEN 1040 END,
       COALESCE(conv_factor, ''),
       CASE WHEN conv_factor IS NULL THEN '' ELSE 1 END
  FROM p.unit_of_measure
 WHERE auth_name = 'EPSG'
 ORDER BY CAST(code AS INTEGER);

-- ---------------------------------------------------------------- ellipsoid

CREATE TABLE ellipsoid (
  ellipsoid_code INTEGER,
  semi_major_axis,
  inv_flattening,
  semi_minor_axis,
  ellipsoid_name TEXT
);
-- Axes in metres (a few ellipsoids are defined in feet or other units).
INSERT INTO ellipsoid
SELECT CAST(e.code AS INTEGER),
       e.semi_major_axis * u.conv_factor,
       CASE WHEN e.inv_flattening IS NULL OR e.inv_flattening = 0 THEN '' ELSE e.inv_flattening END,
       CASE WHEN e.semi_minor_axis IS NOT NULL THEN e.semi_minor_axis * u.conv_factor
            WHEN e.inv_flattening = 0 THEN e.semi_major_axis * u.conv_factor
            ELSE '' END,
       e.name
  FROM p.ellipsoid e
  JOIN p.unit_of_measure u ON u.auth_name = e.uom_auth_name AND u.code = e.uom_code
 WHERE e.auth_name = 'EPSG'
 ORDER BY CAST(e.code AS INTEGER);

-- -------------------------------------------------------------------- datum

CREATE TABLE datum (
  datum_code INTEGER,
  datum_name TEXT,
  datum_type TEXT,
  ellipsoid_code INTEGER,
  deprecated INTEGER,
  prime_meridian_code INTEGER
);

-- Every EPSG geodetic datum is of type 'geodetic' here: the EPSG dataset
-- marks WGS 84 as an ensemble and some frames as dynamic, and the lists must
-- still offer them.
CREATE TEMP TABLE epsg_datum AS
SELECT CAST(code AS INTEGER) AS code, name, CAST(ellipsoid_code AS INTEGER) AS ellipsoid_code,
       deprecated, CAST(prime_meridian_code AS INTEGER) AS pm
  FROM p.geodetic_datum
 WHERE auth_name = 'EPSG' AND ellipsoid_auth_name = 'EPSG';

-- Rows that the datum list offers (its filter: current, name without
-- "Not specified").
CREATE TEMP VIEW offered_datum AS
SELECT code FROM epsg_datum WHERE deprecated = 0 AND instr(name, 'Not specified') = 0;

-- EPSG code order, except that WGS 84 goes just before the offered datum that
-- would otherwise hold the default list index.
CREATE TEMP TABLE datum_order AS
WITH ranked AS (
  SELECT code, row_number() OVER (ORDER BY code) - 1 AS list_index
    FROM offered_datum
   WHERE code <> (SELECT value FROM settings WHERE name = 'wgs84_datum_code')
)
SELECT d.code,
       CASE WHEN d.code = (SELECT value FROM settings WHERE name = 'wgs84_datum_code')
            THEN (SELECT code FROM ranked WHERE list_index = (SELECT value FROM settings WHERE name = 'wgs84_list_index')) - 0.5
            ELSE d.code END AS sort_key
  FROM epsg_datum d;

INSERT INTO datum
SELECT d.code, d.name, 'geodetic', d.ellipsoid_code, d.deprecated, d.pm
  FROM epsg_datum d JOIN datum_order o ON o.code = d.code
 ORDER BY o.sort_key;

-- ----------------------------------------------------------- prime_meridian

-- The Greenwich longitude of each prime meridian in the unit of its row
-- (sexagesimal DMS, grads or degrees); the scale factors convert it and add
-- it to the longitudes of the systems on that meridian.
CREATE TABLE prime_meridian (
  prime_meridian_code INTEGER,
  prime_meridian_name TEXT,
  greenwich_longitude,
  uom_code INTEGER
);
INSERT INTO prime_meridian
SELECT CAST(code AS INTEGER), name, longitude, CAST(uom_code AS INTEGER)
  FROM p.prime_meridian
 WHERE auth_name = 'EPSG' AND uom_auth_name = 'EPSG'
 ORDER BY CAST(code AS INTEGER);

-- ---------------------------------------------------------------------- gcs

CREATE TABLE gcs (
  COORD_REF_SYS_CODE INTEGER,
  COORD_REF_SYS_NAME TEXT,
  DATUM_CODE INTEGER,
  DATUM_NAME TEXT,
  DEPRECATED INTEGER,
  COORD_SYS_CODE INTEGER,
  COORD_OP_METHOD_CODE,
  DX, DY, DZ, RX, RY, RZ, DS
);

-- The best current Helmert shift of each system to WGS 84, in the units of
-- PROJ's towgs84 (metres, arc-seconds, parts per million; position-vector
-- rotations, so coordinate-frame rotations change sign).
CREATE TEMP TABLE shift AS
WITH candidates AS (
  SELECT CAST(h.source_crs_code AS INTEGER) AS crs, CAST(h.method_code AS INTEGER) AS method,
         h.tx * ut.conv_factor AS dx, h.ty * ut.conv_factor AS dy, h.tz * ut.conv_factor AS dz,
         h.rx * ur.conv_factor / (SELECT conv_factor FROM p.unit_of_measure WHERE auth_name = 'EPSG' AND code = 9104) AS rx,
         h.ry * ur.conv_factor / (SELECT conv_factor FROM p.unit_of_measure WHERE auth_name = 'EPSG' AND code = 9104) AS ry,
         h.rz * ur.conv_factor / (SELECT conv_factor FROM p.unit_of_measure WHERE auth_name = 'EPSG' AND code = 9104) AS rz,
         h.scale_difference * us.conv_factor / (SELECT conv_factor FROM p.unit_of_measure WHERE auth_name = 'EPSG' AND code = 9202) AS ds,
         row_number() OVER (PARTITION BY h.source_crs_code
                            ORDER BY h.accuracy IS NULL, h.accuracy, CAST(h.code AS INTEGER)) AS rank
    FROM p.helmert_transformation_table h
    JOIN p.unit_of_measure ut ON ut.auth_name = h.translation_uom_auth_name AND ut.code = h.translation_uom_code
    LEFT JOIN p.unit_of_measure ur ON ur.auth_name = h.rotation_uom_auth_name AND ur.code = h.rotation_uom_code
    LEFT JOIN p.unit_of_measure us ON us.auth_name = h.scale_difference_uom_auth_name AND us.code = h.scale_difference_uom_code
   WHERE h.auth_name = 'EPSG' AND h.deprecated = 0
     AND h.source_crs_auth_name = 'EPSG' AND h.target_crs_auth_name = 'EPSG' AND h.target_crs_code = 4326
     AND CAST(h.method_code AS INTEGER) IN (9603, 9606, 9607)
)
SELECT crs, method, dx, dy, dz,
       CASE WHEN method = 9603 THEN '' WHEN method = 9607 THEN -rx ELSE rx END AS rx,
       CASE WHEN method = 9603 THEN '' WHEN method = 9607 THEN -ry ELSE ry END AS ry,
       CASE WHEN method = 9603 THEN '' WHEN method = 9607 THEN -rz ELSE rz END AS rz,
       CASE WHEN method = 9603 THEN '' ELSE ds END AS ds
  FROM candidates WHERE rank = 1;

-- 2D geographic systems only; per datum the current system comes first and
-- the (lat, lon) system before its "(lon-lat)" twin, because the lookups take
-- the first row of a datum. The shift columns hold numbers: WGS 84 itself has
-- the null shift (method 9603, 0, 0, 0); a system without a known shift has
-- NULL method and translations (and the empty text for the rotations and
-- scale, as a three-parameter shift).
INSERT INTO gcs
SELECT CAST(g.code AS INTEGER), g.name, CAST(g.datum_code AS INTEGER), d.name, g.deprecated,
       CAST(g.coordinate_system_code AS INTEGER),
       CASE WHEN CAST(g.datum_code AS INTEGER) = 6326 THEN 9603 ELSE s.method END,
       CASE WHEN CAST(g.datum_code AS INTEGER) = 6326 THEN 0 ELSE s.dx END,
       CASE WHEN CAST(g.datum_code AS INTEGER) = 6326 THEN 0 ELSE s.dy END,
       CASE WHEN CAST(g.datum_code AS INTEGER) = 6326 THEN 0 ELSE s.dz END,
       COALESCE(s.rx, ''), COALESCE(s.ry, ''), COALESCE(s.rz, ''), COALESCE(s.ds, '')
  FROM p.geodetic_crs g
  JOIN p.geodetic_datum d ON d.auth_name = g.datum_auth_name AND d.code = g.datum_code
  JOIN p.coordinate_system cs ON cs.auth_name = g.coordinate_system_auth_name AND cs.code = g.coordinate_system_code
  LEFT JOIN shift s ON s.crs = CAST(g.code AS INTEGER)
 WHERE g.auth_name = 'EPSG' AND g.datum_auth_name = 'EPSG' AND g.type = 'geographic 2D' AND cs.dimension = 2
 ORDER BY g.deprecated, instr(g.name, '(lon-lat)') > 0, CAST(g.code AS INTEGER);

-- ---------------------------------------------------------------------- pcs

CREATE TABLE pcs (
  COORD_REF_SYS_CODE INTEGER,
  COORD_REF_SYS_NAME TEXT,
  SOURCE_GEOGCRS_CODE INTEGER,
  COORD_OP_METHOD_CODE INTEGER,
  COORD_SYS_CODE INTEGER,
  SHOW_CRS INTEGER,
  DEPRECATED INTEGER,
  PARAMETER_VALUE_1, PARAMETER_UOM_1,
  PARAMETER_VALUE_2, PARAMETER_UOM_2,
  PARAMETER_VALUE_3, PARAMETER_UOM_3,
  PARAMETER_VALUE_4, PARAMETER_UOM_4,
  PARAMETER_VALUE_5, PARAMETER_UOM_5,
  PARAMETER_VALUE_6, PARAMETER_UOM_6,
  PARAMETER_VALUE_7, PARAMETER_UOM_7
);

-- The parameters of every conversion, one row per (conversion, position).
CREATE TEMP TABLE conv_param AS
SELECT CAST(code AS INTEGER) AS conv, 1 AS pos, CAST(param1_code AS INTEGER) AS pcode, param1_value AS value, CAST(param1_uom_code AS INTEGER) AS uom FROM p.conversion_table WHERE auth_name = 'EPSG' AND param1_code IS NOT NULL
UNION ALL SELECT CAST(code AS INTEGER), 2, CAST(param2_code AS INTEGER), param2_value, CAST(param2_uom_code AS INTEGER) FROM p.conversion_table WHERE auth_name = 'EPSG' AND param2_code IS NOT NULL
UNION ALL SELECT CAST(code AS INTEGER), 3, CAST(param3_code AS INTEGER), param3_value, CAST(param3_uom_code AS INTEGER) FROM p.conversion_table WHERE auth_name = 'EPSG' AND param3_code IS NOT NULL
UNION ALL SELECT CAST(code AS INTEGER), 4, CAST(param4_code AS INTEGER), param4_value, CAST(param4_uom_code AS INTEGER) FROM p.conversion_table WHERE auth_name = 'EPSG' AND param4_code IS NOT NULL
UNION ALL SELECT CAST(code AS INTEGER), 5, CAST(param5_code AS INTEGER), param5_value, CAST(param5_uom_code AS INTEGER) FROM p.conversion_table WHERE auth_name = 'EPSG' AND param5_code IS NOT NULL
UNION ALL SELECT CAST(code AS INTEGER), 6, CAST(param6_code AS INTEGER), param6_value, CAST(param6_uom_code AS INTEGER) FROM p.conversion_table WHERE auth_name = 'EPSG' AND param6_code IS NOT NULL
UNION ALL SELECT CAST(code AS INTEGER), 7, CAST(param7_code AS INTEGER), param7_value, CAST(param7_uom_code AS INTEGER) FROM p.conversion_table WHERE auth_name = 'EPSG' AND param7_code IS NOT NULL;
CREATE INDEX temp.conv_param_idx ON conv_param (conv, pcode);

-- The catalogue's slot of each parameter, for the methods whose formulas the
-- program knows. Hotine variant A puts the false easting and northing first,
-- unlike the EPSG order. Other methods keep the EPSG order.
CREATE TEMP TABLE slot_map (method INTEGER, slot INTEGER, pcode INTEGER);
INSERT INTO slot_map VALUES
  (9807, 1, 8801), (9807, 2, 8802), (9807, 3, 8805), (9807, 4, 8806), (9807, 5, 8807),
  (9801, 1, 8801), (9801, 2, 8802), (9801, 3, 8805), (9801, 4, 8806), (9801, 5, 8807),
  (9802, 1, 8821), (9802, 2, 8822), (9802, 3, 8823), (9802, 4, 8824), (9802, 5, 8826), (9802, 6, 8827),
  (9803, 1, 8821), (9803, 2, 8822), (9803, 3, 8823), (9803, 4, 8824), (9803, 5, 8826), (9803, 6, 8827),
  (9812, 1, 8806), (9812, 2, 8807), (9812, 3, 8811), (9812, 4, 8812), (9812, 5, 8813), (9812, 6, 8814), (9812, 7, 8815),
  (9815, 1, 8811), (9815, 2, 8812), (9815, 3, 8813), (9815, 4, 8814), (9815, 5, 8815), (9815, 6, 8816), (9815, 7, 8817);

CREATE TEMP TABLE conv_slot AS
SELECT c.conv, s.slot, c.value, c.uom
  FROM conv_param c
  JOIN (SELECT CAST(code AS INTEGER) AS conv, CAST(method_code AS INTEGER) AS method
          FROM p.conversion_table WHERE auth_name = 'EPSG') m ON m.conv = c.conv
  JOIN slot_map s ON s.method = m.method AND s.pcode = c.pcode
UNION ALL
SELECT c.conv, c.pos, c.value, c.uom
  FROM conv_param c
  JOIN (SELECT CAST(code AS INTEGER) AS conv, CAST(method_code AS INTEGER) AS method
          FROM p.conversion_table WHERE auth_name = 'EPSG') m ON m.conv = c.conv
 WHERE m.method NOT IN (SELECT method FROM slot_map);
CREATE INDEX temp.conv_slot_idx ON conv_slot (conv, slot);

-- Every system is offered, those with angles in grads or on a prime meridian
-- other than Greenwich too (the scale factors convert their parameters to
-- Greenwich degrees), except the few on a 3D base system, which the 2D
-- geographic list lacks.
CREATE TEMP VIEW hidden_pcs AS
SELECT CAST(pc.code AS INTEGER) AS code
  FROM p.projected_crs pc
  JOIN p.geodetic_crs g ON g.auth_name = pc.geodetic_crs_auth_name AND g.code = pc.geodetic_crs_code
 WHERE pc.auth_name = 'EPSG' AND g.type <> 'geographic 2D';

INSERT INTO pcs
SELECT CAST(pc.code AS INTEGER), pc.name, CAST(pc.geodetic_crs_code AS INTEGER), CAST(ct.method_code AS INTEGER),
       CAST(pc.coordinate_system_code AS INTEGER),
       CASE WHEN CAST(pc.code AS INTEGER) IN (SELECT code FROM hidden_pcs) THEN 0 ELSE 1 END,
       pc.deprecated,
       COALESCE(s1.value, ''), COALESCE(s1.uom, ''),
       COALESCE(s2.value, ''), COALESCE(s2.uom, ''),
       COALESCE(s3.value, ''), COALESCE(s3.uom, ''),
       COALESCE(s4.value, ''), COALESCE(s4.uom, ''),
       COALESCE(s5.value, ''), COALESCE(s5.uom, ''),
       COALESCE(s6.value, ''), COALESCE(s6.uom, ''),
       COALESCE(s7.value, ''), COALESCE(s7.uom, '')
  FROM p.projected_crs pc
  JOIN p.conversion_table ct ON ct.auth_name = pc.conversion_auth_name AND ct.code = pc.conversion_code
  LEFT JOIN conv_slot s1 ON s1.conv = CAST(ct.code AS INTEGER) AND s1.slot = 1
  LEFT JOIN conv_slot s2 ON s2.conv = CAST(ct.code AS INTEGER) AND s2.slot = 2
  LEFT JOIN conv_slot s3 ON s3.conv = CAST(ct.code AS INTEGER) AND s3.slot = 3
  LEFT JOIN conv_slot s4 ON s4.conv = CAST(ct.code AS INTEGER) AND s4.slot = 4
  LEFT JOIN conv_slot s5 ON s5.conv = CAST(ct.code AS INTEGER) AND s5.slot = 5
  LEFT JOIN conv_slot s6 ON s6.conv = CAST(ct.code AS INTEGER) AND s6.slot = 6
  LEFT JOIN conv_slot s7 ON s7.conv = CAST(ct.code AS INTEGER) AND s7.slot = 7
 WHERE pc.auth_name = 'EPSG' AND pc.geodetic_crs_auth_name = 'EPSG' AND ct.auth_name = 'EPSG'
 ORDER BY CAST(pc.code AS INTEGER);
