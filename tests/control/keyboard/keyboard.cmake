# The Control Panel worked by keys alone: the modals of the live screens over the game keys, and the lobby; offscreen
# with the application's key registry, students on real sockets of the service's own server.
set(keyboard_tests ${CMAKE_SOURCE_DIR}/tests/control/keyboard)
tallyhoop_add_test(control_keyboard_view_tests
    SOURCES
        ${CMAKE_SOURCE_DIR}/tests/control/ControlFixture.cpp
        ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp
        ${keyboard_tests}/ModalKeysViewTest.cpp
        ${keyboard_tests}/LobbyKeysViewTest.cpp
        ${keyboard_tests}/AlertKeysViewTest.cpp
        ${keyboard_tests}/DefaultActionReturnTest.cpp
    LIBS tallyhoop_control tallyhoop_controlplugin tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_clouduiplugin tallyhoop_uiplugin
         tallyhoop_cloud tallyhoop_qmltest tallyhoop_teststudent Qt6::Test)
target_include_directories(control_keyboard_view_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library ${CMAKE_SOURCE_DIR}/tests/control
            ${CMAKE_SOURCE_DIR}/tests/control/jeopardy)
