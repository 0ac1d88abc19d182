# The libraries the framework builds on, as namespaced imported targets: SDL::SDL,
# SDL_image::SDL_image, OpenGL::GL and OpenGL::GLU. Included by the project's own build and by
# the installed package (ImpostoresConfig.cmake), so that both reach them by the same names.
#
# Finding is left to the caller (find_package in the build, find_dependency in the package);
# this file only wraps what CMake's find modules leave behind. FindSDL defines SDL::SDL from
# CMake 3.19 on; FindSDL_image has no target at all.
if(NOT TARGET SDL::SDL)
  add_library(SDL::SDL INTERFACE IMPORTED)
  set_target_properties(SDL::SDL PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${SDL_INCLUDE_DIR}"
                                            INTERFACE_LINK_LIBRARIES "${SDL_LIBRARY}")
endif()
if(NOT TARGET SDL_image::SDL_image)
  add_library(SDL_image::SDL_image INTERFACE IMPORTED)
  set_target_properties(
    SDL_image::SDL_image PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${SDL_IMAGE_INCLUDE_DIRS}"
                                    INTERFACE_LINK_LIBRARIES "${SDL_IMAGE_LIBRARIES};SDL::SDL")
endif()
