// Programa: runs the real executable for end-to-end tests.
//
// The program is started in a directory of the test's choosing (normally a scratch copy of the
// run directory), with its standard error captured, and is driven while it runs.
#ifndef PROGRAMA_H
#define PROGRAMA_H

#include "Entrada_X.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct t_resultado {
    bool termino = false; // false when it had to be killed after the time limit
    int estado = -1;      // exit status when it exited normally, -1 otherwise
    std::string error;    // everything it wrote to standard error
    bool ventana = false; // whether its window appeared (Ejecuta_Con_Ventana)
};

// Runs the program (the demonstration unless another executable of the run directory, or one
// by its path, is named) in directorio with the extra environment entries ("NAME=value"), calls
// durante (if given) while it runs, then waits up to segundos for it to end.
t_resultado Ejecuta_Programa(const std::string& directorio, const std::vector<std::string>& entorno,
                             const std::function<void()>& durante, double segundos,
                             const std::string& programa = "P29-Impostores");

// The process id of the program that Ejecuta_Programa is running, for durante to inspect it;
// 0 outside a run.
pid_t Programa_En_Curso();

// Runs a program in directorio as Ejecuta_Programa does, waits for its window (titled as the
// frame controller titles it unless titulo says otherwise), lets it draw a dozen frames, and
// hands the window to maneja, which drives it through the X server. entorno as for
// Ejecuta_Programa.
t_resultado Ejecuta_Con_Ventana(const std::string& directorio, const std::string& programa,
                                const std::function<void(c_entrada_x&)>& maneja, double segundos,
                                const std::vector<std::string>& entorno = {},
                                const std::string& titulo = "Quelvaro.");

#endif
