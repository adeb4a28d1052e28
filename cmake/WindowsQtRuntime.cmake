# What trovask.exe needs beside it on Windows: Qt's DLLs, the windows platform
# plugin and the native style, and MinGW's C++ runtime, which Qt's DLLs are
# linked against (our own programs link it statically). Installed flat, as
# Windows finds DLLs beside the program and Qt its plugins in the program's folder.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${file}")
    message(FATAL_ERROR "The compiler does not know where ${runtime} is")
  endif()
  list(APPEND TROVASK_MINGW_RUNTIME "${file}")
endforeach()
set(TROVASK_QT_BIN_DIR "$<TARGET_FILE_DIR:Qt6::Core>")

install(TARGETS trovask RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> ${TROVASK_MINGW_RUNTIME}
  DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
# `cmake --install --strip` strips the program; the DLLs are stripped here too,
# of their debugging sections and the symbols no link needs (libstdc++ alone
# carries some 20 MB of them).
install(CODE "set(trovask_strip \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE dlls "${CMAKE_INSTALL_PREFIX}/*.dll")
    foreach(dll IN LISTS dlls)
      execute_process(COMMAND "${trovask_strip}" --strip-unneeded "${dll}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]])

# The installer (NSIS, Debian's nsis package): `cmake --build <dir> --target installer`.
find_program(TROVASK_MAKENSIS makensis)
if(TROVASK_MAKENSIS)
  set(files "${CMAKE_BINARY_DIR}/installer-files")
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${files}"
    COMMAND ${CMAKE_COMMAND} --install "${CMAKE_BINARY_DIR}" --prefix "${files}" --strip
    COMMAND ${TROVASK_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} "-DFILES=${files}"
      "-DICON=${CMAKE_SOURCE_DIR}/app/trovask.ico"
      "-DOUTFILE=${CMAKE_BINARY_DIR}/trovask-${PROJECT_VERSION}-setup.exe" "${CMAKE_SOURCE_DIR}/packaging/trovask.nsi"
    DEPENDS trovask trovask-export
    COMMENT "Making the Windows installer"
    VERBATIM)
endif()

# Run here under Wine, the programs with windows find Qt's and MinGW's DLLs
# through WINEPATH; a wrapper sets it, as its list separator is CMake's too.
if(CMAKE_CROSSCOMPILING AND TROVASK_WINE)
  list(GET TROVASK_MINGW_RUNTIME 0 gcc_runtime)
  list(GET TROVASK_MINGW_RUNTIME 2 thread_runtime)
  get_filename_component(gcc_runtime_dir "${gcc_runtime}" DIRECTORY)
  get_filename_component(thread_runtime_dir "${thread_runtime}" DIRECTORY)
  # Qt's DLL folder is known at generation time only.
  configure_file("${CMAKE_CURRENT_LIST_DIR}/wine-with-qt.sh.in" "${CMAKE_BINARY_DIR}/wine-with-qt.sh.in" @ONLY)
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/wine-with-qt.sh" INPUT "${CMAKE_BINARY_DIR}/wine-with-qt.sh.in"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-with-qt.sh")
endif()
