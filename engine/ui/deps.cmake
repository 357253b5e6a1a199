# Text: FreeType rasterises, HarfBuzz shapes, FriBidi orders right-to-left runs.
find_package(PkgConfig REQUIRED)
pkg_check_modules(UI_TEXT REQUIRED IMPORTED_TARGET freetype2 harfbuzz fribidi)
target_link_libraries(engine PUBLIC PkgConfig::UI_TEXT)
