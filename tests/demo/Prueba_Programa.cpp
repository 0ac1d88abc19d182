// End to end: the real executable in a scratch run directory, driven through the X server.
#include "Entrada_X.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <cstdio>

// Time allowed for a run that should end on its own or on a quit request.
static const double LIMITE_S = 30.0;

TEST(Programa, MissingStartUpImageEndsWithItsMessage) {
    struct {
        const char* fichero;
        const char* mensaje;
    } const casos[] = {
        {"Imagen/Icono/Icono.png", "No se pudo cargar: Imagen/Icono/Icono.png\n"},
        {"Fuentes/Arial_256.png", "Falla IMG_Load: Fuentes/Arial_256.png\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fichero);
        std::string dir = Copia_Directorio_Ejecucion();
        ASSERT_EQ(0, remove((dir + "/" + c.fichero).c_str()));
        t_resultado r = Ejecuta_Programa(dir, {}, nullptr, LIMITE_S);
        EXPECT_TRUE(r.termino);
        EXPECT_EQ(1, r.estado);
        EXPECT_EQ(c.mensaje, r.error);
    }
}

TEST(Programa, StartUpFailuresNameTheStepAndTheLibrarysReason) {
    struct {
        const char* driver;
        const char* mensaje;
    } const casos[] = {
        // SDL's dummy driver has no OpenGL: the video mode cannot be set.
        {"SDL_VIDEODRIVER=dummy", "No se pudo iniciar el modo de pantalla: "},
        {"SDL_VIDEODRIVER=no_such_driver", "No se pudo iniciar la libreria SDL: "},
    };
    std::string dir = Copia_Directorio_Ejecucion();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.driver);
        t_resultado r = Ejecuta_Programa(dir, {c.driver}, nullptr, LIMITE_S);
        EXPECT_EQ(1, r.estado);
        std::string mensaje = c.mensaje;
        ASSERT_GT(r.error.size(), mensaje.size()) << r.error;
        EXPECT_EQ(mensaje, r.error.substr(0, mensaje.size()));
        // One line: the message, the library's reason, the line end.
        EXPECT_EQ(r.error.size() - 1, r.error.find('\n')) << r.error;
    }
}

// Runs the program in dir until its window appears, lets it draw, then applies the quit gesture.
static t_resultado Ejecuta_Y_Sal(const std::string& dir, void (*sal)(c_entrada_x&)) {
    t_resultado r = Ejecuta_Con_Ventana(dir, "P29-Impostores", sal, LIMITE_S);
    EXPECT_TRUE(r.ventana) << "the window \"Quelvaro.\" never appeared; stderr: " << r.error;
    return r;
}

// A scratch run directory without a screenshot from an earlier run.
static std::string Directorio_Sin_Captura() {
    std::string dir = Copia_Directorio_Ejecucion();
    remove((dir + "/Practica_29.BMP").c_str());
    return dir;
}

// Whether the run left its last frame in dir as a 640 by 480, 24-bit BMP.
static ::testing::AssertionResult Dejo_Captura(const std::string& dir) {
    const std::string ruta = dir + "/Practica_29.BMP";
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    if (!s) return ::testing::AssertionFailure() << ruta << " cannot be read: " << SDL_GetError();
    const int w = s->w, h = s->h, bits = s->format->BitsPerPixel;
    SDL_FreeSurface(s);
    if (w == 640 && h == 480 && bits == 24) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ruta << ": expected 640 x 480 at 24 bits, found " << w << " x " << h << " at "
           << bits << " bits";
}

TEST(Programa, EscapeEndsTheRunWithStatusZeroAndTheScreenshot) {
    const std::string dir = Directorio_Sin_Captura();
    t_resultado r = Ejecuta_Y_Sal(dir, [](c_entrada_x& x) {
        x.mueve(320, 240);
        x.pulsa(XK_Escape);
    });
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);
    EXPECT_TRUE(Dejo_Captura(dir));
}

TEST(Programa, ClosingTheWindowEndsTheRunWithStatusZeroAndTheScreenshot) {
    const std::string dir = Directorio_Sin_Captura();
    t_resultado r = Ejecuta_Y_Sal(dir, [](c_entrada_x& x) { x.cierra(); });
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);
    EXPECT_TRUE(Dejo_Captura(dir));
}
