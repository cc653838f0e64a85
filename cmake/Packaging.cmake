# What an installed kestovar brings besides the executables (each program's
# folder installs its own): the desktop entry, the icon in the hicolor theme,
# the manual pages and the documentation; and the Debian package.
#
#   cmake --install build --prefix P
#   cd build && cpack -G DEB

# The icon at 16 and 32 pixels, rendered from the mini and large icon
# resources attached to the program, so that the desktop shows the picture
# the program carries.
set(_icons ${CMAKE_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${_icons}/16x16/kestovar.png ${_icons}/32x32/kestovar.png
	COMMAND ${CMAKE_COMMAND} -E make_directory ${_icons}/16x16 ${_icons}/32x32
	COMMAND rlist --png MICN:101 $<TARGET_FILE:kestovar> ${_icons}/16x16/kestovar.png
	COMMAND rlist --png ICON:101 $<TARGET_FILE:kestovar> ${_icons}/32x32/kestovar.png
	DEPENDS kestovar rlist
	COMMENT "Rendering kestovar's icons for the desktop"
	VERBATIM)
add_custom_target(kestovar_icons ALL
	DEPENDS ${_icons}/16x16/kestovar.png ${_icons}/32x32/kestovar.png)
foreach(_size 16x16 32x32)
	install(FILES ${_icons}/${_size}/kestovar.png
		DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}/apps)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/desktop/kestovar.desktop
	DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

file(GLOB _manual_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
install(FILES ${_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Under the name a Debian system looks for it.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${CMAKE_SOURCE_DIR}/hosts/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
	RENAME README.hosts.md)

# The Debian package. The libraries it links come from dpkg-shlibdeps; the
# fonts it draws with are named here. Nothing is stripped: strip would drop
# the resources appended to each executable.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestovar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "kestovar")
set(CPACK_PACKAGE_CONTACT "kestovar developers <kestovar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
	"list the replicants on the Desktop and Deskbar shelves and delete one")
set(CPACK_PACKAGE_DESCRIPTION
	"kestovar shows every replicant on the Desktop and Deskbar shelves in one window, with its provider's icon and name, and deletes the selected one. The package also holds the two shelf hosts, sample replicant providers and the resource, message and scripting tools.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, fontconfig")
include(CPack)
