kv_test(e2e kvio)
add_dependencies(test_e2e kv5208-sim kv5208-cli)
