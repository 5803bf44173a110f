# The setup wizard's shell with its game type and content steps: view models and pages. Included by
# src/setup/CMakeLists.txt after the target tallyhoop_setup exists.
target_sources(tallyhoop_setup PRIVATE
    wizard/DeckStepModel.cpp
    wizard/DeckStepModel.h
    wizard/GameTypeStepModel.cpp
    wizard/GameTypeStepModel.h
    wizard/QuickPollModel.cpp
    wizard/QuickPollModel.h
    wizard/SetupRules.cpp
    wizard/SetupRules.h
    wizard/SetupStepListModel.cpp
    wizard/SetupStepListModel.h
    wizard/SetupWizardModel.cpp
    wizard/SetupWizardModel.h
    wizard/WheelEntriesModel.cpp
    wizard/WheelEntriesModel.h
)
qt_target_qml_sources(tallyhoop_setup
    QML_FILES
        wizard/DeckStep.qml
        wizard/GameTypeStep.qml
        wizard/QuickPollPage.qml
        wizard/SetupWizard.qml
        wizard/StepBadge.qml
        wizard/StepPill.qml
        wizard/SetupStepRow.qml
        wizard/UpdateRow.qml
        wizard/WheelEntriesPage.qml
)
target_link_libraries(tallyhoop_setup PUBLIC tallyhoop_student)
# The generated type registrations include the view models' headers by their bare names.
target_include_directories(tallyhoop_setup PRIVATE ${CMAKE_CURRENT_LIST_DIR})
