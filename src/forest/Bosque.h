// Bosque: a forest of many trees, placed from a number and drawn in bands by distance.
//
// The trees are kept in flat arrays (foot position, kind, scale, turn), grouped by the square
// cells of a grid over the land, so that whole cells are culled against the view at once. Each
// frame the forest reads the model-view and projection matrices once, drops the cells outside
// the view's four sides or beyond the distance limit, and sorts each remaining tree into a band
// by its distance from the eye:
//   BANDA_3D          the nearest few, as the true 3D trees (display lists, lit by the scene),
//   BANDA_OCTAEDRICA  one camera-facing picture from an octahedral atlas of views, the view
//                     nearest the tree's own direction, on a quad trimmed to the picture,
//   BANDA_FOTO        one picture per kind, the atlas view nearest the camera's direction,
//   BANDA_PUNTOS      one point of the kind's mean colour.
// The billboard axes are computed once a frame; every picture band is expanded into one vertex
// array (a buffer object where the driver has one) and each batch drawn with one call. A tree
// near the end of its band is drawn in both bands, through complementary polygon stipple
// patterns, so that it changes band without a pop (the last band, of points, which stipple does
// not reach, is switched to directly).
//
// One atlas texture holds the views of all three kinds, baked from the true trees.
//
// Lifetime: made and destroyed inside the frame controller's lifetime; hornea (which makes the
// texture and the buffer) before the first dibuja. The trees it was baked from belong to the
// caller and must outlive it.
//
// State: dibuja leaves texturing, the alpha test, polygon stipple, the client arrays and the
// buffer binding off, and lighting and GL_NORMALIZE as it found them; the bound texture, the
// environment mode, the alpha function, the point size and the current colour change (the
// user's guide, docs/bosque.md, says to what).
//
// Needs: OpenGL 1.1 (vertex arrays), 1.3 for the atlas; the models, baking, octahedral and
// impostors modules.
#ifndef BOSQUE_H
#define BOSQUE_H

#include "Arboles_3D.h"

#include <vector>

class c_luz;

// Bands by distance, nearest first.
enum { BANDA_3D, BANDA_OCTAEDRICA, BANDA_FOTO, BANDA_PUNTOS, BANDAS_BOSQUE };

// Mean land per tree, in square units, of the forests that Lado_Bosque sizes.
const float TERRENO_POR_ARBOL = 40.0f;

// The side of a square land that holds the given number of trees at the mean density.
float Lado_Bosque(int arboles);

// The distance at which a tree of the given height (units) stands alto_pixeles tall on a window
// alto_ventana pixels high under a perspective of vertical angle fovy (degrees): how a switch
// height in pixels becomes a band's end.
float Distancia_Para_Altura(float altura, float alto_pixeles, int alto_ventana, float fovy);

// The fixed path through a forest, for t from 0 to 1: a walk at eye level (1.7 units) looking
// ahead for the first 60 %, a rise to 120 units while the look turns 45 degrees down, then a
// flight at that height still looking 45 degrees down. Gives the eye and a point it looks at.
// The path stays within 250 units of the land's centre; its walk follows a trail that every
// forest leaves free of trees.
void Camino_Bosque(float t, float* ojo, float* enfoque);

// The path's parts, as shares of t: the walk ends at the first, the rise at the second.
const float FIN_PASEO_CAMINO = 0.6f, FIN_SUBIDA_CAMINO = 0.8f;

class c_bosque {
  public:
    // Placement, made by the constructor or coloca: the land is x, z in [-lado / 2, lado / 2],
    // divided into celdas_lado by celdas_lado cells; the trees of cell (cx, cz), whose index c is
    // cz * celdas_lado + cx, are primero[c] to primero[c + 1] - 1.
    unsigned int numero;
    float lado;
    float lado_celda;
    int celdas_lado;
    std::vector<int> primero;
    std::vector<float> posicion;     // foot of each tree: x, y, z
    std::vector<unsigned char> tipo; // ARBOL_FRONDOSO, ARBOL_ABETO or ARBOL_ABEDUL
    std::vector<float> escala;       // the model's box -1 to 1 times this: half the height
    std::vector<float> giro;         // turn about the vertical, radians

    // Bands: each band ends where a tree's centre lies fin_banda[b] units from the eye; the
    // last band's end is the distance limit (the fog's end). A tree within fundido units
    // before the end of one of the first three bands is cross-faded with the next.
    float fin_banda[BANDAS_BOSQUE];
    float fundido;
    float tamano_punto; // pixels

    // The last frame: trees per band (a tree being cross-faded counts in its nearer band),
    // cells kept, draw calls issued.
    int arboles_banda[BANDAS_BOSQUE];
    int celdas_vistas;
    int llamadas;

    // The atlas: vistas by vistas views of lado_vista pixels per kind.
    int vistas;
    int lado_vista;
    unsigned int id_atlas;
    unsigned int id_buffer; // 0 where the driver has no buffer objects

    // Places arboles trees (at least 0) on a land of side lado from the number; nothing of
    // OpenGL is made yet.
    c_bosque(int arboles, unsigned int numero, float lado);
    // Deletes the atlas and the buffer.
    ~c_bosque();
    c_bosque(const c_bosque&) = delete;
    c_bosque& operator=(const c_bosque&) = delete;

    // Bakes the atlas from the three true trees (by kind), with luz (may be null) kept fixed to
    // the tree as the scene's light, and keeps the trees for the nearest band. False, with a
    // line on standard error, when a view cannot be baked. Draws in the back buffer's corner:
    // clear the frame after it.
    bool hornea(c_arbol_3D* const modelos[TIPOS_ARBOL_3D], c_luz* luz);

    // Puts the given trees in place of the forest's (feet x, y, z; kinds; scales; turns),
    // grouped by cell. False, with a line on standard error and the forest unchanged, when a
    // tree stands off the land, a kind or a scale is not valid or the lists' lengths disagree.
    bool coloca(const std::vector<float>& posiciones, const std::vector<unsigned char>& tipos,
                const std::vector<float>& escalas, const std::vector<float>& giros);

    // Draws the forest under the current matrices (the forest's land in model coordinates).
    void dibuja();

    // Draws the land within the distance limit of the eye, unlit, in the colour given (red,
    // green, blue): in tiles of one cell, so that fog, which is computed at the vertices,
    // reaches the near ground as well as the far.
    void dibuja_suelo(const float* color) const;

    // Number of trees.
    int arboles() const { return static_cast<int>(tipo.size()); }

  private:
    // What a view of the atlas shows: the trimmed quad (x0, y0, x1, y1, in units of the
    // view's half side) and its texture coordinates (s0, t0, s1, t1).
    struct t_vista {
        float x0, y0, x1, y1;
        float s0, t0, s1, t1;
    };
    // One band's trees of one frame, by batch: fully drawn, fading out, fading in.
    struct t_banda {
        std::vector<int> lotes[7];
    };

    c_arbol_3D* modelos[TIPOS_ARBOL_3D];
    float medio_lado[TIPOS_ARBOL_3D];
    float color_punto[TIPOS_ARBOL_3D][4];
    float techo_celda_max; // highest tree top and lowest foot, for the cells' boxes
    float piso_celda_min;
    std::vector<t_vista> tabla_vistas; // kind by view
    t_banda bandas[BANDAS_BOSQUE];
    std::vector<float> vertices;        // reused from frame to frame
    std::vector<float> vertices_puntos; // x, y, z, r, g, b

    void coloca_desde_numero(int arboles);
    void celdas_cerca(const float* ojo, int* cx0, int* cx1, int* cz0, int* cz1) const;
    bool recorta_vista(int tipo, int i, int j, const std::vector<unsigned char>& rgba);
    void clasifica(const float* modelo, const float* proyeccion, float* ojo);
    void dibuja_3d();
    void dibuja_fotos(const float* modelo, const float* ojo);
    void dibuja_puntos();
};

#endif
