// Programa: runs the real executable for end-to-end tests.
//
// The program is started in a directory of the test's choosing (normally a scratch copy of the
// run directory), with its standard error captured, and is driven while it runs.
//
// Every wait on a program waits for an event (its window listed by the X server, a frame it has
// presented, its end), never for a time, so that the tests hold when other work shares the
// cores. The frames are counted inside the program by the Cuenta_GL library, loaded into it with
// LD_PRELOAD. Each wait has an outer limit that only a hang reaches.
#ifndef PROGRAMA_H
#define PROGRAMA_H

#include "Entrada_X.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The outer limit of one wait on a program (its window, some frames, its end). A run of the
// demonstration takes a few seconds on a quiet machine and the viewer's set-up some ten, so a
// machine ten times slower still stays well inside it; ctest's own time limit guards the whole.
extern const double LIMITE_CUELGUE_S;

struct t_resultado {
    bool termino = false; // false when it had to be killed after the time limit
    int estado = -1;      // exit status when it exited normally, -1 otherwise
    std::string error;    // everything it wrote to standard error
    bool ventana = false; // whether its window appeared (Ejecuta_Con_Ventana)
};

// Runs the program (the demonstration unless another executable of the run directory is named)
// in directorio with the extra environment entries ("NAME=value"), calls durante (if given)
// while it runs, then waits up to segundos for it to end. argumentos follow the program's name.
t_resultado Ejecuta_Programa(const std::string& directorio, const std::vector<std::string>& entorno,
                             const std::function<void()>& durante, double segundos,
                             const std::string& programa = "P29-Impostores",
                             const std::vector<std::string>& argumentos = {});

// The process id of the program that Ejecuta_Programa is running, for durante to inspect it;
// 0 outside a run.
pid_t Programa_En_Curso();

// Runs a program of the run directory in directorio as Ejecuta_Programa does, with its frames
// counted, waits for its window (titled as the frame controller titles it) and for its first
// frames, and hands the window to maneja, which drives it through the X server. entorno and
// argumentos as for Ejecuta_Programa; when entorno already names a Cuenta_GL report, that one
// counts the frames.
t_resultado Ejecuta_Con_Ventana(const std::string& directorio, const std::string& programa,
                                const std::function<void(c_entrada_x&)>& maneja, double segundos,
                                const std::vector<std::string>& entorno = {},
                                const std::vector<std::string>& argumentos = {});

// Calls hecho every 20 ms until it returns true or segundos have passed; whether it did.
bool Espera_Hasta(const std::function<bool()>& hecho, double segundos = LIMITE_CUELGUE_S);

// Waits until the program being run has presented n frames more than it had when called, or has
// ended, or segundos have passed; whether the frames came. Needs a run whose frames are counted
// (Ejecuta_Con_Ventana's, or one given Entorno_Cuenta_GL). Input sent through the X server before
// the call is read right after the first of the frames (the frame controller presents, then
// reads its input) and the second is drawn with it.
bool Espera_Cuadros(long n, double segundos = LIMITE_CUELGUE_S);

//----------------------------------------------------------------------------------------------
// The Cuenta_GL report
//----------------------------------------------------------------------------------------------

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

#endif
