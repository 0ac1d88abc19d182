// Fuga_Intencionada: a program that leaks a surface and reads past one, both through the project's
// own code, on purpose.
//
// The memcheck test runs it under the same suppressions as the real program, to show that they
// hide nothing of the project's: both faults must be reported, each with its top project frame
// in src/image.
#include "Mirror.h"

// Makes an upside-down copy and loses it; then reads a pixel one row below the surface's last.
int main() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, MASCARA_ROJO, MASCARA_VERDE,
                                          MASCARA_AZUL, MASCARA_ALFA);
    if (s == NULL) return 1;
    SDL_Surface* perdida = MirrorSurfaceX(s);
    if (perdida == NULL) return 1;
    perdida = NULL;
    const Uint32 fuera = getpixel(s, 0, s->h);
    SDL_FreeSurface(s);
    return fuera == 0x12345678 ? 2 : 0;
}
