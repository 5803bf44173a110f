# The intake of opened files: its view model on the real library and inbox, and its component on screen.
set(intake_tests ${CMAKE_SOURCE_DIR}/tests/control/intake)
set(intake_support
    ${intake_tests}/IntakeFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp)

tallyhoop_add_test(control_intake_model_tests
    SOURCES ${intake_support} ${intake_tests}/OpenedFileIntakeModelTest.cpp
    LIBS tallyhoop_control Qt6::Test)
target_include_directories(control_intake_model_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/library)

tallyhoop_add_test(control_intake_view_tests
    SOURCES
        ${intake_support}
        ${CMAKE_SOURCE_DIR}/tests/editor/ReviewSheetHost.cpp
        ${intake_tests}/OpenedFileIntakeViewTest.cpp
    LIBS tallyhoop_control tallyhoop_controlplugin tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_clouduiplugin tallyhoop_uiplugin tallyhoop_qmltest Qt6::Test)
target_include_directories(control_intake_view_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/library ${CMAKE_SOURCE_DIR}/tests/editor)
