// Fuente: "Fuentes/Arial_256.png", the bitmap font of the overlay.
//
// A 256 by 256 RGB picture of 16 by 16 cells of 16 pixels; the glyph of byte value n stands in
// column n mod 16, row n div 16. Bytes are ISO-8859-1, whose code points are the byte values, so
// each cell holds the character of its own code point, accented capitals included. Glyphs are
// light grey, anti-aliased, on black: the font's blending relies on black adding nothing.
//
// The glyphs come from Liberation Sans (metric-compatible with Arial) through FreeType. The
// program moves its pen 12 pixels per glyph and each cell's black box covers the last four
// columns of the previous cell, so every glyph is centred on the 12-pixel advance, at most 11
// pixels wide (narrowed where it is wider) so that a blank column parts neighbours, and inside
// the cell's 16 rows.
//
// Needs: FreeType, the fonts-liberation2 package, libpng through the image writers.
#include "Generadores.h"

#include "Escritura_Imagenes.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const RUTA_TTF =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

static const int CELDA = 16;        // side of a cell, pixels
static const int LADO = 16 * CELDA; // side of the picture
static const int AVANCE = 12;       // the program's pen advance: four fifths of a cell
static const int ANCHO_TINTA = 11;  // widest glyph: leaves a blank column before the next one
static const int TAM_EM = 13;     // pixels per em: capitals with accents and descenders fit 16 rows
static const int LINEA_BASE = 13; // rows of the cell above the baseline
static const int INTENTOS_AJUSTE = 8; // narrowing steps for a glyph wider than ANCHO_TINTA

// Byte ranges that hold characters; the C0 and C1 control codes and DEL stay empty.
struct t_rango {
    int primero, ultimo;
};
static const t_rango RANGOS_IMPRIMIBLES[] = {{32, 126}, {160, 255}};

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// Renders the glyph into the face's slot, scaled by (escala_x, escala_y) about its origin.
static bool Renderiza(FT_Face cara, FT_UInt indice, double escala_x, double escala_y) {
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(escala_x * 0x10000);
    m.xy = m.yx = 0;
    m.yy = static_cast<FT_Fixed>(escala_y * 0x10000);
    FT_Set_Transform(cara, &m, NULL);
    return FT_Load_Glyph(cara, indice, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) == 0 &&
           cara->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

// Renders the glyph narrowed (and, for a very tall one, shortened) until it fits the ink box.
static bool Renderiza_Ajustado(FT_Face cara, FT_UInt indice) {
    double ex = 1.0, ey = 1.0;
    for (int i = 0; i < INTENTOS_AJUSTE; i++) {
        if (!Renderiza(cara, indice, ex, ey)) return false;
        const FT_Bitmap& b = cara->glyph->bitmap;
        if (static_cast<int>(b.width) <= ANCHO_TINTA && static_cast<int>(b.rows) <= CELDA)
            return true;
        // Anti-aliasing may add a column, so aim a little inside the box.
        if (static_cast<int>(b.width) > ANCHO_TINTA) ex *= (ANCHO_TINTA - 0.5) / b.width;
        if (static_cast<int>(b.rows) > CELDA) ey *= (CELDA - 0.5) / b.rows;
    }
    return false;
}

// Copies the rendered glyph into its cell: centred across the ink box, on the baseline, moved
// inside the cell if it reaches beyond the top or the bottom.
static void Copia_A_Celda(const FT_GlyphSlot glifo, t_imagen& imagen, int n) {
    const FT_Bitmap& b = glifo->bitmap;
    const int ancho = static_cast<int>(b.width), alto = static_cast<int>(b.rows);
    const int x0 = (AVANCE - ancho) / 2;
    int y0 = LINEA_BASE - glifo->bitmap_top;
    if (y0 + alto > CELDA) y0 = CELDA - alto;
    if (y0 < 0) y0 = 0;
    const int celda_x = (n % 16) * CELDA, celda_y = (n / 16) * CELDA;
    for (int y = 0; y < alto; y++) {
        for (int x = 0; x < ancho; x++) {
            unsigned char v = b.buffer[y * b.pitch + x];
            unsigned char* p = imagen.en(celda_x + x0 + x, celda_y + y0 + y);
            p[0] = p[1] = p[2] = v;
        }
    }
}

// Draws every character of ISO-8859-1 that the font has into its cell.
static bool Dibuja_Glifos(FT_Face cara, t_imagen& imagen) {
    if (FT_Set_Pixel_Sizes(cara, 0, TAM_EM) != 0) return false;
    for (const t_rango& r : RANGOS_IMPRIMIBLES) {
        for (int n = r.primero; n <= r.ultimo; n++) {
            // A character the font lacks keeps an empty cell rather than the missing-glyph box.
            FT_UInt indice = FT_Get_Char_Index(cara, static_cast<FT_ULong>(n));
            if (indice == 0) continue;
            if (!Renderiza_Ajustado(cara, indice)) {
                fprintf(stderr, "genera_datos: el glifo %d no cabe en su celda\n", n);
                return false;
            }
            Copia_A_Celda(cara->glyph, imagen, n);
        }
    }
    return true;
}

// Writes the font picture, every glyph rendered from the free font installed by Debian.
bool Genera_Fuente(const std::string& directorio) {
    const std::string carpeta = directorio + "/Fuentes";
    if (!Crea_Directorio(carpeta)) return false;

    FT_Library biblioteca;
    if (FT_Init_FreeType(&biblioteca) != 0) return false;
    FT_Face cara;
    if (FT_New_Face(biblioteca, RUTA_TTF, 0, &cara) != 0) {
        fprintf(stderr, "genera_datos: no se pudo abrir la fuente %s\n", RUTA_TTF);
        FT_Done_FreeType(biblioteca);
        return false;
    }
    t_imagen imagen(LADO, LADO, 3);
    bool bien = Dibuja_Glifos(cara, imagen);
    FT_Done_Face(cara);
    FT_Done_FreeType(biblioteca);
    return bien && Escribe_PNG(carpeta + "/Arial_256.png", imagen);
}
