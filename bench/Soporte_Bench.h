// Soporte_Bench: the demonstration as the benchmarks open and draw it.
//
// The benchmarks build the program's objects the way its main function does (frame controller,
// font, scene, fixed state, camera) in the build's run directory, then draw frames through the
// scene's own functions. A frame is timed up to glFinish, so the renderer's work is counted even
// when it runs on threads of its own, as Mesa's software renderer does.
//
// Needs: the scene, the frame controller, the font; an X display.
#ifndef SOPORTE_BENCH_H
#define SOPORTE_BENCH_H

#include "Escena.h"

class c_sdl_con_opengl;
class c_fuente_bitmap;

// The program's objects, created as its main function creates them.
struct t_demo {
    c_sdl_con_opengl* sdl = nullptr;
    c_fuente_bitmap* fuente = nullptr;
    t_escena escena;
};

// The program's first steps: keeps freed memory (Retiene_Memoria_Libre), unless the environment
// variable IMPOSTORES_SIN_RETENER is set, and has the software renderer rasterise in the drawing
// thread (Rasteriza_En_Este_Hilo), unless LP_NUM_THREADS is already set. The figures of a run
// with IMPOSTORES_SIN_RETENER set are those of the program before it kept its memory; with
// LP_NUM_THREADS set to the number of cores, those of the renderer's own default.
void Primeros_Pasos_Como_Programa();

// Moves to the run directory, so that the program's relative data paths resolve.
void Entra_Directorio_Ejecucion();

// Creates the frame controller, the font and the scene, then prepares them as below, in the
// order of the program's set-up.
void Abre_Demo(t_demo& demo);

// The last steps of the program's set-up: the demonstration's fixed state, the camera, the
// mode timer at its start.
void Prepara_Demo(t_demo& demo);

// Releases the scene, the font and the frame controller, in the order of the program's exit.
void Cierra_Demo(t_demo& demo);

// The demonstration of a benchmark program, opened on first use and kept for its whole run.
t_demo& Demo();

// Window pixel (y counted down from the top, as the mouse counts) of a scene point, through the
// camera and scene rotation that empieza sets (it begins a frame to read them).
void Pixel_De(t_demo& demo, float x, float y, float z, int& px, int& py);

// Puts the frame controller's cursor over the centre of the tree at x = 1, z = 5 (front row of the
// program's field, and there in every larger one), so that the picking finds a tree to outline.
void Cursor_Sobre_Arbol(t_demo& demo);

// The work of one frame of the program without its wait: clear and camera, scene with the
// depth reads of the picking, outline, overlay; then glFinish.
void Frame_Completo(t_demo& demo);

// The same frame without the two depth reads per tree: the outline of the last picking stays.
void Frame_Sin_Lecturas(t_demo& demo);

// The light, the ground and every tree, without reads: the scene that any picking adds to.
void Dibuja_Escena_Sin_Lecturas(t_escena& escena);

#endif
