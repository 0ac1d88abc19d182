// Horneado: pictures of a model baked into RGBA textures, colour plus coverage.
//
// A c_horneador draws a display list in a corner of the back buffer from a chosen direction,
// with a camera that frames a box around the model (orthographic, or in perspective from a
// given distance), and reads the picture back as RGBA. The window has no alpha channel to
// count on (SDL 1.2 is asked for 5-6-5), so coverage is found by drawing the model twice, over
// black and over white: where the two readings agree the model covers the pixel, where they
// differ by the whole step between the backgrounds it does not, and a partly transparent
// fragment lands in between. The picture can be uploaded into a whole texture (filters as the
// texture loader sets them) or into one cell of a larger one, or taken from `pixeles` by a caller
// that places it itself (the project's own tools write it as a PNG file: tools/horneado_png).
//
// Every picture is kept bottom row first, OpenGL's order: texture coordinate t = 0 is the
// picture's bottom, as with the textures the loader makes from files.
//
// For pictures that are lit again where they are drawn (Reiluminado), a baker can give the
// model's colour without the scene's light (its albedo) and, beside it, its normals in the
// picture's frame, with the same coverage.
//
// Needs: OpenGL 1.x, GLU and a current context whose drawable's size the baker is given (a
// window, an off-screen buffer); the lights module when a light is to stay fixed to the model.
#ifndef HORNEADO_H
#define HORNEADO_H

#include <vector>

class c_luz;
class c_textura_2D;

// The drawable a baker takes until it is given its own: the frame controller's default window.
const int ANCHO_VENTANA_HORNEADO = 640;
const int ALTO_VENTANA_HORNEADO = 480;

// Draws a picture twice, over black and over white, with the projection and model-view the
// caller has set and the viewport 0, 0, ancho, alto (the rest of the back buffer is not
// touched), and gives it as RGBA bytes, bottom row first, colour not premultiplied. dibuja is
// called once per background with datos. Clears colour and depth of that corner; everything
// else it changes it puts back.
void Captura_RGBA(int ancho, int alto, void (*dibuja)(void*), void* datos,
                  std::vector<unsigned char>& rgba);

// Gives the colour of every uncovered pixel (alpha 0) from its covered neighbours, spreading
// outwards by pasos pixels, so that a linear filter or a mipmap that mixes in a transparent
// texel does not darken the picture's edge. Alpha is not changed.
void Extiende_Color(int ancho, int alto, std::vector<unsigned char>& rgba, int pasos);

class c_horneador {
  public:
    // What is framed and from where. The box is in the model's coordinates; the direction goes
    // from the box's centre towards the eye, the picture's up is arriba (not parallel to it).
    float caja_minimo[3];
    float caja_maximo[3];
    float direccion[3];
    float arriba[3];
    // 0: orthographic, the window fits the box's outline as seen along the direction. Above 0:
    // perspective from an eye at this distance from the box's centre, the view fitting the
    // sphere round the box (a dynamic impostor re-baked from where the viewer stands).
    float distancia;
    // Orthographic only: the window fits the sphere round the box rather than its outline, so
    // every direction gives the same scale (the views of an atlas, drawn on one square size).
    bool marco_esfera;
    int ancho, alto; // picture size in pixels, at most the drawable's
    // The drawable the pictures are drawn in, at its lower-left corner (a window's back buffer, an
    // off-screen buffer), which a picture must fit: ANCHO_VENTANA_HORNEADO by
    // ALTO_VENTANA_HORNEADO until the program gives its own (a window's ancho and alto).
    int ancho_ventana, alto_ventana;
    int modo_filtro; // filters on upload, as the single-level loader: 1 linear, else nearest
    int pasos_color; // pixels of colour spread into the transparent border (Extiende_Color)
    c_luz* luz;      // placed again under the baking camera, so it stays fixed to the model
    // Albedo and normals rather than the lit colour: pixeles then holds what the model shows
    // under a white ambient light alone (its materials' ambient colour times its textures; luz
    // is not used), and normales its normals in the picture's frame (x to the right, y up, z
    // towards the eye) encoded as 0.5 + 0.5 n, with pixeles' alpha.
    bool con_normales;

    // Results of the last bake: the framed window's centre (the box's centre) and half sizes
    // at the plane through the centre facing the eye, in model units, so a quad of 2 * medio_ancho
    // by 2 * medio_alto drawn there shows the picture at the model's size; and the picture,
    // ancho * alto RGBA bytes, bottom row first. Empty after a refused bake.
    float centro[3];
    float medio_ancho, medio_alto;
    std::vector<unsigned char> pixeles;
    std::vector<unsigned char> normales; // with con_normales, as pixeles; else empty

    // The front view of the box -1 to 1 on every axis, 256 by 256, linear filters, no light, in
    // the default drawable.
    c_horneador();

    // Draws list as set above into pixeles, lit by the lights that are on at the call: with
    // lighting off the picture is flat and unlit. The OpenGL state it found is the state it leaves,
    // but for the back buffer's lower-left corner of ancho by alto, which it overwrites. False,
    // with a line on standard error, for a size that does not fit the drawable or a perspective
    // eye inside the sphere round the box.
    bool hornea(unsigned int lista);

    // Makes pixeles the one-level RGBA image of texture id with the filters of modo_filtro; the
    // texture stays bound, as after the loader.
    void sube(unsigned int id) const;
    // Writes pixeles into the existing texture id with its lower-left corner at texel (x, y), as
    // one cell of an atlas; filters and the rest of the texture are not touched.
    void sube(unsigned int id, int x, int y) const;
    // sube into a texture object, which then counts as a picture with alpha (alpha test on
    // activation).
    void sube(c_textura_2D& textura) const;
    // The same two uploads for normales.
    void sube_normales(unsigned int id) const;
    void sube_normales(unsigned int id, int x, int y) const;
};

// What Hornea_Celda bakes: a baker with its box, light and colour spread set, and the list;
// with distancia above 0 the cells are baked in perspective from an eye that far from the box's
// centre (the distance the atlas will mostly be seen from), else orthographic; with a normal
// texture (id_normales not 0) the cell is baked as albedo and normals, the normals going into
// id_normales at the same place. Give all four in braces ({&horneador, lista, 0.0f, 0} for
// orthographic cells without normals): with no member initialisers it is an aggregate in C++11.
struct t_celda_horneada {
    c_horneador* horneador;
    unsigned int lista;
    float distancia;
    unsigned int id_normales;
};

// Sets the baker's box to the cube whose surrounding sphere is the sphere of radius radio about
// centro, so that its pictures are framed on that sphere (one fitted to the model, about the
// point its views should turn about) rather than on the sphere round the model's own box.
void Encuadra_Esfera(c_horneador& h, const float* centro, float radio);

// Bakes one cell of an atlas of views (a cell function for the octahedral atlas); datos is a
// t_celda_horneada. Orthographic (or in perspective from its distancia) from direccion with the
// picture's up along arriba, framed on the square round the sphere about the box, lado pixels a
// side, uploaded into texture id with its lower-left corner at texel (x, y); gives the square's
// half side in medio_lado. False when the baker refuses.
bool Hornea_Celda(void* datos, const float* direccion, const float* arriba, int lado,
                  unsigned int id, int x, int y, float* medio_lado);

#endif
