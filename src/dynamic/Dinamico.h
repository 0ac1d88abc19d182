// Dinamico: dynamic impostors. Each tree of a field has a texture of its own holding the tree
// seen from one direction; the picture serves while the eye stays within umbral_grados of that
// direction and within factor_distancia of the distance it was baked at. Each frame, actualiza
// bakes again at most presupuesto of the trees whose picture no longer serves, nearest first;
// the others keep their old picture until a later frame.
//
// The baking itself is the caller's (for example the baker in perspective from the eye's
// distance, which gives at that moment exactly what the eye sees): a function that renders tree
// number arbol, seen from the unit direccion at distancia with the picture's up along arriba
// (all in the field's coordinates), into the texture id_textura, and tells the half side of the
// square its picture frames about the tree's centre, facing the direction. The picture is drawn
// on that square in that very place, so it matches the tree exactly from where it was baked.
//
// Lifetime: made and destroyed inside the frame controller's lifetime (the constructor makes
// the textures, the destructor deletes them). Needs: OpenGL 1.x and a current context.
#ifndef DINAMICO_H
#define DINAMICO_H

#include <vector>

// Bakes tree arbol seen from direccion at distancia, up along arriba, into the texture
// id_textura; gives the half side of the square the picture frames, or 0 when it could not bake
// (the tree keeps the picture it had, and is tried again the next frame).
typedef float (*t_horneado_arbol)(void* datos, int arbol, const float* direccion, float distancia,
                                  const float* arriba, unsigned int id_textura);

class c_impostores_dinamicos {
  public:
    int num_arboles;
    std::vector<float> centros;            // 3 floats per tree: the point the views are taken about
    std::vector<float> medio_lado;         // half side of each tree's square, as its bake gave it
    std::vector<unsigned int> id_texturas; // one texture per tree
    std::vector<float> direcciones; // 3 floats per tree: the direction of its current picture
    std::vector<float> distancias;  // the eye's distance when it was baked
    std::vector<bool> horneado;     // whether it has a picture at all
    float umbral_grados;            // largest angle a picture serves at
    float factor_distancia;         // largest ratio of distances a picture serves at
    int presupuesto;                // largest number of bakes per frame
    t_horneado_arbol hornea;
    void* datos_horneado;
    int refrescos; // bakes asked for in the last actualiza

    // A field of n trees about the given centres (3 floats each), none baked yet.
    c_impostores_dinamicos(int n, const float* centros, t_horneado_arbol hornea, void* datos);
    // Deletes the textures.
    ~c_impostores_dinamicos();
    // A copy would delete the same textures twice.
    c_impostores_dinamicos(const c_impostores_dinamicos&) = delete;
    c_impostores_dinamicos& operator=(const c_impostores_dinamicos&) = delete;

    // Whether tree arbol's picture no longer serves an eye at ojo.
    bool caducado(int arbol, const float* ojo) const;

    // Bakes again, nearest first, at most presupuesto of the trees whose picture no longer serves
    // an eye at ojo (field coordinates); returns how many bakes it asked for.
    int actualiza(const float* ojo);

    // Texturing and the alpha test that cuts the picture's transparent background.
    void activa();
    void desactiva();

    // Draws tree arbol's picture where it was baked, facing the direction it was baked from,
    // with the model-view matrix in the field's coordinates; a tree without a picture is not
    // drawn.
    void dibuja(int arbol);
};

#endif
