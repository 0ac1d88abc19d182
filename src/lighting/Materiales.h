// Materiales: the fixed-function surface of one kind of object.
//
// A c_material holds ambient, diffuse, specular and emitted colours, a shininess and an opacity.
// activa() loads them for both faces (and makes the diffuse colour the current colour, so the
// object keeps it with lighting off); a translucent material also switches alpha blending on,
// and desactiva() switches it off again. Both only issue OpenGL commands, so they may be
// recorded in a display list, which keeps the values of the moment it was compiled.
//
// Needs: OpenGL 1.x and a current context for activa and desactiva.
#ifndef MATERIALES_H
#define MATERIALES_H

class c_material {
  public:
    float ambiente[4];
    float difusa[4];
    float especular[4];
    float emision[4];
    float alfa;
    float brillo;
    bool transparente;

    c_material();
    ~c_material();

    // Sets the emitted colour; a non-black emission takes the material's opacity as its alpha.
    void emissive(float r, float g, float b);

    // Sets the opacity of every colour (of the emission only when it is not black); below 1 the
    // material is translucent.
    void alpha(float a);

    // Loads the material into OpenGL; blends when translucent.
    void activa();

    // Ends the use of the material: switches blending off when translucent, nothing otherwise.
    void desactiva();
};

#endif
