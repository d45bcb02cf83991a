# Pieces shared by several test programs: the simulated radio's link in virtual time.
add_library(kvtestsupport STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/simlink.cpp)
target_include_directories(kvtestsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kvtestsupport PUBLIC kvio)
kv_warnings(kvtestsupport)
