# The start-up yardstick is plain Qt Widgets, without the radio library.
add_executable(startup_minimal ${CMAKE_CURRENT_SOURCE_DIR}/startup_minimal.cpp)
target_link_libraries(startup_minimal PRIVATE Qt6::Widgets)
kv_warnings(startup_minimal)
