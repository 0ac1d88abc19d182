// Captura_Programa: checks of the screenshot the program leaves when it ends normally.
//
// Needs: SDL 1.2 (to read the BMP back), GoogleTest.
#ifndef CAPTURA_PROGRAMA_H
#define CAPTURA_PROGRAMA_H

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

#endif
