# What the Windows cross build takes from source instead of from the system's packages.

# SQLiteCpp with the SQLite amalgamation it carries, from Debian's source package
# (cmake/windows/prepare unpacks it).
set(DORVIK_SQLITECPP_SOURCE_DIR "" CACHE PATH "Unpacked SQLiteCpp source with its sqlite3 folder")
if(NOT EXISTS "${DORVIK_SQLITECPP_SOURCE_DIR}/sqlite3/sqlite3.c")
    message(FATAL_ERROR "DORVIK_SQLITECPP_SOURCE_DIR must name SQLiteCpp's source with sqlite3/sqlite3.c "
                        "(cmake/windows/prepare makes it)")
endif()
set(SQLITECPP_INTERNAL_SQLITE ON CACHE BOOL "" FORCE)
set(SQLITECPP_RUN_CPPLINT OFF CACHE BOOL "" FORCE)
set(SQLITECPP_RUN_CPPCHECK OFF CACHE BOOL "" FORCE)
set(SQLITECPP_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SQLITECPP_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
add_subdirectory(${DORVIK_SQLITECPP_SOURCE_DIR} ${CMAKE_BINARY_DIR}/sqlitecpp EXCLUDE_FROM_ALL SYSTEM)
# Its own sources are built as Debian ships them; their warnings are upstream's to mend.
target_compile_options(SQLiteCpp PRIVATE -w)

# nlohmann-json is headers only: the build machine's, without the rest of its include folder,
# whose C library headers are not MinGW's.
find_path(DORVIK_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
set(headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${headers})
file(CREATE_LINK ${DORVIK_NLOHMANN_JSON_INCLUDE}/nlohmann ${headers}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${headers})

# GoogleTest from the sources Debian installs.
if(DORVIK_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# Test programs run under Wine, in a Wine prefix of the build tree. The emulator is one program
# without arguments: test discovery before each test does not split an emulator's arguments.
set(emulator ${CMAKE_BINARY_DIR}/wine-run)
file(WRITE ${emulator} "#!/bin/sh\nexec '${CMAKE_CURRENT_LIST_DIR}/wine-run' '${CMAKE_BINARY_DIR}/wine' \"$@\"\n")
file(CHMOD ${emulator} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                   WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator})
