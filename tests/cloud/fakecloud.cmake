# The cloud relay's test double: its control socket over TLS on loopback, with the tests' certificate of
# tests/data/tls, and its students' side. Shared by the tests and the relay benchmark (whichever comes first defines it).
if(NOT TARGET tallyhoop_fakecloud)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Network WebSockets)
    add_library(tallyhoop_fakecloud STATIC
        ${CMAKE_CURRENT_LIST_DIR}/FakeCloudAccounts.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FakeCloudAccounts.h
        ${CMAKE_CURRENT_LIST_DIR}/FakeCloudRelay.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FakeCloudRelay.h
        ${CMAKE_CURRENT_LIST_DIR}/TestCertificates.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TestCertificates.h
    )
    target_include_directories(tallyhoop_fakecloud PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_compile_definitions(tallyhoop_fakecloud PRIVATE TALLYHOOP_TEST_TLS_DIR="${CMAKE_SOURCE_DIR}/tests/data/tls")
    target_link_libraries(tallyhoop_fakecloud PUBLIC tallyhoop_server tallyhoop_support Qt6::Network Qt6::WebSockets)
endif()
