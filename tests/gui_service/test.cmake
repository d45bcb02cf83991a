kv_test(gui_service kvgui Qt6::Test)
