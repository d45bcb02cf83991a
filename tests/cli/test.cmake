kv_test(cli kvlib Qt6::Core)
add_dependencies(test_cli kv5208-cli)
# The progress bar is the tool's own piece, tested without running the tool.
target_sources(test_cli PRIVATE ${CMAKE_SOURCE_DIR}/cli/progress.cpp)
target_include_directories(test_cli PRIVATE ${CMAKE_SOURCE_DIR}/cli)
