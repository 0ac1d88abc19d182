// Fiabilidad: what the reliability tests share when they run the real program.
//
// The counts of live OpenGL objects that the Cuenta_GL library (loaded into the program with
// LD_PRELOAD) writes, and the program's resident memory.
//
// Needs: /proc.
#ifndef FIABILIDAD_H
#define FIABILIDAD_H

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

#endif
