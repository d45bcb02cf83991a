# The size rules of every window, once per screen size: the offscreen screen of each run is set
# from KV_TEST_SCREEN by the test program's main.
file(GLOB gui_layout_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gui_layout/*.cpp)
add_executable(test_gui_layout ${gui_layout_sources})
target_include_directories(test_gui_layout PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_gui_layout PRIVATE kvgui kvtestsupport Qt6::Test GTest::gtest GTest::gmock)
target_compile_definitions(test_gui_layout PRIVATE
    KV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
kv_warnings(test_gui_layout)
add_dependencies(test_gui_layout kvlang)
foreach(screen 1920x1080 1280x1024 1024x600)
    kv_register_tests(test_gui_layout gui_layout "gui_layout.${screen}" "KV_TEST_SCREEN=${screen}")
endforeach()
