# The setup wizard's view models on the real engine, student service and library, and its pages offscreen, the
# screens set through the offscreen platform's run-time configuration.
set(wizard_tests ${CMAKE_SOURCE_DIR}/tests/setup/wizard)
set(wizard_support ${wizard_tests}/WizardFixture.cpp ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp)
set(wizard_includes ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library)

tallyhoop_add_test(setup_wizard_model_tests
    SOURCES ${wizard_support} ${wizard_tests}/SetupWizardModelTest.cpp ${wizard_tests}/StepModelsTest.cpp
    LIBS tallyhoop_setup tallyhoop_cloud Qt6::Test)
target_include_directories(setup_wizard_model_tests PRIVATE ${wizard_includes})

tallyhoop_add_test(setup_wizard_view_tests
    SOURCES ${wizard_support} ${wizard_tests}/WizardViewTest.cpp ${CMAKE_SOURCE_DIR}/tests/shell/OffscreenScreens.cpp
    LIBS tallyhoop_setup tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_uiplugin tallyhoop_cloud tallyhoop_qmltest
         Qt6::Test Qt6::GuiPrivate)
target_include_directories(setup_wizard_view_tests PRIVATE ${wizard_includes} ${CMAKE_SOURCE_DIR}/tests/shell)
