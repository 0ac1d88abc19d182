// Laboratorio: how far each way of standing a picture in for a tree is from the tree itself.
//
// The laboratory holds the three true 3D trees, the pictures baked from them (side and top view
// of each kind, in picture slots of its own) and its own light, tree material and square, as the
// demonstration has them, and it draws any view of one tree or of the 6 by 6 field through the
// frame controller's camera, once with the true trees and once with each technique. Comparing the
// two pictures gives the measures: how well the silhouettes agree (intersection over union of the
// coverages) and how far the colours are (root mean square difference over the union of the
// coverages, each picture's uncovered pixels taking the background's colour). Techniques form an
// open table: a row is a name, a drawing function with its own data, and its cost figures; the
// rows of the framework's ways of drawing a tree (Modos_Arbol.h) come from Tecnicas_Demostracion,
// and anyone may append more.
//
// Needs: the frame controller, the framework's ways of drawing a tree, lights and materials, the
// 3D trees, the baker; an X display. Runs from the run directory (the leaf picture).
#ifndef LABORATORIO_H
#define LABORATORIO_H

#include "Arboles_3D.h"
#include "Modos_Arbol.h"

#include <string>
#include <vector>

class c_sdl_con_opengl;
class c_luz;
class c_material;
class c_reiluminado;
class c_textura_2D;

//----------------------------------------------------------------------------------------------
// Measures
//----------------------------------------------------------------------------------------------

// What one technique's picture of a view is against the truth's.
struct t_medida {
    float iou = 1.0f;       // intersection over union of the coverages; 1 when both are empty
    float error_rms = 0.0f; // 0..1 per channel, over the union of the coverages
    // The same over the intersection alone: the colour where both draw the tree, without the
    // silhouette's share; 0 when they share no pixel.
    float error_rms_comun = 0.0f;
    int union_pixeles = 0;
};

// Coverage counts where alpha is at least a half.
const int UMBRAL_COBERTURA = 128;

// Compares two RGBA pictures of the same size (colour not premultiplied, as Captura_RGBA gives
// them); fondo is the red, green and blue (0..1) that an uncovered pixel shows.
t_medida Compara(const std::vector<unsigned char>& verdad, const std::vector<unsigned char>& otra,
                 const float fondo[3]);

// The background the measures put behind uncovered pixels: the frame controller's clear grey.
extern const float FONDO_LABORATORIO[3];

// A picture drawn at k times the resolution and averaged over k by k blocks: each pixel's
// share of covered samples (0..1) and its colour over the background, as an antialiased screen
// would show it. Pixel IoU asks whether every pixel's centre falls in the tree; these ask how
// much of each pixel the tree covers, which is what a viewer sees of a small tree.
struct t_imagen_fina {
    int ancho = 0, alto = 0;
    std::vector<float> cobertura; // ancho * alto, bottom row first
    std::vector<float> color;     // 3 per pixel, 0..1
    // An empty picture of ancho by alto: nothing covered, every pixel the background.
    void prepara(int ancho, int alto, const float fondo[3]);
};

// Folds an RGBA picture of ancho by alto samples (ancho and alto multiples of k) into the pixels
// of fina from (x0, y0) on, k by k samples to a pixel; pixels beyond fina are left out.
void Reduce_Bloques(const std::vector<unsigned char>& rgba, int ancho, int alto, int k,
                    const float fondo[3], t_imagen_fina& fina, int x0, int y0);

// The measures of two supersampled pictures of the same size.
struct t_medida_fina {
    float iou = 1.0f;       // sum of the lesser coverage over sum of the greater; 1 both empty
    float error_rms = 0.0f; // colour, 0..1 per channel, where either covers something
};
t_medida_fina Compara_Fina(const t_imagen_fina& verdad, const t_imagen_fina& otra);

// The one-pixel-tolerant F-score of two silhouettes (coverage at half alpha) in RGBA pictures
// of ancho by alto: precision is the share of the other's covered pixels within one pixel (the
// eight neighbours) of a covered pixel of the truth, recall the same the other way round, and the
// score their harmonic mean; 1 when both are empty, 0 when only one is. A silhouette one pixel
// off scores 1, which pixel IoU does not.
float Puntuacion_F(const std::vector<unsigned char>& verdad, const std::vector<unsigned char>& otra,
                   int ancho, int alto);

// The mean change of the pixels between two pictures of the same size and layout (any number of
// channels): the mean absolute difference of every channel, 0..1. A frame against the one before
// it gives how much a viewer sees change from frame to frame; -1, with a line on standard error,
// for pictures of different sizes or none.
float Cambio_Medio(const std::vector<unsigned char>& antes,
                   const std::vector<unsigned char>& despues);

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
// Techniques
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
    std::string leyenda;        // the viewer's caption (ISO-8859-1); empty for the true trees
    float triangulos = 0.0f;    // per tree, the mean over the three kinds
    double bytes_textura = 0.0; // texture memory for all three kinds
};

// The true trees and the framework's ways of drawing a tree that the laboratory measures
// (MODOS_MEDIDOS), with the baked pictures, named, described and captioned as the framework
// names them; in that order.
std::vector<t_tecnica> Tecnicas_Demostracion(const t_laboratorio& lab);

// Appends the rows of the framework's ways drawn relit (MODOS_REILUMINADOS: the best of the
// eight, the crossed squares with the top view, "C2r"), with the albedo and normal pictures.
void Tecnicas_Reiluminadas(const t_laboratorio& lab, std::vector<t_tecnica>& tecnicas);

//----------------------------------------------------------------------------------------------
// Views
//----------------------------------------------------------------------------------------------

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

// A walk through the 6 by 6 field at eye height, along its middle corridors.
std::vector<t_vista> Vistas_Paseo();

// Puts the view in the frame controller's camera fields.
void Coloca_Vista(c_sdl_con_opengl* sdl, const t_vista& vista);

// Draws a square field of lado by lado trees two units apart, centred on the origin, with the
// technique; the kinds take turns as in the demonstration (tree k is of kind k % 3).
void Dibuja_Campo(t_laboratorio& lab, const t_tecnica& tecnica, int lado);

// The picture of a view drawn with a technique (the whole window, RGBA, bottom row first).
void Captura_Vista(t_laboratorio& lab, const t_vista& vista, const t_tecnica& tecnica,
                   std::vector<unsigned char>& rgba);

// The same at k times the resolution (k dividing the window's sides), folded into the pixels of
// the window's rectangle of ancho by alto pixels from (x0, y0): drawn tile by tile, each tile the
// whole window with the projection narrowed to a k-th of it a side, so every technique is drawn
// as it is, only finer.
void Captura_Fina(t_laboratorio& lab, const t_vista& vista, const t_tecnica& tecnica, int k, int x0,
                  int y0, int ancho, int alto, t_imagen_fina& fina);

// The same for any drawing of a frame (dibuja(datos) sets its own model-view matrix and keeps the
// projection it finds): a whole scene, such as a forest, supersampled.
void Captura_Fina_Dibujo(void (*dibuja)(void*), void* datos, int k, int x0, int y0, int ancho,
                         int alto, t_imagen_fina& fina);

//----------------------------------------------------------------------------------------------
// Cost
//----------------------------------------------------------------------------------------------

struct t_coste {
    double ms_frame = 0.0; // wall time of one frame up to glFinish
    double ms_cpu = 0.0;   // processor time of the process (all its threads) for that frame
};

// Draws a square field of lado by lado trees two units apart with the technique, seen from above
// one side so that it fills the window, frames times, and gives the least time of a frame: on a
// machine shared with other work a frame only ever takes longer than its own work, so the least
// is the figure that repeats from run to run.
t_coste Mide_Coste(t_laboratorio& lab, const t_tecnica& tecnica, int lado, int frames);

#endif
