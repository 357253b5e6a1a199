# The presentation parts: SDL2 (window, GL context, audio device), Dear ImGui with its SDL2 and
# OpenGL 3 back ends, stb (PNG writing). GL entry points are loaded through SDL at run time.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BATTLEGAME_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(BATTLEGAME_IMGUI REQUIRED IMPORTED_TARGET imgui)
target_link_libraries(engine PRIVATE PkgConfig::BATTLEGAME_SDL2 PkgConfig::BATTLEGAME_IMGUI ${CMAKE_DL_LIBS})
