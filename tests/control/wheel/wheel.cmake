# The Spin the Wheel controls: the view model in virtual time on the real engine, then the screen offscreen with real
# clicks and key presses, and its screenshots.
set(wheel_tests ${CMAKE_SOURCE_DIR}/tests/control/wheel)
tallyhoop_add_test(control_wheel_tests
    SOURCES
        ${CMAKE_SOURCE_DIR}/tests/control/ControlFixture.cpp
        ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp
        ${wheel_tests}/SpinWheelControlTest.cpp
    LIBS tallyhoop_control tallyhoop_controlplugin tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_clouduiplugin tallyhoop_uiplugin tallyhoop_cloud tallyhoop_qmltest Qt6::Test)
target_include_directories(control_wheel_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library ${CMAKE_SOURCE_DIR}/tests/control
            ${CMAKE_SOURCE_DIR}/tests/control/jeopardy)
