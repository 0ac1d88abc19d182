// Captura_Laboratorio: a view drawn with a row of the table and read back, once at the window's
// resolution or supersampled.
//
// A capture puts the view's camera in the frame controller, places the light in the scene and
// draws the view's one tree or the field (the farther orbits without fog), as RGBA over the two
// backgrounds of the baker's capture, so that a pixel's alpha says how much the drawing covers
// it. A supersampled capture draws the same k times finer, tile by tile, and folds the tiles
// into each pixel's coverage and colour (Medidas_Laboratorio). Drawn k times finer, a texture
// would be read log2 k mipmap levels finer than the screen reads it, and a picture would look
// sharper than a player sees it; so a technique is drawn with every texture unit's level of
// detail biased by log2 k, which reads the screen's level. The true tree is drawn as it is: it
// is the reference, and its leaf picture has one level, read alike at any bias.
//
// Needs: the laboratory, its views, the baker's capture, the frame controller; a current
// context.
#ifndef CAPTURA_LABORATORIO_H
#define CAPTURA_LABORATORIO_H

#include "Laboratorio.h"
#include "Medidas_Laboratorio.h"
#include "Vistas_Laboratorio.h"

#include <vector>

// The background the measures put behind uncovered pixels: the frame controller's clear grey.
extern const float FONDO_LABORATORIO[3];

// The picture of a view drawn with a technique (the whole window, RGBA, bottom row first).
void Captura_Vista(t_laboratorio& lab, const t_vista& vista, const t_tecnica& tecnica,
                   std::vector<unsigned char>& rgba);

// The same at k times the resolution (k dividing the window's sides), folded into the pixels of
// the window's rectangle of ancho by alto pixels from (x0, y0): drawn tile by tile, each tile the
// whole window with the projection narrowed to a k-th of it a side, so every technique is drawn
// as it is, only finer, its textures read at the screen's level (the truth's as they are).
void Captura_Fina(t_laboratorio& lab, const t_vista& vista, const t_tecnica& tecnica, int k, int x0,
                  int y0, int ancho, int alto, t_imagen_fina& fina);

// The same for any drawing of a frame (dibuja(datos) sets its own model-view matrix and keeps the
// projection it finds): a whole scene, such as a forest, supersampled; nivel_pantalla reads its
// textures at the level the screen would (the bias of log2 k), else at the finer one.
void Captura_Fina_Dibujo(void (*dibuja)(void*), void* datos, int k, bool nivel_pantalla, int x0,
                         int y0, int ancho, int alto, t_imagen_fina& fina);

#endif
