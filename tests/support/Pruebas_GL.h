// Pruebas_GL: the shared set-up of the tests that need the real window and OpenGL context.
//
// SDL 1.2 has one window per process, so every test of a program shares the one frame
// controller that Ventana() opens on first use, inside a scratch copy of the run directory.
// Pixel probes read the frame being drawn (the back buffer) and report, on failure, which pixel
// was probed, what was expected and what was found.
#ifndef PRUEBAS_GL_H
#define PRUEBAS_GL_H

#include "Entrada_X.h"
#include "SDL_con_OpenGL.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A pixel as read back from the frame.
struct t_rgba {
    int r, g, b, a;
};

// The directory the build lays the program and its data out in.
std::string Directorio_Ejecucion();

// A new empty scratch directory, removed at the end of the test program.
std::string Directorio_Temporal();

// A scratch copy of the run directory (the executable and its data).
std::string Copia_Directorio_Ejecucion();

// Whether the SDL 1.2 library loaded is sdl12-compat (SDL 1.2 over SDL 2) rather than the
// classic one, for the few fixtures that only one of them can make.
bool Es_Sdl12_Compat();

// The test program's frame controller, opened on first use with the working directory moved to a
// scratch copy of the run directory, so that relative data paths resolve and files written by
// the tests stay out of the build.
c_sdl_con_opengl* Ventana();

// Puts the frame controller and OpenGL back in their default state between tests.
void Restablece_Estado();

// The pixel at window column x, row y (row 0 at the bottom, as OpenGL counts).
t_rgba Lee_Pixel(int x, int y);

// The window's pixels from (0, 0) to (ancho, alto), RGBA, bottom row first: a viewport read back.
std::vector<unsigned char> Lee_Rectangulo(int ancho, int alto);

// Whether the pixel at (x, y) is within tolerancia of (r, g, b) in every channel.
::testing::AssertionResult Pixel_Cerca(int x, int y, int r, int g, int b, int tolerancia = 8);

// Whether the pixel at (x, y) differs from (r, g, b) by more than tolerancia in some channel.
::testing::AssertionResult Pixel_Distinto(int x, int y, int r, int g, int b, int tolerancia = 8);

// Whether two floats match within tolerancia, naming what was compared.
::testing::AssertionResult Cerca(const char* que, float esperado, float hallado,
                                 float tolerancia = 1e-5f);

// Whether the n floats hallado match esperado within tolerancia (two NaNs match), naming what
// was compared.
::testing::AssertionResult Cerca_Vector(const std::string& que, const float* esperado,
                                        const float* hallado, int n, float tolerancia = 1e-5f);

// Draws a square of half side medio_lado centred on the local origin in the XY plane, front and
// normal towards +Z, with the colour and material in force.
void Cuadrado_XY(float medio_lado);

// Identity projection and model-view, so that -1 to 1 spans the window, with lighting, fog, the
// depth test and face culling off: nothing but the colour or texture drawn in the way.
void Prepara_2D();

// Draws the square from (-1, -1) to (1, 1) with texture coordinates 0 to 1 over it, t = 1 along
// its top edge: under identity matrices, the bound texture over the whole window.
void Cuadrado_Texturado();

// Lights the scene with the OpenGL light luz alone, switched on with lighting: the given ambient
// and diffuse parts, no specular part and no global ambient, so a colour read back is the sum of
// the two parts the test chose.
void Solo_Una_Luz(unsigned int luz, const float* ambiente, const float* difusa);

#endif
