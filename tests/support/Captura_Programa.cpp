// Captura_Programa: the screenshot read back through SDL and compared.
#include "Captura_Programa.h"

#include <SDL/SDL.h>

#include <cstring>

const char* const NOMBRE_CAPTURA = "Practica_29.BMP";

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
