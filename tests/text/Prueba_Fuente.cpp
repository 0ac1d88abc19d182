// The bitmap font: texture and lists from the image, glyph placement, the writers' passes, the
// width measure and the whole-image view.
#include "Fuentes_Bitmap.h"
#include "Mosaico.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_opengl.h>

#include <cstring>
#include <vector>

class Fuente : public Prueba_Texto {
  protected:
    // The writers' overlay state, entered through the frame controller.
    void Overlay() { sdl->empieza_ortho_2D(); }
};

// Whether every pixel of the window rectangle (GL rows, bottom-up) has the colour.
static ::testing::AssertionResult Rectangulo_Color(int x0, int y0, int ancho, int alto, t_rgba c) {
    for (int y = y0; y < y0 + alto; y++)
        for (int x = x0; x < x0 + ancho; x++) {
            ::testing::AssertionResult r = Pixel_Cerca(x, y, c.r, c.g, c.b, 4);
            if (!r) return r;
        }
    return ::testing::AssertionSuccess();
}

//----------------------------------------------------------------------------------------------
// Construction
//----------------------------------------------------------------------------------------------

TEST_F(Fuente, CellSizeAndAdvanceFollowTheImageHeight) {
    struct {
        int lado, tam_letra, avance;
    } const casos[] = {
        {256, 16, 12},
        {128, 8, 6},  // 6.4 truncated
        {200, 12, 9}, // 12.5 and 9.6 truncated
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("side " + std::to_string(c.lado));
        c_fuente_bitmap f(Ruta_Mosaico(c.lado).c_str());
        EXPECT_EQ(c.lado, f.alto_imagen);
        EXPECT_EQ(c.tam_letra, f.tam_letra);
        EXPECT_EQ(c.avance, f.avance);
        EXPECT_TRUE(Cerca("ds_letra", static_cast<float>(c.tam_letra) / c.lado, f.ds_letra));
        EXPECT_EQ(f.ds_letra, f.dt_letra);
        EXPECT_EQ(nullptr, f.imagen);
        EXPECT_EQ(255, f.color_texto[0] & f.color_texto[1] & f.color_texto[2]);
    }
}

TEST_F(Fuente, OwnsATextureAndTwoHundredFiftySixListsUntilDestroyed) {
    c_fuente_bitmap* f = new c_fuente_bitmap(Ruta_Mosaico(256).c_str());
    const GLuint textura = f->id_textura, base = f->base_listas;
    ASSERT_TRUE(glIsTexture(textura));
    glBindTexture(GL_TEXTURE_2D, textura);
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &v);
    EXPECT_EQ(GL_NEAREST, v);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
    EXPECT_EQ(GL_NEAREST, v);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
    EXPECT_EQ(GL_RGB, v);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &v);
    EXPECT_EQ(0, v) << "no mipmap levels";
    for (GLuint n : {0u, 1u, 128u, 255u})
        EXPECT_TRUE(glIsList(base + n)) << "list " << n;
    delete f;
    EXPECT_FALSE(glIsTexture(textura));
    for (GLuint n : {0u, 1u, 128u, 255u})
        EXPECT_FALSE(glIsList(base + n)) << "list " << n;
}

// A fixture image written in some pixel layout, and the RGB texture it must give.
struct t_formato {
    const char* nombre;
    std::string ruta;
    t_imagen esperado; // RGB, top row first
};

// The mosaic in the layouts SDL_image hands over: packed RGB, RGBA, grey, paletted, B-G-R
// (a BMP), and an odd width whose rows SDL pads.
static std::vector<t_formato> Formatos() {
    const std::string dir = Directorio_Temporal();
    const t_imagen rgb = Imagen_Mosaico(64);
    std::vector<t_formato> formatos;

    formatos.push_back({"RGB PNG", dir + "/rgb.png", rgb});
    Escribe_PNG(formatos.back().ruta, rgb);

    t_imagen rgba(64, 64, 4);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            memcpy(rgba.en(x, y), rgb.en(x, y), 3);
            rgba.en(x, y)[3] = static_cast<unsigned char>(x * 4); // alpha is dropped
        }
    formatos.push_back({"RGBA PNG", dir + "/rgba.png", rgb});
    Escribe_PNG(formatos.back().ruta, rgba);

    t_imagen gris(64, 64, 1), gris_rgb(64, 64, 3);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            gris.en(x, y)[0] = rgb.en(x, y)[0];
            memset(gris_rgb.en(x, y), rgb.en(x, y)[0], 3);
        }
    formatos.push_back({"grey PNG", dir + "/gris.png", gris_rgb});
    Escribe_PNG(formatos.back().ruta, gris);

    std::vector<unsigned char> indices(64 * 64), paleta(256 * 3);
    for (int n = 0; n < 256; n++) {
        t_rgba c = Color_Celda(n);
        paleta[3 * n] = c.r;
        paleta[3 * n + 1] = c.g;
        paleta[3 * n + 2] = c.b;
    }
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            indices[y * 64 + x] = (y / 4) * 16 + x / 4;
    formatos.push_back({"paletted PNG", dir + "/paleta.png", rgb});
    Escribe_PNG_Paleta(formatos.back().ruta, 64, 64, indices, paleta);

    // SDL keeps a 24-bit BMP as B, G, R in memory.
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(const_cast<unsigned char*>(rgb.pixeles.data()), 64,
                                              64, 24, 64 * 3, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    formatos.push_back({"24-bit BMP", dir + "/bgr.bmp", rgb});
    SDL_SaveBMP(s, formatos.back().ruta.c_str());
    SDL_FreeSurface(s);

    // 62 RGB pixels are 186 bytes, padded to 188 per row: only the height is read, so a
    // non-square picture is a valid font.
    t_imagen estrecha(62, 64, 3);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 62; x++)
            memcpy(estrecha.en(x, y), rgb.en(x + 1, y), 3);
    formatos.push_back({"RGB PNG 62 wide", dir + "/estrecha.png", estrecha});
    Escribe_PNG(formatos.back().ruta, estrecha);
    return formatos;
}

TEST_F(Fuente, EveryPixelLayoutBecomesTheSameRGBTextureTopRowFirst) {
    for (const t_formato& f : Formatos()) {
        SCOPED_TRACE(f.nombre);
        c_fuente_bitmap fuente(f.ruta.c_str());
        glBindTexture(GL_TEXTURE_2D, fuente.id_textura);
        GLint ancho = 0, alto = 0, formato = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &ancho);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &alto);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &formato);
        ASSERT_EQ(f.esperado.ancho, ancho);
        ASSERT_EQ(f.esperado.alto, alto);
        EXPECT_EQ(GL_RGB, formato);
        std::vector<unsigned char> leido(static_cast<size_t>(ancho) * alto * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, leido.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        int errores = 0;
        for (int y = 0; y < alto && errores < 3; y++)
            for (int x = 0; x < ancho && errores < 3; x++) {
                const unsigned char* e = f.esperado.en(x, y);
                const unsigned char* l = &leido[(static_cast<size_t>(y) * ancho + x) * 3];
                if (memcmp(e, l, 3) == 0) continue;
                ADD_FAILURE() << "texel (" << x << ", " << y << "): expected (" << int(e[0]) << ", "
                              << int(e[1]) << ", " << int(e[2]) << "), found (" << int(l[0]) << ", "
                              << int(l[1]) << ", " << int(l[2]) << ")";
                errores++;
            }
    }
}

//----------------------------------------------------------------------------------------------
// Glyph placement
//----------------------------------------------------------------------------------------------

TEST_F(Fuente, GlyphSquaresStandWhereTheLayoutPutsThem) {
    c_fuente_bitmap f(Ruta_Mosaico(256).c_str());
    Overlay();
    // (0, 0): the first glyph's square from x 0 and overlay y 464 to 480.
    f.escribe_b_n(0, 0, "A");
    EXPECT_TRUE(Rectangulo_Color(0, 464, 16, 16, Color_Celda(65)));
    EXPECT_TRUE(Pixel_Cerca(16, 470, 0, 0, 0));
    EXPECT_TRUE(Pixel_Cerca(8, 463, 0, 0, 0));
    // y counts down to the top of the line; byte 201 is column 9, row 12.
    f.escribe_b_n(100, 50, "\xC9");
    EXPECT_TRUE(Rectangulo_Color(100, 480 - 50 - 16, 16, 16, Color_Celda(201)));
    EXPECT_TRUE(Color_Celda(201).r == 16 * 9 + 8 && Color_Celda(201).g == 16 * 12 + 8);
    EXPECT_TRUE(Pixel_Cerca(99, 420, 0, 0, 0));
    EXPECT_TRUE(Pixel_Cerca(108, 430, 0, 0, 0));

    // What the writer leaves behind: the pen after the last glyph, the list base, the texture.
    f.escribe_b_n(20, 10, "abc");
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_TRUE(Cerca("pen x", 20 + 3 * 12, m[12]));
    EXPECT_TRUE(Cerca("pen y", 480 - 16 - 10, m[13]));
    GLint v = 0;
    glGetIntegerv(GL_LIST_BASE, &v);
    EXPECT_EQ(static_cast<GLint>(f.base_listas), v);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    EXPECT_EQ(static_cast<GLint>(f.id_textura), v);
    sdl->termina_ortho_2D();
}

// Each font counts y down from the window height it is given, 480 until then; giving one font a
// height moves no other.
TEST_F(Fuente, WritersCountDownFromTheWindowHeightEachFontIsGiven) {
    c_fuente_bitmap f(Ruta_Mosaico(256).c_str());
    c_fuente_bitmap otra(Ruta_Mosaico(256).c_str());
    EXPECT_EQ(480, f.alto_ventana);
    const int altos[] = {300, 200, 480};
    Overlay();
    for (int alto : altos) {
        SCOPED_TRACE(::testing::Message() << "window height " << alto);
        glClear(GL_COLOR_BUFFER_BIT);
        f.alto_ventana = alto;
        f.escribe_b_n(40, 20, "A");
        EXPECT_TRUE(Rectangulo_Color(40, alto - 20 - 16, 16, 16, Color_Celda(65)));
        EXPECT_TRUE(Pixel_Cerca(48, alto - 20 - 17, 0, 0, 0));
        f.color_texto[0] = f.color_texto[1] = f.color_texto[2] = 255;
        f.escribe(80, 20, "A");
        EXPECT_TRUE(Rectangulo_Color(80, alto - 20 - 16, 16, 16, Color_Celda(65)));
        // The other font, never given a height, still writes under the default window's top.
        otra.escribe_b_n(120, 20, "A");
        EXPECT_TRUE(Rectangulo_Color(120, 480 - 20 - 16, 16, 16, Color_Celda(65)));
    }
    sdl->termina_ortho_2D();
}

TEST_F(Fuente, EveryByteDrawsItsOwnCellAndNoneIsAControl) {
    c_fuente_bitmap f(Ruta_Mosaico(256).c_str());
    Overlay();
    // Sixteen lines of sixteen bytes; byte 0 would end the string, so line 0 starts at 1.
    for (int fila = 0; fila < 16; fila++) {
        std::string linea;
        for (int c = 0; c < 16; c++)
            if (fila * 16 + c != 0) linea += static_cast<char>(fila * 16 + c);
        f.escribe_b_n(0, fila * 16, linea.c_str());
    }
    for (int fila = 0; fila < 16; fila++) {
        std::string esperado;
        for (int c = 0; c < 16; c++)
            if (fila * 16 + c != 0) esperado += static_cast<char>(fila * 16 + c);
        EXPECT_EQ(esperado, Lee_Texto(0, fila * 16, 16)) << "line " << fila;
    }
    // A line end is cell 10 and the pen goes on to the right.
    glClear(GL_COLOR_BUFFER_BIT);
    f.escribe_b_n(0, 300, "a\nb");
    EXPECT_EQ("a\nb", Lee_Texto(0, 300, 16));
    sdl->termina_ortho_2D();
}

TEST_F(Fuente, RealFontGlyphIsItsCellOfThePictureUpright) {
    SDL_Surface* imagen = IMG_Load(RUTA_FUENTE);
    ASSERT_NE(nullptr, imagen);
    ASSERT_EQ(3, imagen->format->BytesPerPixel);
    c_fuente_bitmap f(RUTA_FUENTE);
    Overlay();
    struct {
        const char* texto;
        int x, y;
    } const casos[] = {{"A", 0, 0}, {"\xC9", 200, 40}, {"g", 400, 100}};
    for (const auto& c : casos) {
        const int n = static_cast<unsigned char>(c.texto[0]);
        SCOPED_TRACE("byte " + std::to_string(n));
        f.escribe_b_n(c.x, c.y, c.texto);
        int encendidos = 0, errores = 0;
        for (int fila = 0; fila < 16 && errores < 3; fila++)
            for (int col = 0; col < 16 && errores < 3; col++) {
                // Picture row fila (from the top) is window row 479 - y - fila.
                const Uint8* p = static_cast<const Uint8*>(imagen->pixels) +
                                 ((n / 16) * 16 + fila) * imagen->pitch + ((n % 16) * 16 + col) * 3;
                if (p[0] > 128) encendidos++;
                ::testing::AssertionResult r =
                    Pixel_Cerca(c.x + col, 479 - c.y - fila, p[0], p[1], p[2], 2);
                if (!r) {
                    ADD_FAILURE() << r.message();
                    errores++;
                }
            }
        EXPECT_GT(encendidos, 6) << "the cell has no glyph";
    }
    sdl->termina_ortho_2D();
    SDL_FreeSurface(imagen);
}

//----------------------------------------------------------------------------------------------
// The writers' colours and blending
//----------------------------------------------------------------------------------------------

TEST_F(Fuente, ColouredWriterBlendsByItsColourCase) {
    // Glyph "A" of the mosaic is (24, 72, 255) over a background of (200, 100, 50).
    struct {
        unsigned char r, g, b;
        const char* caso;
        int er, eg, eb;
    } const casos[] = {
        {255, 255, 255, "white: one additive pass", 224, 172, 255},
        {0, 0, 0, "black: one darkening pass, background times (1 - glyph)", 181, 72, 0},
        {255, 0, 0, "red (AND 0): darkened, then the red glyph added", 205, 72, 0},
        {3, 3, 3, "(3, 3, 3) (AND 3): one additive pass of 3/255 of the glyph", 200, 101, 53},
        {1, 2, 4, "(1, 2, 4) (AND 0): darkened, then the faint glyph added", 181, 72, 4},
    };
    c_fuente_bitmap f(Ruta_Mosaico(256).c_str());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        glClearColor(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Overlay();
        f.color_texto[0] = c.r;
        f.color_texto[1] = c.g;
        f.color_texto[2] = c.b;
        f.escribe(10, 20, "A");
        EXPECT_TRUE(Pixel_Cerca(18, 480 - 20 - 8, c.er, c.eg, c.eb, 1));
        EXPECT_TRUE(Pixel_Cerca(30, 480 - 20 - 8, 200, 100, 50, 1)) << "beside the glyph";
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        sdl->termina_ortho_2D();
    }
}

TEST_F(Fuente, EmptyStringDrawsNothingButSetsTheColour) {
    c_fuente_bitmap f(Ruta_Mosaico(256).c_str());
    Overlay();
    f.color_texto[0] = 10;
    f.color_texto[1] = 20;
    f.color_texto[2] = 30;
    glEnable(GL_BLEND);
    f.escribe(0, 0, "");
    f.escribe_b_n(0, 0, "");
    for (int x : {0, 8, 15})
        for (int y : {464, 479})
            EXPECT_TRUE(Pixel_Cerca(x, y, 0, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_TRUE(Cerca("current red", 10 / 255.0f, color[0]) &&
                Cerca("current blue", 30 / 255.0f, color[2]));
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_TRUE(Cerca("pen x", 0, m[12]) && Cerca("pen y", 464, m[13]));
    sdl->termina_ortho_2D();
}

TEST_F(Fuente, WidthIsBytesTimesTheAdvance) {
    c_fuente_bitmap f(Ruta_Mosaico(256).c_str());
    c_fuente_bitmap pequena(Ruta_Mosaico(128).c_str());
    struct {
        c_fuente_bitmap* fuente;
        const char* texto;
        int ancho;
    } const casos[] = {
        {&f, "", 0},
        {&f, "0123456789", 120},
        {&f,
         "Pr\xE1"
         "ctica",
         96},
        {&pequena, "0123456789", 60},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(c.ancho, c.fuente->ancho_de(c.texto));
        EXPECT_EQ(c.ancho, c.fuente->ancho_texto);
    }
}

TEST_F(Fuente, ViewShowsTheWholePictureUpright) {
    c_fuente_bitmap f(Ruta_Mosaico(256).c_str());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glCullFace(GL_FRONT); // the square faces the viewer: only culling off lets it show
    f.ver();
    // Cell (c, r) of the picture covers 40 by 30 window pixels, row 0 at the top.
    for (int n : {0, 15, 9 * 16, 240, 255, 201}) {
        t_rgba e = Color_Celda(n);
        EXPECT_TRUE(Pixel_Cerca((n % 16) * 40 + 20, 480 - (n / 16) * 30 - 15, e.r, e.g, e.b))
            << "cell " << n;
    }
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glCullFace(GL_BACK);
}
