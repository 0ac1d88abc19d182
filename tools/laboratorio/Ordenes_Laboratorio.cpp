// Ordenes_Laboratorio: the command line, the output folder, the stop on a signal and the checks
// of every write.
#include "Ordenes_Laboratorio.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const USO = "uso: laboratorio DIRECTORIO";
static const std::string ARCHIVO_USO = "ARCHIVO";

// The signals that stop a run.
static const int SENALES_PARADA[] = {SIGINT, SIGTERM};

//----------------------------------------------------------------------------------------------
// Command line and folder
//----------------------------------------------------------------------------------------------

// Whether the list holds the name.
static bool Contiene(const std::vector<std::string>& lista, const std::string& nombre) {
    return std::find(lista.begin(), lista.end(), nombre) != lista.end();
}

// Writes the usage line, the options between brackets; returns false for the caller to pass on.
static bool Uso(const t_opciones_ordenes& opciones) {
    std::string lista;
    for (const std::string& o : opciones.nombres)
        lista += (lista.empty() ? "" : " | ") + o +
                 (Contiene(opciones.con_archivo, o) ? " " + ARCHIVO_USO : "");
    fprintf(stderr, "%s [%s]\n", USO, lista.c_str());
    return false;
}

bool Lee_Ordenes(int argc, char* argv[], const t_opciones_ordenes& opciones, t_ordenes& ordenes) {
    int dadas = 0, carpetas = 0;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        // Whatever starts with a dash is an option, never a folder.
        if (a.compare(0, 1, "-") == 0) {
            dadas++;
            if (!Contiene(opciones.nombres, a)) return Uso(opciones);
            ordenes.opcion = a;
            if (!Contiene(opciones.con_archivo, a)) continue;
            // The file may be named anything but nothing.
            if (i + 1 >= argc || !*argv[i + 1]) return Uso(opciones);
            ordenes.archivo = argv[++i];
        } else {
            carpetas++;
            ordenes.dir = a;
        }
    }
    if (carpetas != 1 || dadas > 1 || ordenes.dir.empty()) return Uso(opciones);
    return true;
}

// Makes the folder when missing; whether it is one the run can write into.
static bool Carpeta_Escribible(const std::string& dir) {
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    struct stat datos;
    return stat(dir.c_str(), &datos) == 0 && S_ISDIR(datos.st_mode) &&
           access(dir.c_str(), W_OK | X_OK) == 0;
}

bool Prepara_Salida(const std::string& dir, const t_opciones_ordenes& opciones) {
    for (const std::string& carpeta : {dir, dir + "/imagenes"}) {
        if (!Carpeta_Escribible(carpeta)) {
            fprintf(stderr, "laboratorio: %s no es una carpeta en la que se pueda escribir\n",
                    carpeta.c_str());
            return Uso(opciones);
        }
    }
    return true;
}

//----------------------------------------------------------------------------------------------
// Stopping
//----------------------------------------------------------------------------------------------

// Ends the process at once, as a shell reports a program stopped by the signal. Only _exit is
// safe here; what the report files hold is already whole lines.
static void Detiene(int senal) {
    _exit(128 + senal);
}

void Para_Con_Senales() {
    struct sigaction accion = {};
    accion.sa_handler = Detiene;
    sigemptyset(&accion.sa_mask);
    for (int senal : SENALES_PARADA)
        sigaction(senal, &accion, NULL);
}

// The stop signals as a set.
static sigset_t Senales_Parada() {
    sigset_t senales;
    sigemptyset(&senales);
    for (int senal : SENALES_PARADA)
        sigaddset(&senales, senal);
    return senales;
}

c_escritura_entera::c_escritura_entera() {
    const sigset_t senales = Senales_Parada();
    sigprocmask(SIG_BLOCK, &senales, NULL);
}

// A signal that came meanwhile is delivered as soon as it is let through.
c_escritura_entera::~c_escritura_entera() {
    const sigset_t senales = Senales_Parada();
    sigprocmask(SIG_UNBLOCK, &senales, NULL);
}

//----------------------------------------------------------------------------------------------
// Writes
//----------------------------------------------------------------------------------------------

void Comprueba_Escritura(bool escrito, const std::string& ruta) {
    if (escrito) return;
    fprintf(stderr, "laboratorio: no se pudo escribir %s\n", ruta.c_str());
    exit(1);
}

FILE* Abre_Informe(const std::string& ruta) {
    FILE* f = fopen(ruta.c_str(), "w");
    Comprueba_Escritura(f != NULL, ruta);
    // Line by line, so that a stop between two lines leaves only whole ones.
    setvbuf(f, NULL, _IOLBF, 0);
    return f;
}

void Cierra_Informe(FILE* f, const std::string& ruta) {
    const bool error = ferror(f) != 0;
    Comprueba_Escritura(fclose(f) == 0 && !error, ruta);
}

void Escribe_Entera(const std::string& ruta, const t_imagen& imagen) {
    c_escritura_entera entera;
    Comprueba_Escritura(Escribe_PNG(ruta, imagen), ruta);
}
