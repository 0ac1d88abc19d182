// Parte_Modelo: a user's model file against the octahedral library's named recipes, view by view
// as the project's trees are measured, and the model's switch table.
//
// The model (read by c_modelo) is drawn about its box's centre, scaled to the laboratory trees'
// height so that the frame's near plane and fog treat it as them; every view is chosen by the
// model's height on screen, so the scale changes no figure. Each named recipe that bakes a colour
// atlas is baked once from the model under the laboratory's light and drawn as its users draw it:
// "bosque" by the nearest cell, as the forest does, the others with the three nearest blended, as
// the laboratory's better rows and the viewer do. The relit recipes, which bake an albedo and
// normals, are left out: their pictures are lit by the drawing, not the bake, which the coverage
// and colour measured here do not judge. The views are the orbit at the four heights on screen
// (260, 128, 64 and 32 pixels), every elevation and every fourth azimuth, measured as Parte_Vistas
// measures them (supersampled coverage with the pictures read at the screen's mipmap level, and
// colour).
//
// Writes medidas_modelo.tsv (medidas.tsv's columns, kind 0 standing for the model) and cambio.tsv,
// one line per recipe: the recipe, the model's file name, its height in its own units (the
// vertices'), the worst elevation's mean supersampled coverage at each height, and the heights in
// pixels from which on it reaches 0.90 and 0.95 at every elevation ("none" when it never does).
// Under imagenes/, modelo_H.png for each height H: the truth and every recipe side by side, seen
// from the front a little above the horizon, enlarged where the tree is small. With
// LABORATORIO_MODELO_CORTO=1 in the environment, a short run of two recipes (O8 and bosque).
//
// Needs: the laboratory (its light and look), its views, captures and measures, the octahedral
// library; a current context.
#ifndef PARTE_MODELO_H
#define PARTE_MODELO_H

#include "Laboratorio.h"

#include <string>

class c_modelo;

// Whether the model read from ruta can be measured: it must stand some height (its vertices'),
// which every view is chosen by; false, with one line on standard error, for a flat one.
bool Comprueba_Modelo(const c_modelo& modelo, const std::string& ruta);

// Measures the model read from ruta (loaded in the current context) and writes the two files into
// dir; a file that cannot be written ends the run (Ordenes_Laboratorio).
void Mide_Modelo(t_laboratorio& lab, const c_modelo& modelo, const std::string& ruta,
                 const std::string& dir);

#endif
