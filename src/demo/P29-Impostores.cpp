// P29-Impostores: the impostor demonstration's main function.
//
// Set-up, one loop iteration per frame, exit. The frame controller is created first and
// destroyed last, so every OpenGL object lives inside the lifetime of its context.
#include "SDL_con_OpenGL.h"
#include "Fuentes_Bitmap.h"
#include "Escena.h"

// SDL_main.h (through SDL.h) renames main to SDL_main on the platforms where SDL's start-up
// code owns the process entry; elsewhere this is the process entry itself.
int main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;

    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    c_fuente_bitmap* fuente = new c_fuente_bitmap("Fuentes/Arial_256.png");

    Fija_Estado_Demo();
    sdl->posicion_camara[0] = 0.0f;
    sdl->posicion_camara[1] = 3.0f;
    sdl->posicion_camara[2] = 10.0f;
    sdl->enfoque_camara[0] = sdl->enfoque_camara[1] = sdl->enfoque_camara[2] = 0.0f;
    sdl->ver_enfoque = false;

    float angulo = DOS_PI;
    int modo = 0;
    do {
        sdl->empieza();
        Avanza_Modo(angulo, modo);
        Superpone_Info(sdl, fuente, modo);
    } while (!sdl->termina());

    // The last frame, before anything is released.
    Captura_Pantalla("Practica_29.BMP");

    delete fuente;
    delete sdl;
    return 0;
}
