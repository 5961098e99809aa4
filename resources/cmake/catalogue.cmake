# The CRS catalogue database/coorrefsys.db, built from the committed text dump
# resources/catalogue/coorrefsys.sql (regenerate the dump with
# resources/catalogue/generate.sh). Rebuilt whenever the dump changes; the
# new file is written beside the target and renamed over it.

find_program(QM_SQLITE3_PROGRAM sqlite3 REQUIRED)

set(QM_CATALOGUE_DUMP "${CMAKE_CURRENT_SOURCE_DIR}/catalogue/coorrefsys.sql")
set(QM_CATALOGUE_DB "${QM_RESOURCES_DIR}/database/coorrefsys.db")
set(QM_CATALOGUE_TMP "${QM_RESOURCES_DIR}/database/coorrefsys.db.tmp")

add_custom_command(
  OUTPUT "${QM_CATALOGUE_DB}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${QM_RESOURCES_DIR}/database"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${QM_CATALOGUE_TMP}"
  COMMAND "${QM_SQLITE3_PROGRAM}" -bail "${QM_CATALOGUE_TMP}" ".read '${QM_CATALOGUE_DUMP}'"
  COMMAND ${CMAKE_COMMAND} -E rename "${QM_CATALOGUE_TMP}" "${QM_CATALOGUE_DB}"
  DEPENDS "${QM_CATALOGUE_DUMP}"
  COMMENT "Building the CRS catalogue coorrefsys.db"
  VERBATIM)
add_custom_target(data_catalogue DEPENDS "${QM_CATALOGUE_DB}")
add_dependencies(data_directory data_catalogue)
