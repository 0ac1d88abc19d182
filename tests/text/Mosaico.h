// Mosaico: a fixture font whose cells are solid colours, and a reader of text drawn with it.
//
// Cell n of the mosaic is filled with one colour that names its column in red and its row in
// green, so a glyph drawn with escribe_b_n can be read back from the frame as its byte value.
#ifndef MOSAICO_H
#define MOSAICO_H

#include "Escritura_Imagenes.h"
#include "Pruebas_GL.h"

#include <SDL/SDL_opengl.h>
#include <string>

// A test on the window in the frame controller's default state, over a black frame (where the
// reader below finds no glyph).
class Prueba_Texto : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl = Ventana();
        Restablece_Estado();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    c_sdl_con_opengl* sdl = nullptr;
};

// The colour of cell n (column n mod 16, row n div 16).
t_rgba Color_Celda(int n);

// The mosaic picture: lado by lado pixels, RGB, cell n filled with Color_Celda(n).
t_imagen Imagen_Mosaico(int lado);

// A mosaic font file of the given side in a scratch directory, written once per side.
std::string Ruta_Mosaico(int lado);

// Reads back the bytes that a mosaic font of cell tam wrote from (x, y), y counted down from the
// window's top as the writers count it: glyph after glyph, until a pixel that is no mosaic cell
// (the frame is expected to be black there) or maximo bytes.
std::string Lee_Texto(int x, int y, int tam, int maximo = 80);

#endif
