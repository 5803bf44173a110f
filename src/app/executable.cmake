# The executable `tallyhoop`: the app library with every view module, the desktop entry, the icon and the MIME
# package. Included from the top level once every area exists.
find_package(Qt6 REQUIRED COMPONENTS Quick QuickControls2 Svg)
include(GNUInstallDirs)

set(desktop_dir ${CMAKE_SOURCE_DIR}/resources/desktop)
set(app_id com.mossgrove.Tallyhoop)

# The application's look and the view roots' wiring, shared by the executable and the GUI test host: it links every
# view module, so it sits beside the entry instead of in the app library.
add_library(tallyhoop_viewroots STATIC ${CMAKE_SOURCE_DIR}/src/app/ViewRoots.cpp ${CMAKE_SOURCE_DIR}/src/app/ViewRoots.h)
target_link_libraries(tallyhoop_viewroots PUBLIC tallyhoop_app tallyhoop_shell tallyhoop_shellplugin tallyhoop_ui
                                                 tallyhoop_uiplugin tallyhoop_display tallyhoop_displayplugin tallyhoop_editor
                                                 tallyhoop_editorplugin tallyhoop_cloudui
                                                 tallyhoop_clouduiplugin tallyhoop_setup tallyhoop_setupplugin tallyhoop_control
                                                 tallyhoop_controlplugin Qt6::Quick Qt6::QuickControls2)

add_executable(tallyhoop ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(tallyhoop PRIVATE tallyhoop_viewroots)
qt_add_resources(tallyhoop "icon" PREFIX "/icons" BASE ${desktop_dir} FILES ${desktop_dir}/${app_id}.svg)

# PNG renders of the icon for desktops that do not scale the SVG, made from it at build time.
set(icon_sizes 16 24 32 48 64 128 256 512)
set(icon_folder ${CMAKE_BINARY_DIR}/icons)
set(icon_renders)
foreach(size ${icon_sizes})
    list(APPEND icon_renders ${icon_folder}/${size}x${size}/apps/${app_id}.png)
endforeach()
add_executable(tallyhoop_icon_renderer ${desktop_dir}/IconRenderer.cpp)
target_link_libraries(tallyhoop_icon_renderer PRIVATE Qt6::Gui Qt6::Svg)
add_custom_command(
    OUTPUT ${icon_renders}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:tallyhoop_icon_renderer> ${desktop_dir}/${app_id}.svg ${icon_folder} ${icon_sizes}
    DEPENDS tallyhoop_icon_renderer ${desktop_dir}/${app_id}.svg
    COMMENT "Rendering the application icon")
add_custom_target(tallyhoop_icons ALL DEPENDS ${icon_renders})

install(TARGETS tallyhoop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_dir}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${app_id}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${desktop_dir}/${app_id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${icon_sizes})
    install(FILES ${icon_folder}/${size}x${size}/apps/${app_id}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
