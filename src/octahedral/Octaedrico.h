// Octaedrico: the hemi-octahedral mapping of the upper hemisphere (y up) onto a square grid of
// cells, the three cells nearest a direction with their weights, and an atlas of views of one
// model chosen by the direction to the eye.
//
// A direction d = (x, y, z) with y >= 0 is projected onto the octahedron |x| + |y| + |z| = 1,
// whose upper half, seen from above, is the diamond |px| + |pz| <= 1; turning the diamond by 45
// degrees (u = px + pz, w = px - pz) makes it the square [-1, 1]^2, which an N by N grid divides
// into cells: (i, j) = (floor((u + 1) / 2 * N), floor((w + 1) / 2 * N)). Straight up is the centre
// of the grid and the horizon its border; a direction below the horizon takes the cell of the
// horizon beneath it, and straight down, which has none, the cell of straight up (the same
// outline, mirrored).
//
// The atlas (c_atlas_octaedrico) is made from a recipe (Receta_Atlas.h), which fixes what the
// bake makes, and holds an n by n grid of views of one model in one texture, cell (i, j) at
// columns i * lado_celda and rows j * lado_celda counted from the texture's bottom; the model is
// drawn as one camera-facing square (Impostor_Vista and Cuadrado_Vista, of the impostor
// transforms) showing the cell of the current view, or a blend of the three nearest cells, made
// in one pass by three texture units. How it is drawn is the argument of activa (t_dibujo_atlas),
// not a state of the atlas.
//
// With the recipe's con_normales the atlas is baked as the model's albedo with a normal atlas of
// the same layout beside it (id_normales), and can be drawn lit again per texel by the scene's
// light (Reiluminado.h, whose combiner set-up it uses): the light then moves over the impostor as
// it does over the model. Relit and blended, the three cells' normals are blended as the pre-lit
// blend blends colour and lit by the one light, which needs them in one frame: the model's (the
// recipe's normales_modelo, turned so when baked). Lighting the blended normal is blending the
// three cells' relit normals, the DOT3 being linear, except where one of them faces away from the
// light and the other two do not (the clamp at 0); the albedo is the heaviest cell's, since the
// fixed pipeline's one running value cannot carry the blended albedo and the light's term at once.
// Six texture units.
//
// Lifetime: an atlas is made and destroyed inside the frame controller's lifetime (its texture
// names are made in the constructor and deleted in the destructor).
//
// Needs: OpenGL 1.3 (multitexture and texture combiners, for the blend; six units for the relit
// blend, the nearest relit cell drawn with fewer) and a current context for the atlas and the
// drawing; the mapping needs neither.
#ifndef OCTAEDRICO_H
#define OCTAEDRICO_H

#include "Receta_Atlas.h"

#include <vector>

class c_reiluminado;

// The three cells of an atlas nearest a direction and the weight of each (the weights add up
// to 1, the heaviest first).
struct t_mezcla_octaedrica {
    int i[3], j[3];
    float peso[3];
};

// The point (u, w) of the square [-1, 1]^2 that the direction d (any length) maps to.
void Coordenadas_Octaedricas(const float* d, float* u, float* w);

// The unit direction d of the upper hemisphere that the point (u, w) of the square maps to.
void Direccion_Octaedrica(float u, float w, float* d);

// The cell (i, j) of an n by n grid that the direction d falls in.
void Celda_Octaedrica(const float* d, int n, int* i, int* j);

// The unit direction through the centre of cell (i, j) of an n by n grid.
void Centro_Celda_Octaedrica(int i, int j, int n, float* d);

// The three cells of an n by n grid whose centres surround the direction d, weighted by how
// near d lies to each.
void Mezcla_Octaedrica(const float* d, int n, t_mezcla_octaedrica* mezcla);

// The mean of a model's vertices (num_vertices triples x, y, z) in centro: for a tree the crown's
// middle, about which its views turn with the least parallax (the box's centre lies lower, at
// the trunk's height). Zero when there are none.
void Centroide_Vertices(const float* vertices, int num_vertices, float* centro);

// The radius of the smallest sphere about centro that holds every vertex: the square a view of
// the model is framed on, fitted to the model rather than to its box.
float Radio_Vertices(const float* vertices, int num_vertices, const float* centro);

// Bytes of texture memory of an atlas of n by n cells of lado_celda pixels, RGBA, with its
// mipmap levels (a third more) when asked: the cost of a bigger n.
double Bytes_Atlas(int n, int lado_celda, bool mipmaps);

// Bakes the model seen from the unit direction direccion, the picture's up along arriba, into
// the lado by lado texels of texture id_textura whose lower-left corner is texel (x, y), framed
// on the square round the sphere about the model (so every direction has the same scale), and
// gives that square's half side in medio_lado; false when it cannot.
typedef bool (*t_horneado_celda)(void* datos, const float* direccion, const float* arriba, int lado,
                                 unsigned int id_textura, int x, int y, float* medio_lado);

// How an atlas is drawn, given to activa: the nearest cell or the three nearest blended, the
// baked colour or the albedo lit again by light id_luz (GL_LIGHT0 is 0x4000) from the normal
// atlas. Relit needs an atlas baked with normals (con_normales), and relit blended the normals in
// the model's frame (normales_modelo) and six texture units; without them the atlas draws what it
// can (the pre-lit picture, or the nearest relit cell) and says so once on standard error.
struct t_dibujo_atlas {
    bool mezcla = false;
    bool reiluminado = false;
    unsigned int id_luz = 0x4000;
};

class c_atlas_octaedrico {
  public:
    // Results of the bake or the load, read by the drawing and by users who draw many atlases
    // themselves (cuadro_celda); the recipe's vistas and lado_celda are n and lado_celda.
    int n;                    // cells per side
    int lado_celda;           // pixels per cell side
    unsigned int id_textura;  // the atlas
    unsigned int id_normales; // with con_normales, the normal atlas of the same layout
    float centro[3];          // the model's point the views are taken about
    float medio_lado;         // half side of the square each view frames about centro
    // With the recipe's recorte: per cell (i * n + j), the covered rectangle x0, y0, x1, y1 in
    // the cell's square (-1 to 1 each way); empty without it.
    std::vector<float> recortes;
    // The mean colour (RGB 0 to 1, alpha 1) of the first level's texels covered more than half:
    // what a tree too far to show its picture is drawn with, as a point.
    float color_medio[4];

    // An atlas baked to the recipe, not yet baked (Hornea_Atlas or hornea bake it).
    explicit c_atlas_octaedrico(const t_receta_atlas& receta);
    // An atlas of n by n cells of lado_celda pixels, the plain recipe otherwise.
    c_atlas_octaedrico(int n, int lado_celda);
    // Deletes the textures.
    ~c_atlas_octaedrico();
    // A copy would delete the same texture twice.
    c_atlas_octaedrico(const c_atlas_octaedrico&) = delete;
    c_atlas_octaedrico& operator=(const c_atlas_octaedrico&) = delete;

    // The recipe the atlas was made with (or, once loaded, the one its description records).
    const t_receta_atlas& receta() const { return receta_; }

    // Bakes every cell through hornea, from the cell's centre direction with the vertical across
    // it as the picture's up, and sets medio_lado to match, then finishes the atlas as the recipe
    // says (normals turned into the model's frame, trim, mipmaps) and finds its mean colour;
    // centro, the point the model's views were taken about, is the caller's, and so are the
    // recipe's framing and perspective (Hornea_Atlas does all of it). False, with the atlas not to
    // be used, when the recipe cannot be baked (Comprueba_Receta, with the driver's texture
    // limit) or a cell could not be baked.
    bool hornea(t_horneado_celda hornea, void* datos);

    // Texturing (on three units for the blend, three or six for the relit drawing) and the
    // alpha test that cuts the background, for drawing as dibujo says until desactiva.
    void activa(const t_dibujo_atlas& dibujo = t_dibujo_atlas());
    void desactiva();

    // Draws the model's impostor at the current model-view matrix (the model's own frame), as
    // the activa before it said.
    void dibuja();

    // Cell (i, j)'s square as a user drawing many atlases in one batch draws it: the rectangle
    // x0, y0, x1, y1 it covers in units of medio_lado (trimmed, or -1 to 1), and the texture
    // coordinates s0, t0, s1, t1 of its corners, half a texel inside the cell.
    void cuadro_celda(int i, int j, float* rectangulo, float* coordenadas) const;

  private:
    t_receta_atlas receta_;
    t_dibujo_atlas dibujo_;        // how the drawing between activa and desactiva goes
    bool mezcla_reiluminada_;      // that drawing is the relit blend
    c_reiluminado* reiluminacion_; // the combiner set-up, made on the first relit activa

    // After the first level of the textures is in place (baked or loaded): the trim, mipmaps and
    // mean colour as the recipe says.
    void termina();
    friend bool Carga_Atlas_Octaedrico(const char* ruta, c_atlas_octaedrico& atlas);
};

// Several atlases of one size (n and lado_celda) in one texture, for drawing many kinds of model
// in one batch: atlas k in block column k % bloques and row k / bloques of a square of bloques by
// bloques blocks, each block the atlas's texture as it stands, mipmapped as the first atlas's
// recipe says (a level never mixes two cells, so never two blocks).
class c_paquete_atlas {
  public:
    unsigned int id_textura;
    int bloques; // blocks per side
    int numero;  // atlases packed

    // An empty package with its texture name (a current context is needed).
    c_paquete_atlas();
    // Deletes the texture.
    ~c_paquete_atlas();
    // A copy would delete the same texture twice.
    c_paquete_atlas(const c_paquete_atlas&) = delete;
    c_paquete_atlas& operator=(const c_paquete_atlas&) = delete;

    // Packs the cuantos atlases, baked or loaded. False, with one line on standard error, for
    // none, atlases of different sizes, or a package over the driver's texture limit.
    bool empaqueta(const c_atlas_octaedrico* const* atlas, int cuantos);
    // Cell (i, j) of atlas a, packed as atlas k: its rectangle as a.cuadro_celda gives it and the
    // texture coordinates of its corners in the package.
    void cuadro_celda(const c_atlas_octaedrico& a, int k, int i, int j, float* rectangulo,
                      float* coordenadas) const;
};

#endif
