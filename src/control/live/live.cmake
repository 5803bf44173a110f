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
set(live_icon_dir ${CMAKE_CURRENT_LIST_DIR}/icons)
# Beside the shared icon set, under the same prefix, so `Icon` finds them by name.
qt_add_resources(tallyhoop_control "live_icons"
    PREFIX "/tallyhoop/icons"
    BASE ${live_icon_dir}
    FILES
        ${live_icon_dir}/checkmark.seal.fill.svg
        ${live_icon_dir}/circle.fill.svg
        ${live_icon_dir}/exclamationmark.circle.svg
        ${live_icon_dir}/lock.fill.svg
        ${live_icon_dir}/lock.open.fill.svg
        ${live_icon_dir}/pause.fill.svg
        ${live_icon_dir}/pencil.circle.svg
        ${live_icon_dir}/play.fill.svg
        ${live_icon_dir}/questionmark.bubble.svg
        ${live_icon_dir}/speaker.slash.svg
        ${live_icon_dir}/speaker.wave.2.svg
        ${live_icon_dir}/xmark.circle.fill.svg
)
target_include_directories(tallyhoop_control PRIVATE ${CMAKE_CURRENT_LIST_DIR})
