// Datos: the lookup of the framework's own files in its data folder.
//
// The installed folder is the one the build was configured to install into
// (IMPOSTORES_CARPETA_INSTALADA, set by the image library's build file); a build that is never
// installed simply never finds its files there.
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

// Finds the framework's file relativa by the rules of the header.
std::string Ruta_Datos(const char* relativa) {
    if (relativa == NULL) return "";
    if (relativa[0] == '/') return relativa;
    const char* entorno = getenv(VARIABLE_DATOS);
    if (entorno != NULL && entorno[0] != '\0') return Une(entorno, relativa);
    if (!carpeta_fijada.empty()) return Une(carpeta_fijada, relativa);
    if (Existe(relativa)) return relativa;
    const std::string instalada = Une(IMPOSTORES_CARPETA_INSTALADA, relativa);
    if (IMPOSTORES_CARPETA_INSTALADA[0] != '\0' && Existe(instalada)) return instalada;
    return relativa;
}
