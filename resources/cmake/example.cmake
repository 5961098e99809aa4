# Example input files: Resources/example data/.

file(GLOB QM_EXAMPLE_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/example/*")
qm_copy_to_data_directory(data_examples "example data" ${QM_EXAMPLE_SOURCES})
