// genera_datos: writes the program's run directory data from source.
//
// Usage: genera_datos DIRECTORY. The build runs it, so the pictures the program reads are
// produced from this code, deterministically; a user may replace any of them afterwards.
#include "Generadores.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

bool Crea_Directorio(const std::string& ruta) {
    for (size_t i = 1; i <= ruta.size(); i++) {
        if (i < ruta.size() && ruta[i] != '/') continue;
        std::string parte = ruta.substr(0, i);
        if (mkdir(parte.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat s;
    return stat(ruta.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

int main(int argc, char* argv[]) {
    if (argc != 2) {
        fprintf(stderr, "uso: %s DIRECTORIO\n", argv[0]);
        return 2;
    }
    const std::string directorio = argv[1];
    struct t_generador {
        const char* nombre;
        bool (*genera)(const std::string&);
    };
    const t_generador generadores[] = {
        {"icono", Genera_Icono},
        {"tierra", Genera_Tierra},
        {"arboles", Genera_Arboles},
        {"hoja", Genera_Hoja},
        {"entorno", Genera_Entorno},
        {"fuente", Genera_Fuente},
    };
    if (!Crea_Directorio(directorio)) {
        fprintf(stderr, "genera_datos: no se pudo crear %s\n", directorio.c_str());
        return 1;
    }
    for (const t_generador& g : generadores) {
        if (!g.genera(directorio)) {
            fprintf(stderr, "genera_datos: fallo al generar %s en %s\n", g.nombre,
                    directorio.c_str());
            return 1;
        }
    }
    return 0;
}
