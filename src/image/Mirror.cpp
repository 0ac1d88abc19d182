// Mirror: setpixel, getpixel and the two mirror copies.
//
// Pixels are addressed as SDL lays them out: row y starts y * pitch bytes after the first pixel,
// and a pixel takes BytesPerPixel bytes, 2- and 4-byte values in the machine's order and 3-byte
// values lowest byte first. Rows may end in padding (SDL rounds the pitch up to 4 bytes); only
// the bytes of the pixels themselves are ever read or written. SDL's 1- and 4-bit surfaces pack
// eight or two pixels into a byte: they have no whole-byte access width, like 5-byte pixels.
#include "Mirror.h"

#include <cstdio>
#include <cstring>

#if SDL_BYTEORDER != SDL_LIL_ENDIAN
#error "Pixel access assumes a little-endian machine"
#endif

//----------------------------------------------------------------------------------------------
// Pixel access
//----------------------------------------------------------------------------------------------

// Bytes the pixels of the surface are accessed by, 1 to 4; 0 when they have no whole-byte width:
// BytesPerPixel outside 1 to 4, or SDL's packed 1- and 4-bit pixels (BytesPerPixel says 1 there,
// but pixel x is not byte x, and a row holds fewer bytes than pixels).
static int Ancho_Acceso(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->BitsPerPixel == 1 || f->BitsPerPixel == 4) return 0;
    return f->BytesPerPixel >= 1 && f->BytesPerPixel <= 4 ? f->BytesPerPixel : 0;
}

// First byte of the pixel at column x, row y.
static Uint8* Direccion(SDL_Surface* surface, int x, int y) {
    return static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch +
           static_cast<size_t>(x) * surface->format->BytesPerPixel;
}

// Stores the low bytes of a value at p for an access width of 1 to 4 bytes; false for others.
static bool Escribe_Pixel(Uint8* p, int bytes, Uint32 valor) {
    switch (bytes) {
    case 1:
        *p = static_cast<Uint8>(valor);
        return true;
    case 2: {
        // memcpy: a caller's pitch need not keep 2- and 4-byte pixels aligned.
        Uint16 corto = static_cast<Uint16>(valor);
        memcpy(p, &corto, sizeof corto);
        return true;
    }
    case 3:
        p[0] = static_cast<Uint8>(valor);
        p[1] = static_cast<Uint8>(valor >> 8);
        p[2] = static_cast<Uint8>(valor >> 16);
        return true;
    case 4:
        memcpy(p, &valor, sizeof valor);
        return true;
    default:
        return false;
    }
}

// Writes one pixel; a surface that needs a lock is locked and unlocked around the write.
void setpixel(SDL_Surface* surface, int x, int y, unsigned int pixel) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return;
    const int bytes = Ancho_Acceso(surface);
    bool escrito = bytes != 0 && Escribe_Pixel(Direccion(surface, x, y), bytes, pixel);
    if (!escrito) fputs("Error: Unknown bitdepth!\n", stderr);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Reads one pixel without locking; 0 for a surface without a whole-byte access width.
Uint32 getpixel(SDL_Surface* surface, int x, int y) {
    const int bytes = Ancho_Acceso(surface);
    if (bytes == 0) return 0;
    const Uint8* p = Direccion(surface, x, y);
    switch (bytes) {
    case 1:
        return *p;
    case 2: {
        Uint16 corto;
        memcpy(&corto, p, sizeof corto);
        return corto;
    }
    case 3:
        return p[0] | p[1] << 8 | p[2] << 16;
    default: {
        Uint32 largo;
        memcpy(&largo, p, sizeof largo);
        return largo;
    }
    }
}

//----------------------------------------------------------------------------------------------
// Mirror copies
//----------------------------------------------------------------------------------------------

// A new surface of the source's size, depth and masks.
static SDL_Surface* Crea_Como(SDL_Surface* fuente) {
    const SDL_PixelFormat* f = fuente->format;
    return SDL_CreateRGBSurface(SDL_HWSURFACE, fuente->w, fuente->h, f->BitsPerPixel, f->Rmask,
                                f->Gmask, f->Bmask, f->Amask);
}

// Copies the source pixel by pixel; destination pixel (j, i) comes from row h - 1 - i when
// filas is set and from column w - 1 - j when columnas is set.
static void Copia_Reflejada(SDL_Surface* fuente, SDL_Surface* destino, bool filas, bool columnas) {
    for (int i = 0; i < fuente->h; i++) {
        const int fila = filas ? fuente->h - 1 - i : i;
        for (int j = 0; j < fuente->w; j++) {
            const int columna = columnas ? fuente->w - 1 - j : j;
            setpixel(destino, j, i, getpixel(fuente, columna, fila));
        }
    }
}

// Copies the source's rows in reverse order, each row's pixel bytes at once: the bytes that the
// pixel loop would store, without the padding at the row ends.
static void Copia_Filas_Invertidas(SDL_Surface* fuente, SDL_Surface* destino) {
    const size_t bytes_fila = static_cast<size_t>(fuente->w) * fuente->format->BytesPerPixel;
    if (bytes_fila == 0) return;
    for (int i = 0; i < fuente->h; i++)
        memcpy(Direccion(destino, 0, i), Direccion(fuente, 0, fuente->h - 1 - i), bytes_fila);
}

// Upside-down copy: what the texture loader and the screen capture need. Whole rows are
// copied when that stores the same bytes: a known access width and a destination that needs
// no lock (otherwise it is locked for every pixel written, and an unknown width is reported).
SDL_Surface* MirrorSurfaceX(SDL_Surface* surface) {
    SDL_Surface* destino = Crea_Como(surface);
    if (destino == NULL) return NULL;
    if (Ancho_Acceso(surface) != 0 && !SDL_MUSTLOCK(destino))
        Copia_Filas_Invertidas(surface, destino);
    else
        Copia_Reflejada(surface, destino, true, false);
    return destino;
}

// Left-right copy.
SDL_Surface* MirrorSurfaceY(SDL_Surface* surface) {
    SDL_Surface* destino = Crea_Como(surface);
    if (destino == NULL) return NULL;
    Copia_Reflejada(surface, destino, false, true);
    return destino;
}
