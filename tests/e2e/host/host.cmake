# The headless game host, shared by the browser tests and the full-stack benchmark (whichever comes first defines it).
if(NOT TARGET tallyhoop_e2e_host)
    # What both test hosts share: reading standard input on the event loop and the game's state report.
    add_library(tallyhoop_e2e_hostparts STATIC
        ${CMAKE_CURRENT_LIST_DIR}/LineReader.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LineReader.h
        ${CMAKE_CURRENT_LIST_DIR}/StateReport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StateReport.h
    )
    target_include_directories(tallyhoop_e2e_hostparts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(tallyhoop_e2e_hostparts PUBLIC tallyhoop_app)

    add_executable(tallyhoop_e2e_host
        ${CMAKE_CURRENT_LIST_DIR}/main.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostContent.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostContent.h
        ${CMAKE_CURRENT_LIST_DIR}/HostOptions.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostOptions.h
        ${CMAKE_CURRENT_LIST_DIR}/HostSession.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostSession.h
    )
    target_link_libraries(tallyhoop_e2e_host PRIVATE tallyhoop_e2e_hostparts tallyhoop_app Qt6::Gui)
endif()
