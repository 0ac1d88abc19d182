# Tabla_Bibliotecas: the guide's table of libraries held against the build.
#
#   cmake -DGUIA=docs/marco.md -DENLACES=<build>/tests/enlaces_bibliotecas.txt -P Tabla_Bibliotecas.cmake
#
# ENLACES holds one line per framework library, as tests/CMakeLists.txt writes it when the build
# is configured: "impostores_<name>|<everything it links>|<what it links publicly>", each list
# with commas between its items. Every row
# "| `Impostores::<name>` | ... | builds on | links publicly |" of the guide, but the umbrella
# target's, must name a library of the build, the framework's libraries it links (publicly or
# not) and what it links publicly, in any order; every library of the build must have its row.
# A difference is one line per library on standard error and a failed run.
cmake_minimum_required(VERSION 3.16)

# The guide's word for one linked target: a framework library by its own name, a dependency by
# its package's; nothing for what only the build tree sees.
function(Nombre_Guia destino objetivo)
  set(nombre "")
  if(objetivo MATCHES "^Impostores::(.+)$")
    set(nombre ${CMAKE_MATCH_1})
  elseif(objetivo MATCHES "^OpenGL::")
    set(nombre OpenGL)
  elseif(objetivo MATCHES "^([A-Za-z0-9_]+)::")
    set(nombre ${CMAKE_MATCH_1})
  endif()
  set(${destino} "${nombre}" PARENT_SCOPE)
endfunction()

# The guide's words for a list of linked targets, sorted, each once; solo_marco keeps the
# framework's libraries alone.
function(Nombres_Guia destino enlaces solo_marco)
  set(nombres "")
  foreach(e IN LISTS enlaces)
    if(e MATCHES "^\\$<" OR e MATCHES "NOTFOUND$")
      continue()
    endif()
    if(solo_marco AND NOT e MATCHES "^Impostores::")
      continue()
    endif()
    Nombre_Guia(n "${e}")
    if(NOT n STREQUAL "")
      list(APPEND nombres ${n})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES nombres)
  list(SORT nombres)
  set(${destino} "${nombres}" PARENT_SCOPE)
endfunction()

# A cell of the guide ("text, image", or empty) as a sorted list.
function(Celda_Guia destino celda)
  string(STRIP "${celda}" celda)
  string(REPLACE "," ";" nombres "${celda}")
  set(limpios "")
  foreach(n IN LISTS nombres)
    string(STRIP "${n}" n)
    if(NOT n STREQUAL "")
      list(APPEND limpios ${n})
    endif()
  endforeach()
  list(SORT limpios)
  set(${destino} "${limpios}" PARENT_SCOPE)
endfunction()

foreach(v GUIA ENLACES)
  if(NOT EXISTS "${${v}}")
    message(FATAL_ERROR "Tabla_Bibliotecas: ${v} no existe: '${${v}}'")
  endif()
endforeach()

# The lines of a file as a list. Semicolons, which would split a line, are read as commas, and
# square brackets, which would join lines, as parentheses: the guide uses them in prose, never
# between the names compared.
function(Lineas destino ruta)
  file(READ "${ruta}" texto)
  string(REPLACE ";" "," texto "${texto}")
  string(REPLACE "[" "(" texto "${texto}")
  string(REPLACE "]" ")" texto "${texto}")
  string(REPLACE "\n" ";" lineas "${texto}")
  set(${destino} "${lineas}" PARENT_SCOPE)
endfunction()

# The build's libraries.
Lineas(lineas_enlaces "${ENLACES}")
set(en_build "")
foreach(linea IN LISTS lineas_enlaces)
  if(NOT linea MATCHES "^impostores_([^|]+)\\|([^|]*)\\|([^|]*)$")
    continue()
  endif()
  set(nombre ${CMAKE_MATCH_1})
  string(REPLACE "," ";" todos "${CMAKE_MATCH_2}")
  string(REPLACE "," ";" publicos_todos "${CMAKE_MATCH_3}")
  Nombres_Guia(sobre "${todos}" TRUE)
  set(publicos "")
  foreach(p IN LISTS publicos_todos)
    # A static library's private links are handed on as link-only: not part of its interface.
    if(NOT p MATCHES "^\\$<LINK_ONLY:")
      list(APPEND publicos "${p}")
    endif()
  endforeach()
  Nombres_Guia(publicos "${publicos}" FALSE)
  set(build_sobre_${nombre} "${sobre}")
  set(build_publicos_${nombre} "${publicos}")
  list(APPEND en_build ${nombre})
endforeach()

# The guide's rows.
Lineas(lineas_guia "${GUIA}")
set(en_guia "")
set(fallos 0)
foreach(linea IN LISTS lineas_guia)
  if(NOT linea MATCHES "^\\| `Impostores::([^`]+)`")
    continue()
  endif()
  set(nombre ${CMAKE_MATCH_1})
  if(nombre STREQUAL "Impostores")
    continue()
  endif()
  list(APPEND en_guia ${nombre})
  # The last two cells: builds on, links publicly.
  string(REGEX MATCH "\\|([^|]*)\\|([^|]*)\\|[ ]*$" _ "${linea}")
  Celda_Guia(sobre "${CMAKE_MATCH_1}")
  Celda_Guia(publicos "${CMAKE_MATCH_2}")
  if(NOT nombre IN_LIST en_build)
    message("docs/marco.md: Impostores::${nombre} no es una biblioteca del build")
    math(EXPR fallos "${fallos} + 1")
    continue()
  endif()
  if(NOT sobre STREQUAL build_sobre_${nombre})
    list(JOIN sobre ", " guia)
    list(JOIN build_sobre_${nombre} ", " build)
    message("docs/marco.md: Impostores::${nombre} se apoya en '${guia}' segun la guia y en "
            "'${build}' segun el build")
    math(EXPR fallos "${fallos} + 1")
  endif()
  if(NOT publicos STREQUAL build_publicos_${nombre})
    list(JOIN publicos ", " guia)
    list(JOIN build_publicos_${nombre} ", " build)
    message("docs/marco.md: Impostores::${nombre} enlaza en publico '${guia}' segun la guia y "
            "'${build}' segun el build")
    math(EXPR fallos "${fallos} + 1")
  endif()
endforeach()
foreach(nombre IN LISTS en_build)
  if(NOT nombre IN_LIST en_guia)
    message("docs/marco.md: falta la fila de Impostores::${nombre}")
    math(EXPR fallos "${fallos} + 1")
  endif()
endforeach()
if(fallos GREATER 0)
  message(FATAL_ERROR "La tabla de bibliotecas de la guia no es la del build: ${fallos} diferencias")
endif()
