kv_test(cli kvlib Qt6::Core)
add_dependencies(test_cli kv5208-cli)
