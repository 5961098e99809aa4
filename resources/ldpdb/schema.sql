-- The LDP database myldpdb.s3db as the installation provides it: one row
-- per Low Distortion Projection the user has stored.
--
-- The declared types give the affinities the readers rely on: every code
-- column is INTEGER, so a code written as text (an edit in the browser)
-- still reads back as an integer; the parameter values are REAL, so a value
-- bound as the text of a number reads back as a number, while an angle typed
-- in degrees, minutes and seconds (unit 10001) or degrees and decimal
-- minutes (10002) stays the text as typed. Stored points refer to an LDP by
-- its ID, so AUTOINCREMENT keeps a deleted LDP's ID from being given to
-- another one.
--
-- Slots 1 to 5 of Transverse Mercator (method 9807) and Lambert Conic
-- Conformal 1SP (9801): 8801 latitude and 8802 longitude of natural origin
-- (angle unit), 8805 scale factor (9201), 8806 false easting and 8807 false
-- northing (9001); slots 6 and 7 stay NULL. Oblique Mercator (9812): 8806,
-- 8807, 8811 latitude and 8812 longitude of the projection centre, 8813
-- azimuth, 8814 rectified-to-skew angle (angle unit) and 8815 scale factor.
-- The angle unit is 10000 plus the angle format of the row's angles.

CREATE TABLE lowdistortionprojection (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  Description TEXT,
  PROJECTION INTEGER,
  DATUM_CODE INTEGER,
  COORD_OP_METHOD_CODE INTEGER,
  PARAMETER_CODE_1 INTEGER,
  PARAMETER_VALUE_1 REAL,
  PARAMETER_UOM_1 INTEGER,
  PARAMETER_CODE_2 INTEGER,
  PARAMETER_VALUE_2 REAL,
  PARAMETER_UOM_2 INTEGER,
  PARAMETER_CODE_3 INTEGER,
  PARAMETER_VALUE_3 REAL,
  PARAMETER_UOM_3 INTEGER,
  PARAMETER_CODE_4 INTEGER,
  PARAMETER_VALUE_4 REAL,
  PARAMETER_UOM_4 INTEGER,
  PARAMETER_CODE_5 INTEGER,
  PARAMETER_VALUE_5 REAL,
  PARAMETER_UOM_5 INTEGER,
  PARAMETER_CODE_6 INTEGER,
  PARAMETER_VALUE_6 REAL,
  PARAMETER_UOM_6 INTEGER,
  PARAMETER_CODE_7 INTEGER,
  PARAMETER_VALUE_7 REAL,
  PARAMETER_UOM_7 INTEGER,
  DateTime TEXT
);
