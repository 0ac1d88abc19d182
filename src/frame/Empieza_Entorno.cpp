// Empieza_Entorno: beginning a frame with an environment box drawn behind the scene.
//
// Needs: the environment module (c_entorno), OpenGL.
#include "SDL_con_OpenGL.h"
#include "Camara.h"
#include "Entorno.h"

#include <SDL/SDL_opengl.h>

// Begins a frame inside the environment box: the box under the camera alone, then the scene
// rotation for what follows. Without an environment it is an ordinary frame begin.
void c_sdl_con_opengl::empieza(c_entorno* entorno) {
    if (entorno == NULL) {
        empieza();
        return;
    }
    // The box fills the view, so the colours are left as they are and only depth is cleared.
    glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    Mira(posicion_camara, enfoque_camara);
    // Before the rotations: the box stays fixed in the world, centred on the origin.
    entorno->mostrar();
    Gira_Escena(rotacion);
}
