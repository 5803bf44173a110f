# The live Jeopardy controls: the view model's rules and a whole game on the real engine and student service in
# virtual time, then the screen itself offscreen with real clicks and key presses, and its screenshots.
set(jeopardy_tests ${CMAKE_SOURCE_DIR}/tests/control/jeopardy)
tallyhoop_add_test(control_jeopardy_tests
    SOURCES
        ${CMAKE_SOURCE_DIR}/tests/control/ControlFixture.cpp
        ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp
        ${jeopardy_tests}/JeopardyControlModelTest.cpp
        ${jeopardy_tests}/JeopardyControlViewTest.cpp
    LIBS tallyhoop_control tallyhoop_controlplugin tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_clouduiplugin tallyhoop_uiplugin tallyhoop_cloud tallyhoop_qmltest tallyhoop_teststudent Qt6::Test)
target_include_directories(control_jeopardy_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library ${CMAKE_SOURCE_DIR}/tests/control
            ${jeopardy_tests})
