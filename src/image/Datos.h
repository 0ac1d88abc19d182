// Datos: the framework's data folder, where its own files are found.
//
// The framework's own files (the window icon, the font picture, the environment's six faces, the
// 3D trees' leaf) are named by relative paths (RUTA_ICONO, RUTA_FUENTE, RUTA_ENTORNO, RUTA_HOJA)
// and looked up through Ruta_Datos. A user's own relative paths are never looked up: they mean
// the working directory, as everywhere else.
//
// Where a file is looked up, first match wins:
//   1. the folder in the environment variable IMPOSTORES_DATOS, when it is set and not empty;
//   2. the folder given to Fija_Carpeta_Datos;
//   3. the working directory, when the file is there (a program run in a copy of the data, as
//      the demonstration runs in its run folder, reads its own copy);
//   4. the installed data folder the program was built against, when the file is there: the
//      CMake package (find_package) and the pkg-config file each hand the program the
//      share/impostores folder beside themselves, so an install made with --prefix, or moved
//      before the program is built, is found where it is;
//   5. share/impostores under the install prefix the framework was configured with, when the file
//      is there (a program linked with no package nor pkg-config, on an install left in place).
// When none holds the file, the path of the first rule that applies (or the relative path
// itself) is given, so that the failure message names where the file was expected.
//
// Needs: the standard library only.
#ifndef DATOS_H
#define DATOS_H

#include <string>

// The environment variable that overrides the data folder.
extern const char* const VARIABLE_DATOS;

// Sets the folder the framework's files are read from (rule 2); NULL or "" goes back to rules 3
// to 5. The folder may end in a separator or not.
void Fija_Carpeta_Datos(const char* carpeta);

// The path under which the framework's file relativa is read, by the rules above. An absolute
// path is given back as it is.
std::string Ruta_Datos(const char* relativa);

#endif
