// Tabla_Cambio_Bosque: a forest's band ends from a switch table, the file (cambio.tsv) in which the
// laboratory says, for a model, from which height on screen each atlas recipe is good enough.
//
// The table is tab-separated, a header line naming its columns and a line per recipe; the forest
// reads two columns, "receta" (the recipe's name) and "alto_090" (the nearest height in pixels
// from which on, at every elevation, the recipe's pictures cover what the model covers to a
// supersampled IoU of 0.90 or more; "none" when they never do). Nearer than that height the
// pictures are not yet good enough, so the true trees' band ends where a tree of the forest's
// height stands that tall: fin_banda[BANDA_3D] = Distancia_Para_Altura(height, H, window, fovy).
// The other ends are the caller's: the table says nothing of the bands beyond the pictures, and a
// true trees' band that now passes a later band's end leaves that band empty (a tree takes the
// first band whose end lies beyond it).
//
// Failures return false with one line on standard error and leave fin_banda as it was; nothing
// here ends the process.
//
// Needs: the forest's bands and Distancia_Para_Altura (Bosque.h); POSIX files. No OpenGL.
#ifndef TABLA_CAMBIO_BOSQUE_H
#define TABLA_CAMBIO_BOSQUE_H

#include "Bosque.h"

// The largest switch table read, in bytes: a line per recipe is some hundred bytes.
const long TAMANO_MAXIMO_TABLA_CAMBIO = 1 << 20;

// Sets fin_banda[BANDA_3D] to the distance at which a tree altura_arbol units tall stands the
// recipe's 0.90 height tall on a window alto_ventana pixels high under a vertical angle of fovy
// degrees, reading the table at ruta. False, with one line on standard error and fin_banda
// unchanged, for a file that is missing, not a regular file, larger than
// TAMANO_MAXIMO_TABLA_CAMBIO or damaged (no header with both columns, a line of another number
// of fields, a height that is not a positive number, the recipe on two lines), a recipe it does
// not hold, a recipe that never reaches 0.90 ("none"), or a height, window or angle that cannot
// give a distance.
bool Fines_Banda_De_Tabla(const char* ruta, const char* receta, float altura_arbol,
                          int alto_ventana, float fovy, float fin_banda[BANDAS_BOSQUE]);

#endif
