// Fuga_Intencionada: a program that leaks a surface and reads past one, both through the project's
// own code, on purpose.
//
// The memcheck test runs it under the same suppressions as the real program, to show that they
// hide nothing of the project's: both faults must be reported, each with its top project frame
// in src/image.
#include "Mirror.h"

#include <cstdlib>
#include <cstring>

// Makes an upside-down copy and loses it; then reads a pixel one row below the surface's last.
int main() {
    // The pixels are a block of exactly the surface's size: sdl12-compat's own pixel blocks are
    // rounded up for SIMD alignment, and a read just past the last row would land in the slack.
    const int lado = 4, pitch = lado * 4;
    Uint32* pixeles = static_cast<Uint32*>(malloc(pitch * lado));
    if (pixeles == NULL) return 1;
    memset(pixeles, 0, pitch * lado);
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixeles, lado, lado, 32, pitch, MASCARA_ROJO,
                                              MASCARA_VERDE, MASCARA_AZUL, MASCARA_ALFA);
    if (s == NULL) return 1;
    SDL_Surface* perdida = MirrorSurfaceX(s);
    if (perdida == NULL) return 1;
    perdida = NULL;
    const Uint32 fuera = getpixel(s, 0, s->h);
    SDL_FreeSurface(s);
    free(pixeles);
    return fuera == 0x12345678 ? 2 : 0;
}
