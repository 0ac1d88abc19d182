// Fuentes_Bitmap: single-byte text drawn from a font image.
//
// The image is a square grid of 16 by 16 cells, the glyph of byte value n in column n mod 16 and
// row n div 16 counted from the top-left corner, light glyphs on black. The font turns it into
// one texture and 256 display lists, one per byte value, each drawing its cell as a square in
// window pixels and moving the pen to the right; a string is one glCallLists over its bytes, so
// ISO-8859-1 text shows its accented letters from the upper half of the grid.
//
// Both writers expect the 2D overlay of the frame controller: a 640 by 480 orthographic
// projection with y upwards, GL_TEXTURE_2D on, depth test and lighting off.
//
// Needs: SDL 1.2, SDL_image 1.2, OpenGL 1.x, and a current OpenGL context.
#ifndef FUENTES_BITMAP_H
#define FUENTES_BITMAP_H

#include <SDL/SDL.h>

class c_fuente_bitmap {
  public:
    unsigned char color_texto[3];
    unsigned int id_textura;
    unsigned int base_listas;
    int tam_letra;
    int avance;
    int alto_imagen;
    int ancho_texto;
    float s_letra, t_letra;
    float ds_letra, dt_letra;
    SDL_Surface* imagen;

    // Loads the font image; a file that cannot be read or used as a texture (not a regular file,
    // CMYK, a size the driver does not take) ends the program with status 1.
    explicit c_fuente_bitmap(const char* ruta);
    ~c_fuente_bitmap();
    c_fuente_bitmap(const c_fuente_bitmap&) = delete;
    c_fuente_bitmap& operator=(const c_fuente_bitmap&) = delete;

    // Writes texto in color_texto, blended into the frame; x, y from the window's top-left.
    void escribe(int x, int y, const char* texto);
    // Writes texto as the image's cells are: light glyphs in opaque black boxes.
    void escribe_b_n(int x, int y, const char* texto);
    // Width of texto in pixels (bytes times avance); also kept in ancho_texto.
    int ancho_de(const char* texto);
    // Draws the whole font image upright on the square from -1 to 1.
    void ver();
};

#endif
