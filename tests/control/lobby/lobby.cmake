# The lobby: hosting, the lobby's view model and its screen against the real student server on loopback, with
# students joining over HTTP and holding WebSockets, in virtual time.
set(lobby_tests ${CMAKE_SOURCE_DIR}/tests/control/lobby)
set(lobby_support
    ${CMAKE_SOURCE_DIR}/tests/control/ControlFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp)

tallyhoop_add_test(control_lobby_tests
    SOURCES
        ${lobby_support}
        ${lobby_tests}/LobbyFixture.h
        ${lobby_tests}/LobbyHostingTest.cpp
        ${lobby_tests}/LobbyModelTest.cpp
        ${lobby_tests}/CapacitySheetTest.cpp
    LIBS tallyhoop_control tallyhoop_cloud tallyhoop_teststudent Qt6::Test Qt6::Network)
target_include_directories(control_lobby_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/control ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library)

# The lobby's cloud task with the application's real relay client, against the fake cloud relay.
tallyhoop_add_test(control_lobby_cloud_tests
    SOURCES ${lobby_support} ${lobby_tests}/LobbyCloudRelayTest.cpp
    LIBS tallyhoop_control tallyhoop_cloud tallyhoop_fakecloud Qt6::Test)
target_include_directories(control_lobby_cloud_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/control ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library)

# The lobby screen offscreen: every QML file loaded with warnings as failures, clicks and the screenshots.
tallyhoop_add_test(control_lobby_view_tests
    SOURCES ${lobby_support} ${CMAKE_SOURCE_DIR}/tests/control/ControlViewFixture.h ${lobby_tests}/LobbyViewTest.cpp
    LIBS tallyhoop_control tallyhoop_controlplugin tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_clouduiplugin tallyhoop_uiplugin
         tallyhoop_cloud tallyhoop_qmltest tallyhoop_teststudent Qt6::Test)
target_include_directories(control_lobby_view_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/control ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library)
