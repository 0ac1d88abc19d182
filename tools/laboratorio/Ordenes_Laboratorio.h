// Ordenes_Laboratorio: the laboratory's command line, its output folder, and how it stops.
//
// The command line is one folder and at most one option, in either order, an option that takes a
// file followed by it; anything else, and a folder the run could not write into, is refused
// before any work with a usage line and status 2. SIGINT and SIGTERM end the run at once with
// status 128 plus the signal: the report files are written a whole line at a time and every other
// file with the two signals held, so that a stop leaves each file whole or absent. A write that
// fails ends the run with status 1, since a report that cannot be written is not worth measuring
// for.
//
// Needs: POSIX signals and files.
#ifndef ORDENES_LABORATORIO_H
#define ORDENES_LABORATORIO_H

#include "Escritura_Imagenes.h"

#include <cstdio>
#include <string>
#include <vector>

// Exit status of a refused command line.
const int ESTADO_USO = 2;

// What the command line asks for.
struct t_ordenes {
    std::string dir;     // the output folder
    std::string opcion;  // the option given, or empty for none
    std::string archivo; // the file that option takes, if it takes one
};

// The options a command line may give, and those of them that take a file.
struct t_opciones_ordenes {
    std::vector<std::string> nombres;
    std::vector<std::string> con_archivo;
};

// Reads the command line into ordenes; false, with a usage line that lists the options on
// standard error, for no folder or two, an empty one, an option not among them, two options, or
// an option that takes a file without a file after it.
bool Lee_Ordenes(int argc, char* argv[], const t_opciones_ordenes& opciones, t_ordenes& ordenes);

// Makes the output folder and its imagenes/ when missing; false, with the reason and the usage
// line on standard error, when either is not a folder the run can write into.
bool Prepara_Salida(const std::string& dir, const t_opciones_ordenes& opciones);

// Has SIGINT and SIGTERM end the run at once. Called before SDL starts, which then leaves the two
// signals alone instead of turning them into a quit event.
void Para_Con_Senales();

// Opens a report file for writing a whole line at a time; ends the run if it cannot be opened.
FILE* Abre_Informe(const std::string& ruta);

// Closes a report file; ends the run if what it holds could not all be written.
void Cierra_Informe(FILE* f, const std::string& ruta);

// Holds SIGINT and SIGTERM for as long as it lives: a stop waits for the file being written.
class c_escritura_entera {
  public:
    c_escritura_entera();
    ~c_escritura_entera();
    c_escritura_entera(const c_escritura_entera&) = delete;
    c_escritura_entera& operator=(const c_escritura_entera&) = delete;
};

// Ends the run with status 1 unless escrito, naming the file that could not be written.
void Comprueba_Escritura(bool escrito, const std::string& ruta);

// Writes a picture as a PNG with a stop held off until it is whole; a picture that cannot be
// written ends the run.
void Escribe_Entera(const std::string& ruta, const t_imagen& imagen);

#endif
