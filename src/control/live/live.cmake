# The live quiz controls: the screen's view models and rules, its QML and the icons only it draws. Included by
# src/control/CMakeLists.txt after the target tallyhoop_control exists.
target_sources(tallyhoop_control PRIVATE
    live/AnswerListModel.cpp
    live/AnswerListModel.h
    live/LiveQuizModel.cpp
    live/LiveQuizModel.h
    live/LiveQuizRules.cpp
    live/LiveQuizRules.h
    live/ScoreAdjustment.cpp
    live/ScoreAdjustment.h
    live/ScoreSheetModel.cpp
    live/ScoreSheetModel.h
)
qt_target_qml_sources(tallyhoop_control
    QML_FILES
        live/LiveQuizScreen.qml
        live/ScoreSheet.qml
)
target_include_directories(tallyhoop_control PRIVATE ${CMAKE_CURRENT_LIST_DIR})
