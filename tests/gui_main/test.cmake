kv_test(gui_main kvgui Qt6::Test)
# The tests read the language files of the build's program folder.
add_dependencies(test_gui_main kvlang)
