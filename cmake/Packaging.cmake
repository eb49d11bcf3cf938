# The installed program: <prefix>/app holds the program and its resources (bundle_dir),
# <prefix> itself is the update folder where the updater and the update bundle go.
set(DORVIK_APP_DIR app)
if(NOT WIN32 AND CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /opt/dorvik CACHE PATH "Installation folder" FORCE)
endif()

install(TARGETS Dorvik dorvik-cli dorvik-tia-sim RUNTIME DESTINATION ${DORVIK_APP_DIR})
install(DIRECTORY ${DORVIK_BUNDLE_DIR}/img ${DORVIK_BUNDLE_DIR}/theme
        DESTINATION ${DORVIK_APP_DIR})
install(DIRECTORY ${DORVIK_BUNDLE_DIR}/Siemens DESTINATION ${DORVIK_APP_DIR} OPTIONAL)
if(WIN32 AND DORVIK_RUNTIME_DLLS)
    install(FILES ${DORVIK_RUNTIME_DLLS} DESTINATION ${DORVIK_APP_DIR})
    foreach(plugin ${DORVIK_QT_PLUGINS})
        get_filename_component(folder ${plugin} DIRECTORY)
        install(FILES ${QT_MINGW_PREFIX}/plugins/${plugin} DESTINATION ${DORVIK_APP_DIR}/${folder})
    endforeach()
endif()
if(UNIX AND NOT APPLE)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/dorvik.desktop
            DESTINATION /usr/share/applications)
    install(DIRECTORY ${DORVIK_THEME_ICON_DIR}/ DESTINATION /usr/share/icons/hicolor)
    # Both programs on PATH; the links are made here and installed as links.
    set(links ${CMAKE_BINARY_DIR}/path-links)
    file(MAKE_DIRECTORY ${links})
    file(CREATE_LINK ${CMAKE_INSTALL_PREFIX}/${DORVIK_APP_DIR}/Dorvik ${links}/dorvik SYMBOLIC)
    file(CREATE_LINK ${CMAKE_INSTALL_PREFIX}/${DORVIK_APP_DIR}/dorvik-cli ${links}/dorvik-cli
         SYMBOLIC)
    install(FILES ${links}/dorvik ${links}/dorvik-cli DESTINATION /usr/bin)
endif()

set(CPACK_PACKAGE_NAME dorvik)
set(CPACK_PACKAGE_VENDOR "Halvern")
set(CPACK_PACKAGE_CONTACT "Dorvik engineering team <dorvik@halvern.eu>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Machine register, reachability and TIA Portal projects for plant engineers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Dorvik)
set(CPACK_PACKAGE_EXECUTABLES Dorvik Dorvik)
if(WIN32)
    set(CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${DORVIK_APP_DIR})
    set(CPACK_NSIS_INSTALLED_ICON_NAME ${DORVIK_APP_DIR}/Dorvik.exe)
    set(CPACK_NSIS_MUI_ICON ${DORVIK_BUNDLE_DIR}/img/BrinLogo.ico)
    set(CPACK_NSIS_MUI_UNIICON ${DORVIK_BUNDLE_DIR}/img/BrinLogo.ico)
    # Only the program: the libraries built from source for it install headers of their own.
    set(CPACK_COMPONENTS_ALL Unspecified)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /opt/dorvik)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6core6 (>= 6.4.2), libqt6gui6 (>= 6.4.2), libqt6widgets6 (>= 6.4.2), libqt6network6 (>= 6.4.2), libqt6concurrent6 (>= 6.4.2), libqt6xml6 (>= 6.4.2), libsqlite3-0, iputils-ping")
    if(DORVIK_WITH_POSTGRESQL)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libpq5")
    endif()
    # Drawing, Get HMI settings and Sm@rt Client hand their work to these.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, tigervnc-viewer | vnc-viewer")
endif()
include(CPack)
