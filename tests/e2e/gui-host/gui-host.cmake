# The GUI host: the real application with both windows, offscreen, driven by line commands (see README.md).
find_package(Qt6 REQUIRED COMPONENTS Gui Test QuickTest)
add_executable(tallyhoop_e2e_gui_host
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GuiSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GuiSession.h
    ${CMAKE_CURRENT_LIST_DIR}/ItemPath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ItemPath.h
)
target_link_libraries(tallyhoop_e2e_gui_host PRIVATE tallyhoop_viewroots tallyhoop_e2e_hostparts Qt6::Test Qt6::QuickTest
                      Qt6::GuiPrivate)
