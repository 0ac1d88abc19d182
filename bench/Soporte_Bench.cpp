// Soporte_Bench: opening, drawing and closing the demonstration for the benchmarks.
#include "Soporte_Bench.h"

#include "Fuentes_Bitmap.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL_opengl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The program's camera: eye and target.
static const float OJO_DEMO[3] = {0.0f, 3.0f, 10.0f};
static const float ENFOQUE_DEMO[3] = {0.0f, 0.0f, 0.0f};

// The tree whose centre the cursor is put over: in the front row, right of the middle, seen
// whole in every mode from the program's camera.
static const float ARBOL_CURSOR_X = 1.0f, ARBOL_CURSOR_Z = 5.0f;

//----------------------------------------------------------------------------------------------
// Opening and closing
//----------------------------------------------------------------------------------------------

void Primeros_Pasos_Como_Programa() {
    if (getenv("IMPOSTORES_SIN_RETENER") == nullptr) Retiene_Memoria_Libre();
    Rasteriza_En_Este_Hilo();
}

// The benchmarks only read the run directory, so they work in it directly.
void Entra_Directorio_Ejecucion() {
    if (chdir(IMPOSTORES_RUN_DIR) != 0) {
        perror(IMPOSTORES_RUN_DIR);
        exit(1);
    }
}

// The program's set-up, step by step, its first steps as Primeros_Pasos_Como_Programa takes them.
void Abre_Demo(t_demo& d) {
    Primeros_Pasos_Como_Programa();
    d.sdl = new c_sdl_con_opengl;
    d.fuente = new c_fuente_bitmap("Fuentes/Arial_256.png");
    Crea_Escena(d.escena);
    Prepara_Demo(d);
}

// The fixed state and the camera, as the program sets them before its loop.
void Prepara_Demo(t_demo& d) {
    Fija_Estado_Demo();
    for (int i = 0; i < 3; i++) {
        d.sdl->posicion_camara[i] = OJO_DEMO[i];
        d.sdl->enfoque_camara[i] = ENFOQUE_DEMO[i];
    }
    d.sdl->ver_enfoque = false;
    d.escena.angulo = DOS_PI;
    d.escena.modo = 0;
}

// The program's exit, without the screenshot.
void Cierra_Demo(t_demo& d) {
    Libera_Escena(d.escena);
    delete d.fuente;
    delete d.sdl;
    d.fuente = nullptr;
    d.sdl = nullptr;
}

// Opened once; SDL 1.2 has one window per process.
t_demo& Demo() {
    static t_demo* demo = nullptr;
    if (!demo) {
        Entra_Directorio_Ejecucion();
        demo = new t_demo;
        Abre_Demo(*demo);
        Cursor_Sobre_Arbol(*demo);
    }
    return *demo;
}

//----------------------------------------------------------------------------------------------
// Cursor
//----------------------------------------------------------------------------------------------

// Projects through the matrices that empieza sets.
void Pixel_De(t_demo& d, float x, float y, float z, int& px, int& py) {
    d.sdl->empieza();
    double mv[16], pr[16], wx, wy, wz;
    int vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
    px = static_cast<int>(std::lround(wx));
    py = ALTO_VENTANA - 1 - static_cast<int>(std::lround(wy));
}

// A fixed tree, so that every run probes the same pixel.
void Cursor_Sobre_Arbol(t_demo& d) {
    Pixel_De(d, ARBOL_CURSOR_X, 0.0f, ARBOL_CURSOR_Z, d.sdl->raton_x, d.sdl->raton_y);
}

//----------------------------------------------------------------------------------------------
// Frames
//----------------------------------------------------------------------------------------------

// As the program's loop draws it, less the mode timer (the benchmark fixes the mode).
void Frame_Completo(t_demo& d) {
    d.sdl->empieza();
    Dibuja_Escena(d.escena, *d.sdl);
    Dibuja_Contorno(d.escena);
    Superpone_Info(d.sdl, d.fuente, d.escena.modo);
    glFinish();
}

// The field through the scene's own per-tree drawing, with nothing between the trees.
void Dibuja_Escena_Sin_Lecturas(t_escena& e) {
    Dibuja_Luz_Y_Suelo(e);
    const int arboles = Numero_Arboles(e);
    for (int k = 0; k < arboles; k++)
        Dibuja_Arbol(e, k);
}

// The full frame's pixels, without the reads that find them.
void Frame_Sin_Lecturas(t_demo& d) {
    d.sdl->empieza();
    Dibuja_Escena_Sin_Lecturas(d.escena);
    Dibuja_Contorno(d.escena);
    Superpone_Info(d.sdl, d.fuente, d.escena.modo);
    glFinish();
}
