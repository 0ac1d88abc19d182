// Texture loading and the texture object, with picture files written on the fly and a real
// OpenGL context: the state left behind is read back from OpenGL, and drawings are probed.
#include "Error_Estandar.h"
#include "Escritura_Imagenes.h"
#include "Mirror.h"
#include "Pruebas_GL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>
#include <cstdlib>
#include <vector>

//----------------------------------------------------------------------------------------------
// Pictures and read-back
//----------------------------------------------------------------------------------------------

// The scratch directory of the fixtures, shared by every test of the program.
static std::string Ruta(const std::string& nombre) {
    // The function-local static is built on the first call only, so Directorio_Temporal runs once
    // and every file of every test is written to the same directory.
    static const std::string dir = Directorio_Temporal();
    return dir + "/" + nombre;
}

// A 3 by 2 picture whose pixels differ in every channel; 3 columns leave the RGB rows of the
// loaded surface padded to 4 bytes.
static t_imagen Pequena(int canales) {
    t_imagen p(3, 2, canales);
    for (int y = 0; y < p.alto; y++) {
        for (int x = 0; x < p.ancho; x++) {
            const unsigned char v[4] = {static_cast<unsigned char>(40 + 70 * x),
                                        static_cast<unsigned char>(20 + 150 * y),
                                        static_cast<unsigned char>(230 - 60 * x - 20 * y),
                                        static_cast<unsigned char>(250 - 50 * x - 120 * y)};
            // With two channels the first sample takes the red value and the second the alpha
            // value v[3], so a grey-alpha picture still differs per pixel. For example, pixel (1,
            // 0) gets grey 110 and alpha 200. No value wraps: across the six pixels each channel
            // stays between 20 and 250.
            for (int c = 0; c < canales; c++)
                p.en(x, y)[c] = canales == 2 ? v[3 * c] : v[c];
        }
    }
    return p;
}

// The picture as OpenGL should hold it: rows turned over, grey widened to RGB, alpha kept only
// for 4 channels.
static t_imagen Esperada(const t_imagen& p, int canales) {
    t_imagen t(p.ancho, p.alto, canales);
    for (int y = 0; y < p.alto; y++) {
        for (int x = 0; x < p.ancho; x++) {
            // Output row y reads source row alto - 1 - y, so with a height of 2 output row 0 comes
            // from source row 1.
            const unsigned char* o = p.en(x, p.alto - 1 - y);
            // One or two channels count as grey; the single sample is copied to red, green and
            // blue.
            const bool gris = p.canales <= 2;
            // Only an even channel count (2 or 4) carries alpha, as its last sample; 1 or 3
            // channels get 255. Asking for 3 output channels drops alpha altogether. For example,
            // grey-alpha pixel (1, 0) becomes {110, 110, 110, 200} in output row 1.
            const unsigned char rgba[4] = {o[0], gris ? o[0] : o[1], gris ? o[0] : o[2],
                                           p.canales % 2 == 0 ? o[p.canales - 1]
                                                              : static_cast<unsigned char>(255)};
            for (int c = 0; c < canales; c++)
                t.en(x, y)[c] = rgba[c];
        }
    }
    return t;
}

// A picture of four quadrants: red top-left, yellow top-right, blue bottom-left, green
// bottom-right; any turn or swap of channels moves a colour to the wrong place.
static t_imagen Cuadrantes(int canales) {
    t_imagen p(8, 8, canales);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            // The edges at 4 split the 8 by 8 picture into four 4 by 4 blocks. Each colour is then
            // decided by the two flags alone.
            const bool arriba = y < 4, izquierda = x < 4;
            unsigned char* q = p.en(x, y);
            q[0] = arriba ? 255 : 0;
            q[1] = izquierda ? 0 : 255;
            q[2] = !arriba && izquierda ? 255 : 0;
            // Alpha is set only when the picture has a fourth channel, and always to 255, so the
            // alpha version draws exactly like the RGB one.
            if (canales == 4) q[3] = 255;
        }
    }
    return p;
}

// Queries level 0 of whatever texture is bound to GL_TEXTURE_2D. v starts at 0 so the result is
// defined even if OpenGL writes nothing.
static int Entero_Textura(GLenum que) {
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, que, &v);
    return v;
}

// Reads a piece of global OpenGL state, such as the current 2D texture binding.
static int Entero(GLenum que) {
    GLint v = 0;
    glGetIntegerv(que, &v);
    return v;
}

// Level 0 of the bound texture, tightly packed.
static std::vector<unsigned char> Texeles(GLenum formato, int w, int h) {
    // The buffer size matches the format handed to glGetTexImage: 4 bytes per texel for GL_RGBA, 3
    // otherwise.
    std::vector<unsigned char> v(static_cast<size_t>(w) * h * (formato == GL_RGBA ? 4 : 3));
    // With the default alignment of 4, a 3 by 2 RGB read would pad each 9-byte row to 12 and write
    // 24 bytes into an 18-byte vector. Alignment 1 keeps rows tight.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, formato, GL_UNSIGNED_BYTE, v.data());
    // Restores OpenGL's default so later reads elsewhere see the usual row alignment.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return v;
}

// Whether two byte strings match within tolerancia, naming the first byte that does not.
static ::testing::AssertionResult Bytes_Cerca(const std::vector<unsigned char>& esperado,
                                              const std::vector<unsigned char>& hallado,
                                              int tolerancia) {
    // Sizes are checked first so the loop never indexes past the end of the shorter vector.
    if (esperado.size() != hallado.size())
        return ::testing::AssertionFailure()
               << "expected " << esperado.size() << " bytes, found " << hallado.size();
    // The bytes are promoted to int before subtracting, so the difference can be negative and
    // std::abs applies. A tolerance of 0 demands exact bytes.
    for (size_t i = 0; i < esperado.size(); i++)
        if (std::abs(esperado[i] - hallado[i]) > tolerancia)
            return ::testing::AssertionFailure()
                   << "byte " << i << ": expected " << int(esperado[i]) << ", found "
                   << int(hallado[i]);
    return ::testing::AssertionSuccess();
}

// Whether the diagnostics are the one line expected, after whatever libpng itself wrote (SDL_image
// leaves libpng's own error printer in place, and it writes "libpng error: ..." lines).
static ::testing::AssertionResult Solo_Linea(const std::string& linea, const std::string& texto) {
    // Only leading whole lines that begin with "libpng " are skipped; a final libpng line without
    // its newline stops the loop and makes the comparison fail.
    const std::string libpng = "libpng ";
    size_t inicio = 0;
    // Example: "libpng error: x\nFalla IMG_Load: a.png\n" moves inicio past the first newline, and
    // the rest must then equal linea exactly, with nothing after it.
    while (texto.compare(inicio, libpng.size(), libpng) == 0 &&
           texto.find('\n', inicio) != std::string::npos)
        inicio = texto.find('\n', inicio) + 1;
    if (texto.compare(inicio, std::string::npos, linea) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected the line \"" << linea << "\", found \"" << texto << "\"";
}

// Draws the bound or active texture over the whole window, t = 1 along the top edge.
static void Dibuja_Quad() {
    Prepara_2D();
    Cuadrado_Texturado();
}

// Clears the window to a colour.
static void Limpia(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    // Both buffers are cleared, so nothing a previous drawing left in either reaches the next
    // probe.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class Texturas : public ::testing::Test {
  protected:
    // Every test gets the window first, then known values for the state that the tests below
    // change on purpose.
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        // GL_MODULATE is OpenGL's default environment mode; it is restored because tests here set
        // GL_REPLACE or other modes on the shared context.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // GL_ALWAYS with reference 0 is OpenGL's default alpha test; tests and activa leave
        // GL_LESS or GL_GREATER behind.
        glAlphaFunc(GL_ALWAYS, 0.0f);
    }
};

//----------------------------------------------------------------------------------------------
// Preparation of the uploaded surface
//----------------------------------------------------------------------------------------------

TEST(Preparacion, BringsEveryLayoutToRedGreenBlueAlphaBytesUpsideDown) {
    // The top row of each source holds one pixel of the colour (0x11, 0x22, 0x33) with alpha
    // 0x44 where the format keeps it; the bottom row is zero.
    const struct {
        const char* nombre;
        int profundidad;
        Uint32 r, g, b, a;
        std::vector<Uint8> esperado;
    } casos[] = {
        {"RGB bytes (PNG, JPEG)",
         24,
         MASCARA_ROJO,
         MASCARA_VERDE,
         MASCARA_AZUL,
         0,
         {0x11, 0x22, 0x33}},
        {"RGBA bytes (PNG)",
         32,
         MASCARA_ROJO,
         MASCARA_VERDE,
         MASCARA_AZUL,
         MASCARA_ALFA,
         {0x11, 0x22, 0x33, 0x44}},
        {"BGR bytes (BMP, TGA)", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, {0x11, 0x22, 0x33}},
        {"BGRA bytes (TGA)",
         32,
         0xFF0000,
         0x00FF00,
         0x0000FF,
         0xFF000000,
         {0x11, 0x22, 0x33, 0x44}},
        {"BGRX bytes, no alpha channel",
         32,
         0xFF0000,
         0x00FF00,
         0x0000FF,
         0,
         {0x11, 0x22, 0x33, 0xFF}},
        {"RGBX bytes, no alpha channel",
         32,
         MASCARA_ROJO,
         MASCARA_VERDE,
         MASCARA_AZUL,
         0,
         {0x11, 0x22, 0x33, 0xFF}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        SDL_Surface* s =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, c.profundidad, c.r, c.g, c.b, c.a);
        ASSERT_NE(nullptr, s);
        // SDL_MapRGBA drops the 0x44 alpha for formats without an alpha mask. Pixel (2, 0) is the
        // last pixel of the top row.
        setpixel(s, 2, 0, SDL_MapRGBA(s->format, 0x11, 0x22, 0x33, 0x44));
        // The result is freed separately from s at the end of the loop.
        SDL_Surface* p = Prepara_Imagen_GL(s);
        ASSERT_NE(nullptr, p);
        const size_t bytes = c.esperado.size();
        // The "X" layouts still come out with 4 bytes per pixel, their unused byte turned into an
        // opaque 0xFF alpha.
        EXPECT_EQ(bytes, p->format->BytesPerPixel);
        EXPECT_EQ(3, p->w);
        EXPECT_EQ(2, p->h);
        // The top row of the source is the bottom row of the result.
        const Uint8* abajo = static_cast<Uint8*>(p->pixels) + p->pitch;
        // Column 2 occupies bytes 2 * bytes up to 3 * bytes of the row.
        EXPECT_EQ(c.esperado, std::vector<Uint8>(abajo + 2 * bytes, abajo + 3 * bytes));
        const Uint8* arriba = static_cast<Uint8*>(p->pixels);
        // This is the red byte of column 2 in the top row of the result; it must come from the
        // source's zero bottom row.
        EXPECT_EQ(0, arriba[2 * bytes]) << "the rows were not turned over";
        // Whatever the source's masks, the result carries MASCARA_ROJO, the red mask the RGB-bytes
        // inputs already use.
        EXPECT_EQ(MASCARA_ROJO, p->format->Rmask);
        SDL_FreeSurface(p);
        SDL_FreeSurface(s);
    }
}

TEST(Preparacion, RefusesOtherPixelSizesAndSurfacesSDLCannotMake) {
    // Surfaces of 1 or 2 bytes per pixel are refused outright with null.
    for (int profundidad : {8, 16}) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, profundidad, 0, 0, 0, 0);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(nullptr, Prepara_Imagen_GL(s)) << profundidad << " bits";
        SDL_FreeSurface(s);
    }
    // An image SDL cannot copy (it refuses 16384 pixels of width), on both paths: as it lies
    // and converted.
    for (Uint32 rojo : {MASCARA_ROJO, Uint32(0xFF0000)}) {
        // Each blue mask pairs with its red mask, so one surface is laid out like the RGB-bytes
        // inputs above and the other like the BGR ones.
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, rojo, 0x00FF00,
                                              rojo == MASCARA_ROJO ? MASCARA_AZUL : 0xFF, 0);
        ASSERT_NE(nullptr, s);
        s->w = 16384;
        EXPECT_EQ(nullptr, Prepara_Imagen_GL(s)) << "red mask " << rojo;
        // The width is put back before SDL_FreeSurface, so the surface is freed as it was created.
        s->w = 1;
        SDL_FreeSurface(s);
    }
}

//----------------------------------------------------------------------------------------------
// Loaders
//----------------------------------------------------------------------------------------------

struct t_cargador {
    const char* nombre;
    // The loader takes the texture name by reference, a path and a filter mode. It returns whether
    // the picture has alpha, and false when loading fails.
    bool (*carga)(unsigned int&, const char*, int);
    bool mipmaps;
};

// Every loader test runs both loaders over the same cases.
static const t_cargador CARGADORES[] = {
    {"Carga_GLTextura2D", Carga_GLTextura2D, false},
    {"Carga_GLTextura2DMipmaps", Carga_GLTextura2DMipmaps, true},
};

TEST_F(Texturas, UsablePicturesAreUploadedUpsideDownWithTheirAlphaReported) {
    const t_imagen rgb = Pequena(3), rgba = Pequena(4), gris_alfa = Pequena(2);
    t_imagen liso(3, 2, 3);
    // A flat colour keeps JPEG's loss small, so a tolerance of 8 is enough for the JPEG case.
    for (size_t i = 0; i < liso.pixeles.size(); i += 3) {
        liso.pixeles[i] = 200;
        liso.pixeles[i + 1] = 60;
        liso.pixeles[i + 2] = 30;
    }
    const struct {
        const char* archivo;
        bool escrito;
        // The reference points at the pictures built above, which outlive the loops.
        const t_imagen& imagen;
        bool alfa;
        int tolerancia;
    } casos[] = {
        {"rgba.png", Escribe_PNG(Ruta("rgba.png"), rgba), rgba, true, 0},
        {"rgb.png", Escribe_PNG(Ruta("rgb.png"), rgb), rgb, false, 0},
        {"rgb.jpg", Escribe_JPEG(Ruta("rgb.jpg"), liso, 95), liso, false, 8},
        // SDL_image widens grey with alpha to RGBA and narrows 16-bit samples to 8.
        {"gris_alfa.png", Escribe_PNG(Ruta("gris_alfa.png"), gris_alfa), gris_alfa, true, 0},
        {"rgb16.png", Escribe_PNG_16(Ruta("rgb16.png"), rgb), rgb, false, 0},
        // SDL_image hands these over as blue, green, red (alpha).
        {"rgb.bmp", Escribe_BMP(Ruta("rgb.bmp"), rgb), rgb, false, 0},
        {"rgb.tga", Escribe_TGA(Ruta("rgb.tga"), rgb), rgb, false, 0},
        {"rgba.tga", Escribe_TGA(Ruta("rgba.tga"), rgba), rgba, true, 0},
    };
    for (const t_cargador& cargador : CARGADORES) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(cargador.nombre) + ", " + c.archivo);
            ASSERT_TRUE(c.escrito);
            GLuint id = 0;
            glGenTextures(1, &id);
            // Binding 0 beforehand means the binding check below can only pass if the loader binds
            // id itself.
            glBindTexture(GL_TEXTURE_2D, 0);
            // The object collects the diagnostics written while it lives; a usable picture must
            // produce none.
            c_error_estandar error;
            const bool alfa = cargador.carga(id, Ruta(c.archivo).c_str(), 0);
            EXPECT_EQ("", error.texto());
            EXPECT_EQ(c.alfa, alfa);
            EXPECT_EQ(static_cast<int>(id), Entero(GL_TEXTURE_BINDING_2D));
            const GLenum formato = c.alfa ? GL_RGBA : GL_RGB;
            // The internal format follows the reported alpha: GL_RGBA when there is alpha, GL_RGB
            // otherwise.
            EXPECT_EQ(static_cast<int>(formato), Entero_Textura(GL_TEXTURE_INTERNAL_FORMAT));
            // GLU rescales the mipmap chain's sides to powers of two; the texels are compared
            // for the single level, and the chain is drawn in the orientation test.
            if (!cargador.mipmaps) {
                EXPECT_EQ(3, Entero_Textura(GL_TEXTURE_WIDTH));
                EXPECT_EQ(2, Entero_Textura(GL_TEXTURE_HEIGHT));
                // The expected texels are the picture flipped and widened to 3 or 4 channels. For
                // the grey-alpha file each grey sample becomes equal red, green and blue.
                EXPECT_TRUE(Bytes_Cerca(Esperada(c.imagen, c.alfa ? 4 : 3).pixeles,
                                        Texeles(formato, 3, 2), c.tolerancia));
            }
            glDeleteTextures(1, &id);
        }
    }
}

TEST_F(Texturas, UnusablePicturesAreReportedAndLeaveTheTextureAlone) {
    // A complete PNG cut in the middle of its image data.
    t_imagen grande(32, 32, 3);
    // Pseudo-random pixels keep deflate from shrinking the 3072 bytes of image data, so the file
    // stays large.
    unsigned int ruido = 12345;
    for (unsigned char& v : grande.pixeles) {
        ruido = ruido * 1103515245u + 12345u;
        // The high bits of the state are taken as the byte.
        v = static_cast<unsigned char>(ruido >> 16);
    }
    ASSERT_TRUE(Escribe_PNG(Ruta("entera.png"), grande));
    std::vector<unsigned char> entera = Lee_Bytes(Ruta("entera.png"));
    ASSERT_GT(entera.size(), 200u);
    // Halving a file of over 200 bytes keeps at least 100 bytes, past the PNG signature and
    // header, and drops the end, so IMG_Load fails partway through.
    entera.resize(entera.size() / 2);
    const std::string texto = "Esto no es una imagen.\n";

    // Three pixels index a three-colour palette. Palette and one-channel pictures load but are
    // refused for their pixel size; the other cases fail inside IMG_Load.
    const std::vector<unsigned char> indices = {0, 1, 2, 1, 0, 2};
    const std::vector<unsigned char> paleta = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const std::string bytes = "Falla Bytes por Pixel IMG_Load: ";
    const std::string carga = "Falla IMG_Load: ";
    const struct {
        const char* archivo;
        bool escrito;
        // The message is a reference to one of the two prefixes above, which outlive the array.
        const std::string& mensaje;
    } casos[] = {
        {"paleta.png", Escribe_PNG_Paleta(Ruta("paleta.png"), 3, 2, indices, paleta), bytes},
        {"gris.png", Escribe_PNG(Ruta("gris.png"), Pequena(1)), bytes},
        {"no_existe.png", true, carga},
        {"cortada.png", Escribe_Bytes(Ruta("cortada.png"), entera), carga},
        {"vacia.png", Escribe_Bytes(Ruta("vacia.png"), {}), carga},
        {"texto.png",
         Escribe_Bytes(Ruta("texto.png"), std::vector<unsigned char>(texto.begin(), texto.end())),
         carga},
    };
    // The texture already holds a 2 by 2 picture; another texture is bound.
    const unsigned char previos[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const t_cargador& cargador : CARGADORES) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(cargador.nombre) + ", " + c.archivo);
            ASSERT_TRUE(c.escrito);
            GLuint ids[2];
            glGenTextures(2, ids);
            glBindTexture(GL_TEXTURE_2D, ids[0]);
            // Rows of two RGB texels are 6 bytes. At alignment 4 the second row would be read from
            // offset 8, past the end of the 12-byte array.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, previos);
            // Restores OpenGL's default unpack alignment.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // A filter other than OpenGL's default, so any filter set by the loader would show.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            // With ids[1] bound, the check below shows whether a failed load changed the binding.
            glBindTexture(GL_TEXTURE_2D, ids[1]);

            const std::string ruta = Ruta(c.archivo);
            c_error_estandar error;
            // Mode 3 would set a filter if the loader reached that step; the GL_LINEAR still read
            // back afterwards shows it stopped before.
            EXPECT_FALSE(cargador.carga(ids[0], ruta.c_str(), 3));
            // The expected line is the prefix, the path and a newline, possibly after libpng's own
            // lines.
            EXPECT_TRUE(Solo_Linea(c.mensaje + ruta + "\n", error.texto()));
            EXPECT_EQ(static_cast<int>(ids[1]), Entero(GL_TEXTURE_BINDING_2D));
            glBindTexture(GL_TEXTURE_2D, ids[0]);
            EXPECT_EQ(2, Entero_Textura(GL_TEXTURE_WIDTH));
            EXPECT_TRUE(Bytes_Cerca(std::vector<unsigned char>(previos, previos + 12),
                                    Texeles(GL_RGB, 2, 2), 0));
            GLint filtro = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filtro);
            EXPECT_EQ(GL_LINEAR, filtro);
            glDeleteTextures(2, ids);
        }
    }
}

TEST_F(Texturas, FiltersFollowTheModeTableOfEachLoader) {
    ASSERT_TRUE(Escribe_PNG(Ruta("filtros.png"), Cuadrantes(3)));
    const struct {
        // Mode 1 is linear everywhere. Modes 2 and 3 differ only for the mipmap loader, whose
        // magnification filter is then linear. Every other mode, including 0, -1, 4 and 7, falls
        // back to nearest.
        int modo;
        GLint min_2d, mag_2d, min_mipmaps, mag_mipmaps;
    } casos[] = {
        {1, GL_LINEAR, GL_LINEAR, GL_LINEAR, GL_LINEAR},
        {2, GL_NEAREST, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR},
        {3, GL_NEAREST, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {0, GL_NEAREST, GL_NEAREST, GL_NEAREST, GL_NEAREST},
        {-1, GL_NEAREST, GL_NEAREST, GL_NEAREST, GL_NEAREST},
        {4, GL_NEAREST, GL_NEAREST, GL_NEAREST, GL_NEAREST},
        {7, GL_NEAREST, GL_NEAREST, GL_NEAREST, GL_NEAREST},
    };
    for (const auto& c : casos) {
        for (const t_cargador& cargador : CARGADORES) {
            SCOPED_TRACE(std::string(cargador.nombre) + ", mode " + std::to_string(c.modo));
            GLuint id = 0;
            glGenTextures(1, &id);
            // The return value is not needed here.
            cargador.carga(id, Ruta("filtros.png").c_str(), c.modo);
            GLint min = 0, mag = 0;
            // The filters are read from whatever is bound, so the loader must leave id bound.
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
            EXPECT_EQ(cargador.mipmaps ? c.min_mipmaps : c.min_2d, min);
            EXPECT_EQ(cargador.mipmaps ? c.mag_mipmaps : c.mag_2d, mag);
            // The wrap mode stays OpenGL's default.
            GLint envoltura = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &envoltura);
            EXPECT_EQ(GL_REPEAT, envoltura);
            glDeleteTextures(1, &id);
        }
    }
}

TEST_F(Texturas, PicturesAreDrawnTheRightWayUpInTheirTrueColours) {
    const struct {
        const char* archivo;
        bool escrito;
    } casos[] = {
        {"cuadrantes.png", Escribe_PNG(Ruta("cuadrantes.png"), Cuadrantes(3))},
        {"cuadrantes_alfa.png", Escribe_PNG(Ruta("cuadrantes_alfa.png"), Cuadrantes(4))},
        {"cuadrantes.jpg", Escribe_JPEG(Ruta("cuadrantes.jpg"), Cuadrantes(3), 95)},
        {"cuadrantes.bmp", Escribe_BMP(Ruta("cuadrantes.bmp"), Cuadrantes(3))},
        {"cuadrantes.tga", Escribe_TGA(Ruta("cuadrantes.tga"), Cuadrantes(4))},
    };
    // Window pixels (row 0 at the bottom) in the middle of each quadrant, and their colours.
    const struct {
        // Rows 360 and 120 are the upper and lower halves of the window, since row 0 is at the
        // bottom. Red and yellow must come out on top, as the picture is laid out.
        int x, y, r, g, b;
    } sondas[] = {{160, 360, 255, 0, 0},
                  {480, 360, 255, 255, 0},
                  {160, 120, 0, 0, 255},
                  {480, 120, 0, 255, 0}};
    for (const t_cargador& cargador : CARGADORES) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(cargador.nombre) + ", " + c.archivo);
            ASSERT_TRUE(c.escrito);
            GLuint id = 0;
            glGenTextures(1, &id);
            cargador.carga(id, Ruta(c.archivo).c_str(), 0);
            Limpia(0.5f, 0.5f, 0.5f);
            // Texturing is switched on only for the drawing, so no other test draws with it left
            // on.
            glEnable(GL_TEXTURE_2D);
            Dibuja_Quad();
            glDisable(GL_TEXTURE_2D);
            for (const auto& s : sondas)
                EXPECT_TRUE(Pixel_Cerca(s.x, s.y, s.r, s.g, s.b, 16));
            glDeleteTextures(1, &id);
        }
    }
}

//----------------------------------------------------------------------------------------------
// Texture object
//----------------------------------------------------------------------------------------------

// Writes the fixtures of the texture object's tests once.
static const std::string& Con_Alfa() {
    // The statics write the file on the first call only. The EXPECT runs on every call, so each
    // test using the fixture fails if the write failed.
    static const std::string ruta = Ruta("objeto_alfa.png");
    static const bool escrito = Escribe_PNG(ruta, Pequena(4));
    EXPECT_TRUE(escrito);
    return ruta;
}
static const std::string& Sin_Alfa() {
    static const std::string ruta = Ruta("objeto.jpg");
    // A 3-channel JPEG, so loading it reports no alpha.
    static const bool escrito = Escribe_JPEG(ruta, Pequena(3));
    EXPECT_TRUE(escrito);
    return ruta;
}

static float Flotante(GLenum que) {
    GLfloat v = 0;
    glGetFloatv(que, &v);
    return v;
}

TEST_F(Texturas, FreshObjectHasItsOwnNameAndTheDefaults) {
    // Two objects get different non-zero names, so each constructor generates its own.
    c_textura_2D a, b;
    EXPECT_NE(0u, a.id_textura);
    EXPECT_NE(a.id_textura, b.id_textura);
    EXPECT_EQ(0, a.modo_filtro);
    EXPECT_FALSE(a.con_alfa);
    EXPECT_EQ(GL_MODULATE, a.modo_entorno);
    EXPECT_EQ(GL_SPHERE_MAP, a.modo_generacion);
    // The default planes give s = x and t = y of the object coordinates.
    const float color[4] = {1, 1, 1, 1}, s[4] = {1, 0, 0, 0}, t[4] = {0, 1, 0, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(color[i], a.color_entorno[i]);
        EXPECT_EQ(s[i], a.plano_s[i]);
        EXPECT_EQ(t[i], a.plano_t[i]);
    }
}

TEST_F(Texturas, DestructionDeletesTheTextureName) {
    c_textura_2D* t = new c_textura_2D;
    const GLuint id = t->id_textura;
    // A name that has never been bound is not yet a texture for glIsTexture; loading binds it and
    // gives it contents.
    t->carga_2D(Sin_Alfa().c_str(), 1);
    ASSERT_TRUE(glIsTexture(id));
    delete t;
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(Texturas, LoadsRecordTheModeAndTheAlphaOfTheLastOne) {
    c_textura_2D t;
    const struct {
        bool mipmaps;
        const std::string& ruta;
        int modo;
        bool alfa;
    } pasos[] = {
        {false, Con_Alfa(), 1, true},
        {true, Sin_Alfa(), 3, false},
        {true, Con_Alfa(), 2, true},
        {false, Ruta("no_existe.png"), 7, false},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.ruta + " in mode " + std::to_string(p.modo));
        c_error_estandar error;
        if (p.mipmaps)
            t.carga_2DMipmaps(p.ruta.c_str(), p.modo);
        else
            t.carga_2D(p.ruta.c_str(), p.modo);
        // The diagnostics of the failing step are collected and discarded.
        error.texto();
        EXPECT_EQ(p.modo, t.modo_filtro);
        EXPECT_EQ(p.alfa, t.con_alfa);
    }
}

TEST_F(Texturas, ActivaTestsAlphaOnlyForPicturesWithAlpha) {
    for (const std::string* ruta : {&Con_Alfa(), &Sin_Alfa()}) {
        SCOPED_TRACE(*ruta);
        Restablece_Estado();
        c_textura_2D t;
        t.carga_2D(ruta->c_str(), 1);
        // Binding 0 means the binding check below can only pass if activa binds the texture.
        glBindTexture(GL_TEXTURE_2D, 0);
        // Something else's alpha test, which an RGB texture must leave as it is.
        glAlphaFunc(GL_LESS, 0.25f);
        glEnable(GL_ALPHA_TEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

        t.activa();
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(static_cast<int>(t.id_textura), Entero(GL_TEXTURE_BINDING_2D));
        GLint entorno = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &entorno);
        // activa sends the object's environment mode, GL_MODULATE by default, replacing the
        // GL_REPLACE set above.
        EXPECT_EQ(GL_MODULATE, entorno);
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
        // With alpha, activa sets GL_GREATER with reference 0.5; without it, the GL_LESS 0.25 test
        // set above stays as it was.
        EXPECT_EQ(t.con_alfa ? GL_GREATER : GL_LESS, Entero(GL_ALPHA_TEST_FUNC));
        EXPECT_TRUE(
            Cerca("alpha reference", t.con_alfa ? 0.5f : 0.25f, Flotante(GL_ALPHA_TEST_REF)));

        t.desactiva();
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        // desactiva switches the alpha test off only for a picture with alpha; after an RGB one
        // the other test stays on.
        EXPECT_EQ(!t.con_alfa, glIsEnabled(GL_ALPHA_TEST) == GL_TRUE);
        // Binding and alpha function stay as activa left them.
        EXPECT_EQ(static_cast<int>(t.id_textura), Entero(GL_TEXTURE_BINDING_2D));
        EXPECT_EQ(t.con_alfa ? GL_GREATER : GL_LESS, Entero(GL_ALPHA_TEST_FUNC));
        // Switched off here because the RGB case leaves it enabled.
        glDisable(GL_ALPHA_TEST);
    }
}

TEST_F(Texturas, AlphaOfHalfOrLessIsCutOut) {
    // Four columns of green with alpha 0, 120, 136 and 255: only alpha above 0.5 is drawn (the
    // driver compares in 8 bits, so values at 0.5 itself are left out).
    t_imagen columnas(4, 1, 4);
    // 120 / 255 is about 0.47 and 136 / 255 about 0.53, on either side of the 0.5 reference.
    const unsigned char alfas[4] = {0, 120, 136, 255};
    for (int x = 0; x < 4; x++) {
        unsigned char* p = columnas.en(x, 0);
        p[0] = 0;
        p[1] = 255;
        p[2] = 0;
        p[3] = alfas[x];
    }
    ASSERT_TRUE(Escribe_PNG(Ruta("columnas.png"), columnas));
    c_textura_2D t;
    // Mode 0 gives nearest filtering, so each column keeps its own alpha at its centre with no
    // mixing across edges.
    t.carga_2D(Ruta("columnas.png").c_str(), 0);
    ASSERT_TRUE(t.con_alfa);
    Limpia(0, 0, 1);
    t.activa();
    Dibuja_Quad();
    t.desactiva();
    // The probes sit at the centres of four columns 160 pixels wide; the first two show the blue
    // background.
    EXPECT_TRUE(Pixel_Cerca(80, 240, 0, 0, 255));
    EXPECT_TRUE(Pixel_Cerca(240, 240, 0, 0, 255));
    EXPECT_TRUE(Pixel_Cerca(400, 240, 0, 255, 0));
    EXPECT_TRUE(Pixel_Cerca(560, 240, 0, 255, 0));
}

TEST_F(Texturas, EnvironmentColourIsSentOnlyInBlendModeAndNotByActivaBlend) {
    const float previo[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const struct {
        const char* metodo;
        void (c_textura_2D::*activa)();
        void (c_textura_2D::*desactiva)();
        int modo;
        bool enviado;
    } casos[] = {
        {"activa", &c_textura_2D::activa, &c_textura_2D::desactiva, GL_BLEND, true},
        {"activa", &c_textura_2D::activa, &c_textura_2D::desactiva, GL_MODULATE, false},
        {"activa_Alpha_Blend", &c_textura_2D::activa_Alpha_Blend,
         &c_textura_2D::desactiva_Alpha_Blend, GL_BLEND, true},
        {"activa_Alpha_Blend", &c_textura_2D::activa_Alpha_Blend,
         &c_textura_2D::desactiva_Alpha_Blend, GL_DECAL, false},
        {"activa_Blend", &c_textura_2D::activa_Blend, &c_textura_2D::desactiva_Blend, GL_BLEND,
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.metodo) + " with mode " + std::to_string(c.modo));
        c_textura_2D t;
        t.modo_entorno = c.modo;
        const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        for (int i = 0; i < 4; i++)
            t.color_entorno[i] = color[i];
        // A known previous colour, so a colour that is not sent leaves exactly this one in place.
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, previo);

        (t.*c.activa)();
        GLint entorno = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &entorno);
        EXPECT_EQ(c.modo, entorno);
        GLfloat hallado[4];
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, hallado);
        EXPECT_TRUE(Cerca_Vector("environment colour", c.enviado ? color : previo, hallado, 4));
        (t.*c.desactiva)();
    }
}

TEST_F(Texturas, AdditiveBlendPairAddsTheTextureAndSwitchesEverythingOff) {
    c_textura_2D t;
    t.carga_2D(Con_Alfa().c_str(), 0);
    // Switched off first, so the check below shows activa_Blend does not switch it on.
    glDisable(GL_ALPHA_TEST);
    t.activa_Blend();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST)) << "no alpha test, even for a picture with alpha";
    EXPECT_EQ(GL_ONE, Entero(GL_BLEND_SRC));
    EXPECT_EQ(GL_ONE, Entero(GL_BLEND_DST));
    EXPECT_EQ(static_cast<int>(t.id_textura), Entero(GL_TEXTURE_BINDING_2D));
    t.desactiva_Blend();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // A grey texel of 100 added to a background of 60.
    t_imagen gris(2, 2, 3);
    for (unsigned char& v : gris.pixeles)
        v = 100;
    ASSERT_TRUE(Escribe_PNG(Ruta("gris_rgb.png"), gris));
    t.carga_2D(Ruta("gris_rgb.png").c_str(), 0);
    Limpia(60 / 255.0f, 60 / 255.0f, 60 / 255.0f);
    t.activa_Blend();
    Dibuja_Quad();
    t.desactiva_Blend();
    // Adding with GL_ONE, GL_ONE gives 100 + 60 = 160 in each channel.
    EXPECT_TRUE(Pixel_Cerca(320, 240, 160, 160, 160, 3));
}

TEST_F(Texturas, AlphaBlendPairBlendsByTheTexturesAlpha) {
    c_textura_2D t;
    t.carga_2D(Con_Alfa().c_str(), 0);
    t.activa_Alpha_Blend();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    // activa_Alpha_Blend passes every fragment through the alpha test (GL_ALWAYS) and leaves
    // blending to do the work.
    EXPECT_EQ(GL_ALWAYS, Entero(GL_ALPHA_TEST_FUNC));
    EXPECT_TRUE(Cerca("alpha reference", 1.0f, Flotante(GL_ALPHA_TEST_REF)));
    EXPECT_EQ(GL_SRC_ALPHA, Entero(GL_BLEND_SRC));
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, Entero(GL_BLEND_DST));
    t.desactiva_Alpha_Blend();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(GL_ALWAYS, Entero(GL_ALPHA_TEST_FUNC)) << "the alpha function stays";

    // Red at alpha 64 over blue: a quarter red, three quarters blue, nothing cut out.
    t_imagen rojo(2, 2, 4);
    for (size_t i = 0; i < rojo.pixeles.size(); i += 4) {
        rojo.pixeles[i] = 255;
        // Only red and alpha are set. The expected colour treats the texel's green and blue as 0.
        rojo.pixeles[i + 3] = 64;
    }
    ASSERT_TRUE(Escribe_PNG(Ruta("rojo_64.png"), rojo));
    t.carga_2D(Ruta("rojo_64.png").c_str(), 0);
    Limpia(0, 0, 1);
    t.activa_Alpha_Blend();
    Dibuja_Quad();
    t.desactiva_Alpha_Blend();
    // 255 * 64 / 255 = 64 of red, and blue of 255 * (1 - 64 / 255) = 191.
    EXPECT_TRUE(Pixel_Cerca(320, 240, 64, 0, 191, 3));
}

TEST_F(Texturas, CoordinateGenerationPairSendsModeAndPlanesWithoutTexturing) {
    c_textura_2D t;
    t.modo_generacion = GL_OBJECT_LINEAR;
    // Each plane maps 0.5 * coordinate + 0.5 * w, so a coordinate of -1 gives 0 and 1 gives 1.
    const float s[4] = {0.5f, 0, 0, 0.5f}, tt[4] = {0, 0.5f, 0, 0.5f};
    for (int i = 0; i < 4; i++) {
        t.plano_s[i] = s[i];
        t.plano_t[i] = tt[i];
    }
    // Binding 0 first shows activa_ST neither binds nor enables the texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    t.activa_ST();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(0, Entero(GL_TEXTURE_BINDING_2D));
    const struct {
        GLenum coord;
        const float* plano;
    } coords[] = {{GL_S, s}, {GL_T, tt}};
    for (const auto& c : coords) {
        GLint modo = 0;
        glGetTexGeniv(c.coord, GL_TEXTURE_GEN_MODE, &modo);
        EXPECT_EQ(GL_OBJECT_LINEAR, modo);
        GLfloat plano[4];
        glGetTexGenfv(c.coord, GL_OBJECT_PLANE, plano);
        EXPECT_TRUE(Cerca_Vector("object plane", c.plano, plano, 4));
    }

    // Combined with activa, the planes map the quad's corners -1 and 1 onto 0 and 1: the
    // quadrant picture comes out as with its own coordinates.
    ASSERT_TRUE(Escribe_PNG(Ruta("cuadrantes_st.png"), Cuadrantes(3)));
    t.carga_2D(Ruta("cuadrantes_st.png").c_str(), 0);
    Limpia(0.5f, 0.5f, 0.5f);
    t.activa();
    Prepara_2D();
    Cuadrado_XY(1.0f);
    // The same quadrant probes as the drawing with the quad's own coordinates: red top-left, green
    // bottom-right.
    EXPECT_TRUE(Pixel_Cerca(160, 360, 255, 0, 0));
    EXPECT_TRUE(Pixel_Cerca(480, 120, 0, 255, 0));

    t.desactiva_ST();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "texturing is activa's to switch off";
    // Switches texturing off, since desactiva_ST left it on.
    t.desactiva();
}
