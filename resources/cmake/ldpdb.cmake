# The LDP database database/myldpdb.s3db: created from the committed schema,
# but only when the file is missing. It holds the user's Low Distortion
# Projections, so a rebuild never overwrites it (delete the file to get a
# fresh, empty one).

find_program(QM_SQLITE3_PROGRAM sqlite3 REQUIRED)

add_custom_target(data_ldpdb
  COMMAND ${CMAKE_COMMAND}
    "-DSQLITE3=${QM_SQLITE3_PROGRAM}"
    "-DSCHEMA=${CMAKE_CURRENT_SOURCE_DIR}/ldpdb/schema.sql"
    "-DTARGET=${QM_RESOURCES_DIR}/database/myldpdb.s3db"
    "-DLABEL=LDP database"
    -P "${CMAKE_CURRENT_SOURCE_DIR}/createdb.cmake"
  VERBATIM)
add_dependencies(data_directory data_ldpdb)
