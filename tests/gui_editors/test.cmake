kv_test(gui_editors kvgui Qt6::Test)
