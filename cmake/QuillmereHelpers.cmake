# qm_add_folder_library(<target> <folder> <link libraries...>)
# Builds every .cpp/.h/.qrc directly inside <folder> into one static library.
# A folder without sources yet still gets a library, so that the targets above
# it can link against it.
function(qm_add_folder_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/${folder}/*.cpp"
    "${CMAKE_SOURCE_DIR}/${folder}/*.h"
    "${CMAKE_SOURCE_DIR}/${folder}/*.qrc")
  if(NOT sources)
    set(stub "${CMAKE_BINARY_DIR}/stubs/${target}_stub.cpp")
    file(WRITE "${stub}" "// ${folder} has no sources yet\nnamespace { [[maybe_unused]] int qm_stub_${target} = 0; }\n")
    set(sources "${stub}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PUBLIC
    QM_VERSION_TEXT="${PROJECT_VERSION}")
endfunction()
