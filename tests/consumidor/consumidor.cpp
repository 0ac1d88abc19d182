// consumidor: a framework user's program, built against the framework the way a user builds.
//
// Inside the environment box, a red square that keeps facing the camera and a line of white
// text; Escape quits and leaves the last frame in "Consumidor.BMP". Runs in a folder holding the
// framework's installed data (share/impostores/).
#include "Entorno.h"
#include "Fuentes_Bitmap.h"
#include "Impostores.h"
#include "Materiales.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL_opengl.h>

int main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;

    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    c_entorno* entorno = new c_entorno("Imagen/Entorno/");
    c_fuente_bitmap* fuente = new c_fuente_bitmap("Fuentes/Arial_256.png");
    c_material rojo;
    rojo.difusa[1] = rojo.difusa[2] = 0.0f;

    do {
        sdl->empieza(Muestra_Entorno, entorno);
        rojo.activa(); // lighting is off: the square takes the diffuse colour
        glPushMatrix();
        Impostor_Esferico();
        glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
        glPopMatrix();
        rojo.desactiva();

        sdl->empieza_ortho_2D();
        fuente->escribe(10, 10, "Consumidor");
        sdl->termina_ortho_2D();
    } while (!sdl->termina());

    Captura_Pantalla("Consumidor.BMP");
    delete fuente;
    delete entorno;
    delete sdl;
    return 0;
}
