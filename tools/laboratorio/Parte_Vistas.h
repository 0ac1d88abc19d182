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

#endif
