// Parte_Vistas: every view of the true trees against every row of the table, and the pictures of
// the report.
//
// Each view (each kind's orbit and rolled orbit at the usual distance, its orbit where the tree is
// 128, 64 and 32 pixels tall, and the walk through the field) is drawn with every row and
// measured against the truth: pixel IoU and colour (a diagnostic), supersampled coverage IoU and
// colour (drawn at 4, or 8 for the trees under 64 pixels, times the resolution and folded back)
// and the one-pixel-tolerant F-score. The telling views are also laid side by side in strips,
// truth first.
//
// Needs: the laboratory, its views, captures and measures; the laboratory's report files and
// pictures (Ordenes_Laboratorio, Escritura_Imagenes).
#ifndef PARTE_VISTAS_H
#define PARTE_VISTAS_H

#include "Laboratorio.h"
#include "Medidas_Laboratorio.h"
#include "Vistas_Laboratorio.h"

#include <cstdio>
#include <string>
#include <vector>

// Writes into dir/imagenes each kind's baked side and top pictures (arbol_N_lado.png,
// arbol_N_arriba.png, baked again for the files) and the three true trees side by side
// (arboles.png, drawn with verdad).
void Escribe_Imagenes(t_laboratorio& lab, const t_tecnica& verdad, const std::string& dir);

// Measures every view against every row (the first the truth): writes medidas.tsv and the strips
// imagenes/tira_NAME.png into dir and prints the summary. With rapido every fourth azimuth of
// the orbits, and the strips' views.
void Mide_Vistas(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas, const std::string& dir,
                 bool rapido);

// What one view is measured by, for the parts that measure views of their own (Parte_Modelo).

// A row's measures of one view.
struct t_medidas_fila {
    t_medida pixel;
    t_medida_fina fina;
    float f = 0.0f; // the one-pixel-tolerant F-score
};

// The pictures of one view: every row's, the truth's first, and the truth's supersampled one.
struct t_fotos_vista {
    std::vector<std::vector<unsigned char>> fotos; // one per row, sized by the caller
    int pixeles_verdad = 0, alto_verdad = 0;
    // The supersampled pictures' factor and the rectangle they cover; algo is false when there
    // are none (the rolled orbit, or nothing covered).
    int k_fino = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool algo = false;
    t_imagen_fina verdad_fina;
};

// Draws the view with every row (the first the truth) into f, and the truth supersampled over
// the rectangle where any picture covers something: 4 by 4 samples a pixel, 8 by 8 for a tree
// under 64 pixels tall.
void Fotografia(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas, const t_vista& v,
                t_fotos_vista& f);

// Row k's measures of the view against the truth, from the pictures Fotografia took.
t_medidas_fila Mide_Fila(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas,
                         const t_vista& v, const t_fotos_vista& f, size_t k);

// One line of medidas.tsv, and its header.
void Escribe_Linea(FILE* f, const t_vista& v, const std::string& nombre, const t_fotos_vista& fotos,
                   const t_medidas_fila& m);
extern const char* const CABECERA_MEDIDAS;

#endif
