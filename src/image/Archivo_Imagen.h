// Archivo_Imagen: reading a picture file, with what can be known before it is decoded.
//
// Every picture the framework reads goes through Lee_Imagen. Only a regular file is opened: a
// FIFO, a device or a socket under a picture's name would block the start-up or be read for
// ever. For a picture that becomes a texture, the size written in the file's header (PNG, JPEG,
// BMP) is held against what the OpenGL driver takes before a byte of pixels is decoded, so a
// picture the driver would refuse costs nothing; CMYK JPEG pictures, which SDL_image hands over
// as if their four channels were alpha, red, green and blue, are refused.
//
// Needs: SDL 1.2, SDL_image 1.2, OpenGL 1.x; a current OpenGL context for the texture checks.
#ifndef ARCHIVO_IMAGEN_H
#define ARCHIVO_IMAGEN_H

#include <SDL/SDL.h>

// What the picture will be made into, which decides what is checked before it is decoded.
enum t_destino_imagen {
    IMAGEN_SUPERFICIE,       // a surface for SDL itself (the window's icon): no OpenGL check
    IMAGEN_TEXTURA,          // one texture level of the picture's own size
    IMAGEN_TEXTURA_ESCALADA, // a texture that GLU rescales to what the driver takes (mipmaps)
};

// Why Lee_Imagen gave no picture.
enum t_falla_imagen {
    IMAGEN_LEIDA,    // none: the picture was read
    IMAGEN_ILEGIBLE, // missing, not a regular file, not a picture, or a size the driver refuses
    IMAGEN_NO_RGB,   // a CMYK picture: its bytes are not red, green and blue
};

// What a file's header says: its size, and whether its pixels are CMYK.
struct t_cabecera_imagen {
    int ancho;
    int alto;
    bool cmyk;
};

// The picture at ruta through IMG_Load, or NULL without a word when it cannot be used as destino
// asks, with the reason in *falla when falla is given. The surface is the caller's.
SDL_Surface* Lee_Imagen(const char* ruta, t_destino_imagen destino, t_falla_imagen* falla);

// Whether ruta names a regular file, following symbolic links.
bool Es_Archivo_Regular(const char* ruta);

// Reads the size (and CMYK) from the header of a PNG, JPEG or BMP file without decoding it;
// false for other formats, damaged headers and files that cannot be read.
bool Lee_Cabecera(const char* ruta, t_cabecera_imagen& cabecera);

// Whether the current driver takes one texture level of that size as it is: no side above
// GL_MAX_TEXTURE_SIZE, and sides that are powers of two unless the driver has OpenGL 2.0 or
// GL_ARB_texture_non_power_of_two.
bool Textura_Admitida(int ancho, int alto);

#endif
