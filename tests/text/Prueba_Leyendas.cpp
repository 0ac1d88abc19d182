// The demonstration's overlay: the captions' bytes, and the overlay step that writes the title,
// the status lines and the caption of the frame's mode.
#include "Escena.h"
#include "Fuentes_Bitmap.h"
#include "Mosaico.h"

#include <SDL/SDL_opengl.h>

#include <cstring>

// The captions as the demonstration writes them, ISO-8859-1, with their byte lengths.
static const struct {
    const char* texto;
    size_t bytes;
} LEYENDAS[NUMERO_MODOS] = {
    {"C0 CUADRADO  EN PLANO  XY", 25},          {"C1 CUADRADOS EN PLANOS XY, ZY", 29},
    {"C2 CUADRADOS EN PLANOS XY, ZY, XZ", 33},  {"C3 IMPOSTOR ESF\xC9RICO", 20},
    {"C4 IMPOSTOR CIL\xCDNDRICO ", 23},         {"C5 IMPOSTORES CIL\xCDNDRICOS ", 26},
    {"C6 IMPOSTOR ESF\xC9RICO A UN PUNTO", 31}, {"C7 IMPOSTOR CILINDRICO A UN PUNTO", 33},
};
static const char* const TITULO = "Pr\xE1"
                                  "ctica: 29";

TEST(Leyendas, CaptionsAreSingleByteISO88591) {
    for (int modo = 0; modo < NUMERO_MODOS; modo++) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        EXPECT_EQ(LEYENDAS[modo].bytes, strlen(LEYENDAS_MODO[modo]));
        EXPECT_STREQ(LEYENDAS[modo].texto, LEYENDAS_MODO[modo]);
    }
    // The accented capitals are one byte each, not a two-byte UTF-8 sequence.
    EXPECT_EQ('\xC9', LEYENDAS_MODO[3][15]);
    EXPECT_EQ('\xCD', LEYENDAS_MODO[4][15]);
    EXPECT_EQ('\xCD', LEYENDAS_MODO[5][17]);
    EXPECT_EQ('\xC9', LEYENDAS_MODO[6][15]);
}

class Superposicion : public Prueba_Texto {
  protected:
    void SetUp() override {
        Prueba_Texto::SetUp();
        Fija_Estado_Demo();
        fuente = new c_fuente_bitmap(Ruta_Mosaico(256).c_str());
    }
    void TearDown() override { delete fuente; }
    // Clears the frame and draws the overlay of a frame in the mode given.
    void Dibuja(int modo) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Superpone_Info(sdl, fuente, modo);
    }
    c_fuente_bitmap* fuente = nullptr;
};

TEST_F(Superposicion, TitleStatusLinesAndTheModesCaption) {
    sdl->t_frame = 40;
    sdl->t_espera = 28;
    for (int modo = 0; modo < NUMERO_MODOS; modo++) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        Dibuja(modo);
        // The title from x 0 and the caption from x 150, both on the top line.
        EXPECT_EQ(TITULO, Lee_Texto(0, 0, 16, 12));
        EXPECT_EQ(LEYENDAS[modo].texto, Lee_Texto(150, 0, 16));
        EXPECT_EQ("msg:12/40", Lee_Texto(0, 16, 16));
        // The demonstration's lighting on, colour material off: so the state line says, and
        // so the scene finds them after the overlay.
        EXPECT_EQ("  L1  J", Lee_Texto(0, 64, 16));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(Superposicion, CaptionChangesOnTheFrameTheModeChanges) {
    // Frame 125 is the last of mode 0, 126 the first of mode 1; after 1007 mode 7 gives way to 0.
    const struct { int frame, modo; } vistos[] = {{125, 0}, {126, 1}, {1007, 7}, {1008, 0}};
    float angulo = DOS_PI;
    int modo = 0;
    int visto = 0;
    for (int frame = 1; visto < 4; frame++) {
        Avanza_Modo(angulo, modo);
        if (frame != vistos[visto].frame) continue;
        Dibuja(modo);
        EXPECT_EQ(LEYENDAS[vistos[visto].modo].texto, Lee_Texto(150, 0, 16)) << "frame " << frame;
        visto++;
    }
    EXPECT_EQ(4, visto);
}
