// Captura_Programa: the screenshot read back through SDL and compared.
#include "Captura_Programa.h"

#include "Mirror.h"

#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <set>

// Only the file name: Captura_Entera joins it to the directory it is given, while the other checks
// here take a full path that callers build themselves.
const char* const NOMBRE_CAPTURA = "Practica_29.BMP";

::testing::AssertionResult Captura_Entera(const std::string& dir) {
    const std::string ruta = dir + "/" + NOMBRE_CAPTURA;
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    if (!s) return ::testing::AssertionFailure() << ruta << " cannot be read: " << SDL_GetError();
    // The size and depth are copied out before the surface is freed, because the failure message
    // below still needs them.
    const int w = s->w, h = s->h, bits = s->format->BitsPerPixel;
    SDL_FreeSurface(s);
    // All three must match exactly, so a 640 by 480 picture stored at 32 bits fails just as a
    // wrong size does.
    if (w == 640 && h == 480 && bits == 24) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ruta << ": expected 640 x 480 at 24 bits, found " << w
                                         << " x " << h << " at " << bits << " bits";
}

long Pixeles_Distintos(const std::string& bmp_a, const std::string& bmp_b, int fila_omitida,
                       int filas_omitidas) {
    SDL_Surface* a = SDL_LoadBMP(bmp_a.c_str());
    SDL_Surface* b = SDL_LoadBMP(bmp_b.c_str());
    // Stays -1 when either file fails to load or the two differ in width, height or bytes per
    // pixel; whichever surfaces did load are still freed below.
    long distintos = -1;
    if (a && b && a->w == b->w && a->h == b->h &&
        a->format->BytesPerPixel == b->format->BytesPerPixel) {
        distintos = 0;
        // Only the pixel bytes of a row are compared, not the pitch, which may hold padding at the
        // end of each row. For 640 pixels at 3 bytes that is 1920 bytes, stepped 3 at a time, so a
        // pixel counts once however many of its channels differ.
        const size_t bytes_fila = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
        for (int y = 0; y < a->h; y++) {
            // The skipped band is fila_omitida to fila_omitida + filas_omitidas - 1. For example,
            // 470 and 10 skip rows 470 to 479, and a filas_omitidas of 0 skips nothing.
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

// Reads the colour of one pixel of a surface loaded from a BMP.
static void Color_En(SDL_Surface* s, int x, int y, int& r, int& g, int& b) {
    Uint8 cr, cg, cb;
    // SDL_GetRGB turns the raw pixel value into 8-bit channels through the surface's own format,
    // so the result does not depend on how the BMP stores its channels.
    SDL_GetRGB(getpixel(s, x, y), s->format, &cr, &cg, &cb);
    r = cr;
    g = cg;
    b = cb;
}

::testing::AssertionResult Pixel_Captura(const std::string& ruta, int x, int y, int r, int g, int b,
                                         int tolerancia) {
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    if (!s) return ::testing::AssertionFailure() << ruta << " cannot be read: " << SDL_GetError();
    // The coordinates are checked before Color_En reads the pixel, and the surface is freed on
    // this path as well.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) {
        SDL_FreeSurface(s);
        return ::testing::AssertionFailure()
               << ruta << ": pixel (" << x << ", " << y << ") is outside the picture";
    }
    int hr, hg, hb;
    Color_En(s, x, y, hr, hg, hb);
    SDL_FreeSurface(s);
    // The tolerance holds for each channel on its own. For example, 178 with tolerancia 8 accepts
    // 170 to 186 in every channel.
    if (abs(hr - r) <= tolerancia && abs(hg - g) <= tolerancia && abs(hb - b) <= tolerancia)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ruta << ": pixel (" << x << ", " << y << ") from the top left: expected (" << r
           << ", " << g << ", " << b << ") +-" << tolerancia << ", found (" << hr << ", " << hg
           << ", " << hb << ")";
}

long Pixeles_Que(const std::string& ruta, int x, int y, int ancho, int alto,
                 const std::function<bool(int r, int g, int b)>& es) {
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    if (!s) return -1;
    long n = 0;
    // The rectangle is cut at the bottom and right edges, so only the pixels inside the picture
    // are counted; an ancho or alto of 0 gives 0.
    for (int j = y; j < y + alto && j < s->h; j++) {
        for (int i = x; i < x + ancho && i < s->w; i++) {
            int r, g, b;
            Color_En(s, i, j, r, g, b);
            // The bool adds 0 or 1, so n is the number of pixels that satisfy es.
            n += es(r, g, b);
        }
    }
    SDL_FreeSurface(s);
    return n;
}

::testing::AssertionResult Zona_Con_Imagen(const std::string& ruta, int x, int y, int ancho,
                                           int alto, size_t minimo) {
    // The clear colour, 0.7 in every channel.
    const int gris = 178, tolerancia = 3;
    // Each colour is packed as r << 16 | g << 8 | b, so (178, 178, 178) becomes 0xB2B2B2 and the
    // size of the set is the number of distinct colours.
    std::set<int> colores;
    // The one pass both records every colour and counts the clear-colour pixels.
    const long grises = Pixeles_Que(ruta, x, y, ancho, alto, [&](int r, int g, int b) {
        colores.insert(r << 16 | g << 8 | b);
        return abs(r - gris) <= tolerancia && abs(g - gris) <= tolerancia &&
               abs(b - gris) <= tolerancia;
    });
    // Pixeles_Que gives a negative count only when the file cannot be loaded.
    if (grises < 0) return ::testing::AssertionFailure() << ruta << " cannot be read";
    // Both conditions must hold. A rectangle that lies wholly outside the picture has 0 grey
    // pixels and 0 colours, so it passes only when minimo is 0.
    if (grises == 0 && colores.size() >= minimo) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ruta << ": the " << ancho << " by " << alto << " pixels from (" << x << ", " << y
           << ") should show a picture: expected no pixel of the clear colour and at least "
           << minimo << " colours, found " << grises << " and " << colores.size();
}
