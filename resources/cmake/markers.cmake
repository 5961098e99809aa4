# Map pin images: Resources/markers/RRGGBB.png, named by colour. The options
# dialog lists them sorted by name and a pin style is a position in that
# list, so the names decide which pin a stored style means.

file(GLOB QM_MARKER_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/markers/*.png")
qm_copy_to_data_directory(data_markers markers ${QM_MARKER_SOURCES})
