kv_test(sheet kvsheet Qt6::Gui)
add_dependencies(test_sheet kvlang)
