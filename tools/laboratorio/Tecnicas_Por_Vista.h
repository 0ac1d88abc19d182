// Tecnicas_Por_Vista: the laboratory's rows for the impostors that choose or make their picture
// by the view: octahedral atlases of 8, 12 and 16 cells a side (nearest cell, and the three
// nearest blended), better atlases blended (O32c: 64-pixel cells about the crown on a fitted
// sphere, mipmapped and trimmed; O32p: the same with 128-pixel cells baked in perspective from
// where the tree is 128 pixels tall; O48p and O32g, more views or finer cells; O48l baked from
// where the tree is 32 pixels tall), the 12 by 12 atlas baked as albedo and normals and lit again
// by the light (O12r, the nearest cell; O12rm, the three nearest cells' normals blended), and
// dynamic impostors baked again past 2, 5 and 10 degrees.
//
// A dynamic row keeps one set of pictures per field it is shown (the orbit's one tree of each
// kind, the walk's field, each cost field). Between two frames of a field whose eye has moved it
// walks the eye there at a steady pace, one update of the pictures per frame within the budget,
// as a viewer walking the laboratory's path would; the updates it makes per frame are counted.
//
// Needs: the laboratory (its trees, its light), the octahedral and dynamic impostors and
// the baker; a current context.
#ifndef TECNICAS_POR_VISTA_H
#define TECNICAS_POR_VISTA_H

#include "Laboratorio.h"

#include <string>
#include <vector>

struct t_atlas_tamano;
struct t_fila_octaedrica;
struct t_fila_dinamica;

struct t_tecnicas_por_vista {
    std::vector<t_atlas_tamano*> atlas; // one per size, baked when first shown
    std::vector<t_fila_octaedrica*> octaedricas;
    std::vector<t_fila_dinamica*> dinamicas;
};

// Appends the rows to tecnicas; each atlas is baked the first time a frame shows it.
void Abre_Tecnicas_Por_Vista(t_laboratorio& lab, t_tecnicas_por_vista& t,
                             std::vector<t_tecnica>& tecnicas);

// Writes dinamicas.tsv into dir (the bakes per frame of each dynamic row in the walk, and the
// texture memory its pictures take there) and prints it; false when the file could not be
// written.
bool Escribe_Refrescos(const t_tecnicas_por_vista& t, const std::string& dir);

// Releases the atlases and the dynamic rows' pictures.
void Cierra_Tecnicas_Por_Vista(t_tecnicas_por_vista& t);

#endif
