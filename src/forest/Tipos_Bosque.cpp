// Tipos_Bosque: the forest's kinds, each an atlas of the octahedral library and maybe a model;
// the project's three trees baked into atlases; what the forest reads from each kind once.
#define GL_GLEXT_PROTOTYPES
#include "Bosque.h"

#include "Luces.h"
#include "Medidas_Atlas.h"
#include "Octaedrico.h"
#include "Receta_Atlas.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

//----------------------------------------------------------------------------------------------
// Baking
//----------------------------------------------------------------------------------------------

const char* const RECETA_BOSQUE = "bosque";

// One line on standard error.
static bool Falla(const char* formato, int a, int b = 0) {
    fputs("Bosque: ", stderr);
    fprintf(stderr, formato, a, b);
    fputc('\n', stderr);
    fflush(stderr);
    return false;
}

// Lights the model as the forest's nearest band is lit: the given light alone, the materials
// the model sets (a colour-tracking material would paint it the current colour), normals kept
// unit. The baker draws with the lighting it finds, so a picture baked with lighting off is
// flat and lighter than the lit tree it stands in for.
static void Luz_Como_Escena(const c_luz& luz) {
    GLint luces = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &luces);
    for (int i = 0; i < luces; i++)
        glDisable(GL_LIGHT0 + i);
    glEnable(luz.id_luz);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
}

// The octahedral library does the baking, to its recipe for forests: orthographic cells on the
// sphere round the box, mipmaps down to a texel a cell, each cell trimmed to what it covers.
bool Hornea_Tipo_Bosque(c_atlas_octaedrico& atlas, unsigned int lista, const float* caja_minimo,
                        const float* caja_maximo, c_luz* luz) {
    t_modelo_atlas modelo;
    modelo.lista = lista;
    std::copy(caja_minimo, caja_minimo + 3, modelo.caja_minimo);
    std::copy(caja_maximo, caja_maximo + 3, modelo.caja_maximo);
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    if (luz != nullptr) Luz_Como_Escena(*luz);
    const bool hecho = Hornea_Atlas(atlas, modelo, luz);
    glPopAttrib();
    return hecho;
}

// The library's recipe for forests, at the given views and pixels per view.
static t_receta_atlas Receta_Bosque(int vistas, int lado_vista) {
    t_receta_atlas r = *Busca_Receta(RECETA_BOSQUE);
    r.vistas = vistas;
    r.lado_celda = lado_vista;
    return r;
}

bool c_bosque::hornea(c_arbol_3D* const modelos[TIPOS_ARBOL_3D], c_luz* luz) {
    if (vistas < 1 || lado_vista < 1)
        return Falla("%d vistas de %d pixeles: ni unas ni otros pueden ser menos de 1", vistas,
                     lado_vista);
    std::vector<std::unique_ptr<c_atlas_octaedrico>> nuevos;
    std::vector<t_tipo_bosque> tipos(TIPOS_ARBOL_3D);
    for (int k = 0; k < TIPOS_ARBOL_3D; k++) {
        const c_arbol_3D* m = modelos == nullptr ? nullptr : modelos[k];
        if (m == nullptr) return Falla("falta el arbol del tipo %d para hornear", k);
        nuevos.emplace_back(new c_atlas_octaedrico(Receta_Bosque(vistas, lado_vista)));
        if (!Hornea_Tipo_Bosque(*nuevos.back(), m->lista, m->caja_minimo, m->caja_maximo, luz))
            return Falla("no se pudo hornear el atlas del tipo %d", k);
        tipos[k].atlas = nuevos.back().get();
        tipos[k].lista = m->lista;
        std::copy(m->caja_minimo, m->caja_minimo + 3, tipos[k].caja_minimo);
        std::copy(m->caja_maximo, m->caja_maximo + 3, tipos[k].caja_maximo);
    }
    if (!pon_tipos(tipos)) return false;
    // The atlases baked before, if any, are no longer drawn from.
    atlas_propios.swap(nuevos);
    return true;
}

//----------------------------------------------------------------------------------------------
// Kinds
//----------------------------------------------------------------------------------------------

// Whether the three numbers are finite.
static bool Finitos(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The kind as the forest draws it: where it stands and how large, from the model's box or, with
// no model, from the heights its atlas's level views cover. False, with the reason, when it
// cannot be drawn.
static bool Forma_Tipo(const t_tipo_bosque& t, int k, float* factor, float* pie, float* radio,
                       float* color) {
    const c_atlas_octaedrico* a = t.atlas;
    if (a == nullptr) return Falla("el tipo %d no tiene atlas", k);
    if (a->n < 1 || a->lado_celda < 1 || !(a->medio_lado > 0.0f) || !Finitos(a->centro) ||
        !std::isfinite(a->medio_lado))
        return Falla("el atlas del tipo %d no esta horneado ni cargado", k);
    t_medidas_atlas m;
    if (!Mide_Atlas(*a, m)) return Falla("el atlas del tipo %d no tiene imagen que dibujar", k);
    std::copy(a->color_medio, a->color_medio + 3, color);
    float alto, lejos = a->medio_lado;
    if (t.lista != 0) {
        if (!Finitos(t.caja_minimo) || !Finitos(t.caja_maximo) ||
            !(t.caja_maximo[1] > t.caja_minimo[1]))
            return Falla("la caja del modelo del tipo %d no tiene altura", k);
        alto = t.caja_maximo[1] - t.caja_minimo[1];
        pie[0] = 0.5f * (t.caja_minimo[0] + t.caja_maximo[0]);
        pie[1] = t.caja_minimo[1];
        pie[2] = 0.5f * (t.caja_minimo[2] + t.caja_maximo[2]);
        // The box's farthest corner from the pictures' centre, for the true tree's sphere.
        float d2 = 0.0f;
        for (int e = 0; e < 3; e++) {
            const float d = std::max(std::fabs(t.caja_minimo[e] - a->centro[e]),
                                     std::fabs(t.caja_maximo[e] - a->centro[e]));
            d2 += d * d;
        }
        lejos = std::max(lejos, std::sqrt(d2));
    } else {
        alto = m.techo - m.pie;
        pie[0] = a->centro[0];
        pie[1] = a->centro[1] + m.pie;
        pie[2] = a->centro[2];
    }
    *factor = 2.0f / alto;
    *radio = lejos * *factor;
    return true;
}

bool c_bosque::pon_tipos(const std::vector<t_tipo_bosque>& tipos) {
    const int n = static_cast<int>(tipos.size());
    if (n < 1 || n > TIPOS_BOSQUE_MAXIMOS)
        return Falla("%d tipos: se admiten de 1 a %d", n, TIPOS_BOSQUE_MAXIMOS);
    for (unsigned char k : tipo)
        if (k >= n) return Falla("hay arboles del tipo %d y solo %d tipos", k, n);
    std::vector<t_forma> nuevas(n);
    std::vector<t_vista> vistas_nuevas;
    for (int k = 0; k < n; k++) {
        t_forma& f = nuevas[k];
        if (!Forma_Tipo(tipos[k], k, &f.factor, f.pie, &f.radio, f.color)) return false;
        f.atlas = tipos[k].atlas;
        f.lista = tipos[k].lista;
        for (int e = 0; e < 3; e++)
            f.centro[e] = f.factor * (f.atlas->centro[e] - f.pie[e]);
        f.primera_vista = static_cast<int>(vistas_nuevas.size());
        for (int i = 0; i < f.atlas->n; i++)
            for (int j = 0; j < f.atlas->n; j++) {
                t_vista v;
                f.atlas->cuadro_celda(i, j, &v.x0, &v.s0);
                for (float* c = &v.x0; c <= &v.y1; c++)
                    *c *= f.atlas->medio_lado;
                vistas_nuevas.push_back(v);
            }
    }
    formas.swap(nuevas);
    tabla_vistas.swap(vistas_nuevas);
    mide_celdas();
    // Buffer objects came with OpenGL 1.5; before it the arrays stay in client memory.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int mayor = 0, menor = 0;
    if (version != nullptr && sscanf(version, "%d.%d", &mayor, &menor) == 2 && id_buffer == 0 &&
        (mayor > 1 || menor >= 5))
        glGenBuffers(1, &id_buffer);
    return true;
}

c_bosque::~c_bosque() {
    if (id_buffer != 0) glDeleteBuffers(1, &id_buffer);
}
