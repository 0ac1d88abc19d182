// Datos: the lookup of the framework's own files in its data folder.
//
// Two installed folders are known (rules 4 and 5 of the header). The one the program was built
// against comes from the program itself: impostores_datos_instalados, the path of the marker file
// Carpeta_Datos.h in that folder, is defined by the program's build (the CMake package adds a
// source naming it, the pkg-config flags include the marker, which names itself with __FILE__)
// and only declared weak here, so that a program built any other way links with it null. The
// folder of the configured prefix (IMPOSTORES_CARPETA_INSTALADA) is compiled in by the image
// library's build file; a build that is never installed simply never finds its files there.
#include "Datos.h"

#include <cstdlib>
#include <sys/stat.h>

//----------------------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------------------

const char* const VARIABLE_DATOS = "IMPOSTORES_DATOS";

#ifndef IMPOSTORES_CARPETA_INSTALADA
#define IMPOSTORES_CARPETA_INSTALADA ""
#endif

// The folder set by Fija_Carpeta_Datos; empty when none is.
static std::string carpeta_fijada;

// The marker file of the installed folder the program was built against, or null (rule 4).
extern "C" __attribute__((weak)) const char impostores_datos_instalados[];

//----------------------------------------------------------------------------------------------
// Lookup
//----------------------------------------------------------------------------------------------

// Sets the caller's data folder, or clears it.
void Fija_Carpeta_Datos(const char* carpeta) {
    carpeta_fijada = carpeta != NULL ? carpeta : "";
}

// The file relativa inside carpeta, with one separator between them.
static std::string Une(const std::string& carpeta, const char* relativa) {
    if (carpeta.empty() || carpeta[carpeta.size() - 1] == '/') return carpeta + relativa;
    return carpeta + "/" + relativa;
}

// Whether something (a file or a folder) is at ruta.
static bool Existe(const std::string& ruta) {
    struct stat datos;
    return stat(ruta.c_str(), &datos) == 0;
}

// The folder of the marker file the program's build named, or "" when it named none or a path
// that means nothing at run time (a relative one, as a compiler cache may make __FILE__).
static std::string Carpeta_Del_Programa() {
    if (impostores_datos_instalados == NULL || impostores_datos_instalados[0] != '/') return "";
    const std::string marca = impostores_datos_instalados;
    return marca.substr(0, marca.rfind('/') + 1);
}

// Finds the framework's file relativa by the rules of the header.
std::string Ruta_Datos(const char* relativa) {
    if (relativa == NULL) return "";
    if (relativa[0] == '/') return relativa;
    const char* entorno = getenv(VARIABLE_DATOS);
    if (entorno != NULL && entorno[0] != '\0') return Une(entorno, relativa);
    if (!carpeta_fijada.empty()) return Une(carpeta_fijada, relativa);
    if (Existe(relativa)) return relativa;
    const std::string del_programa = Carpeta_Del_Programa();
    if (!del_programa.empty() && Existe(del_programa + relativa)) return del_programa + relativa;
    const std::string instalada = Une(IMPOSTORES_CARPETA_INSTALADA, relativa);
    if (IMPOSTORES_CARPETA_INSTALADA[0] != '\0' && Existe(instalada)) return instalada;
    return relativa;
}
