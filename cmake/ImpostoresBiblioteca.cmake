# impostores_biblioteca: declares one library of the framework in one call.
#
#   impostores_biblioteca(<nombre> FUENTES <file.cpp>... CABECERAS <File.h>...)
#   target_link_libraries(impostores_<nombre> PUBLIC ... PRIVATE ...)
#
# Makes the target impostores_<nombre> (exported and aliased as Impostores::<nombre>) from the
# sources, with the calling directory as its include directory in the build and
# include/impostores/ once installed; CABECERAS are the headers a user of the library includes,
# installed there (internal headers are simply not listed). The library joins the umbrella target
# Impostores::Impostores, the exported package and the pkg-config file, in the order declared:
# declare a library after those it links. Its dependencies are stated by the caller, with
# namespaced names only (Impostores::..., SDL::SDL, SDL_image::SDL_image, OpenGL::GL,
# OpenGL::GLU), since the package recreates exactly those for its users.
#
# Static unless BUILD_SHARED_LIBS is on; position-independent either way, so that a user may
# link the static libraries into a shared one. Installed shared libraries find one another
# beside themselves ($ORIGIN).
include(GNUInstallDirs)

function(impostores_biblioteca nombre)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FUENTES;CABECERAS")
  if(NOT ARG_FUENTES OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "impostores_biblioteca(${nombre}): FUENTES needed; unknown arguments: "
                        "${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(objetivo impostores_${nombre})
  add_library(${objetivo} ${ARG_FUENTES} ${ARG_CABECERAS})
  add_library(Impostores::${nombre} ALIAS ${objetivo})
  target_include_directories(
    ${objetivo} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
                       $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/impostores>)
  # The headers use deleted copy operations.
  target_compile_features(${objetivo} PUBLIC cxx_std_11)
  set_target_properties(
    ${objetivo} PROPERTIES EXPORT_NAME ${nombre} POSITION_INDEPENDENT_CODE ON INSTALL_RPATH "$ORIGIN"
                           VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  target_link_libraries(impostores INTERFACE Impostores::${nombre})
  set_property(GLOBAL APPEND PROPERTY IMPOSTORES_BIBLIOTECAS ${objetivo})
  if(IMPOSTORES_INSTALL)
    install(
      TARGETS ${objetivo}
      EXPORT ImpostoresTargets
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${ARG_CABECERAS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/impostores)
  endif()
endfunction()
