# Map pin images: Resources/markers/RRGGBB.png, named by colour. The options
# dialog lists them sorted by name and a pin style is a position in that
# list, so the names decide which pin a stored style means.

file(GLOB QM_MARKER_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/markers/*.png")
set(QM_MARKER_OUTPUTS)
foreach(src ${QM_MARKER_SOURCES})
  get_filename_component(f "${src}" NAME)
  add_custom_command(
    OUTPUT "${QM_RESOURCES_DIR}/markers/${f}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QM_RESOURCES_DIR}/markers"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${QM_RESOURCES_DIR}/markers/${f}"
    DEPENDS "${src}"
    COMMENT "Copying marker ${f} into the data directory")
  list(APPEND QM_MARKER_OUTPUTS "${QM_RESOURCES_DIR}/markers/${f}")
endforeach()
add_custom_target(data_markers DEPENDS ${QM_MARKER_OUTPUTS})
add_dependencies(data_directory data_markers)

# The program that drew the markers and the built-in images (not run here).
add_subdirectory("${CMAKE_CURRENT_SOURCE_DIR}/imagegen" "${CMAKE_CURRENT_BINARY_DIR}/imagegen")
