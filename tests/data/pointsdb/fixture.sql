-- A few catalogue names and stored points on top of the installed schema.
INSERT INTO gcs VALUES (4326, 'WGS 84');
INSERT INTO gcs VALUES (4240, 'Indian 1975');
INSERT INTO pcs VALUES (32647, 'WGS 84 / UTM zone 47N');
INSERT INTO pcs VALUES (32733, 'WGS 84 / UTM zone 33S');
INSERT INTO pcs VALUES (24047, 'Indian 1975 / UTM zone 47N');
-- Two systems of one name: the name alone cannot say which is meant.
INSERT INTO pcs VALUES (3000, 'Twin Grid');
INSERT INTO pcs VALUES (3001, 'Twin Grid');
INSERT INTO datum VALUES (6326, 'World Geodetic System 1984');
INSERT INTO datum VALUES (6240, 'Indian 1975');

-- PointID, PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, DateTime
INSERT INTO geoprojcoors VALUES (1, 'P1', '13.7563', '100.5018', '', -1, 0, 4326, 6326, 0, '2024-05-01 14:03:07.123456');
INSERT INTO geoprojcoors VALUES (2, 'U1', '1521000.000', '665000.000', '', -1, 1, 32647, 6326, -1, '2024-05-01 14:04:00');
-- An LDP point: listed once point group 2 exists.
INSERT INTO geoprojcoors VALUES (3, 'L1', '1000.250', '2000.750', '12.5', 0, 2, 7, 6326, -1, '2024-05-01 14:05:00');
-- Degrees, minutes and seconds typed with colons.
INSERT INTO geoprojcoors VALUES (4, 'D1', '13:45:12.5 N', '100:30:06.48 E', '', -1, 0, 4326, 6326, 1, '2024-05-01 14:06:00');
-- No vertical reference row for 5: never listed.
INSERT INTO geoprojcoors VALUES (5, 'X1', '1', '2', '', 5, 0, 4326, 6326, 0, '2024-05-01 14:07:00');
-- A system the copies do not know: listed with an empty CRS cell.
INSERT INTO geoprojcoors VALUES (6, 'C1', '500.000', '600.000', '', -1, 1, 99999, 6326, -1, '2024-05-01 14:08:00');
-- No datum row for 1234: never listed.
INSERT INTO geoprojcoors VALUES (7, 'N1', '1', '2', '', -1, 0, 4326, 1234, 0, '2024-05-01 14:09:00');
INSERT INTO geoprojcoors VALUES (8, 'S1', '6230000.000', '260000.000', '', -1, 1, 32733, 6326, -1, '2024-05-01 14:10:00');
