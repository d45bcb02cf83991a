kv_test(cli kvlib)
add_dependencies(test_cli kv5208-cli)
