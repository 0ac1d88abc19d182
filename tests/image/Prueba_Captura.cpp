// The screen capture: what is drawn in the window, saved as a BMP and read back through SDL.
#include "Error_Estandar.h"
#include "Escritura_Imagenes.h"
#include "Pruebas_GL.h"

#include <SDL/SDL_opengl.h>
#include <sys/stat.h>

// A BMP of the whole 640 by 480 window at 24 bits: the headers and rows of 1920 bytes.
static const long TAMANO_BMP = 54 + 640L * 480 * 3;

class Captura : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        dir = Directorio_Temporal();
    }
    std::string dir;
};

// Fills a window rectangle (x, y from the bottom-left corner, as OpenGL counts) with a colour.
static void Rectangulo(int x, int y, int w, int h, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// A frame that tells top from bottom and left from right: black, with a red band along the top
// of the left half and a green block in the bottom-right corner.
static void Dibuja_Asimetrico() {
    Rectangulo(0, 0, 640, 480, 0, 0, 0);
    Rectangulo(0, 440, 320, 40, 1, 0, 0);
    Rectangulo(600, 0, 40, 20, 0, 1, 0);
}

// Size of a file in bytes, -1 when there is none.
static long Tamano(const std::string& ruta) {
    struct stat st;
    return stat(ruta.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Whether the pixel at column x, row y (row 0 at the top, as the file is read) of the read-back
// picture is within 8 of (r, g, b).
static ::testing::AssertionResult Pixel_BMP(SDL_Surface* s, int x, int y, int r, int g, int b) {
    const Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 valor = p[0] | p[1] << 8 | p[2] << 16;
    Uint8 hr, hg, hb;
    SDL_GetRGB(valor, s->format, &hr, &hg, &hb);
    if (std::abs(hr - r) <= 8 && std::abs(hg - g) <= 8 && std::abs(hb - b) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "picture pixel (" << x << ", " << y << ") from the top: expected (" << r << ", " << g
           << ", " << b << "), found (" << int(hr) << ", " << int(hg) << ", " << int(hb) << ")";
}

TEST_F(Captura, SavesTheWindowAs24BitBMPTopRowFirst) {
    Dibuja_Asimetrico();
    const std::string ruta = dir + "/captura.bmp";
    Captura_Pantalla(ruta.c_str());
    EXPECT_EQ(TAMANO_BMP, Tamano(ruta));
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    ASSERT_NE(nullptr, s) << SDL_GetError();
    EXPECT_EQ(640, s->w);
    EXPECT_EQ(480, s->h);
    EXPECT_EQ(24, s->format->BitsPerPixel);
    ASSERT_EQ(3, s->format->BytesPerPixel);
    EXPECT_TRUE(Pixel_BMP(s, 0, 0, 255, 0, 0));
    EXPECT_TRUE(Pixel_BMP(s, 319, 39, 255, 0, 0));
    EXPECT_TRUE(Pixel_BMP(s, 320, 0, 0, 0, 0));
    EXPECT_TRUE(Pixel_BMP(s, 0, 40, 0, 0, 0));
    EXPECT_TRUE(Pixel_BMP(s, 639, 479, 0, 255, 0));
    EXPECT_TRUE(Pixel_BMP(s, 600, 460, 0, 255, 0));
    EXPECT_TRUE(Pixel_BMP(s, 599, 479, 0, 0, 0));
    EXPECT_TRUE(Pixel_BMP(s, 0, 479, 0, 0, 0));
    SDL_FreeSurface(s);
}

TEST_F(Captura, ReplacesAnExistingFile) {
    const std::string ruta = dir + "/Practica_29.BMP";
    ASSERT_TRUE(Escribe_Bytes(ruta, std::vector<unsigned char>(2 * TAMANO_BMP, 0x5A)));
    Dibuja_Asimetrico();
    Captura_Pantalla(ruta.c_str());
    EXPECT_EQ(TAMANO_BMP, Tamano(ruta));
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    ASSERT_NE(nullptr, s) << SDL_GetError();
    EXPECT_TRUE(Pixel_BMP(s, 0, 0, 255, 0, 0));
    SDL_FreeSurface(s);
}

TEST_F(Captura, PathInAMissingDirectoryWritesNothingAndSaysNothing) {
    const std::string ruta = dir + "/no_existe/captura.bmp";
    Dibuja_Asimetrico();
    c_error_estandar error;
    Captura_Pantalla(ruta.c_str());
    EXPECT_EQ("", error.texto());
    EXPECT_EQ(-1, Tamano(dir + "/no_existe"));
}

TEST_F(Captura, ViewportTooLargeForASurfaceWritesNothingAndSaysNothing) {
    // SDL refuses surfaces 16384 pixels wide or more; this driver's viewport reaches that.
    GLint maximo[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maximo);
    ASSERT_GE(maximo[0], 16384) << "the driver's viewport cannot be made too wide for SDL";
    glViewport(0, 0, 16384, 1);
    const std::string ruta = dir + "/captura.bmp";
    c_error_estandar error;
    Captura_Pantalla(ruta.c_str());
    EXPECT_EQ("", error.texto());
    EXPECT_EQ(-1, Tamano(ruta));
    glViewport(0, 0, 640, 480);
}
