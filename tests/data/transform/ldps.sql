-- LDPs on two datums other than WGS 84, one of each method, added to the
-- rows of tests/data/catalogue/mini_ldp.sql (same table layout).
-- Tokyo (6301, Bessel 1841):
INSERT INTO lowdistortionprojection VALUES (11, 'Tokyo TM', '', 'Transverse Mercator', 6301, 9807,
  8801, 36.0, 10000, 8802, 139.5, 10000, 8805, 1.0, 9201, 8806, 50000.0, 9001, 8807, 50000.0, 9001,
  '', '', '', '', '', '');
INSERT INTO lowdistortionprojection VALUES (12, 'Tokyo LCC', '', 'Lambert Conic Conformal (1SP)', 6301, 9801,
  8801, 36.0, 10000, 8802, 140.0, 10000, 8805, 1.00001, 9201, 8806, 100000.0, 9001, 8807, 100000.0, 9001,
  '', '', '', '', '', '');
INSERT INTO lowdistortionprojection VALUES (13, 'Tokyo OM', '', 'Hotine Oblique Mercator', 6301, 9812,
  8806, 100000.0, 9001, 8807, 100000.0, 9001, 8811, 36.0, 10000, 8812, 139.5, 10000,
  8813, 30.0, 10000, 8814, 30.0, 10000, 8815, 1.0, 9201);
-- Indian 1975 (6240, Everest 1830 (1937 Adjustment)):
INSERT INTO lowdistortionprojection VALUES (21, 'Bangkok TM', '', 'Transverse Mercator', 6240, 9807,
  8801, 0.0, 10000, 8802, 100.5, 10000, 8805, 1.000012, 9201, 8806, 500000.0, 9001, 8807, 0.0, 9001,
  '', '', '', '', '', '');
INSERT INTO lowdistortionprojection VALUES (22, 'Chiang Mai OM', '', 'Hotine Oblique Mercator', 6240, 9812,
  8806, 500000.0, 9001, 8807, 0.0, 9001, 8811, 14.0, 10000, 8812, 100.5, 10000,
  8813, 45.0, 10000, 8814, 44.0, 10000, 8815, 1.00001, 9201);
INSERT INTO lowdistortionprojection VALUES (23, 'Korat LCC', '', 'Lambert Conic Conformal (1SP)', 6240, 9801,
  8801, 15.0, 10000, 8802, 102.25, 10000, 8805, 1.00002, 9201, 8806, 200000.0, 9001, 8807, 100000.0, 9001,
  '', '', '', '', '', '');
-- A parameter that is no number.
INSERT INTO lowdistortionprojection VALUES (24, 'Broken TM', '', 'Transverse Mercator', 6240, 9807,
  8801, 0.0, 10000, 8802, 'east', 10000, 8805, 1.0, 9201, 8806, 500000.0, 9001, 8807, 0.0, 9001,
  '', '', '', '', '', '');
