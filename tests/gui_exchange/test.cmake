kv_test(gui_exchange kvgui kvtestsupport Qt6::Test)
add_dependencies(test_gui_exchange kv5208-sim)
