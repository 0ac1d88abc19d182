// The font picture as the generator writes it into the run directory: the layout of the bitmap
// font (16 by 16 cells of 16 pixels, RGB, one glyph per ISO-8859-1 byte) and glyphs that keep to
// the pen advance.
#include "Pruebas_GL.h"

#include <SDL/SDL_image.h>

#include <algorithm>
#include <vector>

TEST(FuenteGenerada, GreyGlyphsOnBlackInsideTheirAdvance) {
    SDL_Surface* s = IMG_Load((Directorio_Ejecucion() + "/Fuentes/Arial_256.png").c_str());
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(256, s->w);
    ASSERT_EQ(256, s->h);
    ASSERT_EQ(3, s->format->BytesPerPixel) << "RGB, no alpha";
    const Uint8* pixeles = static_cast<const Uint8*>(s->pixels);
    // Lit pixels of each cell, and the rows and column they reach.
    struct t_tinta {
        int pixeles = 0, arriba = 16, abajo = -1, derecha = -1;
    };
    std::vector<t_tinta> tinta(256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            const Uint8* p = pixeles + y * s->pitch + x * 3;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey at (" << x << ", " << y << ")";
            if (p[0] == 0) continue;
            t_tinta& t = tinta[(y / 16) * 16 + x / 16];
            t.pixeles++;
            t.arriba = std::min(t.arriba, y % 16);
            t.abajo = std::max(t.abajo, y % 16);
            t.derecha = std::max(t.derecha, x % 16);
        }
    SDL_FreeSurface(s);
    for (int n = 0; n < 256; n++) {
        const bool control = n < 32 || (n >= 127 && n < 160);
        const bool blanco = n == ' ' || n == 0xA0;
        if (control || blanco) {
            EXPECT_EQ(0, tinta[n].pixeles) << "byte " << n << " should be an empty cell";
        } else {
            EXPECT_GT(tinta[n].pixeles, 0) << "byte " << n << " has no glyph";
            // The next glyph's box starts at column 12; one blank column keeps them apart.
            EXPECT_LE(tinta[n].derecha, 10) << "byte " << n << " runs into its neighbour";
        }
    }
    // Accents inside the cell, above the letter: E acute is E with ink higher up.
    EXPECT_LT(tinta[0xC9].arriba, tinta['E'].arriba);
    EXPECT_EQ(tinta[0xC9].abajo, tinta['E'].abajo);
    EXPECT_GT(tinta['g'].abajo, tinta['a'].abajo) << "descenders below the baseline";
}
