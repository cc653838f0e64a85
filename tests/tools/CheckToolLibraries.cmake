# The command-line tools open no window: none of them may need the X
# library, FreeType, fontconfig or, unless it writes PNG files itself,
# libpng, nor the layer's Interface Kit library that needs them; the layer's
# core library needs none of them either. Run with -DREADELF=<readelf>
# -DBIN_DIR=<bin> -DTOOLS=<names,...> -DPNG_TOOLS=<names that write PNG,...>
# -DCORE_LIBRARY=<libbe_core.so> -DWINDOW_LIBRARY=<libbe.so>.
set(_display_libraries libX11 libfreetype libfontconfig libpng)
string(REPLACE "," ";" TOOLS "${TOOLS}")
string(REPLACE "," ";" PNG_TOOLS "${PNG_TOOLS}")

function(needed_libraries program out)
	if(NOT IS_ABSOLUTE ${program})
		set(program ${BIN_DIR}/${program})
	endif()
	execute_process(COMMAND ${READELF} -d ${program}
		OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _result ERROR_VARIABLE _error)
	if(NOT _result EQUAL 0)
		message(FATAL_ERROR "readelf -d ${program} failed: ${_error}")
	endif()
	string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" _lines "${_dynamic}")
	set(_names "")
	foreach(_line ${_lines})
		string(REGEX REPLACE "Shared library: \\[([^]]*)\\]" "\\1" _name "${_line}")
		list(APPEND _names ${_name})
	endforeach()
	set(${out} ${_names} PARENT_SCOPE)
endfunction()

set(_problems "")
foreach(_tool ${TOOLS} ${CORE_LIBRARY})
	needed_libraries(${_tool} _needed)
	if(_needed MATCHES "(^|;)libbe[.]so")
		string(APPEND _problems "  ${_tool} needs libbe.so\n")
	endif()
	foreach(_library ${_needed})
		foreach(_display ${_display_libraries})
			if(_library MATCHES "^${_display}[0-9]*[.]so")
				list(FIND PNG_TOOLS ${_tool} _writes_png)
				if(NOT (_display STREQUAL "libpng" AND NOT _writes_png EQUAL -1))
					string(APPEND _problems "  ${_tool} needs ${_library}\n")
				endif()
			endif()
		endforeach()
	endforeach()
endforeach()

# The check reads what it thinks it reads: the library of windows needs them.
needed_libraries(${WINDOW_LIBRARY} _needed)
if(NOT _needed MATCHES "libX11[.]")
	string(APPEND _problems "  ${WINDOW_LIBRARY} does not need libX11: the check reads nothing\n")
endif()

if(_problems)
	message(FATAL_ERROR "command-line tools that link the display:\n${_problems}")
endif()
string(REPLACE ";" ", " _names "${TOOLS}")
message(STATUS "${_names}: none needs the display's libraries")
