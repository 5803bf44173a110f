# The Spin the Wheel controls: the entries, the spin and its result. Included by src/control/CMakeLists.txt after the
# target tallyhoop_control exists.
target_sources(tallyhoop_control PRIVATE
    wheel/SpinWheelControlModel.cpp
    wheel/SpinWheelControlModel.h
)
qt_target_qml_sources(tallyhoop_control
    QML_FILES
        wheel/SpinWheelControlScreen.qml
)
target_include_directories(tallyhoop_control PRIVATE ${CMAKE_CURRENT_LIST_DIR})
