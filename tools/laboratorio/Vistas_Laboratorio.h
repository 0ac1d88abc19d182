// Vistas_Laboratorio: where the laboratory's camera stands: round one tree at every elevation and
// azimuth (upright, or with the scene rolled), at a distance chosen for the tree's height on
// screen, and walking through the field at eye height.
//
// Needs: the 3D trees (their height), the frame controller (its camera fields and window).
#ifndef VISTAS_LABORATORIO_H
#define VISTAS_LABORATORIO_H

#include "Arboles_3D.h"

#include <vector>

class c_sdl_con_opengl;

enum { GRUPO_ORBITA, GRUPO_GIRADA, GRUPO_PASEO, GRUPOS_VISTA };
extern const char* const NOMBRES_GRUPO[GRUPOS_VISTA];

// Elevations and azimuths of the orbit, in degrees, and the roll of the rolled orbit.
extern const std::vector<float> ELEVACIONES;
extern const int AZIMUTS;
extern const float BALANCEO;

struct t_vista {
    int grupo = GRUPO_ORBITA;
    int tipo = 0;           // the one tree's kind in an orbit; -1 for the field
    float elevacion = 0.0f; // orbit: degrees above the horizon
    float azimut = 0.0f;    // orbit: degrees round the vertical from +z
    int paso = 0;           // walk: the step
    // Orbit: the tree's height on screen the distance was chosen for, in pixels (the band a
    // forest would show it in); 0 for the walk. Fog is left off for the farther orbits, which
    // it would paint over entirely, so that their colour still measures the picture.
    float alto_pantalla = 0.0f;
    bool niebla = true;
    float ojo[3] = {0, 0, 0}, enfoque[3] = {0, 0, 0}, rotacion[3] = {0, 0, 0};
};

// The orbit's usual distance (4.5 units) and the tree's height on screen there, about.
extern const float DISTANCIA_ORBITA;
extern const float ALTO_ORBITA;

// The camera orbiting one tree of kind tipo at every elevation and azimuth, with the scene
// rolled about its z axis by balanceo degrees (0 for none). The camera stands still and the scene
// turns, through the frame controller's scene rotation, so straight down is no special case.
// At the usual distance unless one is given, with the height on screen it was chosen for.
std::vector<t_vista> Vistas_Orbita(int tipo, float balanceo, float distancia = DISTANCIA_ORBITA,
                                   float alto_pantalla = ALTO_ORBITA);

// The distance from the tree's centre at which a level camera shows the tree (its vertices'
// height) alto_pixeles tall in the window, through the framework's projection.
float Distancia_Para_Alto(const c_arbol_3D& arbol, float alto_pixeles);
// The same for any model, from its vertices (triples x, y, z).
float Distancia_Para_Alto(const std::vector<float>& vertices, float alto_pixeles);

// A walk through the 6 by 6 field at eye height, along its middle corridors.
std::vector<t_vista> Vistas_Paseo();

// Puts the view in the frame controller's camera fields.
void Coloca_Vista(c_sdl_con_opengl* sdl, const t_vista& vista);

#endif
