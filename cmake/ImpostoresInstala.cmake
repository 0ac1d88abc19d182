# The install: the framework's libraries and public headers (each library installs its own, see
# ImpostoresBiblioteca.cmake), the CMake package with its version file, the pkg-config file, and
# the run-time data under share/impostores/ in the layout the classes read it.
#
# A user's program is handed the data folder of the install it is built against, wherever that
# install was put or moved (the data lookup's rule 4, Datos.h): the package writes a source naming
# the folder it finds beside itself (Datos_Instalados.cpp.in) into the program's build, and the
# pkg-config flags include the folder's marker (Carpeta_Datos.h), which names itself.
include(CMakePackageConfigHelpers)

set(IMPOSTORES_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Impostores)
set(IMPOSTORES_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/impostores)

install(TARGETS impostores EXPORT ImpostoresTargets)
install(EXPORT ImpostoresTargets NAMESPACE Impostores:: DESTINATION ${IMPOSTORES_INSTALL_CMAKEDIR})

# Whether the data is installed, as a plain 0/1 for the package file's test.
if(IMPOSTORES_DATOS)
  set(IMPOSTORES_CON_DATOS 1)
else()
  set(IMPOSTORES_CON_DATOS 0)
endif()
# The libraries by their exported names, which the package hands the data folder through.
get_property(IMPOSTORES_EXPORTADAS GLOBAL PROPERTY IMPOSTORES_BIBLIOTECAS)
list(TRANSFORM IMPOSTORES_EXPORTADAS REPLACE "^impostores_" "")
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/ImpostoresConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ImpostoresConfig.cmake
  INSTALL_DESTINATION ${IMPOSTORES_INSTALL_CMAKEDIR}
  PATH_VARS IMPOSTORES_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ImpostoresConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ImpostoresConfig.cmake
              ${PROJECT_BINARY_DIR}/ImpostoresConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/ImpostoresDependencias.cmake
              ${CMAKE_CURRENT_LIST_DIR}/Datos_Instalados.cpp.in
        DESTINATION ${IMPOSTORES_INSTALL_CMAKEDIR})

# A static library must come before those it uses on the link line: the reverse of the order
# the libraries were declared in.
get_property(bibliotecas GLOBAL PROPERTY IMPOSTORES_BIBLIOTECAS)
list(REVERSE bibliotecas)
list(TRANSFORM bibliotecas PREPEND -l)
list(JOIN bibliotecas " " IMPOSTORES_PC_LIBS)
# The prefix as seen from the file itself, so that an install moved elsewhere (or made with
# cmake --install --prefix) still describes itself.
file(RELATIVE_PATH IMPOSTORES_PC_PREFIJO /prefijo/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefijo)
string(REGEX REPLACE "/$" "" IMPOSTORES_PC_PREFIJO "${IMPOSTORES_PC_PREFIJO}")
# Under X the frame controller uses Xlib itself.
set(IMPOSTORES_PC_X11 "")
if(TARGET X11::X11)
  set(IMPOSTORES_PC_X11 " x11")
endif()
# With the data installed, every unit built with the flags includes the data folder's marker,
# which names the folder the program then reads (Datos.h, rule 4).
set(IMPOSTORES_PC_MARCA "")
if(IMPOSTORES_DATOS)
  set(IMPOSTORES_PC_MARCA " -include \${pkgdatadir}/Carpeta_Datos.h")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/impostores.pc.in ${PROJECT_BINARY_DIR}/impostores.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/impostores.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The files a program on the framework reads: the frame controller's icon, the overlay's font,
# the environment's faces and the 3D trees' leaf; and the folder's marker (Carpeta_Datos.h).
if(IMPOSTORES_DATOS)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/Carpeta_Datos.h DESTINATION ${IMPOSTORES_INSTALL_DATADIR})
  install(FILES ${IMPOSTORES_RUN_DIR}/Imagen/Icono/Icono.png
          DESTINATION ${IMPOSTORES_INSTALL_DATADIR}/Imagen/Icono)
  install(FILES ${IMPOSTORES_RUN_DIR}/Fuentes/Arial_256.png
          DESTINATION ${IMPOSTORES_INSTALL_DATADIR}/Fuentes)
  set(caras positive_x negative_x positive_y negative_y positive_z negative_z)
  list(TRANSFORM caras PREPEND ${IMPOSTORES_RUN_DIR}/Imagen/Entorno/)
  list(TRANSFORM caras APPEND .jpg)
  install(FILES ${caras} DESTINATION ${IMPOSTORES_INSTALL_DATADIR}/Imagen/Entorno)
  install(FILES ${IMPOSTORES_RUN_DIR}/Imagen/Arboles/Hoja.png
          DESTINATION ${IMPOSTORES_INSTALL_DATADIR}/Imagen/Arboles)
endif()
