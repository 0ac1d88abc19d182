// Usuario: running the user's program of tests/consumidor/usuario.cpp and reading its screenshot.
//
// The program opens a 400 by 300 window titled "Programa de usuario" with a red square lit by
// its own light right of the centre and white text at the top left, and quits by itself once
// its Q key has been held through a whole frame. The in-tree test and the consumer test run it
// alike, from the root folder.
#ifndef USUARIO_H
#define USUARIO_H

#include "Programa.h"

#include <string>
#include <vector>

// Runs the program at ruta from the root folder with the extra environment entries, its
// screenshot going to captura: rolls the wheel six notches up (the built-in controls would bring
// the eye 3 units closer, the square out of the probed place), then holds L, 1, the right arrow
// and the program's Q until its window is gone.
t_resultado Ejecuta_Usuario(const std::string& ruta, std::vector<std::string> entorno,
                            const std::string& captura);

// Checks a run that ended on its Q: status 0, nothing on standard error, a 400 by 300 screenshot
// with the white text in it and, when quieto, the square in place and lit red (no built-in
// control acted); otherwise none of it there.
void Comprueba_Usuario(const t_resultado& r, const std::string& captura, bool quieto);

#endif
