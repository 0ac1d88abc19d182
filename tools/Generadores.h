// Generadores: the pictures of the program's run directory, one function per kind of picture.
//
// Each writes its files under the run directory given (which must exist), creating the
// subdirectories it needs, and returns false when a file cannot be written. All are
// deterministic: the same build writes the same bytes.
#ifndef GENERADORES_H
#define GENERADORES_H

#include <string>

// Creates a directory and its parents; true when it exists afterwards.
bool Crea_Directorio(const std::string& ruta);

// "Imagen/Icono/Icono.png": the window icon, a small tree with alpha.
bool Genera_Icono(const std::string& directorio);

// "Imagen/Arboles/Tierra_Cuarteada_2.jpg": cracked dry earth, RGB, seamless when repeated.
bool Genera_Tierra(const std::string& directorio);

// "Imagen/Arboles/Arbol_N.png" and "Arbol_N_Arriba.png", N = 1 to 3: three kinds of tree seen
// from the side and from above, RGBA on a transparent ground, the trunk's foot on the bottom edge.
bool Genera_Arboles(const std::string& directorio);

// "Imagen/Arboles/Hoja.png": the leaf picture of the 3D tree models, RGBA, pale so that each
// kind of tree tints it with its own material.
bool Genera_Hoja(const std::string& directorio);

// "Imagen/Entorno/positive_x.jpg" ... "negative_z.jpg": the six pictures of the environment
// box, 256 by 256 RGB JPEG, each labelled with its face's name.
bool Genera_Entorno(const std::string& directorio);
// "Fuentes/Arial_256.png": the bitmap font, 16 by 16 cells of 16 pixels, one per byte value.
bool Genera_Fuente(const std::string& directorio);

#endif
