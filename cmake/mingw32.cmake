# 32-bit Windows with Debian's MinGW-w64 cross compiler (g++-mingw-w64-i686).
# The posix thread model gives the test host std::mutex; the reader itself
# uses no threads.  Programs built here run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(HTM_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${HTM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HTM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HTM_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HTM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(HTM_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${HTM_WINE})
