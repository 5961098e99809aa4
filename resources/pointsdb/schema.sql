-- The points database mycoordinatesdb.s3db as the installation provides it:
-- the table of stored points and the lookup tables that the browser joins.
-- The copies of the catalogue's pcs, gcs and datum tables are filled by
-- fill_from_catalogue.sql when the file is created.

CREATE TABLE geoprojcoors (
  PointID INTEGER PRIMARY KEY,
  PointName TEXT,
  Y TEXT,
  X TEXT,
  Height TEXT,
  VertRef INTEGER,
  PointGroup INTEGER,
  CRS INTEGER,
  DatumCode INTEGER,
  AngleFormat INTEGER,
  DateTime TEXT
);

CREATE TABLE verticalref (
  ID INTEGER PRIMARY KEY,
  Name TEXT
);
INSERT INTO verticalref (ID, Name) VALUES (-1, 'None');
INSERT INTO verticalref (ID, Name) VALUES (0, 'Ellipsoidal Height');
INSERT INTO verticalref (ID, Name) VALUES (1, 'Orthometric Height');

-- Point group 2 (Low Distortion Projection) is added by the program itself
-- the first time a points browser is shown.
CREATE TABLE pointgroup (
  ID INTEGER PRIMARY KEY,
  Name TEXT
);
INSERT INTO pointgroup (ID, Name) VALUES (0, 'Geographic Coordinate System');
INSERT INTO pointgroup (ID, Name) VALUES (1, 'Projected Coordinate System');

CREATE TABLE angleformat (
  ID INTEGER PRIMARY KEY,
  Name TEXT
);
INSERT INTO angleformat (ID, Name) VALUES (-1, 'None');
INSERT INTO angleformat (ID, Name) VALUES (0, 'Degree');
INSERT INTO angleformat (ID, Name) VALUES (1, 'DD°MM''SS.SSSS"');
INSERT INTO angleformat (ID, Name) VALUES (2, 'DD°MM.MMMM''');

-- Names of the catalogue's systems and datums, so that the browser can show
-- them without opening the catalogue. The codes are keys: a duplicate would
-- show a point twice.
CREATE TABLE pcs (
  COORD_REF_SYS_CODE INTEGER PRIMARY KEY,
  COORD_REF_SYS_NAME TEXT
);
CREATE TABLE gcs (
  COORD_REF_SYS_CODE INTEGER PRIMARY KEY,
  COORD_REF_SYS_NAME TEXT
);
CREATE TABLE datum (
  datum_code INTEGER PRIMARY KEY,
  datum_name TEXT
);
