// Fiabilidad: the Cuenta_GL report, resident memory and screenshot checks.
#include "Fiabilidad.h"

#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

const char* const NOMBRE_CAPTURA = "Practica_29.BMP";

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

::testing::AssertionResult Captura_Entera(const std::string& dir) {
    const std::string ruta = dir + "/" + NOMBRE_CAPTURA;
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    if (!s) return ::testing::AssertionFailure() << ruta << " cannot be read: " << SDL_GetError();
    const int w = s->w, h = s->h, bits = s->format->BitsPerPixel;
    SDL_FreeSurface(s);
    if (w == 640 && h == 480 && bits == 24) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ruta << ": expected 640 x 480 at 24 bits, found " << w
                                         << " x " << h << " at " << bits << " bits";
}

long Pixeles_Distintos(const std::string& bmp_a, const std::string& bmp_b, int fila_omitida,
                       int filas_omitidas) {
    SDL_Surface* a = SDL_LoadBMP(bmp_a.c_str());
    SDL_Surface* b = SDL_LoadBMP(bmp_b.c_str());
    long distintos = -1;
    if (a && b && a->w == b->w && a->h == b->h &&
        a->format->BytesPerPixel == b->format->BytesPerPixel) {
        distintos = 0;
        const size_t bytes_fila = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
        for (int y = 0; y < a->h; y++) {
            if (y >= fila_omitida && y < fila_omitida + filas_omitidas) continue;
            const Uint8* fa = static_cast<Uint8*>(a->pixels) + static_cast<size_t>(y) * a->pitch;
            const Uint8* fb = static_cast<Uint8*>(b->pixels) + static_cast<size_t>(y) * b->pitch;
            for (size_t i = 0; i < bytes_fila; i += a->format->BytesPerPixel)
                distintos += memcmp(fa + i, fb + i, a->format->BytesPerPixel) != 0;
        }
    }
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
    return distintos;
}
