// Parte_Luz: the pre-lit rows beside their relit ones (the atlas's nearest cell, its blend of
// three, the crossed squares of C2) under a light circling as in the demonstration's modes 6 and
// 7: their pixel IoU and colour against the true trees lit by the same light (luz.tsv), and their
// cost on the larger fields under the fixed light (coste_luz.tsv).
//
// Needs: the laboratory, its views, captures and measures, the cost part; the laboratory's report
// files (Ordenes_Laboratorio).
#ifndef PARTE_LUZ_H
#define PARTE_LUZ_H

#include "Laboratorio.h"

#include <string>
#include <vector>

// Measures the pairs of rows of tecnicas (the first the truth) under every position of the
// circling light; writes luz.tsv into dir and prints the summary. The light is back where it was
// afterwards.
void Mide_Luz_Circular(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas,
                       const std::string& dir);

// The cost of the same rows on the fields of at least 24 trees a side; writes coste_luz.tsv into
// dir and prints it.
void Mide_Coste_Luz(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas,
                    const std::string& dir);

#endif
