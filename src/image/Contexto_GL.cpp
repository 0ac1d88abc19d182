// Contexto_GL: the test for a current OpenGL context.
//
// A window that SDL opened with OpenGL holds the context, and asking SDL costs no OpenGL call;
// otherwise the driver is asked for its version, which is NULL without a current context (a
// program may make its own context, off screen for example).
#include "Contexto_GL.h"

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <cstdio>

// Whether SDL's window or, failing that, the driver says a context is current.
bool Hay_Contexto_GL(const char* que) {
    const SDL_Surface* ventana = SDL_GetVideoSurface();
    if (ventana != NULL && (ventana->flags & SDL_OPENGL) != 0) return true;
    if (glGetString(GL_VERSION) != NULL) return true;
    fprintf(stderr, "Sin contexto OpenGL (crea antes el c_sdl_con_opengl): %s\n",
            que != NULL ? que : "");
    fflush(stderr);
    return false;
}
