# The list of C++ files of one of Firebird's Windows projects, read from the
# project file the upstream Windows build uses (builds/win32/msvc14/NAME.vcxproj),
# so that each library gets exactly the files the usual Windows build puts in it.
# Paths under src/ point into the source tree; paths under gen/ (the output of
# the preprocessor) point into this build's gen/ folder.
function(firebird_vcxproj_sources name out_var)
  set(project_file ${FIREBIRD_SOURCE_DIR}/builds/win32/msvc14/${name}.vcxproj)
  if(NOT EXISTS ${project_file})
    message(FATAL_ERROR "no project file ${project_file}")
  endif()
  file(STRINGS ${project_file} lines REGEX "<ClCompile Include=\"[^\"]+\\.(cpp|c)\"")
  set(sources)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*<ClCompile Include=\"([^\"]+)\".*" "\\1" path "${line}")
    string(REPLACE "\\" "/" path "${path}")
    string(REGEX REPLACE "^(\\.\\./)+" "" path "${path}")
    if(path MATCHES "^gen/")
      string(REGEX REPLACE "^gen/" "${FIREBIRD_GEN_DIR}/" path "${path}")
    else()
      set(path ${FIREBIRD_SOURCE_DIR}/${path})
    endif()
    list(APPEND sources ${path})
  endforeach()
  list(REMOVE_DUPLICATES sources)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
