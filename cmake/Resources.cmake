# kesto_attach_resources(TARGET DEFINITION)
# Compiles the resource definition with the resource compiler in tools/ and
# attaches the block to TARGET's executable after every link. The target is
# linked again when the definition or another definition beside it (an
# #include) changes, so the executable always carries the resources its
# definition gives.
function(kesto_attach_resources target definition)
	get_filename_component(_definition "${definition}" ABSOLUTE)
	get_filename_component(_folder "${_definition}" DIRECTORY)
	file(GLOB_RECURSE _inputs CONFIGURE_DEPENDS "${_folder}/*.rdef")
	add_dependencies(${target} rc)
	set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_definition}" ${_inputs})
	add_custom_command(TARGET ${target} POST_BUILD
		COMMAND $<TARGET_FILE:rc> --attach $<TARGET_FILE:${target}> "${_definition}"
		COMMENT "Attaching the resources of ${definition} to ${target}"
		VERBATIM)
endfunction()
