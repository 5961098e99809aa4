# The points database database/mycoordinatesdb.s3db: created from the
# committed schema and the catalogue's system and datum names, but only when
# the file is missing. It holds the user's points, so a rebuild never
# overwrites it (delete the file to get a fresh, empty one).

find_program(QM_SQLITE3_PROGRAM sqlite3 REQUIRED)

set(QM_POINTSDB_DIR "${CMAKE_CURRENT_SOURCE_DIR}/pointsdb")
add_custom_target(data_pointsdb
  COMMAND ${CMAKE_COMMAND}
    "-DSQLITE3=${QM_SQLITE3_PROGRAM}"
    "-DSCHEMA=${QM_POINTSDB_DIR}/schema.sql"
    "-DFILL=${QM_POINTSDB_DIR}/fill_from_catalogue.sql"
    "-DCATALOGUE=${QM_RESOURCES_DIR}/database/coorrefsys.db"
    "-DTARGET=${QM_RESOURCES_DIR}/database/mycoordinatesdb.s3db"
    "-DLABEL=points database"
    -P "${CMAKE_CURRENT_SOURCE_DIR}/createdb.cmake"
  VERBATIM)
if(TARGET data_catalogue)
  add_dependencies(data_pointsdb data_catalogue)
endif()
add_dependencies(data_directory data_pointsdb)
