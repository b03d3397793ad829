# The web build (emcmake, scripts/web): the program on the web host, linked against the zlib,
# libpng and libopenmpt that scripts/web built from Debian's sources into LUMIVOX_WEB_PREFIX
# (and libdeflate into LUMIVOX_WEB_DEFLATE_PREFIX).
# Two programs from the same objects: build-web/lumivox-web.js for the page (the browser host,
# with the headless host for the page's test mode) and build-web/lumivox-node.js, the same
# program under node with the real file system, for comparing runs with the native build.
set(LUMIVOX_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the web libraries")
if(NOT LUMIVOX_WEB_PREFIX)
  message(FATAL_ERROR "the web build is made by scripts/web (LUMIVOX_WEB_PREFIX)")
endif()
set(LUMIVOX_WEB_DEFLATE_PREFIX "" CACHE PATH "Where scripts/web installed libdeflate")
include_directories(SYSTEM ${LUMIVOX_WEB_PREFIX}/include ${LUMIVOX_WEB_DEFLATE_PREFIX}/include)
# The sound kit catches what libopenmpt throws for a module it cannot read.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_library(web_deps INTERFACE)
target_link_libraries(web_deps INTERFACE ${LUMIVOX_WEB_PREFIX}/lib/libopenmpt.a
                      ${LUMIVOX_WEB_PREFIX}/lib/libpng16.a ${LUMIVOX_WEB_PREFIX}/lib/libz.a
                      ${LUMIVOX_WEB_DEFLATE_PREFIX}/lib/libdeflate.a)

lumivox_library(lumivox_picturefile picturefile web_deps)
lumivox_library(lumivox_pc platform/pc web_deps)
file(GLOB platform_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
target_sources(lumivox_pc PRIVATE ${platform_sources})
# No shared objects on the page: the module player is linked in (platform/pc/ModulePlayer.h).
file(GLOB player_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/pc/openmpt/*.cpp)
target_sources(lumivox_pc PRIVATE ${player_sources})
lumivox_library(lumivox_console console lumivox_pc)
lumivox_library(lumivox_gfx gfx lumivox_console)
lumivox_library(lumivox_machine machine lumivox_console)
lumivox_library(lumivox_music music lumivox_gfx lumivox_console)
lumivox_library(lumivox_app app lumivox_music lumivox_machine lumivox_gfx lumivox_console)
# What the hosts share, but the SDL audio device (the page plays its own sound).
file(GLOB host_common_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/common/*.cpp)
list(REMOVE_ITEM host_common_sources ${CMAKE_SOURCE_DIR}/host/common/AudioDevice.cpp
     ${CMAKE_SOURCE_DIR}/host/common/SdlModule.cpp)
add_library(lumivox_host_common STATIC ${host_common_sources})
target_link_libraries(lumivox_host_common PUBLIC lumivox_pc)
lumivox_library(lumivox_host_headless host/headless lumivox_host_common lumivox_picturefile)
# The page's host; the entry joins it to the headless host for the page's test mode.
lumivox_library(lumivox_host_web host/web lumivox_host_common)

# The program's waits yield to the page through ASYNCIFY: every function that can be on the
# stack at a wait is instrumented. The libraries never call back into the program, so they are
# left as they are (a third smaller and faster).
set(web_link_options -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    "-sASYNCIFY_REMOVE=OpenMPT::*,openmpt::*,libdeflate_*,deflate*,inflate*,gz*" -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432 -sENVIRONMENT=web,node -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,ENV,ccall,UTF8ToString -Wl,--wrap=isatty)
foreach(target lumivox-web lumivox-node)
  add_executable(${target} host/WebMain.cpp)
  target_link_libraries(${target} PRIVATE lumivox_app lumivox_host_web lumivox_host_headless)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(${target} PRIVATE ${web_link_options})
endforeach()
target_link_options(lumivox-web PRIVATE -sMODULARIZE=1 -sEXPORT_NAME=LumivoxProgram)
target_link_options(lumivox-node PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
                    --pre-js ${CMAKE_SOURCE_DIR}/host/web/NodeEnvironment.js)
set_property(TARGET lumivox-node APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/host/web/NodeEnvironment.js)
# The page beside the program, so that build-web/ is the folder lumivox-web publishes from.
foreach(file index.html lumivox-page.js lumivox-audio.js)
  configure_file(${CMAKE_SOURCE_DIR}/host/web/page/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
