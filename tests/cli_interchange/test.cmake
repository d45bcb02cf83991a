kv_test(cli_interchange kvlib)
add_dependencies(test_cli_interchange kv5208-cli)
