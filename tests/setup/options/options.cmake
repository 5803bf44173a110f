# The optional steps of the setup wizard: their view models on the real engine and preferences, and their pages
# offscreen, the screens set through the offscreen platform's run-time configuration.
set(options_tests ${CMAKE_SOURCE_DIR}/tests/setup/options)
set(options_support
    ${options_tests}/SetupFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/shell/OffscreenScreens.cpp)
set(options_includes
    ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library ${CMAKE_SOURCE_DIR}/tests/shell
    ${CMAKE_SOURCE_DIR}/src/setup/options)

tallyhoop_add_test(setup_options_model_tests
    SOURCES
        ${options_support}
        ${options_tests}/DisplayStepModelTest.cpp
        ${options_tests}/ScoringStepModelTest.cpp
        ${options_tests}/TeamsStepModelTest.cpp
        ${options_tests}/TimingStepModelTest.cpp
    LIBS tallyhoop_setup tallyhoop_cloud Qt6::Test Qt6::GuiPrivate)
target_include_directories(setup_options_model_tests PRIVATE ${options_includes})

tallyhoop_add_test(setup_options_view_tests
    SOURCES ${options_support} ${options_tests}/OptionStepsViewTest.cpp
    LIBS tallyhoop_setup tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_uiplugin tallyhoop_cloud tallyhoop_qmltest
         Qt6::Test Qt6::GuiPrivate)
target_include_directories(setup_options_view_tests PRIVATE ${options_includes})
