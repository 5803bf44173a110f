# The capacity test: its service, its own HTTP and WebSocket client on Asio, and its state.
target_sources(tallyhoop_student PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CapacityProbe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CapacityProbe.h
    ${CMAKE_CURRENT_LIST_DIR}/CapacityProbeConnection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CapacityProbeConnection.h
    ${CMAKE_CURRENT_LIST_DIR}/CapacityProbeWire.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CapacityProbeWire.h
    ${CMAKE_CURRENT_LIST_DIR}/CapacityTestService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CapacityTestService.h
    ${CMAKE_CURRENT_LIST_DIR}/CapacityTestState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CapacityTestState.h
    ${CMAKE_CURRENT_LIST_DIR}/HeldSockets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeldSockets.h
)
# The probes reuse the server's handshake check and its standalone Asio setup.
target_link_libraries(tallyhoop_student PUBLIC tallyhoop_server)
