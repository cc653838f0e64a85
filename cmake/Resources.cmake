# kesto_attach_resources(TARGET DEFINITION)
# Compiles the resource definition with the resource compiler in tools/ and
# attaches the block to TARGET's executable after every link.
function(kesto_attach_resources target definition)
	# Filled in with the resource compiler.
endfunction()
