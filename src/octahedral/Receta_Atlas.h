// Receta_Atlas: how an octahedral atlas is baked, as one value (t_receta_atlas), checked once
// before baking; the recipes the laboratory measured best, by name; and the one call that bakes
// an atlas from any display list to a recipe.
//
// A recipe says how many views and how fine (vistas by vistas cells of lado_celda pixels), how
// they are framed (about the box's centre or the crown's, the vertices' mean; on the sphere round
// the box or the sphere fitted to the vertices), whether a cell is a parallel view or a view in
// perspective from where the model stands alto_perspectiva pixels tall on a screen of
// alto_pantalla pixels under a vertical field of campo_vertical degrees (the distance a forest
// mostly sees it from), and what the bake adds: mipmaps that stop at one texel a cell, each
// cell's square trimmed to its covered rectangle, the albedo with a normal atlas beside it for
// the relit drawing, those normals turned into the model's frame (what the relit blend needs).
//
// The named recipes are a table: the plain atlases O8, O12 and O16; the better ones O32c, O32p,
// O48p, O32g and O48l; the relit ones O12r and O12rm; and "bosque", the forest's.
//
// Failures return false with one line on standard error; nothing here ends the process.
//
// Needs: the baker (Horneado) and a current OpenGL context to bake; the check and the table need
// neither.
#ifndef RECETA_ATLAS_H
#define RECETA_ATLAS_H

#include <string>

class c_atlas_octaedrico;
class c_luz;

// The demonstration's screen and projection, which the named perspective recipes are measured on.
const int ALTO_PANTALLA_RECETA = 480;
const float CAMPO_VERTICAL_RECETA = 45.0f;

// The largest grid a recipe may ask for: far above any texture a driver takes for useful cells,
// and vistas * lado_celda cannot overflow.
const int VISTAS_MAXIMAS_RECETA = 256;
const int LADO_CELDA_MAXIMO_RECETA = 65536;

// The point the views turn about: the box's centre, or the crown's (the vertices' mean, about
// which a tree's views turn with the least parallax).
enum t_centro_receta { CENTRO_CAJA, CENTRO_COPA };
// The sphere every view is framed on: the smallest about the centre that holds the box, or the
// one fitted to the vertices.
enum t_esfera_receta { ESFERA_CAJA, ESFERA_AJUSTADA };

struct t_receta_atlas {
    int vistas = 8;       // cells per side
    int lado_celda = 128; // pixels per cell side
    t_centro_receta centro = CENTRO_CAJA;
    t_esfera_receta esfera = ESFERA_CAJA;
    // 0: parallel views. Above 0: each cell in perspective from where the model (its vertices'
    // height, or its box's) is this many pixels tall on the screen below.
    float alto_perspectiva = 0.0f;
    int alto_pantalla = ALTO_PANTALLA_RECETA;
    float campo_vertical = CAMPO_VERTICAL_RECETA;
    bool mipmaps = false;
    bool recorte = false;
    bool con_normales = false;    // albedo and normals, for the relit drawing
    bool normales_modelo = false; // the normals in the model's frame (needs con_normales)
};

// Whether the recipe can be baked: 1 to VISTAS_MAXIMAS_RECETA views, cells of 1 to
// LADO_CELDA_MAXIMO_RECETA pixels and at most lado_dibujable (the drawable the cells are drawn
// in; 0 when not known), a texture of vistas * lado_celda at most lado_textura (the driver's
// limit; 0 when not known), a perspective height that is a positive number with a screen and a
// field to measure it on, and normals in the model's frame only with normals. False, with the
// first reason as one line on standard error.
bool Comprueba_Receta(const t_receta_atlas& receta, int lado_dibujable, int lado_textura);
// The same reason without a word on standard error: empty when the recipe can be baked.
std::string Motivo_Receta(const t_receta_atlas& receta, int lado_dibujable, int lado_textura);

// A recipe with its name and a line for a reader.
struct t_receta_nombrada {
    const char* nombre;
    const char* descripcion;
    t_receta_atlas receta;
};

// The named recipes, and how many.
extern const t_receta_nombrada RECETAS_ATLAS[];
extern const int NUMERO_RECETAS_ATLAS;

// The recipe named nombre, or null (without a word) when there is none.
const t_receta_atlas* Busca_Receta(const char* nombre);

// What an atlas is baked from: a display list drawn in the model's coordinates, the box it stands
// in, and its vertices (num_vertices triples x, y, z; needed by the crown's centre and the fitted
// sphere, and taken for the model's height in a perspective recipe). Nothing is owned.
struct t_modelo_atlas {
    unsigned int lista = 0;
    float caja_minimo[3] = {-1.0f, -1.0f, -1.0f};
    float caja_maximo[3] = {1.0f, 1.0f, 1.0f};
    const float* vertices = nullptr;
    int num_vertices = 0;
};

// The atlas's model of anything that holds, under these names, a display list (lista), its box
// (caja_minimo, caja_maximo) and its vertices (vertices, a vector of x, y, z): a true tree, or a
// model read from a file. The vertices are the object's; it must outlive the bake.
template <class T> t_modelo_atlas Modelo_Atlas(const T& objeto) {
    t_modelo_atlas m;
    m.lista = objeto.lista;
    for (int e = 0; e < 3; e++) {
        m.caja_minimo[e] = objeto.caja_minimo[e];
        m.caja_maximo[e] = objeto.caja_maximo[e];
    }
    m.vertices = objeto.vertices.data();
    m.num_vertices = static_cast<int>(objeto.vertices.size() / 3);
    return m;
}

// Told after each cell baked, with how many of how many are done.
typedef void (*t_progreso_atlas)(void* datos, int hechas, int total);

// Bakes the atlas to its recipe from the model under luz (placed again under the baking camera so
// that it stays fixed to the model; null bakes with the lights that are on): the recipe checked
// once, the views framed and taken as it says, the atlas finished. progreso, when given, is told
// after every cell. False, with one line on standard error, for a recipe that cannot be baked, a
// model without the vertices the recipe needs, or a cell the baker refuses.
bool Hornea_Atlas(c_atlas_octaedrico& atlas, const t_modelo_atlas& modelo, c_luz* luz,
                  t_progreso_atlas progreso = nullptr, void* datos = nullptr);

#endif
