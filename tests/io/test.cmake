kv_test(io kvio)
