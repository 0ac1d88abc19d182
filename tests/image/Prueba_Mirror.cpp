// Surface pixel access and the two mirror copies, on surfaces of every access width.
#include "Error_Estandar.h"
#include "Mirror.h"
#include "Pruebas_GL.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

//----------------------------------------------------------------------------------------------
// Surfaces
//----------------------------------------------------------------------------------------------

// A pixel format to build surfaces of, named for the failure messages.
struct t_formato {
    const char* nombre;
    int profundidad;
    Uint32 r, g, b, a;
};

static const t_formato FORMATOS[] = {
    {"8-bit", 8, 0, 0, 0, 0},
    {"16-bit 565", 16, 0xF800, 0x07E0, 0x001F, 0},
    {"24-bit RGB bytes", 24, MASCARA_ROJO, MASCARA_VERDE, MASCARA_AZUL, 0},
    {"32-bit ARGB", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
};

// A software surface of the format, every byte (padding included) set to relleno.
static SDL_Surface* Crea(const t_formato& f, int w, int h, Uint8 relleno = 0xAB) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f.profundidad, f.r, f.g, f.b, f.a);
    if (s && s->pixels) memset(s->pixels, relleno, static_cast<size_t>(s->pitch) * s->h);
    return s;
}

// A value that differs from pixel to pixel in every byte the format keeps.
static Uint32 Valor(const SDL_Surface* s, int x, int y) {
    const int bytes = s->format->BytesPerPixel;
    const Uint32 v = 0x0A0B0C0Du + 0x01010101u * (x + 1) + 0x10101010u * (y + 1);
    return bytes == 4 ? v : v & ((1u << (8 * bytes)) - 1);
}

// The raw bytes of a surface, padding included.
static std::vector<Uint8> Bytes(const SDL_Surface* s) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels);
    return std::vector<Uint8>(p, p + static_cast<size_t>(s->pitch) * s->h);
}

//----------------------------------------------------------------------------------------------
// setpixel and getpixel
//----------------------------------------------------------------------------------------------

TEST(Pixeles, WritesOnlyTheLowBytesOfTheValueInTheMachinesOrder) {
    // Bytes of the value from the lowest: AA, BB, CC, DD.
    const Uint32 valor = 0xDDCCBBAA;
    const struct {
        int formato;
        std::vector<Uint8> guardado;
        Uint32 leido;
    } casos[] = {
        {0, {0xAA}, 0xAA},
        {1, {0xAA, 0xBB}, 0xBBAA},
        {2, {0xAA, 0xBB, 0xCC}, 0xCCBBAA},
        {3, {0xAA, 0xBB, 0xCC, 0xDD}, 0xDDCCBBAA},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(FORMATOS[c.formato].nombre);
        SDL_Surface* s = Crea(FORMATOS[c.formato], 3, 2, 0x11);
        ASSERT_NE(nullptr, s);
        setpixel(s, 1, 1, valor);
        const Uint8* p = static_cast<Uint8*>(s->pixels) + s->pitch + c.guardado.size();
        EXPECT_EQ(c.guardado, std::vector<Uint8>(p, p + c.guardado.size()));
        // The pixels on either side keep their bytes.
        EXPECT_EQ(0x11, p[-1]);
        EXPECT_EQ(0x11, p[c.guardado.size()]);
        EXPECT_EQ(c.leido, getpixel(s, 1, 1));
        SDL_FreeSurface(s);
    }
}

// A surface on which no access width fits, and a pixel of it to write.
struct t_sin_ancho {
    t_formato formato;
    int w, h;
    int x, y; // a pixel whose byte, counted as a whole-byte pixel, lies inside the buffer
};

// SDL makes 5-byte pixels for a depth of 40, and packs 1- and 4-bit pixels eight and two to a
// byte, so that a pixel there is no whole byte and a row is shorter than its width in bytes: no
// access width fits any of them.
static const t_sin_ancho SIN_ANCHO[] = {
    {{"40-bit", 40, 0, 0, 0, 0}, 2, 3, 1, 1},
    {{"1-bit", 1, 0, 0, 0, 0}, 40, 3, 10, 0},
    {{"4-bit", 4, 0, 0, 0, 0}, 20, 3, 13, 0},
};

class AnchoDesconocido : public ::testing::TestWithParam<t_sin_ancho> {};

TEST_P(AnchoDesconocido, WritesNothingAndSaysSo) {
    const t_sin_ancho& c = GetParam();
    SDL_Surface* s = Crea(c.formato, c.w, c.h, 0x5A);
    // sdl12-compat has none of these surfaces: SDL 2 has no 5-byte format, and it gives 8-bit
    // pixels to a depth of 1 or 4.
    if (Es_Sdl12_Compat() && (!s || s->format->BitsPerPixel != c.formato.profundidad)) {
        SDL_FreeSurface(s);
        GTEST_SKIP() << "sdl12-compat makes no surface of " << c.formato.nombre << " pixels";
    }
    ASSERT_NE(nullptr, s);
    std::vector<Uint8> antes = Bytes(s);

    c_error_estandar error;
    setpixel(s, c.x, c.y, 0xFFFFFFFF);
    EXPECT_EQ("Error: Unknown bitdepth!\n", error.texto());
    EXPECT_EQ(antes, Bytes(s));
    EXPECT_EQ(0u, getpixel(s, c.x, c.y));

    // A mirror copy reads every pixel as 0 and reports once per pixel it cannot write.
    c_error_estandar error_copia;
    SDL_Surface* copia = MirrorSurfaceX(s);
    std::string texto = error_copia.texto();
    ASSERT_NE(nullptr, copia);
    std::string esperado;
    for (int i = 0; i < c.w * c.h; i++)
        esperado += "Error: Unknown bitdepth!\n";
    EXPECT_EQ(esperado, texto);
    SDL_FreeSurface(copia);
    SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Pixeles, AnchoDesconocido, ::testing::ValuesIn(SIN_ANCHO),
                         [](const ::testing::TestParamInfo<t_sin_ancho>& info) {
                             return "Depth" + std::to_string(info.param.formato.profundidad);
                         });

TEST(Pixeles, RleSurfaceIsWrittenAndLeftUnlocked) {
    // A colour key with RLE acceleration makes classic SDL encode the surface on its first blit;
    // from then on it must be locked before its pixels are touched. sdl12-compat keeps the
    // pixels as they are and never asks for the lock, so there the write goes straight in.
    SDL_Surface* s = Crea(FORMATOS[2], 4, 4, 0);
    SDL_Surface* destino = Crea(FORMATOS[2], 4, 4, 0x77);
    ASSERT_TRUE(s && destino);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_BlitSurface(s, NULL, destino, NULL);
    ASSERT_TRUE(Es_Sdl12_Compat() || SDL_MUSTLOCK(s)) << "the surface did not become RLE-encoded";

    setpixel(s, 2, 1, 0x123456);
    EXPECT_EQ(0, s->locked);
    ASSERT_EQ(0, SDL_LockSurface(s));
    EXPECT_EQ(0x123456u, getpixel(s, 2, 1));
    EXPECT_EQ(0u, getpixel(s, 1, 1));
    SDL_UnlockSurface(s);

    // The next blit takes the new pixel; the key-coloured ones stay transparent.
    SDL_BlitSurface(s, NULL, destino, NULL);
    EXPECT_EQ(0x123456u, getpixel(destino, 2, 1));
    EXPECT_EQ(0x777777u, getpixel(destino, 1, 1));
    SDL_FreeSurface(destino);
    SDL_FreeSurface(s);
}

//----------------------------------------------------------------------------------------------
// Mirror copies
//----------------------------------------------------------------------------------------------

struct t_espejo {
    const char* nombre;
    SDL_Surface* (*funcion)(SDL_Surface*);
    bool filas, columnas;
};

static const t_espejo ESPEJOS[] = {
    {"MirrorSurfaceX", MirrorSurfaceX, true, false},
    {"MirrorSurfaceY", MirrorSurfaceY, false, true},
};

TEST(Espejo, CopiesEveryPixelToItsMirroredPlaceKeepingTheFormat) {
    // 3 by 2 leaves padding at every row end for 1-, 2- and 3-byte pixels.
    const struct { int w, h; } tamanos[] = {{3, 2}, {5, 1}, {1, 4}, {0, 3}, {3, 0}};
    for (const t_espejo& e : ESPEJOS) {
        for (const t_formato& f : FORMATOS) {
            for (const auto& t : tamanos) {
                SCOPED_TRACE(std::string(e.nombre) + ", " + f.nombre + ", " + std::to_string(t.w) +
                             "x" + std::to_string(t.h));
                SDL_Surface* fuente = Crea(f, t.w, t.h);
                ASSERT_NE(nullptr, fuente);
                for (int y = 0; y < t.h; y++)
                    for (int x = 0; x < t.w; x++)
                        setpixel(fuente, x, y, Valor(fuente, x, y));
                const std::vector<Uint8> original = Bytes(fuente);

                SDL_Surface* copia = e.funcion(fuente);
                ASSERT_NE(nullptr, copia);
                EXPECT_NE(fuente, copia);
                EXPECT_EQ(original, Bytes(fuente)) << "the source changed";
                EXPECT_EQ(t.w, copia->w);
                EXPECT_EQ(t.h, copia->h);
                EXPECT_EQ(f.profundidad, copia->format->BitsPerPixel);
                EXPECT_EQ(fuente->format->Rmask, copia->format->Rmask);
                EXPECT_EQ(fuente->format->Gmask, copia->format->Gmask);
                EXPECT_EQ(fuente->format->Bmask, copia->format->Bmask);
                EXPECT_EQ(fuente->format->Amask, copia->format->Amask);
                for (int y = 0; y < t.h; y++) {
                    for (int x = 0; x < t.w; x++) {
                        const int xs = e.columnas ? t.w - 1 - x : x;
                        const int ys = e.filas ? t.h - 1 - y : y;
                        ASSERT_EQ(Valor(fuente, xs, ys), getpixel(copia, x, y))
                            << "pixel (" << x << ", " << y << ") should come from (" << xs << ", "
                            << ys << ")";
                    }
                }
                // Padding at the row ends is SDL's own (zeros), not the source's.
                const int usados = t.w * fuente->format->BytesPerPixel;
                for (int y = 0; y < t.h; y++)
                    for (int i = usados; i < copia->pitch; i++)
                        ASSERT_EQ(0, static_cast<Uint8*>(copia->pixels)[y * copia->pitch + i])
                            << "padding byte " << i << " of row " << y << " was copied";
                SDL_FreeSurface(copia);
                SDL_FreeSurface(fuente);
            }
        }
    }
}

TEST(Espejo, DestinationThatCannotBeCreatedGivesNull) {
    // SDL refuses to create a surface 16384 pixels wide; the source claims that width, and no
    // pixel is read before the destination exists.
    SDL_Surface* fuente = Crea(FORMATOS[2], 1, 1);
    ASSERT_NE(nullptr, fuente);
    fuente->w = 16384;
    for (const t_espejo& e : ESPEJOS)
        EXPECT_EQ(nullptr, e.funcion(fuente)) << e.nombre;
    fuente->w = 1;
    SDL_FreeSurface(fuente);
}
