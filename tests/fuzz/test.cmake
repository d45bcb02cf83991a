# In the ordinary build every fuzz target is also built with a plain main that runs it once over
# its seed corpus, as a test: a change that breaks a property on a known input fails here even where
# no libFuzzer is at hand. The seed generator is built here too.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
kv_fuzz_targets(replay_ ${KV_FUZZ_DIR}/replay_main.cpp)
foreach(name ${KV_FUZZ_TARGETS})
    add_test(NAME fuzz.${name}.seeds COMMAND replay_${name} ${KV_FUZZ_DIR}/corpus/${name})
endforeach()
add_executable(kv5208-fuzz-seeds ${KV_FUZZ_DIR}/seedgen.cpp)
target_link_libraries(kv5208-fuzz-seeds PRIVATE replay_support)
kv_warnings(kv5208-fuzz-seeds)
set_target_properties(kv5208-fuzz-seeds PROPERTIES AUTOMOC OFF)
