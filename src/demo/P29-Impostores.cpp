// P29-Impostores: the impostor demonstration's main function.
//
// Set-up, one loop iteration per frame, exit. The frame controller is created first and
// destroyed last, so every OpenGL object lives inside the lifetime of its context.
#include "Escena.h"
#include "Fuentes_Bitmap.h"
#include "SDL_con_OpenGL.h"

// SDL_main.h (through SDL.h) renames main to SDL_main on the platforms where SDL's start-up
// code owns the process entry; elsewhere this is the process entry itself.
int main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;

    Retiene_Memoria_Libre();
    Rasteriza_En_Este_Hilo(); // two depth reads per tree, every frame
    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    c_fuente_bitmap* fuente = new c_fuente_bitmap("Fuentes/Arial_256.png");
    fuente->alto_ventana = sdl->alto; // the captions and status lines count down from its top
    t_escena escena;
    Crea_Escena(escena);

    Fija_Estado_Demo();
    sdl->posicion_camara[0] = 0.0f;
    sdl->posicion_camara[1] = 3.0f;
    sdl->posicion_camara[2] = 10.0f;
    sdl->enfoque_camara[0] = sdl->enfoque_camara[1] = sdl->enfoque_camara[2] = 0.0f;
    sdl->ver_enfoque = false;
    escena.angulo = DOS_PI;
    escena.modo = 0;

    do {
        sdl->empieza();
        Avanza_Modo(escena.angulo, escena.modo);
        Dibuja_Escena(escena, *sdl);
        Dibuja_Contorno(escena);
        Superpone_Info(sdl, fuente, escena.modo);
    } while (!sdl->termina());

    // The last frame, before anything is released.
    Captura_Pantalla("Practica_29.BMP");

    Libera_Escena(escena);
    delete fuente;
    delete sdl;
    return 0;
}
