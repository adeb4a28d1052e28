# Includes run one way: system <- engine <- settings <- ui <- app. A file may
# include headers of its own folder and of the folders before it, never after;
# and system/, engine/ and settings/ include no Qt. The linker keeps the same
# direction for the libraries; this also catches a header-only include.
# Run as: cmake -DSOURCE_DIR=<tree> -P <this file>
set(layers system engine settings ui app)
list(FIND layers ui first_qt_layer)
set(violations "")
foreach(layer IN LISTS layers)
  list(FIND layers ${layer} rank)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"(system|engine|settings|ui|app)/")
        list(FIND layers ${CMAKE_MATCH_1} included)
        if(included GREATER rank)
          list(APPEND violations "${file}: ${line}")
        endif()
      elseif(rank LESS first_qt_layer AND line MATCHES "#[ \t]*include[ \t]*<Q")
        list(APPEND violations "${file}: ${line} (no Qt below ui/)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n" report)
  message(FATAL_ERROR "Includes against the direction system <- engine <- settings <- ui <- app:\n${report}")
endif()
