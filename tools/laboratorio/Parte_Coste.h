// Parte_Coste: what each row of the table costs: its fixed figures (triangles and texture memory
// per tree, tecnicas.tsv) and the time of frames of square fields of its trees (coste.tsv, and
// coste_luz.tsv for the pre-lit and relit rows).
//
// A field is drawn from above one side so that it fills the window, frame after frame, and the
// least time of a frame is kept: on a machine shared with other work a frame only ever takes
// longer than its own work, so the least is the figure that repeats from run to run. The rounds
// take turns through the rows, so that a burst of other work does not fall on one of them alone.
//
// Needs: the laboratory and its views, the frame controller; the laboratory's report files
// (Ordenes_Laboratorio).
#ifndef PARTE_COSTE_H
#define PARTE_COSTE_H

#include "Laboratorio.h"

#include <string>
#include <vector>

// Writes tecnicas.tsv into dir: every row with its triangles and texture memory.
void Escribe_Tecnicas(const std::vector<t_tecnica>& tecnicas, const std::string& dir);

// The least time of a frame of each row on the fields of at least lado_minimo trees a side (with
// rapido, all but the largest, for a quick look); writes archivo into dir and prints it.
void Mide_Costes(t_laboratorio& lab, const std::vector<const t_tecnica*>& tecnicas, int lado_minimo,
                 bool rapido, const std::string& dir, const char* archivo);

#endif
