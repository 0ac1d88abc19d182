// Dinamico: dynamic impostors. Each tree of a field has a texture of its own holding the tree
// seen from one direction; the picture serves while the eye stays within umbral_grados of that
// direction and within factor_distancia of the distance it was baked at. Each frame, actualiza
// bakes again at most presupuesto of the trees whose picture no longer serves, nearest first;
// the others keep their old picture until a later frame.
//
// The baking itself is the caller's: a function that renders tree number arbol, seen from the
// unit direccion with the picture's up along arriba (both in the field's coordinates), into the
// texture id_textura, framed on a square of half side medio_lado[arbol] about the tree's centre.
//
// Lifetime: made and destroyed inside the frame controller's lifetime (the constructor makes
// the textures, the destructor deletes them). Needs: OpenGL 1.x and a current context.
#ifndef DINAMICO_H
#define DINAMICO_H

// Bakes tree arbol seen from direccion, up along arriba, into the texture id_textura.
typedef void (*t_horneado)(void* datos, int arbol, const float* direccion, const float* arriba,
                           unsigned int id_textura);

class c_impostores_dinamicos {
  public:
    int num_arboles;
    float* centros;    // 3 floats per tree: the point the views are taken about
    float* medio_lado; // half side of each tree's square
    unsigned int* id_texturas;
    float* direcciones;     // 3 floats per tree: the direction of its current picture
    float* distancias;      // the eye's distance when it was baked
    bool* horneado;         // whether it has a picture at all
    float umbral_grados;    // largest angle a picture serves at
    float factor_distancia; // largest ratio of distances a picture serves at
    int presupuesto;        // largest number of bakes per frame
    t_horneado hornea;
    void* datos_horneado;
    int refrescos; // bakes in the last actualiza

    // A field of n trees about the given centres (3 floats each), none baked yet.
    c_impostores_dinamicos(int n, const float* centros, t_horneado hornea, void* datos);
    ~c_impostores_dinamicos();

    // Whether tree arbol's picture no longer serves an eye at ojo.
    bool caducado(int arbol, const float* ojo) const;

    // Bakes again, nearest first, at most presupuesto of the trees whose picture no longer serves
    // an eye at ojo (field coordinates); returns how many it baked.
    int actualiza(const float* ojo);

    // Texturing and the alpha test that cuts the picture's transparent background.
    void activa();
    void desactiva();

    // Draws tree arbol's picture facing the viewer, with the model-view matrix in the field's
    // coordinates; a tree without a picture is not drawn.
    void dibuja(int arbol);
};

#endif
