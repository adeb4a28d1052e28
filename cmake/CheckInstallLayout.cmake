# What the package installs and where, as packaging/installed-files.txt lists
# it, and the installer's helper not on the PATH. Installs the build into a
# scratch prefix. Run as: cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -P <this file>
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installing into ${PREFIX} failed")
endif()
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../packaging/installed-files.txt" expected REGEX "^[^#]")
set(problems "")
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND problems "missing: ${file}")
  endif()
endforeach()
if(EXISTS "${PREFIX}/bin/trovask-regset")
  list(APPEND problems "the helper is on the PATH: bin/trovask-regset")
endif()
file(REMOVE_RECURSE "${PREFIX}")
if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
