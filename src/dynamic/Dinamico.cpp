// Dinamico: the bookkeeping of dynamic impostors (which pictures no longer serve, which of them
// to bake this frame) and their drawing on the squares the pictures were baked on.
#include "Dinamico.h"

#include "Impostores.h"
#include "Impostores_Vista.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Defaults: a picture serves within 5 degrees and a factor of 1.5 in distance; 8 bakes a frame.
static const float UMBRAL_GRADOS = 5.0f;
static const float FACTOR_DISTANCIA = 1.5f;
static const int PRESUPUESTO = 8;

// The alpha the picture's coverage is cut at, as the texture object does for pictures with alpha.
static const float CORTE_ALFA = 0.5f;

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// The field's arrays and one texture name per tree, nothing baked yet.
c_impostores_dinamicos::c_impostores_dinamicos(int n, const float* c, t_horneado_arbol h,
                                               void* datos)
    : num_arboles(n), centros(c, c + 3 * n), medio_lado(n, 1.0f), id_texturas(n),
      direcciones(3 * n, 0.0f), distancias(n, 0.0f), horneado(n, false),
      umbral_grados(UMBRAL_GRADOS), factor_distancia(FACTOR_DISTANCIA), presupuesto(PRESUPUESTO),
      hornea(h), datos_horneado(datos), refrescos(0) {
    glGenTextures(n, id_texturas.data());
}

// Releases the textures; the arrays go with the object.
c_impostores_dinamicos::~c_impostores_dinamicos() {
    glDeleteTextures(num_arboles, id_texturas.data());
}

// The vector from tree arbol's centre to ojo, and its length.
static float Hacia_Ojo(const float* centro, const float* ojo, float* v) {
    for (int k = 0; k < 3; k++)
        v[k] = ojo[k] - centro[k];
    return Longitud(v);
}

// No picture, a distance out of its factor, or an angle past the threshold.
bool c_impostores_dinamicos::caducado(int arbol, const float* ojo) const {
    if (!horneado[arbol]) return true;
    float v[3];
    float distancia = Hacia_Ojo(&centros[3 * arbol], ojo, v);
    if (distancia > distancias[arbol] * factor_distancia ||
        distancia * factor_distancia < distancias[arbol])
        return true;
    // The angle in double precision, so that a view just past the threshold counts as past it.
    const float* d = &direcciones[3 * arbol];
    double coseno = ((double)v[0] * d[0] + (double)v[1] * d[1] + (double)v[2] * d[2]) / distancia;
    double angulo = std::acos(std::min(std::max(coseno, -1.0), 1.0)) * 180.0 / M_PI;
    return angulo > umbral_grados;
}

// The stale trees sorted by distance, the nearest baked within the budget.
int c_impostores_dinamicos::actualiza(const float* ojo) {
    std::vector<std::pair<float, int>> pendientes;
    for (int a = 0; a < num_arboles; a++) {
        float v[3];
        if (caducado(a, ojo)) pendientes.push_back({Hacia_Ojo(&centros[3 * a], ojo, v), a});
    }
    int n = std::min((int)pendientes.size(), std::max(presupuesto, 0));
    std::partial_sort(pendientes.begin(), pendientes.begin() + n, pendientes.end());
    for (int k = 0; k < n; k++) {
        int a = pendientes[k].second;
        float v[3], arriba[3];
        float distancia = Hacia_Ojo(&centros[3 * a], ojo, v);
        // An eye at the very centre has no direction; it looks from the front.
        if (distancia > 0.0f)
            for (int c = 0; c < 3; c++)
                v[c] /= distancia;
        else
            v[0] = 0.0f, v[1] = 0.0f, v[2] = 1.0f;
        Arriba_Vista(v, arriba);
        float medio = hornea(datos_horneado, a, v, distancia, arriba, id_texturas[a]);
        if (medio <= 0.0f) continue;
        std::copy(v, v + 3, direcciones.begin() + 3 * a);
        distancias[a] = distancia;
        medio_lado[a] = medio;
        horneado[a] = true;
    }
    refrescos = n;
    return n;
}

// Texturing with the picture's own colours, cut at half alpha.
void c_impostores_dinamicos::activa() {
    // The picture carries its own light; the scene's fog still applies after texturing.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glAlphaFunc(GL_GREATER, CORTE_ALFA);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
}

// Undoes the enables of activa.
void c_impostores_dinamicos::desactiva() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
}

// The tree's square in the plane its picture was baked in.
void c_impostores_dinamicos::dibuja(int arbol) {
    if (!horneado[arbol]) return;
    float arriba[3];
    Arriba_Vista(&direcciones[3 * arbol], arriba);
    glBindTexture(GL_TEXTURE_2D, id_texturas[arbol]);
    glPushMatrix();
    Plano_Vista(&centros[3 * arbol], &direcciones[3 * arbol], arriba);
    Cuadrado_Vista(medio_lado[arbol], 0.0f, 0.0f, 1.0f, 1.0f);
    glPopMatrix();
}
