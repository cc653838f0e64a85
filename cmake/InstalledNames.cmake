# kesto_installed_name(TARGET NAME): the program TARGET is built, and so
# installed, as NAME, a name that no Debian package's command has. The build
# tree keeps the short name (the target's) as a link beside it, which the
# READMEs, the tests and the manual pages' examples use.
function(kesto_installed_name target name)
	set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
	add_custom_command(TARGET ${target} POST_BUILD
		COMMAND ${CMAKE_COMMAND} -E create_symlink ${name} $<TARGET_FILE_DIR:${target}>/${target}
		COMMENT "Linking ${target} to ${name} in the build tree"
		VERBATIM)
endfunction()
