# The Debian package (cpack -G DEB in the build folder, or scripts/package): what the install
# rules put under /usr, with its runtime libraries found by dpkg-shlibdeps from the programs
# themselves rather than kept by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dolphin-park)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Dolphin Park studio")
set(CPACK_PACKAGE_CONTACT "The Dolphin Park studio <packages@dolphinpark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D game: be a dolphin in a marine park")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not libraries, so no tool finds them: the default font, and a GL driver for the window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# The long description; CPack puts the summary above it and indents it as control files want.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "You are a dolphin in a bright marine park. Level by level the trainer gives
an instruction: catch and eat the fish she throws, strike balls into goals,
knock down pins, dive and surface, jump through hoops, keep away from sharks
and race a rival to the gate. Earn coins, unlock the next level and buy other
dolphins in the shop.

It plays in a window or full screen with the keyboard, the mouse, a touch
screen or a game controller.")
# One package of everything but the bin/ copy of the game: Debian's is in /usr/games.
set(CPACK_COMPONENTS_ALL Unspecified debian-games)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
