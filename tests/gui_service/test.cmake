kv_test(gui_service kvgui kvtestsupport Qt6::Test)
