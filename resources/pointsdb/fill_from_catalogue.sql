-- Copies the names of the catalogue's systems and datums into the points
-- database. The catalogue is attached as "cat" before this runs.
INSERT INTO pcs (COORD_REF_SYS_CODE, COORD_REF_SYS_NAME)
  SELECT COORD_REF_SYS_CODE, COORD_REF_SYS_NAME FROM cat.pcs ORDER BY rowid;
INSERT INTO gcs (COORD_REF_SYS_CODE, COORD_REF_SYS_NAME)
  SELECT COORD_REF_SYS_CODE, COORD_REF_SYS_NAME FROM cat.gcs ORDER BY rowid;
INSERT INTO datum (datum_code, datum_name)
  SELECT datum_code, datum_name FROM cat.datum ORDER BY rowid;
