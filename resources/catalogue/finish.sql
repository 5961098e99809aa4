-- Indexes on the lookup keys (equal keys keep their stored order), and
-- checks that stop the generation when the catalogue would break a reader.

CREATE INDEX datum_code_idx ON datum (datum_code);
CREATE INDEX ellipsoid_code_idx ON ellipsoid (ellipsoid_code);
CREATE INDEX uom_code_idx ON unit_of_measure (uom_code);
CREATE INDEX gcs_datum_code_idx ON gcs (DATUM_CODE);
CREATE INDEX gcs_code_idx ON gcs (COORD_REF_SYS_CODE);
CREATE INDEX pcs_code_idx ON pcs (COORD_REF_SYS_CODE);
CREATE INDEX pcs_source_idx ON pcs (SOURCE_GEOGCRS_CODE);
CREATE INDEX prime_meridian_code_idx ON prime_meridian (prime_meridian_code);

-- Each check yields rows only when something is wrong; generate.sh fails on
-- any output.
SELECT 'unit code without unit_of_measure row: ' || u
  FROM (SELECT PARAMETER_UOM_1 AS u FROM pcs UNION SELECT PARAMETER_UOM_2 FROM pcs UNION SELECT PARAMETER_UOM_3 FROM pcs
        UNION SELECT PARAMETER_UOM_4 FROM pcs UNION SELECT PARAMETER_UOM_5 FROM pcs UNION SELECT PARAMETER_UOM_6 FROM pcs
        UNION SELECT PARAMETER_UOM_7 FROM pcs)
 WHERE u <> '' AND u NOT IN (SELECT uom_code FROM unit_of_measure);
SELECT 'WGS 84 is not at datum list index 374'
 WHERE (SELECT datum_code FROM datum
         WHERE datum_type = 'geodetic' AND instr(datum_name, 'Not specified') = 0 AND deprecated = 0
         LIMIT 1 OFFSET 374) IS NOT 6326;
SELECT 'pcs without a gcs row for its base system: ' || COORD_REF_SYS_CODE
  FROM pcs WHERE SOURCE_GEOGCRS_CODE NOT IN (SELECT COORD_REF_SYS_CODE FROM gcs) AND DEPRECATED = 0 AND SHOW_CRS = 1;
SELECT 'datum without ellipsoid: ' || datum_code FROM datum WHERE ellipsoid_code NOT IN (SELECT ellipsoid_code FROM ellipsoid);
SELECT 'duplicate code in ' || t || ': ' || c
  FROM (SELECT 'pcs' AS t, COORD_REF_SYS_CODE AS c FROM pcs UNION ALL SELECT 'gcs', COORD_REF_SYS_CODE FROM gcs
        UNION ALL SELECT 'datum', datum_code FROM datum)
 GROUP BY t, c HAVING count(*) > 1;
SELECT 'datum shift that is not a number: ' || COORD_REF_SYS_CODE
  FROM gcs
 WHERE typeof(COORD_OP_METHOD_CODE) NOT IN ('integer', 'null')
    OR typeof(DX) NOT IN ('integer', 'real', 'null') OR typeof(DY) NOT IN ('integer', 'real', 'null')
    OR typeof(DZ) NOT IN ('integer', 'real', 'null')
    OR (DX IS NULL) <> (DY IS NULL) OR (DX IS NULL) <> (DZ IS NULL) OR (DX IS NULL) <> (COORD_OP_METHOD_CODE IS NULL);
SELECT 'datum on a prime meridian without a row: ' || datum_code
  FROM datum WHERE prime_meridian_code NOT IN (SELECT prime_meridian_code FROM prime_meridian)
   AND prime_meridian_code <> 8901;
