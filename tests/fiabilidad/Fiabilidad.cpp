// Fiabilidad: the Cuenta_GL report and resident memory.
#include "Fiabilidad.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::vector<std::string> Entorno_Cuenta_GL(const std::string& informe) {
    // A sanitized program checks that its runtime comes first among the libraries; a library
    // preloaded ahead of it is wanted here.
    const char* asan = getenv("ASAN_OPTIONS");
    std::string opciones = std::string("ASAN_OPTIONS=") + (asan ? asan : "");
    if (asan && *asan) opciones += ":";
    opciones += "verify_asan_link_order=0";
    return {std::string("LD_PRELOAD=") + CUENTA_GL_SO, "IMPOSTORES_CUENTA_GL=" + informe, opciones};
}

t_cuenta_gl Lee_Cuenta_GL(const std::string& informe) {
    t_cuenta_gl c;
    std::ifstream f(informe);
    std::string nombre;
    long valor;
    while (f >> nombre >> valor) {
        if (nombre == "pid")
            c.pid = valor;
        else if (nombre == "cuadros")
            c.cuadros = valor;
        else if (nombre == "texturas")
            c.texturas = valor;
        else if (nombre == "listas")
            c.listas = valor;
        else if (nombre == "cierre_texturas")
            c.cierre_texturas = valor;
        else if (nombre == "cierre_listas")
            c.cierre_listas = valor;
    }
    return c;
}

long Memoria_Residente_KB(long pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string linea;
    while (std::getline(f, linea)) {
        if (linea.compare(0, 6, "VmRSS:") != 0) continue;
        std::istringstream campos(linea.substr(6));
        long kb = -1;
        campos >> kb;
        return kb;
    }
    return -1;
}
