# The Debian package: polisher_<version>_<arch>.deb, made by `cpack` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME polisher)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${POLISHER_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator program of the two-axis polishing machine")
set(CPACK_PACKAGE_DESCRIPTION "Runs the polishing machine through its interface card (two LM628/LM629
motion-controller chips behind an 8255 parallel port, the abrasive valve and
the rotary drive, home switches on serial port 2), or on a model of the card
for training and trials. Scripted sessions play the operator on the model.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# setcap, for the capability the postinst gives the installed program.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcap2-bin)

# The only maintainer script: nothing is left to undo at removal, the capability goes with the file.
set(POLISHER_INSTALLED ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/polisher)
configure_file(debian/postinst.in debian/postinst @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
