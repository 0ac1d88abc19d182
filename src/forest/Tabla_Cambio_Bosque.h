// Tabla_Cambio_Bosque: a forest's band ends from a switch table, the file (cambio.tsv) in which the
// laboratory says, for a model, from which height on screen each atlas recipe is good enough.
//
// The table is tab-separated, a header line naming its columns and a line per recipe; the forest
// reads the column "receta" (the recipe's name) and the columns "iou_H", one per height H on
// screen in pixels (the worst elevation's mean supersampled coverage IoU of the recipe's pictures
// against the model at that height). The recipe is good enough from the nearest height H from
// which on, at H and at every smaller height of the table, its coverage reaches the threshold
// (the laboratory's "alto_090" and "alto_095" columns are this height for 0.90 and 0.95). Nearer
// than that the pictures are not yet good enough, so the true trees' band ends where a tree of
// the forest's height stands that tall: fin_banda[BANDA_3D] = Distancia_Para_Altura(height, H,
// window, fovy). The other ends are the caller's: the table says nothing of the bands beyond the
// pictures, and a true trees' band that now passes a later band's end leaves that band empty (a
// tree takes the first band whose end lies beyond it).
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

// The coverage a recipe must reach, by default: the quality report's first threshold.
const float UMBRAL_CAMBIO_POR_OMISION = 0.90f;

// Sets fin_banda[BANDA_3D] to the distance at which a tree altura_arbol units tall stands as
// tall as the nearest height from which on the recipe reaches the coverage umbral (above 0, at
// most 1), on a window alto_ventana pixels high under a vertical angle of fovy degrees, reading
// the table at ruta. False, with one line on standard error and fin_banda unchanged, for a file
// that is missing, not a regular file, larger than TAMANO_MAXIMO_TABLA_CAMBIO or damaged (no
// header with the recipe's column and a coverage column, a line of another number of fields, a
// coverage that is not a number from 0 to 1, the recipe on two lines), a recipe it does not hold,
// a recipe that never reaches umbral, a threshold outside (0, 1], or a height, window or angle
// that cannot give a distance.
bool Fines_Banda_De_Tabla(const char* ruta, const char* receta, float umbral, float altura_arbol,
                          int alto_ventana, float fovy, float fin_banda[BANDAS_BOSQUE]);

#endif
