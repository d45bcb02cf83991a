# The fuzz targets: target NAME is fuzz_NAME.cpp with its seed corpus in corpus/NAME/. Adding a
# target is a source file, a name here and a folder of seeds.
set(KV_FUZZ_TARGETS datafile alignfile ini usertext exchange align csv paste)
set(KV_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
# The shared driver of the targets and the seed generator.
set(KV_FUZZ_SUPPORT
    ${KV_FUZZ_DIR}/fuzz_support.cpp
    ${KV_FUZZ_DIR}/engine_driver.cpp
    ${KV_FUZZ_DIR}/exchange_setup.cpp
    ${KV_FUZZ_DIR}/channel_setup.cpp)

# The driver library and one executable per target from its source and `main_sources`.
function(kv_fuzz_targets prefix main_sources)
    add_library(${prefix}support STATIC ${KV_FUZZ_SUPPORT})
    target_include_directories(${prefix}support PUBLIC ${KV_FUZZ_DIR})
    target_link_libraries(${prefix}support PUBLIC kvlib)
    kv_warnings(${prefix}support)
    set_target_properties(${prefix}support PROPERTIES AUTOMOC OFF)
    foreach(name ${KV_FUZZ_TARGETS})
        add_executable(${prefix}${name} ${KV_FUZZ_DIR}/fuzz_${name}.cpp ${main_sources})
        target_link_libraries(${prefix}${name} PRIVATE ${prefix}support)
        kv_warnings(${prefix}${name})
        set_target_properties(${prefix}${name} PROPERTIES AUTOMOC OFF)
    endforeach()
endfunction()
