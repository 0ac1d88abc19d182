// Escena: the impostor demonstration's scene, shared by the program and its tests.
//
// Holds the mode cycle that steps the demonstration through its eight ways of drawing a tree,
// the OpenGL state the demonstration fixes for its whole run, and the overlay that names the
// demonstration and the current mode.
#ifndef ESCENA_H
#define ESCENA_H

class c_sdl_con_opengl;
class c_fuente_bitmap;

// Number of drawing modes the demonstration cycles through.
const int NUMERO_MODOS = 8;

// 2 pi rounded to single precision: the mode timer's starting value, in radians.
const float DOS_PI = 6.2831855f;

// One frame of the mode timer: the angle falls by 0.05 and, when it passes below 0, starts
// again at 2 pi and the mode advances (after the last mode comes the first).
void Avanza_Modo(float& angulo, int& modo);

// Caption of each drawing mode, single-byte ISO-8859-1 text.
extern const char* const LEYENDAS_MODO[NUMERO_MODOS];

// The overlay of a frame, drawn last over the scene: title and status lines at the top left, the
// caption of modo to the right of the title.
void Superpone_Info(c_sdl_con_opengl* sdl, c_fuente_bitmap* fuente, int modo);

// Fixes the demonstration's fog, lighting and culling for the rest of the run.
void Fija_Estado_Demo();

#endif
