# The headless game host, shared by the browser tests and the full-stack benchmark (whichever comes first defines it).
if(NOT TARGET tallyhoop_e2e_host)
    add_executable(tallyhoop_e2e_host
        ${CMAKE_CURRENT_LIST_DIR}/main.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostContent.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostContent.h
        ${CMAKE_CURRENT_LIST_DIR}/HostOptions.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostOptions.h
        ${CMAKE_CURRENT_LIST_DIR}/HostSession.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostSession.h
        ${CMAKE_CURRENT_LIST_DIR}/LineReader.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LineReader.h
    )
    target_link_libraries(tallyhoop_e2e_host PRIVATE tallyhoop_app Qt6::Gui)
endif()
