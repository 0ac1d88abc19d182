// Tecnicas_Laboratorio: the rows of the laboratory's table for the true trees and the framework's
// ways of drawing a tree (Modos_Arbol.h), named, described and captioned as the framework names
// them, drawn with the laboratory's baked pictures.
//
// Needs: the laboratory (its trees, pictures, square and light), the framework's ways.
#ifndef TECNICAS_LABORATORIO_H
#define TECNICAS_LABORATORIO_H

#include "Laboratorio.h"

#include <vector>

// The true trees and the framework's ways of drawing a tree that the laboratory measures
// (MODOS_MEDIDOS), with the baked pictures; in that order.
std::vector<t_tecnica> Tecnicas_Demostracion(const t_laboratorio& lab);

// Appends the rows of the framework's ways drawn relit (MODOS_REILUMINADOS: the best of the
// eight, the crossed squares with the top view, "C2r"), with the albedo and normal pictures.
void Tecnicas_Reiluminadas(const t_laboratorio& lab, std::vector<t_tecnica>& tecnicas);

#endif
