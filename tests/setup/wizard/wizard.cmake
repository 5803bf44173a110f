# The setup wizard's view models on the real engine, student service and library, and its pages offscreen.
set(wizard_tests ${CMAKE_SOURCE_DIR}/tests/setup/wizard)
set(wizard_support ${wizard_tests}/WizardFixture.cpp ${CMAKE_SOURCE_DIR}/tests/library/LibraryTestSupport.cpp)

tallyhoop_add_test(setup_wizard_model_tests
    SOURCES ${wizard_support} ${wizard_tests}/SetupWizardModelTest.cpp ${wizard_tests}/StepModelsTest.cpp
    LIBS tallyhoop_setup Qt6::Test)
target_include_directories(setup_wizard_model_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library)

tallyhoop_add_test(setup_wizard_view_tests
    SOURCES ${wizard_support} ${wizard_tests}/WizardViewTest.cpp
    LIBS tallyhoop_setup tallyhoop_setupplugin tallyhoop_editorplugin tallyhoop_uiplugin tallyhoop_qmltest Qt6::Test)
target_include_directories(setup_wizard_view_tests
    PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/library)
