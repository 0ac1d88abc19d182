// Fuentes_Bitmap: single-byte text drawn from a font image.
//
// The image is a square grid of 16 by 16 cells, the glyph of byte value n in column n mod 16 and
// row n div 16 counted from the top-left corner, light glyphs on black. The font turns it into
// one texture and 256 display lists, one per byte value, each drawing its cell as a square in
// window pixels and moving the pen to the right; a string is one glCallLists over its bytes, so
// ISO-8859-1 text shows its accented letters from the upper half of the grid.
//
// Both writers expect the 2D overlay of the frame controller: an orthographic projection of one
// unit per window pixel with y upwards, GL_TEXTURE_2D on, depth test and lighting off. They count
// y down from the window's top edge, alto_ventana pixels above the overlay's origin.
//
// Needs: SDL 1.2, SDL_image 1.2, OpenGL 1.x, and a current OpenGL context.
#ifndef FUENTES_BITMAP_H
#define FUENTES_BITMAP_H

#include <SDL/SDL.h>

// The framework's own font picture (256 by 256), relative to its data folder: give the font
// Ruta_Datos(RUTA_FUENTE).c_str() (Datos.h) to read it wherever the program runs.
extern const char* const RUTA_FUENTE;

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

    // Height in pixels of the window the writers write into, which they count y down from: 480,
    // the frame controller's default window, until the program gives its own (the frame
    // controller's alto, or its own context's height).
    int alto_ventana;

    bool cargada; // the picture was read and the font built; false only after a failure taken
                  // back, when the font draws nothing

    // Loads the font image; a file that cannot be read or used as a texture (not a regular file,
    // CMYK, a size the driver does not take) ends the program with status 1, after the line
    // "Falla IMG_Load: " and the path on standard error. Without a current OpenGL context the
    // line says so instead.
    explicit c_fuente_bitmap(const char* ruta);
    // The same; with sale_si_falla false a failure writes the same line and leaves the font with
    // cargada false instead of ending the program.
    c_fuente_bitmap(const char* ruta, bool sale_si_falla);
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
