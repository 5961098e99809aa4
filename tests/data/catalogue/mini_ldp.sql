-- Stored LDPs in the layout of table lowdistortionprojection (the columns
-- that the catalogue readers use, plus the parameter codes).
CREATE TABLE lowdistortionprojection (
  ID INTEGER PRIMARY KEY, Name TEXT, Description TEXT, PROJECTION TEXT, DATUM_CODE INTEGER, COORD_OP_METHOD_CODE,
  PARAMETER_CODE_1, PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_CODE_2, PARAMETER_VALUE_2, PARAMETER_UOM_2,
  PARAMETER_CODE_3, PARAMETER_VALUE_3, PARAMETER_UOM_3, PARAMETER_CODE_4, PARAMETER_VALUE_4, PARAMETER_UOM_4,
  PARAMETER_CODE_5, PARAMETER_VALUE_5, PARAMETER_UOM_5, PARAMETER_CODE_6, PARAMETER_VALUE_6, PARAMETER_UOM_6,
  PARAMETER_CODE_7, PARAMETER_VALUE_7, PARAMETER_UOM_7);
INSERT INTO lowdistortionprojection VALUES (1, 'Bangkok TM', '', 'Transverse Mercator', 6326, 9807,
  8801, 0.0, 10000, 8802, 100.5, 10000, 8805, 1.000012, 9201, 8806, 500000.0, 9001, 8807, 0.0, 9001,
  '', '', '', '', '', '');
INSERT INTO lowdistortionprojection VALUES (2, 'Chiang Mai OM', '', 'Hotine Oblique Mercator', 6326, 9812,
  8806, 500000.0, 9001, 8807, 0.0, 9001, 8811, '14°00''00.00000"N', 10001, 8812, '100°30''00.00000"E', 10001,
  8813, '45°00''00.00000"', 10001, 8814, '44°00''00.00000"', 10001, 8815, 1.00001, 9201);
INSERT INTO lowdistortionprojection VALUES (3, 'Korat LCC', '', 'Lambert Conic Conformal (1SP)', 6326, 9801,
  8801, '15°00.00000''N', 10002, 8802, '102°15.00000''E', 10002, 8805, 1.00002, 9201, 8806, 200000.0, 9001,
  8807, 100000.0, 9001, '', '', '', '', '', '');
INSERT INTO lowdistortionprojection VALUES (4, 'Method as text', '', 'Transverse Mercator', 6326, '9807',
  8801, 0.0, 10000, 8802, 100.5, 10000, 8805, 1.0, 9201, 8806, 500000.0, 9001, 8807, 0.0, 9001,
  '', '', '', '', '', '');
INSERT INTO lowdistortionprojection VALUES (5, 'Text in a length', '', 'Transverse Mercator', 6267, 9807,
  8801, 0.0, 10000, 8802, 100.5, 10000, 8805, 1.0, 9201, 8806, '500000 +proj=merc', 9001, 8807, 0.0, 9001,
  '', '', '', '', '', '');
