// Vistas_Laboratorio: the orbit, the rolled orbit and the walk, and the camera of a view.
#include "Vistas_Laboratorio.h"

#include "SDL_con_OpenGL.h"

#include <algorithm>
#include <cmath>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const char* const NOMBRES_GRUPO[GRUPOS_VISTA] = {"orbita", "girada", "paseo"};
const std::vector<float> ELEVACIONES = {0, 15, 30, 45, 60, 75, 90};
const int AZIMUTS = 24;
// Enough to show which ways follow a leaning scene and which stay upright on the screen.
const float BALANCEO = 30.0f;

// The orbit's camera distance from the tree's centre: the tree fills about half the window,
// 251 to 268 pixels tall by kind.
const float DISTANCIA_ORBITA = 4.5f;
const float ALTO_ORBITA = 260.0f;

// The framework's vertical field of view, in degrees (the frame controller's projection).
static const float CAMPO_VERTICAL = 45.0f;

// The walk: eye height (0.4 above the ground at -1), along the field's middle corridors (x = 0
// and z = 0, between the rows of trees) from beyond one edge to beyond the other.
static const float ALTURA_OJO = -0.6f;
static const float EXTREMO_PASEO = 8.0f;
static const int PASOS_POR_PASILLO = 12;
static const float ALCANCE_MIRADA = 5.0f;

//----------------------------------------------------------------------------------------------
// Views
//----------------------------------------------------------------------------------------------

// Every elevation and azimuth round one tree.
std::vector<t_vista> Vistas_Orbita(int tipo, float balanceo, float distancia, float alto_pantalla) {
    std::vector<t_vista> vistas;
    for (float elevacion : ELEVACIONES) {
        for (int a = 0; a < AZIMUTS; a++) {
            t_vista v;
            v.grupo = balanceo == 0.0f ? GRUPO_ORBITA : GRUPO_GIRADA;
            v.tipo = tipo;
            v.elevacion = elevacion;
            v.azimut = 360.0f * a / AZIMUTS;
            v.ojo[2] = distancia;
            v.alto_pantalla = alto_pantalla;
            // Beyond the usual distance fog would soon paint the tree over.
            v.niebla = distancia <= DISTANCIA_ORBITA;
            // The scene turns under a still camera: up by the elevation, round by the azimuth
            // (the camera seen from the tree moves towards +x), rolled first about its own z.
            v.rotacion[0] = elevacion;
            v.rotacion[1] = -v.azimut;
            v.rotacion[2] = balanceo;
            vistas.push_back(v);
        }
    }
    return vistas;
}

// The tree's vertices.
float Distancia_Para_Alto(const c_arbol_3D& arbol, float alto_pixeles) {
    return Distancia_Para_Alto(arbol.vertices, alto_pixeles);
}

// The vertices' height over the height on screen, at the projection's scale.
float Distancia_Para_Alto(const std::vector<float>& vertices, float alto_pixeles) {
    float bajo = 1e30f, alto = -1e30f;
    for (size_t i = 1; i < vertices.size(); i += 3) {
        bajo = std::min(bajo, vertices[i]);
        alto = std::max(alto, vertices[i]);
    }
    if (alto < bajo || alto_pixeles <= 0.0f) return DISTANCIA_ORBITA;
    const float pixeles_unidad =
        0.5f * ALTO_VENTANA / std::tan(0.5f * CAMPO_VERTICAL * static_cast<float>(M_PI) / 180.0f);
    return (alto - bajo) * pixeles_unidad / alto_pixeles;
}

// Along the corridor z = 0 towards +x, then along x = 0 towards -z.
std::vector<t_vista> Vistas_Paseo() {
    std::vector<t_vista> vistas;
    for (int pasillo = 0; pasillo < 2; pasillo++) {
        for (int i = 0; i < PASOS_POR_PASILLO; i++) {
            t_vista v;
            v.grupo = GRUPO_PASEO;
            v.tipo = -1;
            v.paso = pasillo * PASOS_POR_PASILLO + i;
            const float s = -EXTREMO_PASEO + 2.0f * EXTREMO_PASEO * i / (PASOS_POR_PASILLO - 1);
            const float dir[3] = {pasillo == 0 ? 1.0f : 0.0f, 0.0f, pasillo == 0 ? 0.0f : -1.0f};
            v.ojo[0] = pasillo == 0 ? s : 0.0f;
            v.ojo[1] = ALTURA_OJO;
            v.ojo[2] = pasillo == 0 ? 0.0f : -s;
            for (int e = 0; e < 3; e++)
                v.enfoque[e] = v.ojo[e] + ALCANCE_MIRADA * dir[e];
            vistas.push_back(v);
        }
    }
    return vistas;
}

// The view's camera in the frame controller.
void Coloca_Vista(c_sdl_con_opengl* sdl, const t_vista& v) {
    for (int e = 0; e < 3; e++) {
        sdl->posicion_camara[e] = v.ojo[e];
        sdl->enfoque_camara[e] = v.enfoque[e];
        sdl->rotacion[e] = v.rotacion[e];
    }
}
