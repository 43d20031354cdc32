# Stage 2: the embedded engine (plugins/engine12.dll, with gbak's and gfix's
# services inside, as on Windows) and the character sets (intl/fbintl.dll),
# with ICU beside fbclient.dll. Included by ../CMakeLists.txt when
# FIREBIRD_ENGINE is on.

if(NOT EXISTS "${ICU_WINDOWS_DIR}/bin/icuuc72.dll")
  message(FATAL_ERROR "ICU_WINDOWS_DIR must hold ICU 72 cross-built for Windows (bin/icuuc72.dll): '${ICU_WINDOWS_DIR}'")
endif()

# The system tables' field numbers (gen/ids.h), by m4 from src/misc/ids.m, as
# builds/posix/Makefile.in makes them (Debian drops the pregenerated copy).
find_program(M4_PROGRAM m4 REQUIRED)
set(IDS_H ${GEN_INCLUDE}/gen/ids.h)
add_custom_command(OUTPUT ${IDS_H}
  COMMAND sh -c "\"$1\" -I \"$2\" \"$3\" > \"$4\"" sh ${M4_PROGRAM} ${FB}/builds ${FB}/src/misc/ids.m ${IDS_H}
  DEPENDS ${FB}/src/misc/ids.m ${FB}/src/jrd/relations.h
  COMMENT "m4: ids.h" VERBATIM)
add_custom_target(ids_header DEPENDS ${IDS_H})

# The preprocessed files, with the switches builds/win32/preprocess.bat gives
# them.
foreach(name metd DdlNodes PackageNodes)
  firebird_gpre(dsql ${name} -gds_cxx)
endforeach()
foreach(name dfw dpm dyn_util fun grant ini met scl Function)
  firebird_gpre(jrd ${name} -gds_cxx)
endforeach()
firebird_gpre(utilities/gstat dba)
firebird_gpre(alice alice_meta)
foreach(name backup restore OdsDetection)
  firebird_gpre(burp ${name})
endforeach()

# gfix and gbak, which the engine's services run in its own process.
firebird_vcxproj_sources(alice alice_sources)
add_library(fb_alice STATIC ${alice_sources})
firebird_flags(fb_alice _LIB)
firebird_vcxproj_sources(burp burp_sources)
add_library(fb_burp STATIC ${burp_sources})
firebird_flags(fb_burp _LIB)
add_dependencies(fb_alice ids_header)
add_dependencies(fb_burp ids_header)

# engine12.dll: the project lists src/dsql/parse.cpp, which the Windows build
# writes there; here it is the build's own.
firebird_vcxproj_sources(engine engine_sources)
list(TRANSFORM engine_sources REPLACE "^${FB}/src/dsql/parse\\.cpp$" "${PARSE_CPP}")
add_library(engine12 SHARED ${engine_sources} ${FB}/builds/win32/defs/plugin.def ${version_rc})
firebird_flags(engine12 _WINDOWS _LIB SUPERSERVER NAMESPACE=Vulcan)
target_include_directories(engine12 PRIVATE ${GEN_INCLUDE}/gen)
add_dependencies(engine12 ids_header)
target_link_libraries(engine12 PRIVATE fb_alice fb_burp fb_common tommath fbclient mpr ws2_32 psapi ${static_runtime})
set_target_properties(engine12 PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins
                                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
target_link_options(engine12 PRIVATE -s -Wl,--exclude-libs,ALL)

# fbintl.dll: its entry points are marked for export in the source.
firebird_vcxproj_sources(intl intl_sources)
add_library(fbintl SHARED ${intl_sources} ${version_rc})
firebird_flags(fbintl _WINDOWS _USRDLL INTL_EXPORTS WINDOWS_ONLY SUPERCLIENT)
target_include_directories(fbintl PRIVATE ${FB}/src/jrd)
target_link_libraries(fbintl PRIVATE fb_common tommath fbclient ws2_32 mpr ${static_runtime})
set_target_properties(fbintl PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/intl)
target_link_options(fbintl PRIVATE -s -Wl,--exclude-libs,ALL)

install(TARGETS engine12 RUNTIME DESTINATION plugins LIBRARY DESTINATION plugins)
install(TARGETS fbintl RUNTIME DESTINATION intl)
install(FILES ${FB}/builds/install/misc/fbintl.conf DESTINATION intl)
file(GLOB icu_dlls ${ICU_WINDOWS_DIR}/bin/icu*72.dll ${ICU_WINDOWS_DIR}/lib/icu*72.dll)
install(FILES ${icu_dlls} DESTINATION .)
