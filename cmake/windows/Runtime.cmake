# The MinGW runtime, Qt and the Qt plugins the program needs, copied beside the executables so
# that programs run from the build tree find them as the installed program does.
set(DORVIK_RUNTIME_DLLS
    ${QT_MINGW_PREFIX}/bin/Qt6Core.dll
    ${QT_MINGW_PREFIX}/bin/Qt6Gui.dll
    ${QT_MINGW_PREFIX}/bin/Qt6Widgets.dll
    ${QT_MINGW_PREFIX}/bin/Qt6Network.dll
    ${QT_MINGW_PREFIX}/bin/Qt6Xml.dll)
foreach(library libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH ${path} path)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "The MinGW-w64 runtime ${library} was not found")
    endif()
    list(APPEND DORVIK_RUNTIME_DLLS ${path})
endforeach()
set(DORVIK_QT_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll)
# Only the tests need these: they run on the offscreen platform.
set(DORVIK_TEST_DLLS ${QT_MINGW_PREFIX}/bin/Qt6Test.dll)
set(DORVIK_QT_TEST_PLUGINS platforms/qoffscreen.dll)

set(copies)
foreach(file ${DORVIK_RUNTIME_DLLS} ${DORVIK_TEST_DLLS})
    get_filename_component(name ${file} NAME)
    list(APPEND copies ${DORVIK_BUNDLE_DIR}/${name})
    add_custom_command(OUTPUT ${DORVIK_BUNDLE_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${DORVIK_BUNDLE_DIR}/${name}
        DEPENDS ${file} VERBATIM)
endforeach()
foreach(plugin ${DORVIK_QT_PLUGINS} ${DORVIK_QT_TEST_PLUGINS})
    get_filename_component(folder ${plugin} DIRECTORY)
    list(APPEND copies ${DORVIK_BUNDLE_DIR}/${plugin})
    add_custom_command(OUTPUT ${DORVIK_BUNDLE_DIR}/${plugin}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DORVIK_BUNDLE_DIR}/${folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${QT_MINGW_PREFIX}/plugins/${plugin} ${DORVIK_BUNDLE_DIR}/${plugin}
        DEPENDS ${QT_MINGW_PREFIX}/plugins/${plugin} VERBATIM)
endforeach()
add_custom_target(dorvik_windows_runtime ALL DEPENDS ${copies})
