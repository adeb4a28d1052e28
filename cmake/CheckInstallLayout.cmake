# What the package installs and where: the programs on the PATH (the window's
# and the command-line one, with its manual page and its JSON lines' schema), the installer's
# helper in the package's private folder only, the desktop entry, and the icon
# at every usual size in the hicolor theme. Installs the build into a scratch
# prefix. Run as: cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -P <this file>
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installing into ${PREFIX} failed")
endif()
set(expected bin/trovask bin/trovask-export bin/trovask-install-registry lib/trovask/trovask-regset
  share/applications/trovask.desktop share/man/man1/trovask-export.1 share/doc/trovask/trovask-export.schema.json)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/trovask.png)
endforeach()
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
