// Objetivos_Fuzz: surfaces and picture files made from arbitrary bytes, through the mirror copies
// and the preparation for the upload, with every result checked against its source.
//
// The checks read pixels straight from memory, not through getpixel, so that they do not lean on
// the code they check.
#include "Objetivos_Fuzz.h"

#include "Mirror.h"
#include "Texturas_2D.h"

#include <SDL/SDL_image.h>

#include <cstring>
#include <sstream>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Largest pixel buffer a surface of the input may take, so that each case stays quick.
static const size_t BYTES_MAXIMOS = size_t(1) << 18;
// SDL refuses surfaces this wide.
static const int ANCHO_MAXIMO_SDL = 16384;
// Pixels allowed for a surface without a whole-byte access width: each prints a diagnostic line.
static const int PIXELES_MAXIMOS_SIN_ANCHO = 16;
// Bytes per pixel the input may ask for: 0 to 6, the last two beyond what setpixel knows.
static const int BYTES_PIXEL_POSIBLES = 7;

//----------------------------------------------------------------------------------------------
// Reading the input
//----------------------------------------------------------------------------------------------

// Takes numbers from the front of the input, little-endian; zeros once it runs out.
class c_lector {
  public:
    c_lector(const uint8_t* datos, size_t tam) : datos(datos), tam(tam) {}
    uint32_t toma(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; i++)
            v |= static_cast<uint32_t>(pos < tam ? datos[pos++] : 0) << (8 * i);
        return v;
    }
    // What is left, for the pixels.
    const uint8_t* resto() const { return datos + pos; }
    size_t tam_resto() const { return tam - pos; }

  private:
    const uint8_t* datos;
    size_t tam;
    size_t pos = 0;
};

//----------------------------------------------------------------------------------------------
// Checks
//----------------------------------------------------------------------------------------------

// First byte of pixel (x, y).
static const uint8_t* Pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
           static_cast<size_t>(x) * s->format->BytesPerPixel;
}

// The value of pixel (x, y) from its bytes, lowest first.
static Uint32 Valor(const SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    memcpy(&v, Pixel(s, x, y), s->format->BytesPerPixel);
    return v;
}

// Whether the pixels of s take whole bytes, 1 to 4 (SDL packs 1- and 4-bit pixels into bytes).
static bool Con_Ancho_Acceso(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel >= 1 && f->BytesPerPixel <= 4 && f->BitsPerPixel != 1 &&
           f->BitsPerPixel != 4;
}

// Whether a copy has the source's size, depth and masks.
static bool Misma_Forma(const SDL_Surface* a, const SDL_Surface* b) {
    const SDL_PixelFormat *fa = a->format, *fb = b->format;
    return a->w == b->w && a->h == b->h && fa->BitsPerPixel == fb->BitsPerPixel &&
           fa->BytesPerPixel == fb->BytesPerPixel && fa->Rmask == fb->Rmask &&
           fa->Gmask == fb->Gmask && fa->Bmask == fb->Bmask && fa->Amask == fb->Amask;
}

// What is wrong with a mirror copy of s (rows reversed when filas, else columns), or "".
static std::string Comprueba_Espejo(SDL_Surface* s, SDL_Surface* copia, bool filas) {
    const int bytes = s->format->BytesPerPixel;
    const bool con_ancho = Con_Ancho_Acceso(s);
    if (copia == NULL) return con_ancho ? "a mirror copy of a valid surface came back NULL" : "";
    std::string fallo;
    if (!Misma_Forma(s, copia)) fallo = "the mirror copy has another size, depth or masks";
    for (int y = 0; con_ancho && fallo.empty() && y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            const int xs = filas ? x : s->w - 1 - x, ys = filas ? s->h - 1 - y : y;
            if (memcmp(Pixel(copia, x, y), Pixel(s, xs, ys), bytes) != 0) {
                std::ostringstream m;
                m << "mirror copy pixel (" << x << ", " << y << ") is not source pixel (" << xs
                  << ", " << ys << ")";
                fallo = m.str();
                break;
            }
        }
    }
    SDL_FreeSurface(copia);
    return fallo;
}

// What is wrong with the upload copy of s, or "": refused unless 3 or 4 bytes per pixel; else
// red, green, blue (alpha) bytes, upside down, rows laid out as glTexImage2D reads them.
static std::string Comprueba_Preparacion(SDL_Surface* s) {
    const int bytes = s->format->BytesPerPixel;
    SDL_Surface* p = Prepara_Imagen_GL(s);
    if (bytes != 3 && bytes != 4) {
        if (p == NULL) return "";
        SDL_FreeSurface(p);
        return "a picture of other than 3 or 4 bytes per pixel was prepared for upload";
    }
    if (p == NULL) return s->w < ANCHO_MAXIMO_SDL ? "a usable picture was not prepared" : "";
    std::ostringstream fallo;
    const SDL_PixelFormat* f = p->format;
    const Uint32 alfa = bytes == 4 ? MASCARA_ALFA : 0;
    // Under OpenGL's default unpack alignment of 4 each row starts this far after the last.
    const int fila_gl = (p->w * bytes + 3) & ~3;
    if (p->w != s->w || p->h != s->h || f->BytesPerPixel != bytes)
        fallo << "the upload copy has another size or pixel size";
    else if (f->Rmask != MASCARA_ROJO || f->Gmask != MASCARA_VERDE || f->Bmask != MASCARA_AZUL ||
             f->Amask != alfa)
        fallo << "the upload copy is not in red, green, blue, alpha byte order";
    else if (p->h > 0 && p->pitch != fila_gl)
        fallo << "rows of " << p->pitch << " bytes, OpenGL reads rows of " << fila_gl;
    for (int y = 0; fallo.str().empty() && y < p->h; y++) {
        for (int x = 0; x < p->w; x++) {
            Uint8 c[4];
            SDL_GetRGBA(Valor(s, x, s->h - 1 - y), s->format, &c[0], &c[1], &c[2], &c[3]);
            if (memcmp(Pixel(p, x, y), c, bytes) != 0) {
                fallo << "upload pixel (" << x << ", " << y << ") is not the colour of source "
                      << "pixel (" << x << ", " << s->h - 1 - y << ")";
                break;
            }
        }
    }
    SDL_FreeSurface(p);
    return fallo.str();
}

// Both mirror copies and the upload copy of s.
static std::string Comprueba_Todo(SDL_Surface* s) {
    std::string fallo = Comprueba_Espejo(s, MirrorSurfaceX(s), true);
    if (fallo.empty()) fallo = Comprueba_Espejo(s, MirrorSurfaceY(s), false);
    if (fallo.empty()) fallo = Comprueba_Preparacion(s);
    return fallo;
}

//----------------------------------------------------------------------------------------------
// Targets
//----------------------------------------------------------------------------------------------

std::string Prueba_Superficie(const uint8_t* datos, size_t tam) {
    c_lector l(datos, tam);
    const int bytes = static_cast<int>(l.toma(1) % BYTES_PIXEL_POSIBLES);
    // Any depth with that many bytes: 1 to 8 bits in one byte, 9 to 16 in two, and so on.
    const int bits = bytes == 0 ? 0 : bytes * 8 - static_cast<int>(l.toma(1) % 8);
    const int w = static_cast<int>(l.toma(2) % ANCHO_MAXIMO_SDL);
    const int h = static_cast<int>(l.toma(2));
    const size_t pitch = static_cast<size_t>(w) * bytes + l.toma(1);
    const uint32_t seleccion = l.toma(1) % 4;
    Uint32 m[4] = {0, 0, 0, 0};
    if (seleccion == 0) {
        m[0] = MASCARA_ROJO, m[1] = MASCARA_VERDE, m[2] = MASCARA_AZUL;
        m[3] = bytes == 4 ? MASCARA_ALFA : 0;
    } else if (seleccion == 1) {
        m[0] = 0xFF0000, m[1] = 0x00FF00, m[2] = 0x0000FF;
        m[3] = bytes == 4 ? 0xFF000000 : 0;
    } else if (seleccion == 3) {
        for (Uint32& mascara : m)
            mascara = l.toma(4);
    }
    // Surfaces SDL can describe (a pitch is 16 bits) and that stay small enough to be quick.
    if (pitch > 0xFFFF || pitch * h > BYTES_MAXIMOS) return "";

    // The pixels: the rest of the input, repeated.
    std::vector<uint8_t> pixeles(pitch * h);
    for (size_t i = 0; i < pixeles.size() && l.tam_resto() > 0; i++)
        pixeles[i] = l.resto()[i % l.tam_resto()];
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixeles.empty() ? NULL : pixeles.data(), w, h, bits,
                                              static_cast<int>(pitch), m[0], m[1], m[2], m[3]);
    if (s == NULL) return "";
    if (!Con_Ancho_Acceso(s) && w * h > PIXELES_MAXIMOS_SIN_ANCHO) {
        SDL_FreeSurface(s);
        return "";
    }
    const std::string fallo = Comprueba_Todo(s);
    SDL_FreeSurface(s);
    return fallo;
}

std::string Prueba_Archivo(const uint8_t* datos, size_t tam) {
    SDL_RWops* flujo = SDL_RWFromConstMem(datos, static_cast<int>(tam));
    if (flujo == NULL) return "";
    // As IMG_Load finds the format of a .png or .jpg file: by its contents.
    SDL_Surface* imagen = IMG_Load_RW(flujo, 1);
    if (imagen == NULL) return "";
    const std::string fallo = Comprueba_Preparacion(imagen);
    SDL_FreeSurface(imagen);
    return fallo;
}
