# Creates one of the user's databases when it is missing (run with cmake -P):
#   -DSQLITE3=<sqlite3 program> -DSCHEMA=<schema.sql> -DTARGET=<database file>
#   -DLABEL=<what the file is, for the messages>
#   optional: -DFILL=<sql> -DCATALOGUE=<coorrefsys.db>, to copy rows of the
#   catalogue (attached as "cat") into the new file.
# An existing file holds the user's data and is never touched. The new file
# is written beside the target and renamed over it only when complete.

foreach(var SQLITE3 SCHEMA TARGET LABEL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "createdb.cmake: ${var} is not set")
  endif()
endforeach()

if(EXISTS "${TARGET}")
  return()
endif()

if(DEFINED FILL AND NOT EXISTS "${CATALOGUE}")
  message(FATAL_ERROR "The ${LABEL} needs the catalogue ${CATALOGUE}")
endif()

get_filename_component(dir "${TARGET}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(tmp "${TARGET}.tmp")
file(REMOVE "${tmp}")

if(DEFINED FILL)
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
else()
  execute_process(
    COMMAND "${SQLITE3}" -bail "${tmp}" ".read '${SCHEMA}'"
    RESULT_VARIABLE rc
    ERROR_VARIABLE err)
endif()
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "Creating the ${LABEL} failed: ${err}")
endif()
file(RENAME "${tmp}" "${TARGET}")
message(STATUS "Created the ${LABEL} ${TARGET}")
