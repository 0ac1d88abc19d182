// Tecnicas_Por_Vista: octahedral and dynamic rows of the laboratory.
//
// Every octahedral row's atlases are made from one of the library's named recipes (Receta_Atlas)
// and baked by its Hornea_Atlas; a row says only how they are drawn (t_dibujo_atlas). The relit
// rows' recipes bake albedo and normals, lit again by the laboratory's light wherever it stands.
#include "Tecnicas_Por_Vista.h"

#include "Dinamico.h"
#include "Horneado.h"
#include "Impostores_Vista.h"
#include "Vistas_Laboratorio.h"
#include "Luces.h"
#include "Modos_Arbol.h"
#include "Octaedrico.h"
#include "Receta_Atlas.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The plain and relit atlases' named recipes (the library's), each with its two rows or its one.
static const char* const RECETAS_LLANAS[] = {"O8", "O12", "O16"};
static const char* const RECETAS_REILUMINADAS[] = {"O12r", "O12rm"};
// The better atlases' named recipes, each with its blended row.
static const char* const RECETAS_MEJORADAS[] = {"O32c", "O32p", "O48p", "O32g", "O48l"};

// The blend is drawn on a disc of this many sides (Octaedrico.cpp).
static const float TRIANGULOS_DISCO = 30.0f;

// Dynamic rows: thresholds in degrees, the distance factor, the bakes allowed per frame.
static const float UMBRALES[] = {2.0f, 5.0f, 10.0f};
static const float FACTOR_DISTANCIA = 1.5f;
static const int PRESUPUESTO = 8;

// The simulated walk's pace between two measured views: 0.05 units a frame, 1.25 units a second
// at the demonstration's 25 frames a second.
static const float PASO_FOTOGRAMA = 0.05f;

// Dynamic pictures are baked at the size the tree's sphere shows on screen, in steps of 16
// pixels, at least 16 and at most the window's height (the baker draws in the window).
static const int PASO_LADO = 16, LADO_MINIMO = 16, LADO_MAXIMO = ALTO_VENTANA;

// A perspective bake needs the eye outside the sphere round the tree's box; nearer than this
// many radii the picture is baked orthographic instead.
static const float RADIOS_PERSPECTIVA = 1.05f;

//----------------------------------------------------------------------------------------------
// Octahedral rows
//----------------------------------------------------------------------------------------------

// The atlases of one recipe, one per kind, baked the first time a frame needs them.
struct t_atlas_tamano {
    c_atlas_octaedrico* atlas[TIPOS_ARBOL_3D];
    bool horneado[TIPOS_ARBOL_3D];
};

struct t_fila_octaedrica {
    t_atlas_tamano* tamano;
    t_dibujo_atlas dibujo;
};

// The box of a kind's tree set in a baker that keeps the light of the scene fixed to the tree.
static void Prepara_Horneador(t_laboratorio& lab, int tipo, c_horneador& h) {
    std::copy(lab.arboles[tipo]->caja_minimo, lab.arboles[tipo]->caja_minimo + 3, h.caja_minimo);
    std::copy(lab.arboles[tipo]->caja_maximo, lab.arboles[tipo]->caja_maximo + 3, h.caja_maximo);
    h.luz = lab.luz;
}

// Before a frame: the atlases of the kinds it shows baked if they are not yet, then the frame
// cleared again, since a bake draws in the frame's corner.
static void Prepara_Octaedrica(t_laboratorio& lab, int lado, int tipo, void* datos) {
    t_atlas_tamano& t = *static_cast<t_fila_octaedrica*>(datos)->tamano;
    bool horneado = false;
    for (int k = 0; k < TIPOS_ARBOL_3D; k++) {
        if (t.horneado[k] || (lado == 0 && k != tipo)) continue;
        if (!Hornea_Atlas(*t.atlas[k], Modelo_Atlas(*lab.arboles[k]), lab.luz))
            fprintf(stderr, "laboratorio: no se pudo hornear el atlas de %d vistas del tipo %d\n",
                    t.atlas[k]->n, k);
        t.horneado[k] = horneado = true;
    }
    if (horneado) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// One tree through its kind's atlas, drawn as the row says.
static void Dibuja_Octaedrica(t_laboratorio&, int tipo, void* datos) {
    const t_fila_octaedrica& f = *static_cast<const t_fila_octaedrica*>(datos);
    c_atlas_octaedrico* a = f.tamano->atlas[tipo];
    a->activa(f.dibujo);
    a->dibuja();
    a->desactiva();
}

// The named recipe, which the library has.
static const t_receta_atlas& Receta(const char* nombre) {
    const t_receta_atlas* r = Busca_Receta(nombre);
    if (r == nullptr) {
        fprintf(stderr, "laboratorio: no hay receta de atlas %s\n", nombre);
        exit(1);
    }
    return *r;
}

// The atlases of one recipe, one per kind, not yet baked.
static t_atlas_tamano* Atlas_Tamano(t_tecnicas_por_vista& t, const t_receta_atlas& receta) {
    t_atlas_tamano* tamano = new t_atlas_tamano;
    for (int k = 0; k < TIPOS_ARBOL_3D; k++) {
        tamano->atlas[k] = new c_atlas_octaedrico(receta);
        tamano->horneado[k] = false;
    }
    t.atlas.push_back(tamano);
    return tamano;
}

// A row drawing the atlases of tamano as dibujo says.
static t_fila_octaedrica* Fila(t_tecnicas_por_vista& t, t_atlas_tamano* tamano, bool mezcla,
                               bool reiluminado) {
    t_fila_octaedrica* f = new t_fila_octaedrica{tamano, t_dibujo_atlas()};
    f->dibujo.mezcla = mezcla;
    f->dibujo.reiluminado = reiluminado;
    t.octaedricas.push_back(f);
    return f;
}

// The atlases of one plain recipe and its two rows.
static void Filas_Octaedricas(t_tecnicas_por_vista& t, const char* nombre,
                              std::vector<t_tecnica>& tecnicas) {
    const t_receta_atlas& r = Receta(nombre);
    t_atlas_tamano* tamano = Atlas_Tamano(t, r);
    const int n = r.vistas;
    const double bytes = TIPOS_ARBOL_3D * 4.0 * (n * r.lado_celda) * (n * r.lado_celda);
    const std::string vistas = std::to_string(n) + "x" + std::to_string(n);
    for (bool mezcla : {false, true}) {
        t_tecnica fila;
        fila.nombre = "O" + std::to_string(n) + (mezcla ? "m" : "");
        fila.descripcion = "octahedral atlas of " + vistas + " views, " +
                           (mezcla ? "the three nearest blended" : "the nearest view");
        fila.leyenda = "O" + std::to_string(n) + (mezcla ? "M" : "") +
                       " OCTA\xC9"
                       "DRICO " +
                       vistas + (mezcla ? ", TRES MEZCLADAS" : ", LA M\xC1S CERCANA");
        fila.dibuja = Dibuja_Octaedrica;
        fila.prepara = Prepara_Octaedrica;
        fila.datos = Fila(t, tamano, mezcla, false);
        fila.triangulos = mezcla ? TRIANGULOS_DISCO : 2.0f;
        fila.bytes_textura = bytes;
        tecnicas.push_back(fila);
    }
}

// A relit row: albedo and normal atlases of one recipe, the nearest cell lit by the light, or
// the three nearest blended and lit (the recipe's normals in the model's frame).
static void Fila_Reiluminada(t_tecnicas_por_vista& t, const char* nombre,
                             std::vector<t_tecnica>& tecnicas) {
    const t_receta_atlas& r = Receta(nombre);
    const bool mezcla = r.normales_modelo;
    const int n = r.vistas;
    t_atlas_tamano* tamano = Atlas_Tamano(t, r);
    const std::string vistas = std::to_string(n) + "x" + std::to_string(n);
    t_tecnica fila;
    fila.nombre = "O" + std::to_string(n) + (mezcla ? "rm" : "r");
    fila.descripcion = "octahedral atlas of " + vistas + " views as albedo and normals, " +
                       (mezcla ? "the three nearest views' normals blended and lit again per "
                                 "texel, the nearest view's albedo"
                               : "the nearest view lit again per texel");
    fila.leyenda = "O" + std::to_string(n) + (mezcla ? "RM" : "R") +
                   " OCTA\xC9"
                   "DRICO " +
                   vistas + ", REILUMINADO" + (mezcla ? ", TRES MEZCLADAS" : "");
    fila.dibuja = Dibuja_Octaedrica;
    fila.prepara = Prepara_Octaedrica;
    fila.datos = Fila(t, tamano, mezcla, true);
    fila.triangulos = mezcla ? TRIANGULOS_DISCO : 2.0f;
    // Two atlases: the albedo and the normals.
    fila.bytes_textura = 2.0 * TIPOS_ARBOL_3D * 4.0 * (n * r.lado_celda) * (n * r.lado_celda);
    tecnicas.push_back(fila);
}

//----------------------------------------------------------------------------------------------
// Dynamic rows
//----------------------------------------------------------------------------------------------

// The pictures of one field, and where its eye was last.
struct t_campo_dinamico {
    c_impostores_dinamicos* impostores = nullptr;
    std::vector<int> tipos;
    float ojo[3] = {0, 0, 0};
};

struct t_fila_dinamica {
    t_laboratorio* lab = nullptr;
    float umbral = 0.0f;
    std::map<int, t_campo_dinamico> campos; // by lado * 4 + tipo + 1
    t_campo_dinamico* actual = nullptr;
    int siguiente = 0;         // the next tree dibuja draws in the current field
    float pixeles_unidad = 0;  // pixels on screen per unit at distance 1
    long fotogramas_paseo = 0; // simulated frames in the walk's field
    long refrescos_paseo = 0;
    int maximo_paseo = 0;
};

// The side, in pixels, of the picture of a tree of box radius radio at distancia.
static int Lado_Horneado(const t_fila_dinamica& f, float radio, float distancia) {
    const float pixeles = 2.0f * radio * f.pixeles_unidad / std::max(distancia, radio);
    const int lado = PASO_LADO * static_cast<int>(std::ceil(pixeles / PASO_LADO));
    return std::min(std::max(lado, LADO_MINIMO), LADO_MAXIMO);
}

// The bake of one tree of the current field from the eye's position, in perspective.
static float Hornea_Dinamico(void* datos, int arbol, const float* d, float distancia,
                             const float* arriba, unsigned int id) {
    t_fila_dinamica& f = *static_cast<t_fila_dinamica*>(datos);
    const int tipo = f.actual->tipos[arbol];
    c_horneador h;
    Prepara_Horneador(*f.lab, tipo, h);
    std::copy(d, d + 3, h.direccion);
    std::copy(arriba, arriba + 3, h.arriba);
    float radio = 0.0f;
    for (int k = 0; k < 3; k++)
        radio +=
            0.25f * (h.caja_maximo[k] - h.caja_minimo[k]) * (h.caja_maximo[k] - h.caja_minimo[k]);
    radio = std::sqrt(radio);
    h.distancia = distancia > RADIOS_PERSPECTIVA * radio ? distancia : 0.0f;
    h.marco_esfera = true;
    h.ancho = h.alto = Lado_Horneado(f, radio, distancia);
    if (!h.hornea(f.lab->arboles[tipo]->lista)) return 0.0f;
    h.sube(id);
    return h.medio_ancho;
}

// The pictures of a field, made the first time it is shown, every one baked at once.
static t_campo_dinamico& Campo(t_fila_dinamica& f, int lado, int tipo, const float* ojo) {
    const int clave = lado * 4 + tipo + 1;
    auto it = f.campos.find(clave);
    if (it != f.campos.end()) return it->second;
    t_campo_dinamico& c = f.campos[clave];
    std::vector<float> centros;
    const int n = lado == 0 ? 1 : lado * lado;
    for (int k = 0; k < n; k++) {
        float x = 0.0f, z = 0.0f;
        if (lado > 0) Posicion_En_Campo(lado, k, x, z);
        const int t = lado == 0 ? tipo : k % TIPOS_ARBOL_3D;
        const c_arbol_3D* a = f.lab->arboles[t];
        c.tipos.push_back(t);
        centros.insert(centros.end(), {x + 0.5f * (a->caja_minimo[0] + a->caja_maximo[0]),
                                       0.5f * (a->caja_minimo[1] + a->caja_maximo[1]),
                                       z + 0.5f * (a->caja_minimo[2] + a->caja_maximo[2])});
    }
    c.impostores = new c_impostores_dinamicos(n, centros.data(), Hornea_Dinamico, &f);
    c.impostores->umbral_grados = f.umbral;
    c.impostores->factor_distancia = FACTOR_DISTANCIA;
    // The first pictures all at once, as a program would make them while it starts.
    f.actual = &c;
    c.impostores->presupuesto = n;
    c.impostores->actualiza(ojo);
    c.impostores->presupuesto = PRESUPUESTO;
    std::copy(ojo, ojo + 3, c.ojo);
    return c;
}

// Walks the field's eye from where it was to ojo, one update per frame.
static void Camina(t_fila_dinamica& f, t_campo_dinamico& c, const float* ojo, bool paseo) {
    const float d[3] = {ojo[0] - c.ojo[0], ojo[1] - c.ojo[1], ojo[2] - c.ojo[2]};
    const float largo = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (largo == 0.0f) return;
    const int pasos = std::max(1, static_cast<int>(std::ceil(largo / PASO_FOTOGRAMA)));
    for (int p = 1; p <= pasos; p++) {
        float e[3];
        for (int k = 0; k < 3; k++)
            e[k] = c.ojo[k] + d[k] * p / pasos;
        const int hechos = c.impostores->actualiza(e);
        if (!paseo) continue;
        f.fotogramas_paseo++;
        f.refrescos_paseo += hechos;
        f.maximo_paseo = std::max(f.maximo_paseo, hechos);
    }
    std::copy(ojo, ojo + 3, c.ojo);
}

// Before a frame: the field's pictures brought up to the eye, then the frame cleared again,
// since a bake draws in the frame's corner.
static void Prepara_Dinamica(t_laboratorio& lab, int lado, int tipo, void* datos) {
    t_fila_dinamica& f = *static_cast<t_fila_dinamica*>(datos);
    float p[16], ojo[3];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    f.pixeles_unidad = p[5] * ALTO_VENTANA / 2.0f;
    Ojo_Local(ojo);
    const bool nuevo = f.campos.find(lado * 4 + tipo + 1) == f.campos.end();
    t_campo_dinamico& c = Campo(f, lado, tipo, ojo);
    f.actual = &c;
    f.siguiente = 0;
    const bool movido = !std::equal(ojo, ojo + 3, c.ojo);
    // The orbit's views are far apart and each is a view of its own: one update; the fields
    // are walked.
    if (lado == 0 && movido)
        c.impostores->actualiza(ojo), std::copy(ojo, ojo + 3, c.ojo);
    else if (movido)
        Camina(f, c, ojo, lado == ARBOLES_CAMPO);
    if (nuevo || movido) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    (void)lab;
}

// The next tree of the current field, in the order the laboratory draws them.
static void Dibuja_Dinamica(t_laboratorio&, int, void* datos) {
    t_fila_dinamica& f = *static_cast<t_fila_dinamica*>(datos);
    if (f.actual == nullptr || f.siguiente >= f.actual->impostores->num_arboles) return;
    // The laboratory's model-view is at the tree; the pictures are placed in the field.
    glPushMatrix();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float* c = &f.actual->impostores->centros[3 * f.siguiente];
    const c_arbol_3D* a = f.lab->arboles[f.actual->tipos[f.siguiente]];
    glTranslatef(-(c[0] - 0.5f * (a->caja_minimo[0] + a->caja_maximo[0])), 0.0f,
                 -(c[2] - 0.5f * (a->caja_minimo[2] + a->caja_maximo[2])));
    f.actual->impostores->activa();
    f.actual->impostores->dibuja(f.siguiente++);
    f.actual->impostores->desactiva();
    glPopMatrix();
}

// The three dynamic rows.
static void Filas_Dinamicas(t_laboratorio& lab, t_tecnicas_por_vista& t,
                            std::vector<t_tecnica>& tecnicas) {
    for (float umbral : UMBRALES) {
        t_fila_dinamica* f = new t_fila_dinamica;
        f->lab = &lab;
        f->umbral = umbral;
        t.dinamicas.push_back(f);
        t_tecnica fila;
        const int grados = static_cast<int>(umbral);
        fila.nombre = "D" + std::to_string(grados);
        fila.descripcion = "dynamic impostor baked again past " + std::to_string(grados) +
                           " degrees, at most " + std::to_string(PRESUPUESTO) + " a frame";
        fila.leyenda =
            "D" + std::to_string(grados) + " DIN\xC1MICO, " + std::to_string(grados) + " GRADOS";
        fila.dibuja = Dibuja_Dinamica;
        fila.prepara = Prepara_Dinamica;
        fila.datos = f;
        fila.triangulos = 2.0f;
        // The walk's 36 pictures at the largest size: a bound, most trees are smaller.
        fila.bytes_textura = ARBOLES_CAMPO * ARBOLES_CAMPO * 4.0 * LADO_MAXIMO * LADO_MAXIMO;
        tecnicas.push_back(fila);
    }
}

//----------------------------------------------------------------------------------------------
// The rows
//----------------------------------------------------------------------------------------------

// The blended row of a better atlas.
static void Fila_Mejorada(t_tecnicas_por_vista& t, const char* nombre,
                          std::vector<t_tecnica>& tecnicas) {
    const t_receta_atlas& r = Receta(nombre);
    t_atlas_tamano* tamano = Atlas_Tamano(t, r);
    const std::string vistas = std::to_string(r.vistas) + "x" + std::to_string(r.vistas);
    t_tecnica fila;
    fila.nombre = nombre;
    fila.descripcion =
        "octahedral atlas of " + vistas + " views of " + std::to_string(r.lado_celda) +
        " pixels about the crown, fitted sphere, mipmapped, trimmed, " +
        (r.alto_perspectiva > 0.0f
             ? "perspective from the " + std::to_string(int(r.alto_perspectiva)) + "-pixel distance"
             : "orthographic") +
        ", the three nearest blended";
    fila.leyenda = std::string(nombre) +
                   " OCTA\xC9"
                   "DRICO " +
                   vistas + ", MEJORADO";
    fila.dibuja = Dibuja_Octaedrica;
    fila.prepara = Prepara_Octaedrica;
    fila.datos = Fila(t, tamano, true, false);
    fila.triangulos = TRIANGULOS_DISCO;
    fila.bytes_textura = TIPOS_ARBOL_3D * Bytes_Atlas(r.vistas, r.lado_celda, true);
    tecnicas.push_back(fila);
}

// The six octahedral rows, the better atlases' rows, the three dynamic ones, then the two relit
// ones.
void Abre_Tecnicas_Por_Vista(t_laboratorio& lab, t_tecnicas_por_vista& t,
                             std::vector<t_tecnica>& tecnicas) {
    for (const char* nombre : RECETAS_LLANAS)
        Filas_Octaedricas(t, nombre, tecnicas);
    for (const char* nombre : RECETAS_MEJORADAS)
        Fila_Mejorada(t, nombre, tecnicas);
    Filas_Dinamicas(lab, t, tecnicas);
    for (const char* nombre : RECETAS_REILUMINADAS)
        Fila_Reiluminada(t, nombre, tecnicas);
}

// One line per dynamic row, in the file and on standard output.
bool Escribe_Refrescos(const t_tecnicas_por_vista& t, const std::string& dir) {
    FILE* f = fopen((dir + "/dinamicas.tsv").c_str(), "w");
    if (f == nullptr) return false;
    fprintf(f, "tecnica\tumbral\tfotogramas\trefrescos\tpor_fotograma\tmaximo\n");
    printf("\nDynamic impostors in the walk (%.2f units a frame, at most %d bakes a frame):\n",
           PASO_FOTOGRAMA, PRESUPUESTO);
    for (const t_fila_dinamica* d : t.dinamicas) {
        const double media = d->fotogramas_paseo
                                 ? static_cast<double>(d->refrescos_paseo) / d->fotogramas_paseo
                                 : 0.0;
        fprintf(f, "D%d\t%g\t%ld\t%ld\t%.3f\t%d\n", static_cast<int>(d->umbral), d->umbral,
                d->fotogramas_paseo, d->refrescos_paseo, media, d->maximo_paseo);
        printf("D%-7d %6ld frames, %6ld bakes: %.2f a frame, at most %d\n",
               static_cast<int>(d->umbral), d->fotogramas_paseo, d->refrescos_paseo, media,
               d->maximo_paseo);
    }
    const bool error = ferror(f) != 0;
    return fclose(f) == 0 && !error;
}

// Pictures and rows released, the atlases last.
void Cierra_Tecnicas_Por_Vista(t_tecnicas_por_vista& t) {
    for (t_fila_dinamica* d : t.dinamicas) {
        for (auto& c : d->campos)
            delete c.second.impostores;
        delete d;
    }
    for (t_fila_octaedrica* o : t.octaedricas)
        delete o;
    for (auto it = t.atlas.rbegin(); it != t.atlas.rend(); ++it) {
        for (int k = TIPOS_ARBOL_3D - 1; k >= 0; k--)
            delete (*it)->atlas[k];
        delete *it;
    }
    t.dinamicas.clear();
    t.octaedricas.clear();
    t.atlas.clear();
}
