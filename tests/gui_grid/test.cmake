kv_test(gui_grid kvgui Qt6::Test)
