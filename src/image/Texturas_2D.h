// Texturas_2D: image files made into OpenGL 2D textures, and the texture object.
//
// The two loaders read a picture through SDL_image, accept only 3 or 4 bytes per pixel, turn it
// upside down so that texture coordinate (0, 0) is the picture's bottom-left corner, set the
// filters of a small mode number and upload it. c_textura_2D owns one texture name and switches
// it on and off for drawing in four ways (plain with an automatic alpha test, additive blending,
// alpha blending, generated coordinates), each an activa / desactiva pair.
//
// Needs: SDL 1.2, SDL_image 1.2, OpenGL 1.x, GLU; a current OpenGL context for everything but
// Prepara_Imagen_GL.
#ifndef TEXTURAS_2D_H
#define TEXTURAS_2D_H

#include <SDL/SDL.h>

// The surface that the loaders hand to OpenGL for a loaded image: a new surface, upside down,
// whose bytes are red, green, blue and (for 4 bytes per pixel) alpha. Images already laid out so
// (PNG, JPEG) are copied byte for byte; others (BMP, TGA) are converted, an image without an alpha
// channel getting opaque alpha. NULL for other than 3 or 4 bytes per pixel or when SDL cannot
// create the surface. The image stays the caller's.
SDL_Surface* Prepara_Imagen_GL(SDL_Surface* imagen);

// Makes the picture at ruta the one-level image of texture id, with the filters of modo (1 is
// linear, anything else nearest). True when the picture has an alpha channel (4 bytes per pixel);
// false for 3 bytes and for every failure, which is reported on standard error. A path that is
// not a regular file, or a picture of a size the driver does not take as it is, fails as an
// unreadable one ("Falla IMG_Load: "); a CMYK picture as one of another pixel size.
bool Carga_GLTextura2D(unsigned int& id, const char* ruta, int modo);

// The same with the whole mipmap chain built by GLU, which rescales a picture of any size to
// what the driver takes; modo 1 is linear, 2 nearest mipmaps, 3 trilinear, anything else
// nearest without mipmaps.
bool Carga_GLTextura2DMipmaps(unsigned int& id, const char* ruta, int modo);

class c_textura_2D {
  public:
    unsigned int id_textura;
    int modo_filtro;
    bool con_alfa;
    int modo_entorno;
    int modo_generacion;
    float color_entorno[4];
    float plano_s[4];
    float plano_t[4];

    c_textura_2D();
    ~c_textura_2D();
    c_textura_2D(const c_textura_2D&) = delete;
    c_textura_2D& operator=(const c_textura_2D&) = delete;

    // Loading: each replaces the image of the same texture name.
    void carga_2D(const char* ruta, int modo);
    void carga_2DMipmaps(const char* ruta, int modo);

    // Plain texturing; an image with alpha is cut out by the alpha test.
    void activa();
    void desactiva();
    // Additive blending.
    void activa_Blend();
    void desactiva_Blend();
    // Blending by the texture's alpha.
    void activa_Alpha_Blend();
    void desactiva_Alpha_Blend();
    // Generated S and T coordinates, combined with one of the pairs above.
    void activa_ST();
    void desactiva_ST();
};

#endif
