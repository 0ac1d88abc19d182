// Bosque: a forest of many trees, placed from a number and drawn in bands by distance.
//
// The trees are kept in flat arrays (foot position, kind, scale, turn), grouped by the square
// cells of a grid over the land, so that whole cells are culled against the view at once. Each
// frame the forest reads the model-view and projection matrices once, drops the cells outside
// the view's four sides or beyond the distance limit, takes the rest nearest first (so that the
// depth test turns away the hidden pixels of farther trees, whichever way the eye looks), and
// sorts each tree into a band by its distance from the eye:
//   BANDA_3D          the nearest few, as the true 3D trees (display lists, lit by the scene),
//   BANDA_OCTAEDRICA  one picture from its kind's octahedral atlas, the view nearest the
//                     direction from the tree to the eye, on the view's quad (trimmed where the
//                     atlas was baked with trim) facing the eye along that same direction,
//   BANDA_FOTO        one picture per kind, the atlas view nearest the camera's direction,
//   BANDA_PUNTOS      one point of the kind's mean colour.
// The far band's billboard axes are computed once a frame, an octahedral picture's per tree;
// every picture band is expanded into one vertex array (a buffer object where the driver has
// one) and each batch (band, fade step, kind: one atlas texture each) drawn with one call. A
// tree near the end of its band is drawn in both bands, dissolved through complementary
// patterns fixed to the tree (a keep-or-drop texture on a second texture unit, on the picture's
// quad and projected onto the true tree), so that it changes band without a pop and without a
// pattern fixed to the screen (the last band, of points, is switched to directly).
//
// A kind is an atlas of the octahedral library (c_atlas_octaedrico), baked in the program from
// a display list (Hornea_Tipo_Bosque) or loaded from what impostores-hornea wrote
// (Carga_Atlas_Octaedrico), and, where given, the model it shows (display list and box) for the
// nearest band; a kind without a model has no 3D band, its pictures come nearer. A tree's foot
// stands on the model's lowest point (the box's bottom, under the box's centre) or, without a
// model, on the lowest point the atlas's level views cover; its scale is half its height.
//
// Lifetime: made and destroyed inside the frame controller's lifetime; hornea or pon_tipos
// before the first dibuja. The models, the lights and the atlases given to pon_tipos belong to
// the caller and must outlive the forest; the atlases hornea bakes are the forest's.
//
// State: dibuja leaves texturing (on both of the first two texture units, the first active),
// the second unit's texture generation, the alpha test, the client arrays and the buffer
// binding off, and lighting and GL_NORMALIZE as it found them; the bound texture, the
// environment mode, the alpha function, the point size and the current colour change (the
// user's guide, docs/bosque.md, says to what).
//
// Needs: OpenGL 1.1 (vertex arrays), 1.3 for the atlases and the second texture unit; the models,
// baking and octahedral modules. Placement (Colocacion_Bosque.cpp) needs no OpenGL.
#ifndef BOSQUE_H
#define BOSQUE_H

#include "Arboles_3D.h"

#include <memory>
#include <utility>
#include <vector>

class c_atlas_octaedrico;
class c_luz;

// Bands by distance, nearest first.
enum { BANDA_3D, BANDA_OCTAEDRICA, BANDA_FOTO, BANDA_PUNTOS, BANDAS_BOSQUE };

// The most kinds a forest draws: each costs a texture bind and a draw call per batch, and a
// tree's kind is a byte.
const int TIPOS_BOSQUE_MAXIMOS = 16;

// Mean land per tree, in square units, of the forests that Lado_Bosque sizes.
const float TERRENO_POR_ARBOL = 40.0f;

// The most trees a forest holds (25 bytes each in its arrays, and the placement's candidates
// counted in a 64-bit number) and the largest land's side in units (ten million trees at the
// mean density; its clearings and cells stay some ten thousand and 400,000).
const int ARBOLES_BOSQUE_MAXIMOS = 10000000;
const float LADO_BOSQUE_MAXIMO = 20000.0f;

// The scales a tree may have (half its height, units): a thousandth of a unit to ten thousand.
const float ESCALA_BOSQUE_MINIMA = 1e-3f, ESCALA_BOSQUE_MAXIMA = 1e4f;

// The side of a square land that holds the given number of trees at the mean density.
float Lado_Bosque(int arboles);

// The distance at which a tree of the given height (units) stands alto_pixeles tall on a window
// alto_ventana pixels high under a perspective of vertical angle fovy (degrees): how a switch
// height in pixels becomes a band's end.
float Distancia_Para_Altura(float altura, float alto_pixeles, int alto_ventana, float fovy);

// How the constructor places the trees.
struct t_colocacion_bosque {
    // Kinds 0 to tipos - 1 (1 to TIPOS_BOSQUE_MAXIMOS), each where a slow field of the land
    // favours it; the project's three trees by default.
    int tipos = TIPOS_ARBOL_3D;
    // Ground kept free of trees, as a trail a walk follows (En_Sendero_Bosque of the scene
    // module); none when null.
    bool (*libre)(float x, float z) = nullptr;
};

// One kind of tree: its atlas and, where given, its model for the nearest band.
struct t_tipo_bosque {
    c_atlas_octaedrico* atlas = nullptr; // baked or loaded; the caller's
    unsigned int lista = 0;              // the model's display list; 0: no model, no 3D band
    // The model's box in its own units, needed with lista (nothing is assumed: an empty box is
    // refused): its bottom is the tree's foot and its height the tree's.
    float caja_minimo[3] = {0.0f, 0.0f, 0.0f};
    float caja_maximo[3] = {0.0f, 0.0f, 0.0f};
};

// The octahedral library's recipe (Busca_Receta) the forest bakes its kinds to: 8 by 8 views
// of 128 pixels about the box, parallel, mipmapped, trimmed.
extern const char* const RECETA_BOSQUE;

// Bakes atlas (made with its views per side and cell size) from the display list of a model
// standing in the box, lit as the forest lights its nearest band, so that a tree keeps its
// brightness when it changes band: lighting on, luz (kept fixed to the model) the only light,
// the model's own materials (no colour tracking), normals normalised; whatever the caller's
// state, which is left as it was found. A null luz bakes with the lights and lighting that are
// on. Orthographic cells framed on the sphere round the box, about its centre, with mipmaps and
// trim. False, with a line on standard error, when it cannot. Draws in the back buffer's
// corner: clear the frame after it.
bool Hornea_Tipo_Bosque(c_atlas_octaedrico& atlas, unsigned int lista, const float* caja_minimo,
                        const float* caja_maximo, c_luz* luz);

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
    std::vector<unsigned char> tipo; // its kind: an index into the kinds
    std::vector<float> escala;       // half the tree's height
    std::vector<float> giro;         // turn about the vertical, radians

    // Bands: each band ends where a tree's centre lies fin_banda[b] units from the eye; the
    // last band's end is the distance limit (the fog's end; infinity for none). A tree within
    // fundido units before the end of one of the first three bands is cross-faded with the next.
    float fin_banda[BANDAS_BOSQUE];
    float fundido;
    float tamano_punto; // pixels

    // The last frame: trees per band (a tree being cross-faded counts in its nearer band),
    // cells kept, draw calls issued.
    int arboles_banda[BANDAS_BOSQUE];
    int celdas_vistas;
    int llamadas;

    // The atlases hornea bakes: vistas by vistas views of lado_vista pixels per kind.
    int vistas;
    int lado_vista;
    unsigned int id_buffer; // 0 where the driver has no buffer objects

    // Places arboles trees (at least 0) on a land of side lado from the number; nothing of
    // OpenGL is made yet. With a line on standard error: a side that is not a number or not
    // above 0 is taken as 1, one beyond LADO_BOSQUE_MAXIMO as that; more than
    // ARBOLES_BOSQUE_MAXIMOS trees places none; a land with too little ground for the trees
    // (free ground everywhere, as a trail wider than the land) holds those it could place.
    c_bosque(int arboles, unsigned int numero, float lado,
             const t_colocacion_bosque& colocacion = t_colocacion_bosque());
    // Deletes the buffer and the atlases it baked.
    ~c_bosque();
    c_bosque(const c_bosque&) = delete;
    c_bosque& operator=(const c_bosque&) = delete;

    // The project's three trees as the kinds: bakes an atlas of each (Hornea_Tipo_Bosque, with
    // vistas and lado_vista) under luz, the scene's light (may be null), and gives the trees for
    // the nearest band.
    // False, with a line on standard error, for vistas or lado_vista below 1 or a kind missing
    // or that cannot be baked (named); the forest's kinds are then as they were.
    bool hornea(c_arbol_3D* const modelos[TIPOS_ARBOL_3D], c_luz* luz);

    // Takes the kinds the trees are drawn with (1 to TIPOS_BOSQUE_MAXIMOS), reading each atlas's
    // mean colour and, for a kind without a model, its foot and height. False, with a line on
    // standard error naming the kind and the reason, and the forest unchanged, for an atlas
    // missing, unbaked or covering nothing, a model's box without height, or fewer kinds than
    // the trees placed use.
    bool pon_tipos(const std::vector<t_tipo_bosque>& tipos);

    // Puts the given trees in place of the forest's (feet x, y, z; kinds; scales; turns),
    // grouped by cell. False, with a line on standard error naming the tree and the reason and
    // the forest unchanged, when a tree stands off the land or at a height that is not a finite
    // number, has a kind beyond the kinds given (beyond TIPOS_BOSQUE_MAXIMOS before any), a
    // scale outside ESCALA_BOSQUE_MINIMA to ESCALA_BOSQUE_MAXIMA or a turn that is not finite,
    // the lists' lengths disagree or they hold more than ARBOLES_BOSQUE_MAXIMOS trees.
    bool coloca(const std::vector<float>& posiciones, const std::vector<unsigned char>& tipos,
                const std::vector<float>& escalas, const std::vector<float>& giros);

    // Draws the forest under the current matrices (the forest's land in model coordinates);
    // nothing before it has kinds.
    void dibuja();

    // Draws the land within the distance limit of the eye, unlit, in the colour given (red,
    // green, blue): in tiles of one cell, so that fog, which is computed at the vertices,
    // reaches the near ground as well as the far.
    void dibuja_suelo(const float* color) const;

    // Number of trees.
    int arboles() const { return static_cast<int>(tipo.size()); }

  private:
    // A kind as drawn, in units of a tree's scale (half its height) unless said otherwise.
    struct t_forma {
        c_atlas_octaedrico* atlas;
        unsigned int lista;
        float factor;      // model units to units of scale: 2 over the model's height
        float pie[3];      // the model's point that stands on the foot, in model units
        float centro[3];   // the pictures' centre from the foot, before the turn
        float radio;       // of the sphere about centro holding the model and its pictures
        float color[3];    // the far band's point
        int primera_vista; // its views' first entry in tabla_vistas
    };
    // What a view of an atlas shows: its quad (x0, y0, x1, y1, in model units about the atlas's
    // centre) and its texture coordinates (s0, t0, s1, t1).
    struct t_vista {
        float x0, y0, x1, y1;
        float s0, t0, s1, t1;
    };
    // One band's trees of one frame, by batch: fade step (drawn whole, fading out, fading in)
    // by kind.
    struct t_banda {
        std::vector<std::vector<int>> lotes;
    };

    std::vector<t_forma> formas;
    std::vector<std::unique_ptr<c_atlas_octaedrico>> atlas_propios; // baked by hornea
    float techo_celda_max; // highest tree top and lowest foot, for the cells' boxes
    float piso_celda_min;
    std::vector<t_vista> tabla_vistas; // every kind's views, kind after kind
    t_banda bandas[BANDAS_BOSQUE];
    std::vector<float> vertices;                     // reused from frame to frame
    std::vector<float> vertices_puntos;              // x, y, z, r, g, b
    std::vector<std::pair<float, int>> celdas_orden; // the frame's cells kept: distance², index
    // The cross-fade's dissolve textures, made at the first frame that fades a tree, deleted
    // with the forest (its context current).
    struct t_texturas_fundido {
        std::vector<unsigned int> id;
        ~t_texturas_fundido();
    };
    t_texturas_fundido fundido_texturas;
    // The dissolve's texture coordinate per unit of length across a picture fading at the end of
    // each band, for the frame.
    float ruido_unidad[BANDAS_BOSQUE];
    // What each tree showed at the last frame: 0 when not drawn, else its band plus 1 shifted
    // 16 bits up, and the atlas view (i n + j) of a picture band below; read by the
    // laboratory's count of the trees that change band or view from frame to frame.
    std::vector<unsigned int> mostrado;
    friend struct t_lector_bosque;

    void coloca_desde_numero(int arboles, const t_colocacion_bosque& colocacion);
    void mide_celdas();
    void celdas_cerca(const float* ojo, int* cx0, int* cx1, int* cz0, int* cz1) const;
    void centro_arbol(int t, float* centro) const;
    void clasifica(const float* modelo, const float* proyeccion, float* ojo);
    void activa_lote(int lote);
    void dibuja_3d(const float* modelo, const float* ojo);
    void dibuja_fotos(const float* modelo, const float* ojo);
    void dibuja_puntos();
};

#endif
