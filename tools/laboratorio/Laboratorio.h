// Laboratorio: the laboratory's scene and the rows of its table, how far each way of standing a
// picture in for a tree is from the tree itself.
//
// The laboratory holds the three true 3D trees, the pictures baked from them (side and top view
// of each kind, in picture slots of its own) and its own light, tree material and square, as the
// demonstration has them. Techniques form an open table: a row is a name, a drawing function with
// its own data, and its cost figures; any row draws one tree or the 6 by 6 field. The rest of the
// laboratory is in parts of its own: the measures (Medidas_Laboratorio, no OpenGL), the views
// (Vistas_Laboratorio), the captures of a view (Captura_Laboratorio), the rows of the framework's
// ways (Tecnicas_Laboratorio) and by the view (Tecnicas_Por_Vista); the program's runs each
// measure one of them.
//
// Needs: the framework's ways of drawing a tree, lights and materials, the 3D trees, the baker;
// a current context. Runs from the run directory (the leaf picture).
#ifndef LABORATORIO_H
#define LABORATORIO_H

#include "Arboles_3D.h"

#include <string>

class c_sdl_con_opengl;
class c_luz;
class c_material;
class c_reiluminado;
class c_textura_2D;

//----------------------------------------------------------------------------------------------
// The laboratory's resources
//----------------------------------------------------------------------------------------------

// The laboratory's field: 6 trees a side, as the demonstration's.
const int ARBOLES_CAMPO = 6;

struct t_laboratorio {
    c_sdl_con_opengl* sdl = nullptr;
    // The demonstration's fixed light (GL_LIGHT0), its trees' material in the square, and the
    // baked pictures: a kind's side view in imagenes[2 * kind], its top view in the next slot.
    c_luz* luz = nullptr;
    c_material* material = nullptr;
    unsigned int lista_cuadrado = 0;          // the unit square, as the ways take it
    c_textura_2D* imagenes = nullptr;         // 2 per kind
    c_textura_2D* hoja = nullptr;             // the leaf picture of the true trees
    c_arbol_3D* arboles[TIPOS_ARBOL_3D] = {}; // the true trees
    int lado_imagen = 256;                    // side of the baked pictures, in pixels
    // The same views baked as albedo and normals, for the ways drawn relit, in the same slots,
    // and the relit drawing that lights them by the laboratory's light.
    c_textura_2D* albedos = nullptr;
    c_textura_2D* normales = nullptr;
    c_reiluminado* reiluminado = nullptr;
};

// Makes the light, the material and the square as the demonstration has them and fixes its
// fog, lighting and culling, grows the trees, and bakes each kind's side view (from +z, up +y)
// and top view (from +y, up +x, as the crossed squares of C2 lay their top square) into the
// picture slots, under the light, and as albedo and normals into theirs.
void Abre_Laboratorio(t_laboratorio& lab, c_sdl_con_opengl* sdl);

// Bakes one kind's side and top views again into its slots (lit, and as albedo and normals), and
// the lit ones to PNG files when prefijo is not empty (prefijo + "_lado.png", prefijo +
// "_arriba.png"); false when a file could not be written.
bool Hornea_Imagenes(t_laboratorio& lab, int tipo, const std::string& prefijo = "");

// Releases the trees, the leaf picture, the pictures, the square, the material and the light.
void Cierra_Laboratorio(t_laboratorio& lab);

//----------------------------------------------------------------------------------------------
// The rows of the table
//----------------------------------------------------------------------------------------------

// Draws one tree of kind tipo at the local origin; the model-view matrix is pushed around it.
typedef void (*t_dibuja_arbol)(t_laboratorio& lab, int tipo, void* datos);

// Called before the trees of a frame, with the camera and the light in place: lado 0 for one
// tree of kind tipo at the origin, else the lado by lado field (tipo -1). For techniques that
// keep state across frames, such as pictures baked again as the eye moves; it may draw in the
// frame (a bake does) and then clears it, so call it before anything else is drawn.
typedef void (*t_prepara_tecnica)(t_laboratorio& lab, int lado, int tipo, void* datos);

struct t_tecnica {
    std::string nombre;      // short, for tables: "verdad", "C0" ... "C7", ...
    std::string descripcion; // one line for a reader
    t_dibuja_arbol dibuja = nullptr;
    void* datos = nullptr;               // the row's own, handed to dibuja
    t_prepara_tecnica prepara = nullptr; // if set, called before each frame's trees
    std::string leyenda; // the viewer's caption (ISO-8859-1); empty for the true trees
    // The true trees, the measures' reference: drawn supersampled with their textures as they
    // are, where every other row's are read at the screen's level (Captura_Laboratorio).
    bool referencia = false;
    float triangulos = 0.0f;    // per tree, the mean over the three kinds
    double bytes_textura = 0.0; // texture memory for all three kinds
};

// Draws one tree of kind tipo with the technique at (x, 0, z); no preparation.
void Dibuja_Arbol_En(t_laboratorio& lab, const t_tecnica& tecnica, int tipo, float x, float z);

// Draws a square field of lado by lado trees two units apart, centred on the origin, with the
// technique, prepared first; the kinds take turns as in the demonstration (tree k is of kind
// k % 3).
void Dibuja_Campo(t_laboratorio& lab, const t_tecnica& tecnica, int lado);

#endif
