// Archivo_Imagen: reading a picture file, with what can be known before it is decoded.
//
// Every picture the framework reads goes through Lee_Imagen. Only a regular file is read: a
// FIFO, a device or a socket under a picture's name would block the start-up or be read for
// ever, so the name is opened once without blocking and the opened file is checked. The size
// written in the file's header (PNG, JPEG, BMP) is checked before a byte of pixels is decoded:
// a size the file could not hold (more than 256 MiB of pixels at 4 bytes each, and more than
// 4096 bytes of pixels per byte of file) is refused for every picture, and for a picture that
// becomes a texture, a size the OpenGL driver would refuse. CMYK JPEG pictures, which SDL_image
// hands over as if their four channels were alpha, red, green and blue, are refused.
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
    IMAGEN_ILEGIBLE, // missing, not a regular file, not a picture, a size the file cannot hold
                     // or the driver refuses
    IMAGEN_NO_RGB,   // a CMYK picture: its bytes are not red, green and blue
};

// The picture at ruta through IMG_Load, or NULL without a word when it cannot be used as destino
// asks, with the reason in *falla when falla is given. The surface is the caller's.
SDL_Surface* Lee_Imagen(const char* ruta, t_destino_imagen destino, t_falla_imagen* falla);

// Whether the current driver takes one texture level of that size as it is: no side above
// GL_MAX_TEXTURE_SIZE, and sides that are powers of two unless the driver has OpenGL 2.0 or
// GL_ARB_texture_non_power_of_two.
bool Textura_Admitida(int ancho, int alto);

#endif
