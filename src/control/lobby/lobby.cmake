# The lobby: hosting on the LAN or through the cloud, the student lists with their rows, the roster lock and the
# capacity test. Included by src/control/CMakeLists.txt after the target tallyhoop_control exists.
target_sources(tallyhoop_control PRIVATE
    lobby/CapacitySheet.cpp
    lobby/CapacitySheet.h
    lobby/KeyedRowModel.cpp
    lobby/KeyedRowModel.h
    lobby/LobbyHosting.cpp
    lobby/LobbyHosting.h
    lobby/LobbyModel.cpp
    lobby/LobbyModel.h
)
qt_target_qml_sources(tallyhoop_control
    QML_FILES
        lobby/CapacityTestSheet.qml
        lobby/LobbyScreen.qml
)
target_link_libraries(tallyhoop_control PUBLIC tallyhoop_cloud)
# The generated type registrations include the view models' headers by their bare names.
target_include_directories(tallyhoop_control PRIVATE ${CMAKE_CURRENT_LIST_DIR})
