# Creates the points database when it is missing (run with cmake -P):
#   -DSQLITE3=<sqlite3 program> -DSCHEMA=<schema.sql> -DFILL=<fill_from_catalogue.sql>
#   -DCATALOGUE=<coorrefsys.db> -DTARGET=<mycoordinatesdb.s3db>
# An existing file holds the user's points and is never touched. The new file
# is written beside the target and renamed over it only when complete.

foreach(var SQLITE3 SCHEMA FILL CATALOGUE TARGET)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "create.cmake: ${var} is not set")
  endif()
endforeach()

if(EXISTS "${TARGET}")
  return()
endif()
if(NOT EXISTS "${CATALOGUE}")
  message(FATAL_ERROR "The points database needs the catalogue ${CATALOGUE}")
endif()

get_filename_component(dir "${TARGET}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(tmp "${TARGET}.tmp")
file(REMOVE "${tmp}")

# ATTACH takes the path as an SQL string literal.
string(REPLACE "'" "''" catalogue_literal "${CATALOGUE}")
execute_process(
  COMMAND "${SQLITE3}" -bail "${tmp}"
    ".read '${SCHEMA}'"
    "ATTACH DATABASE '${catalogue_literal}' AS cat;"
    ".read '${FILL}'"
    "DETACH DATABASE cat;"
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "Creating the points database failed: ${err}")
endif()
file(RENAME "${tmp}" "${TARGET}")
message(STATUS "Created the points database ${TARGET}")
