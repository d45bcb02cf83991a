kv_test(trace kvio kvtestsupport)
