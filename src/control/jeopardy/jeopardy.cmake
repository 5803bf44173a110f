# The live Jeopardy controls: the board, the open clue with its buzz judging, the Daily Double and the final round.
# Included by src/control/CMakeLists.txt after the target tallyhoop_control exists.
target_sources(tallyhoop_control PRIVATE
    jeopardy/BoardCursor.cpp
    jeopardy/BoardCursor.h
    jeopardy/FinalRoundRows.cpp
    jeopardy/FinalRoundRows.h
    jeopardy/JeopardyControlModel.cpp
    jeopardy/JeopardyControlModel.h
    jeopardy/WagerText.cpp
    jeopardy/WagerText.h
)
qt_target_qml_sources(tallyhoop_control
    QML_FILES
        jeopardy/JeopardyControlScreen.qml
        jeopardy/SymbolButton.qml
)
target_include_directories(tallyhoop_control PRIVATE ${CMAKE_CURRENT_LIST_DIR})
