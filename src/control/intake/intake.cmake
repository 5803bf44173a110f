# The intake of files opened into the Control Panel: its view model and the component placed over the Control
# Panel's screens. Included by src/control/CMakeLists.txt after the target tallyhoop_control exists.
target_sources(tallyhoop_control PRIVATE
    intake/OpenedFileIntakeModel.cpp
    intake/OpenedFileIntakeModel.h
)
qt_target_qml_sources(tallyhoop_control
    QML_FILES
        intake/OpenedFileIntake.qml
)
target_link_libraries(tallyhoop_control PUBLIC tallyhoop_editor tallyhoop_import tallyhoop_library tallyhoop_app)
# The generated type registrations include the view model's header by its bare name.
target_include_directories(tallyhoop_control PRIVATE ${CMAKE_CURRENT_LIST_DIR})
