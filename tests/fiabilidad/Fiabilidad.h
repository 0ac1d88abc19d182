// Fiabilidad: what the reliability tests share when they run the real program.
//
// The counts of live OpenGL objects that the Cuenta_GL library (loaded into the program with
// LD_PRELOAD) writes, the program's resident memory, and the checks of the screenshot it leaves.
//
// Needs: SDL 1.2 (to read the BMP back), GoogleTest, /proc.
#ifndef FIABILIDAD_H
#define FIABILIDAD_H

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The counts last written by Cuenta_GL; -1 for what the file does not hold (yet).
struct t_cuenta_gl {
    long pid = -1;
    long cuadros = -1;         // frames presented
    long texturas = -1;        // live texture names
    long listas = -1;          // live display lists
    long cierre_texturas = -1; // live textures when the frame controller shut SDL down
    long cierre_listas = -1;   // live display lists then
};

// Environment entries that load Cuenta_GL into the program and have it report to informe.
std::vector<std::string> Entorno_Cuenta_GL(const std::string& informe);

// Reads the report file written by Cuenta_GL.
t_cuenta_gl Lee_Cuenta_GL(const std::string& informe);

// Resident memory of a process in kB (VmRSS of /proc/PID/status), -1 when it cannot be read.
long Memoria_Residente_KB(long pid);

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
