# The capacity test: judging, the probes' wire format, and whole runs against the real student service hosting a
# game's lobby.
tallyhoop_add_test(capacity_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CapacityJudgingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CapacityProbeWireTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CapacityRunTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StudentServiceFixture.cpp
    LIBS tallyhoop_student tallyhoop_server tallyhoop_server_testsupport)
