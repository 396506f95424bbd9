# The browser build's dependencies: SDL2, Bullet and SQLite built for WebAssembly by
# scripts/web-deps (from Debian's source packages), the header-only libraries straight from
# their Debian packages, and emscripten's own WebGL2 for the GL loader. The targets carry
# the desktop build's names, so the modules' CMake files are the same for both builds.
set(DP_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where scripts/web-deps installed the libraries")
if(NOT EXISTS "${DP_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no WebAssembly libraries in ${DP_WEB_DEPS}: run scripts/web-deps first")
endif()

# Header-only libraries from the host's Debian packages. Only their own folders are put on
# the include path: the host's /usr/include holds glibc's headers, which must not be seen.
set(dp_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${dp_host_headers}")
foreach(dir glm nlohmann toml++ CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  if(NOT EXISTS "${dp_host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${dp_host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(dp_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
  endif()
endfunction()

dp_web_target(Threads::Threads OPTIONS -pthread)
dp_web_target(glm::glm INCLUDES "${dp_host_headers}")
dp_web_target(nlohmann_json::nlohmann_json INCLUDES "${dp_host_headers}")
dp_web_target(CLI11::CLI11 INCLUDES "${dp_host_headers}")
dp_web_target(PkgConfig::TOMLPP INCLUDES "${dp_host_headers}")
add_library(dp_web_stb STATIC "${PROJECT_SOURCE_DIR}/web/compat/stb_impl.c")
target_include_directories(dp_web_stb SYSTEM PUBLIC "${dp_host_headers}/stb")
dp_web_target(PkgConfig::STB INCLUDES "${dp_host_headers}/stb" LIBS dp_web_stb)
dp_web_target(SQLite::SQLite3 INCLUDES "${DP_WEB_DEPS}/include" LIBS "${DP_WEB_DEPS}/lib/libsqlite3.a")
dp_web_target(PkgConfig::BULLET INCLUDES "${DP_WEB_DEPS}/include/bullet"
  LIBS "${DP_WEB_DEPS}/lib/libBulletDynamics.a;${DP_WEB_DEPS}/lib/libBulletCollision.a;${DP_WEB_DEPS}/lib/libLinearMath.a")
# Named explicitly: emcc's own, much older SDL headers are on its default include path.
dp_web_target(SDL2::SDL2 INCLUDES "${DP_WEB_DEPS}/include/SDL2" LIBS "${DP_WEB_DEPS}/lib/libSDL2.a")
dp_web_target(PkgConfig::EPOXY INCLUDES "${PROJECT_SOURCE_DIR}/web/compat" OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

# The unit tests that need no window run as WebAssembly under node: GoogleTest is built
# from Debian's googletest sources like the game's own code.
if(DP_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    # The tests read the source tree's data and write temporary folders: node's own files.
    target_link_options(${lib} INTERFACE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sPTHREAD_POOL_SIZE=4 -sEXIT_RUNTIME=1)
  endforeach()
endif()
