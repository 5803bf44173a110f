# The live quiz controls: their rules and view models on the real engine and student service in virtual time, with
# test students on loopback sockets where the wire matters; and the screen itself, offscreen.
set(live_tests ${CMAKE_SOURCE_DIR}/tests/control/live)
set(live_support
    ${CMAKE_SOURCE_DIR}/tests/control/ControlFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp
    ${live_tests}/LiveFixture.cpp)

tallyhoop_add_test(control_live_model_tests
    SOURCES
        ${live_support}
        ${live_tests}/LiveQuizRulesTest.cpp
        ${live_tests}/LiveQuizModelTest.cpp
        ${live_tests}/ScoreSheetModelTest.cpp
    LIBS tallyhoop_control tallyhoop_cloud tallyhoop_teststudent Qt6::Network Qt6::Test)
target_include_directories(control_live_model_tests PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library ${CMAKE_SOURCE_DIR}/tests/control
    ${CMAKE_SOURCE_DIR}/tests/server)

tallyhoop_add_test(control_live_view_tests
    SOURCES
        ${live_support}
        ${live_tests}/LiveQuizViewTest.cpp
    LIBS tallyhoop_control tallyhoop_controlplugin tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_clouduiplugin tallyhoop_uiplugin
         tallyhoop_cloud tallyhoop_qmltest tallyhoop_teststudent Qt6::Network Qt6::Test)
target_include_directories(control_live_view_tests PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library ${CMAKE_SOURCE_DIR}/tests/control
    ${CMAKE_SOURCE_DIR}/tests/server)
