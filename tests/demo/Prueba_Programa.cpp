// End to end: the real executable in a scratch run directory, driven through the X server.
#include "Captura_Programa.h"
#include "Entrada_X.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include "Mirror.h"

#include <SDL/SDL_image.h>
#include <X11/keysym.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>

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
        t_resultado r = Ejecuta_Programa(dir, {}, nullptr, LIMITE_CUELGUE_S);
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
        t_resultado r = Ejecuta_Programa(dir, {c.driver}, nullptr, LIMITE_CUELGUE_S);
        EXPECT_EQ(1, r.estado);
        std::string mensaje = c.mensaje;
        ASSERT_GT(r.error.size(), mensaje.size()) << r.error;
        EXPECT_EQ(mensaje, r.error.substr(0, mensaje.size()));
        // One line: the message, the library's reason, the line end.
        EXPECT_EQ(r.error.size() - 1, r.error.find('\n')) << r.error;
    }
}

// Runs the program in dir until its window appears, lets it draw, then applies the quit gesture.
static t_resultado Ejecuta_Y_Sal(const std::string& dir,
                                 const std::function<void(c_entrada_x&)>& sal) {
    t_resultado r = Ejecuta_Con_Ventana(dir, "P29-Impostores", sal, LIMITE_CUELGUE_S);
    EXPECT_TRUE(r.ventana) << "the window \"Quelvaro.\" never appeared; stderr: " << r.error;
    return r;
}

// A scratch run directory without a screenshot from an earlier run.
static std::string Directorio_Sin_Captura() {
    std::string dir = Copia_Directorio_Ejecucion();
    remove((dir + "/Practica_29.BMP").c_str());
    return dir;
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
    EXPECT_TRUE(Captura_Entera(dir));
}

TEST(Programa, ClosingTheWindowEndsTheRunWithStatusZeroAndTheScreenshot) {
    const std::string dir = Directorio_Sin_Captura();
    t_resultado r = Ejecuta_Y_Sal(dir, [](c_entrada_x& x) { x.cierra(); });
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);
    EXPECT_TRUE(Captura_Entera(dir));
}

//----------------------------------------------------------------------------------------------
// Picking, end to end
//----------------------------------------------------------------------------------------------

// Window pixel (row 0 at the top) of a scene point, seen from the program's starting camera:
// the eye at (0, 3, 10) looking at the origin, 45 degrees of vertical field, 640 by 480.
static void Pixel_Inicial(const float p[3], int& x, int& y) {
    const float ojo[3] = {0, 3, 10};
    float f[3] = {-ojo[0], -ojo[1], -ojo[2]};
    float lf = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& v : f)
        v /= lf;
    // right = forward x up, up' = right x forward
    float r[3] = {-f[2], 0, f[0]};
    float lr = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    for (float& v : r)
        v /= lr;
    float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    float d[3] = {p[0] - ojo[0], p[1] - ojo[1], p[2] - ojo[2]};
    float ex = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
    float ey = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
    float ez = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
    const float foco = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
    x = static_cast<int>(std::lround(320 + 320 * foco / (4.0f / 3.0f) * ex / ez));
    y = static_cast<int>(std::lround(240 - 240 * foco * ey / ez));
}

// A point of the front tree at x = 1, z = 5 (the third kind) where its picture is opaque, near
// the middle of its lower half, read from the run directory's picture itself.
static bool Punto_Opaco_Arbol(float p[3]) {
    SDL_Surface* s = IMG_Load((Directorio_Ejecucion() + "/Imagen/Arboles/Arbol_3.png").c_str());
    if (!s || s->format->BytesPerPixel != 4) return false;
    bool hallado = false;
    for (int r = 0; r < s->w / 4 && !hallado; r++) {
        for (int dy = -r; dy <= r && !hallado; dy++) {
            for (int dx = -r; dx <= r && !hallado; dx++) {
                const int x = s->w / 2 + dx, y = s->h * 3 / 4 + dy;
                Uint8 cr, cg, cb, ca;
                SDL_GetRGBA(getpixel(s, x, y), s->format, &cr, &cg, &cb, &ca);
                if (ca != 255) continue;
                // Texture t grows upwards while picture rows grow downwards.
                p[0] = 1.0f + (2.0f * (x + 0.5f) / s->w - 1.0f);
                p[1] = 1.0f - 2.0f * (y + 0.5f) / s->h;
                p[2] = 5.0f;
                hallado = true;
            }
        }
    }
    SDL_FreeSurface(s);
    return hallado;
}

// Red pixels of the outline colour in a BMP, within a square of the given half side around
// (x, y), or everywhere when medio is 0.
static int Rojos(const std::string& ruta, int x, int y, int medio) {
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    if (!s) return -1;
    int n = 0;
    for (int j = 0; j < s->h; j++) {
        for (int i = 0; i < s->w; i++) {
            if (medio && (std::abs(i - x) > medio || std::abs(j - y) > medio)) continue;
            Uint8 r, g, b;
            SDL_GetRGB(getpixel(s, i, j), s->format, &r, &g, &b);
            n += r > 200 && g < 60 && b < 60;
        }
    }
    SDL_FreeSurface(s);
    return n;
}

// Runs the program with the pointer at window pixel (x, y) and returns its screenshot's path.
static std::string Captura_Con_Puntero(int x, int y) {
    const std::string dir = Directorio_Sin_Captura();
    t_resultado r = Ejecuta_Y_Sal(dir, [x, y](c_entrada_x& e) {
        e.mueve(x, y);
        // The pointer read and the outline drawn.
        Espera_Cuadros(2);
        e.pulsa(XK_Escape);
    });
    EXPECT_EQ(0, r.estado) << r.error;
    return dir + "/Practica_29.BMP";
}

TEST(Programa, ThePointedTreeIsOutlinedInTheScreenshotAndTheSkyOutlinesNothing) {
    float p[3];
    ASSERT_TRUE(Punto_Opaco_Arbol(p));
    int x, y;
    Pixel_Inicial(p, x, y);
    // The outline's top edge: one unit above the tree's centre, parallel to the screen.
    const float centro[3] = {1, 0, 5};
    int cx, cy, bx, by;
    Pixel_Inicial(centro, cx, cy);
    const float borde[3] = {2, 0, 5};
    Pixel_Inicial(borde, bx, by);
    const int medio = bx - cx;

    const std::string sobre_arbol = Captura_Con_Puntero(x, y);
    // A 4-pixel line across the 9 by 9 pixels around the edge's middle.
    EXPECT_GE(Rojos(sobre_arbol, cx, cy - medio, 4), 27)
        << "outline's top edge around (" << cx << ", " << cy - medio << ")";
    EXPECT_GT(Rojos(sobre_arbol, 0, 0, 0), 4 * medio) << "outline drawn whole";

    const std::string sobre_cielo = Captura_Con_Puntero(600, 60);
    EXPECT_EQ(0, Rojos(sobre_cielo, 0, 0, 0));
}

//----------------------------------------------------------------------------------------------
// The software renderer's threads
//----------------------------------------------------------------------------------------------

// The text of a small /proc file, without its last newline; empty when it cannot be read.
static std::string Lee_Proc(const std::string& ruta) {
    std::ifstream f(ruta);
    std::string texto;
    std::getline(f, texto);
    return texto;
}

// How many threads of the process are llvmpipe's rasterising threads (named "llvmpipe-N"). The
// others are not counted: they differ with the SDL library (the classic one runs a thread of its
// own under the program's name, sdl12-compat one named "SDLTimer"), and Mesa's shader cache runs
// one ("disk$0") under both; the renderer's are the same under both.
static int Hilos_Llvmpipe(pid_t pid) {
    const std::string tareas = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tareas.c_str());
    if (dir == nullptr) return -1;
    int n = 0;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.' &&
            Lee_Proc(tareas + "/" + e->d_name + "/comm").rfind("llvmpipe-", 0) == 0)
            n++;
    closedir(dir);
    return n;
}

// Runs the program with the extra environment and returns the number of the renderer's
// rasterising threads while it draws.
static int Hilos_Del_Programa(const std::vector<std::string>& entorno) {
    int hilos = -1;
    t_resultado r = Ejecuta_Con_Ventana(
        Copia_Directorio_Ejecucion(), "P29-Impostores",
        [&hilos](c_entrada_x& x) {
            hilos = Hilos_Llvmpipe(Programa_En_Curso());
            x.pulsa(XK_Escape);
        },
        LIMITE_CUELGUE_S, entorno);
    EXPECT_EQ(0, r.estado) << r.error;
    return hilos;
}

TEST(Programa, TheSoftwareRendererDrawsInTheProgramsThreadUnlessTheUserChoosesOtherwise) {
    // A choice of the user's, left in the environment, is kept.
    const int elegidos = Hilos_Del_Programa({"LP_NUM_THREADS=2"});
    if (elegidos == 0) GTEST_SKIP() << "the program is not drawn by llvmpipe";
    EXPECT_EQ(2, elegidos);

    // Without one, the program asks for none; this test's own setting is not passed on.
    const char* propio = getenv("LP_NUM_THREADS");
    const std::string guardado = propio ? propio : "";
    unsetenv("LP_NUM_THREADS");
    EXPECT_EQ(0, Hilos_Del_Programa({}));
    if (propio) setenv("LP_NUM_THREADS", guardado.c_str(), 1);
}
