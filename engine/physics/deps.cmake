# Bullet (Debian: libbullet-dev), single precision.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Private: game code links Bullet through the engine but never sees its headers.
target_link_libraries(engine PRIVATE PkgConfig::BULLET)
