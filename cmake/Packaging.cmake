# What an installed kestovar brings besides the executables (each program's
# folder installs its own): the launcher and the desktop entry, the AppStream
# metadata, the icon in the hicolor theme, the manual pages and the
# documentation; and the Debian package.
#
#   cmake --install build --prefix P
#   scripts/package.sh            (the package: a Release tree, then cpack)

# The icon at 16, 32 and 48 pixels and scalable, rendered from the mini and
# large icon resources attached to the program, so that the desktop shows the
# picture the program carries. 48 is the mini icon at three times its size,
# pixel for pixel.
set(_icons ${CMAKE_BINARY_DIR}/icons)
set(_iconFiles ${_icons}/16x16/kestovar.png ${_icons}/32x32/kestovar.png
	${_icons}/48x48/kestovar.png ${_icons}/scalable/kestovar.svg)
add_custom_command(OUTPUT ${_iconFiles}
	COMMAND ${CMAKE_COMMAND} -E make_directory ${_icons}/16x16 ${_icons}/32x32 ${_icons}/48x48
		${_icons}/scalable
	COMMAND rlist --png MICN:101 $<TARGET_FILE:kestovar> ${_icons}/16x16/kestovar.png
	COMMAND rlist --png ICON:101 $<TARGET_FILE:kestovar> ${_icons}/32x32/kestovar.png
	COMMAND rlist --png MICN:101 $<TARGET_FILE:kestovar> ${_icons}/48x48/kestovar.png 3
	COMMAND rlist --svg ICON:101 $<TARGET_FILE:kestovar> ${_icons}/scalable/kestovar.svg
	DEPENDS kestovar rlist
	COMMENT "Rendering kestovar's icons for the desktop"
	VERBATIM)

# The manual pages and the changelog, compressed as Debian keeps them (gzip
# -9, without a time stamp, so that the same page gives the same bytes).
file(GLOB _manualPages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
set(_compressed)
foreach(_page ${_manualPages} ${CMAKE_SOURCE_DIR}/docs/changelog)
	get_filename_component(_name ${_page} NAME)
	set(_out ${CMAKE_BINARY_DIR}/compressed/${_name}.gz)
	add_custom_command(OUTPUT ${_out}
		COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
		COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${_page} ${_out}
		DEPENDS ${_page}
		VERBATIM)
	list(APPEND _compressed ${_out})
endforeach()
add_custom_target(kestovar_icons ALL DEPENDS ${_iconFiles} ${_compressed})

foreach(_size 16x16 32x32 48x48)
	install(FILES ${_icons}/${_size}/kestovar.png
		DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}/apps)
endforeach()
install(FILES ${_icons}/scalable/kestovar.svg
	DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

foreach(_page ${_manualPages})
	get_filename_component(_name ${_page} NAME)
	install(FILES ${CMAKE_BINARY_DIR}/compressed/${_name}.gz
		DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The launcher starts the shelf hosts before kestovar; the entries name it by
# its installed path, which only the install step knows (a package installs
# to another prefix than the build tree was configured with).
install(PROGRAMS ${CMAKE_SOURCE_DIR}/desktop/kestovar-launch DESTINATION lib/kestovar)
foreach(_entry kestovar.desktop:${CMAKE_INSTALL_DATADIR}/applications
		kestovar-hosts.desktop:${CMAKE_INSTALL_DATADIR}/kestovar)
	string(REPLACE ":" ";" _entry ${_entry})
	list(GET _entry 0 _name)
	list(GET _entry 1 _folder)
	install(CODE "
		set(_prefix \"\${CMAKE_INSTALL_PREFIX}\")
		file(READ \"${CMAKE_SOURCE_DIR}/desktop/${_name}.in\" _text)
		string(REPLACE \"@LAUNCHER@\" \"\${_prefix}/lib/kestovar/kestovar-launch\" _text \"\${_text}\")
		file(WRITE \"\$ENV{DESTDIR}\${_prefix}/${_folder}/${_name}\" \"\${_text}\")
		list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${_prefix}/${_folder}/${_name}\")
		message(STATUS \"Installing: \$ENV{DESTDIR}\${_prefix}/${_folder}/${_name}\")")
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/desktop/org.kestovar.kestovar.metainfo.xml
	DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Under the names a Debian system looks for them.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/hosts/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
	RENAME README.hosts.md)
# Each override says why the tag does not apply.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/lintian-overrides
	DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kestovar)

# The Debian package. The libraries it links come from dpkg-shlibdeps; the
# fonts it draws with are named here. Executables are stripped: their
# resources are in a section of their own, which strip keeps.
set(KESTO_MAINTAINER "kestovar developers <kestovar@example.org>"
	CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestovar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "kestovar")
set(CPACK_PACKAGE_CONTACT "${KESTO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
	"list and delete the replicants on the Desktop and Deskbar shelves")
set(CPACK_PACKAGE_DESCRIPTION
	"kestovar shows every replicant on the Desktop and Deskbar shelves in one
window, with its provider's icon and name, and deletes the selected one.
The package also holds the two shelf hosts, sample replicant providers and
the resource, message and scripting tools.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
	GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, fontconfig")
include(CPack)
