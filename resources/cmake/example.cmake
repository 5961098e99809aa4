# Example input files: Resources/example data/.

file(GLOB QM_EXAMPLE_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/example/*")
set(QM_EXAMPLE_OUTPUTS)
foreach(src ${QM_EXAMPLE_SOURCES})
  get_filename_component(f "${src}" NAME)
  add_custom_command(
    OUTPUT "${QM_RESOURCES_DIR}/example data/${f}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QM_RESOURCES_DIR}/example data"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${QM_RESOURCES_DIR}/example data/${f}"
    DEPENDS "${src}"
    COMMENT "Copying example ${f} into the data directory")
  list(APPEND QM_EXAMPLE_OUTPUTS "${QM_RESOURCES_DIR}/example data/${f}")
endforeach()
add_custom_target(data_examples DEPENDS ${QM_EXAMPLE_OUTPUTS})
add_dependencies(data_directory data_examples)
