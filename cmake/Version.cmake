# One generated header carries the project's VERSION to every program, so
# that --version, the About box and the package name never disagree.
configure_file(${CMAKE_CURRENT_LIST_DIR}/zkv_version.h.in ${PROJECT_BINARY_DIR}/generated/zkv_version.h @ONLY)
add_library(zkv_version INTERFACE)
target_include_directories(zkv_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
