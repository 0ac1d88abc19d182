// Receta_Atlas: the recipe's check, the named recipes, and the bake of an atlas from a display
// list through the framework's baker.
#include "Receta_Atlas.h"

#include "Horneado.h"
#include "Octaedrico.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const FALLA = "Falla Receta_Atlas: ";

// The cells of the plain atlases: the pictures of the eight ways are 256 pixels a side too.
static const int LADO_CELDA_LLANO = 256;

//----------------------------------------------------------------------------------------------
// The check
//----------------------------------------------------------------------------------------------

// One line on standard error.
static bool Falla(const std::string& motivo) {
    fprintf(stderr, "%s%s\n", FALLA, motivo.c_str());
    fflush(stderr);
    return false;
}

// A number as printf's %g writes it.
static std::string Numero(float x) {
    char texto[32];
    snprintf(texto, sizeof texto, "%g", static_cast<double>(x));
    return texto;
}

// Each condition in the order the recipe lists its fields.
std::string Motivo_Receta(const t_receta_atlas& r, int lado_dibujable, int lado_textura) {
    if (r.vistas < 1 || r.vistas > VISTAS_MAXIMAS_RECETA)
        return std::to_string(r.vistas) + " vistas por lado, se esperan de 1 a " +
               std::to_string(VISTAS_MAXIMAS_RECETA);
    if (r.lado_celda < 1 || r.lado_celda > LADO_CELDA_MAXIMO_RECETA)
        return "celdas de " + std::to_string(r.lado_celda) + " pixeles, se esperan de 1 a " +
               std::to_string(LADO_CELDA_MAXIMO_RECETA);
    if (lado_dibujable > 0 && r.lado_celda > lado_dibujable)
        return "celdas de " + std::to_string(r.lado_celda) + " pixeles, mas que los " +
               std::to_string(lado_dibujable) + " de la superficie en que se hornean";
    const long lado = static_cast<long>(r.vistas) * r.lado_celda;
    if (lado_textura > 0 && lado > lado_textura)
        return std::to_string(r.vistas) + " por " + std::to_string(r.vistas) + " celdas de " +
               std::to_string(r.lado_celda) + " pixeles, " + std::to_string(lado) +
               " de lado, mas que el limite de texturas del controlador, " +
               std::to_string(lado_textura);
    if (r.centro != CENTRO_CAJA && r.centro != CENTRO_COPA) return "centro desconocido";
    if (r.esfera != ESFERA_CAJA && r.esfera != ESFERA_AJUSTADA) return "esfera desconocida";
    if (!(r.alto_perspectiva >= 0.0f) || !std::isfinite(r.alto_perspectiva))
        return "alto en perspectiva " + Numero(r.alto_perspectiva) +
               ", se espera 0 (vistas paralelas) o un numero de pixeles positivo";
    if (r.alto_perspectiva > 0.0f &&
        (r.alto_pantalla < 1 || !(r.campo_vertical > 0.0f && r.campo_vertical < 180.0f)))
        return "la perspectiva necesita una pantalla de 1 pixel o mas y un campo vertical "
               "entre 0 y 180 grados";
    if (r.normales_modelo && !r.con_normales)
        return "normales en el marco del modelo sin hornear las normales";
    return "";
}

// The reason, when there is one, as the line.
bool Comprueba_Receta(const t_receta_atlas& r, int lado_dibujable, int lado_textura) {
    const std::string motivo = Motivo_Receta(r, lado_dibujable, lado_textura);
    return motivo.empty() || Falla(motivo);
}

//----------------------------------------------------------------------------------------------
// The named recipes
//----------------------------------------------------------------------------------------------

// A recipe from its fields, in the order t_receta_atlas lists them.
static t_receta_atlas Receta(int vistas, int lado_celda, t_centro_receta centro,
                             t_esfera_receta esfera, float alto_perspectiva, bool mipmaps,
                             bool recorte, bool con_normales, bool normales_modelo) {
    t_receta_atlas r;
    r.vistas = vistas;
    r.lado_celda = lado_celda;
    r.centro = centro;
    r.esfera = esfera;
    r.alto_perspectiva = alto_perspectiva;
    r.mipmaps = mipmaps;
    r.recorte = recorte;
    r.con_normales = con_normales;
    r.normales_modelo = normales_modelo;
    return r;
}

// The plain ones about the box, the better ones about the crown on the fitted sphere, mipmapped
// and trimmed; the small cells serve trees up to 64 pixels tall, the perspective ones the band
// about 128 pixels; the forest's is plain but mipmapped and trimmed, 8 by 8 of 128 pixels.
const t_receta_nombrada RECETAS_ATLAS[] = {
    {"O8", "8x8 views of 256 pixels about the box, parallel",
     Receta(8, LADO_CELDA_LLANO, CENTRO_CAJA, ESFERA_CAJA, 0.0f, false, false, false, false)},
    {"O12", "12x12 views of 256 pixels about the box, parallel",
     Receta(12, LADO_CELDA_LLANO, CENTRO_CAJA, ESFERA_CAJA, 0.0f, false, false, false, false)},
    {"O16", "16x16 views of 256 pixels about the box, parallel",
     Receta(16, LADO_CELDA_LLANO, CENTRO_CAJA, ESFERA_CAJA, 0.0f, false, false, false, false)},
    {"O32c", "32x32 views of 64 pixels about the crown, fitted sphere, mipmapped, trimmed",
     Receta(32, 64, CENTRO_COPA, ESFERA_AJUSTADA, 0.0f, true, true, false, false)},
    {"O32p", "as O32c with 128-pixel cells in perspective from the 128-pixel distance",
     Receta(32, 128, CENTRO_COPA, ESFERA_AJUSTADA, 128.0f, true, true, false, false)},
    // The two ways past O32p: more views (a finer angle step), or finer cells.
    {"O48p", "as O32p with 48x48 views",
     Receta(48, 128, CENTRO_COPA, ESFERA_AJUSTADA, 128.0f, true, true, false, false)},
    {"O32g", "as O32p with 256-pixel cells",
     Receta(32, 256, CENTRO_COPA, ESFERA_AJUSTADA, 128.0f, true, true, false, false)},
    // For the small bands: from where the tree is 32 pixels tall, nearly parallel.
    {"O48l", "as O48p in perspective from the 32-pixel distance",
     Receta(48, 128, CENTRO_COPA, ESFERA_AJUSTADA, 32.0f, true, true, false, false)},
    {"O12r", "as O12, albedo and normals for the relit drawing",
     Receta(12, LADO_CELDA_LLANO, CENTRO_CAJA, ESFERA_CAJA, 0.0f, false, false, true, false)},
    {"O12rm", "as O12r with the normals in the model's frame, for the relit blend",
     Receta(12, LADO_CELDA_LLANO, CENTRO_CAJA, ESFERA_CAJA, 0.0f, false, false, true, true)},
    {"bosque", "8x8 views of 128 pixels about the box, parallel, mipmapped, trimmed",
     Receta(8, 128, CENTRO_CAJA, ESFERA_CAJA, 0.0f, true, true, false, false)},
};
const int NUMERO_RECETAS_ATLAS = sizeof RECETAS_ATLAS / sizeof RECETAS_ATLAS[0];

// A walk through the table.
const t_receta_atlas* Busca_Receta(const char* nombre) {
    if (nombre == nullptr) return nullptr;
    for (const t_receta_nombrada& r : RECETAS_ATLAS)
        if (std::strcmp(r.nombre, nombre) == 0) return &r.receta;
    return nullptr;
}

//----------------------------------------------------------------------------------------------
// The bake
//----------------------------------------------------------------------------------------------

// The baker's cell, and whom to tell.
struct t_celda_con_progreso {
    t_celda_horneada celda;
    t_progreso_atlas progreso;
    void* datos;
    int hechas, total;
};

// One cell through the baker, then the count told.
static bool Celda_Con_Progreso(void* datos, const float* direccion, const float* arriba, int lado,
                               unsigned int id, int x, int y, float* medio_lado) {
    t_celda_con_progreso& c = *static_cast<t_celda_con_progreso*>(datos);
    if (!Hornea_Celda(&c.celda, direccion, arriba, lado, id, x, y, medio_lado)) return false;
    if (c.progreso != nullptr) c.progreso(c.datos, ++c.hechas, c.total);
    return true;
}

// The model's height on screen is its vertices' (a tree's box may stand higher than its crown),
// or its box's; the distance is where that height fills alto_perspectiva pixels.
static float Distancia_Perspectiva(const t_receta_atlas& r, const t_modelo_atlas& m) {
    float bajo = m.caja_minimo[1], alto = m.caja_maximo[1];
    if (m.num_vertices > 0) {
        bajo = 1e30f, alto = -1e30f;
        for (int v = 0; v < m.num_vertices; v++) {
            bajo = std::min(bajo, m.vertices[3 * v + 1]);
            alto = std::max(alto, m.vertices[3 * v + 1]);
        }
    }
    const float pixeles_unidad =
        0.5f * r.alto_pantalla /
        std::tan(0.5f * r.campo_vertical * static_cast<float>(M_PI) / 180.0f);
    return (alto - bajo) * pixeles_unidad / r.alto_perspectiva;
}

// The radius of the smallest sphere about centro that holds the box.
static float Radio_Caja(const t_modelo_atlas& m, const float* centro) {
    const float esquinas[2][3] = {{m.caja_minimo[0], m.caja_minimo[1], m.caja_minimo[2]},
                                  {m.caja_maximo[0], m.caja_maximo[1], m.caja_maximo[2]}};
    float mayor = 0.0f;
    for (int k = 0; k < 8; k++) {
        float d = 0.0f;
        for (int e = 0; e < 3; e++) {
            const float x = esquinas[(k >> e) & 1][e] - centro[e];
            d += x * x;
        }
        mayor = std::max(mayor, d);
    }
    return std::sqrt(mayor);
}

// The centre and the framing, then every cell, then the finish (in hornea).
bool Hornea_Atlas(c_atlas_octaedrico& atlas, const t_modelo_atlas& modelo, c_luz* luz,
                  t_progreso_atlas progreso, void* datos) {
    const t_receta_atlas& r = atlas.receta();
    const bool con_vertices = modelo.vertices != nullptr && modelo.num_vertices > 0;
    if ((r.centro == CENTRO_COPA || r.esfera == ESFERA_AJUSTADA) && !con_vertices)
        return Falla("el centro de la copa y la esfera ajustada necesitan los vertices del modelo");
    c_horneador h;
    std::copy(modelo.caja_minimo, modelo.caja_minimo + 3, h.caja_minimo);
    std::copy(modelo.caja_maximo, modelo.caja_maximo + 3, h.caja_maximo);
    h.luz = luz;
    for (int e = 0; e < 3; e++)
        atlas.centro[e] = 0.5f * (modelo.caja_minimo[e] + modelo.caja_maximo[e]);
    if (r.centro == CENTRO_COPA)
        Centroide_Vertices(modelo.vertices, modelo.num_vertices, atlas.centro);
    // The box's sphere about the box's centre is the baker's own framing.
    if (r.esfera == ESFERA_AJUSTADA)
        Encuadra_Esfera(h, atlas.centro,
                        Radio_Vertices(modelo.vertices, modelo.num_vertices, atlas.centro));
    else if (r.centro == CENTRO_COPA)
        Encuadra_Esfera(h, atlas.centro, Radio_Caja(modelo, atlas.centro));
    t_celda_con_progreso c = {{&h, modelo.lista, 0.0f, 0}, progreso, datos, 0, r.vistas * r.vistas};
    if (r.alto_perspectiva > 0.0f) c.celda.distancia = Distancia_Perspectiva(r, modelo);
    if (r.con_normales) c.celda.id_normales = atlas.id_normales;
    return atlas.hornea(Celda_Con_Progreso, &c);
}
