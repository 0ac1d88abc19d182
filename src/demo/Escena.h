// Escena: the impostor demonstration's scene, shared by the program and its tests.
//
// Holds the mode cycle that steps the demonstration through its eight ways of drawing a tree,
// and the OpenGL state the demonstration fixes for its whole run.
#ifndef ESCENA_H
#define ESCENA_H

// Number of drawing modes the demonstration cycles through.
const int NUMERO_MODOS = 8;

// 2 pi rounded to single precision: the mode timer's starting value, in radians.
const float DOS_PI = 6.2831855f;

// One frame of the mode timer: the angle falls by 0.05 and, when it passes below 0, starts
// again at 2 pi and the mode advances (after the last mode comes the first).
void Avanza_Modo(float& angulo, int& modo);

// Fixes the demonstration's fog, lighting and culling for the rest of the run.
void Fija_Estado_Demo();

#endif
