# The installation test: installs the build into a temporary DESTDIR and runs the installed
# programs with an empty home folder. kvdriver is a Qt plug-in it loads into the installed kv5208
# to switch the language and close the program as a user would.
add_library(kvdriver MODULE ${CMAKE_CURRENT_SOURCE_DIR}/install/driver.cpp)
target_link_libraries(kvdriver PRIVATE Qt6::Widgets)
set_target_properties(kvdriver PROPERTIES
    AUTOMOC ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins/generic)
kv_warnings(kvdriver)
add_test(NAME install.InstalledProgramsRunWithAnEmptyHome
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/install_test.sh
            ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/test-plugins)
set_tests_properties(install.InstalledProgramsRunWithAnEmptyHome PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
