# The optional steps of the setup wizard (teams, scoring, timing, display): their view models and pages. Included by
# src/setup/CMakeLists.txt after the target tallyhoop_setup exists.
target_sources(tallyhoop_setup PRIVATE
    options/DisplayStepModel.cpp
    options/DisplayStepModel.h
    options/ScoringStepModel.cpp
    options/ScoringStepModel.h
    options/TeamDraftModel.cpp
    options/TeamDraftModel.h
    options/TeamsStepModel.cpp
    options/TeamsStepModel.h
    options/TimingStepModel.cpp
    options/TimingStepModel.h
)
qt_target_qml_sources(tallyhoop_setup
    QML_FILES
        options/BoundSwitch.qml
        options/ChoiceRow.qml
        options/DisplayStep.qml
        options/ScoringStep.qml
        options/SettingCard.qml
        options/SettingRow.qml
        options/TeamsStep.qml
        options/TimingStep.qml
)
# The generated type registrations include the view models' headers by their bare names.
target_include_directories(tallyhoop_setup PRIVATE ${CMAKE_CURRENT_LIST_DIR})
