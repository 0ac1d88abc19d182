// Empieza_Fondo: beginning a frame with a background (an environment box, a sky) drawn behind the
// scene by a function of the caller's, fixed in the world however the scene is turned.
//
// Needs: OpenGL.
#include "SDL_con_OpenGL.h"
#include "Camara.h"

#include <SDL/SDL_opengl.h>

// Begins a frame behind which fondo(datos) draws: under the camera alone, then the scene
// rotation for what follows. Without a background it is an ordinary frame begin.
void c_sdl_con_opengl::empieza(void (*fondo)(void*), void* datos) {
    if (fondo == NULL) {
        empieza();
        return;
    }
    // The background fills the view, so the colours are left as they are and only depth is cleared.
    glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    Mira(posicion_camara, enfoque_camara);
    // Before the rotations: what the background draws stays fixed in the world.
    fondo(datos);
    Gira_Escena(rotacion);
}
