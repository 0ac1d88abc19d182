// Captura_Programa: checks of the screenshot the program leaves when it ends normally.
//
// Needs: SDL 1.2 (to read the BMP back), GoogleTest.
#ifndef CAPTURA_PROGRAMA_H
#define CAPTURA_PROGRAMA_H

#include <functional>
#include <gtest/gtest.h>
#include <string>

// Name of the screenshot the program writes in its working directory.
extern const char* const NOMBRE_CAPTURA;

// Whether dir holds the program's screenshot whole: a BMP of 640 by 480 pixels at 24 bits.
::testing::AssertionResult Captura_Entera(const std::string& dir);

// Pixels that differ between two screenshots of the same size, outside the rows from
// fila_omitida to fila_omitida + filas_omitidas - 1 (rows counted from the top); -1 when either
// cannot be read or the sizes differ.
long Pixeles_Distintos(const std::string& bmp_a, const std::string& bmp_b, int fila_omitida,
                       int filas_omitidas);

// Whether the pixel at column x, row y (row 0 at the top) of the BMP at ruta is within
// tolerancia of (r, g, b) in every channel.
::testing::AssertionResult Pixel_Captura(const std::string& ruta, int x, int y, int r, int g, int b,
                                         int tolerancia = 8);

// Pixels of the rectangle of the BMP at ruta from column x, row y (row 0 at the top), ancho by
// alto, whose colour satisfies es; -1 when the file cannot be read.
long Pixeles_Que(const std::string& ruta, int x, int y, int ancho, int alto,
                 const std::function<bool(int r, int g, int b)>& es);

// Whether the rectangle of the BMP at ruta from column x, row y (row 0 at the top), ancho by alto,
// shows a picture: none of its pixels has the frame controller's clear colour and it holds at
// least minimo different colours.
::testing::AssertionResult Zona_Con_Imagen(const std::string& ruta, int x, int y, int ancho,
                                           int alto, size_t minimo);

#endif
