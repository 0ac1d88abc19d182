// Fuentes_Bitmap: the font's texture, its 256 display lists and the two writers.
//
// The font image is uploaded without turning it over, so the texture's t = 0 is the picture's top
// row; each list maps the bottom edge of its square to the bottom edge of its cell, so glyphs
// stand upright in the y-up overlay.
#include "Fuentes_Bitmap.h"
#include "Archivo_Imagen.h"
#include "Contexto_GL.h"

#include <SDL/SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const int CELDAS_LADO = 16;         // the image is a grid of 16 by 16 glyph cells
static const int NUMERO_LISTAS = 256;      // one display list per byte value
static const float FRACCION_AVANCE = 0.8f; // each glyph overlaps the first fifth of the next cell

// Masks that put a 24-bit pixel's bytes in memory as R, G, B, the order GL_RGB reads.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
static const Uint32 MASCARA_R = 0x0000FF, MASCARA_G = 0x00FF00, MASCARA_B = 0xFF0000;
#else
static const Uint32 MASCARA_R = 0xFF0000, MASCARA_G = 0x00FF00, MASCARA_B = 0x0000FF;
#endif

// The height of the frame controller's default window: a font's until it is given another.
static const int ALTO_VENTANA_POR_OMISION = 480;

//----------------------------------------------------------------------------------------------
// Image upload
//----------------------------------------------------------------------------------------------

// Reports that the font image cannot be used; ends the program unless the caller takes the
// failure back.
static void Falla_Imagen(const char* ruta, bool sale_si_falla) {
    fprintf(stderr, "Falla IMG_Load: %s\n", ruta);
    fflush(stderr);
    if (sale_si_falla) exit(1);
}

// Bytes per row that glTexImage2D reads for GL_RGB under its default unpack alignment of 4.
static int Bytes_Fila_GL(int ancho) {
    return (ancho * 3 + 3) & ~3;
}

// Whether the surface's rows are already what glTexImage2D reads as GL_RGB.
static bool Es_RGB_Como_GL(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 3 && f->Rmask == MASCARA_R && f->Gmask == MASCARA_G &&
           f->Bmask == MASCARA_B && s->pitch == Bytes_Fila_GL(s->w);
}

// A 24-bit R, G, B copy of the surface (alpha dropped, palette applied); NULL if SDL fails.
static SDL_Surface* Copia_RGB(SDL_Surface* s) {
    SDL_Surface* modelo =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, MASCARA_R, MASCARA_G, MASCARA_B, 0);
    if (modelo == NULL) return NULL;
    SDL_Surface* copia = SDL_ConvertSurface(s, modelo->format, SDL_SWSURFACE);
    SDL_FreeSurface(modelo);
    if (copia != NULL && !Es_RGB_Como_GL(copia)) {
        SDL_FreeSurface(copia);
        copia = NULL;
    }
    return copia;
}

// Uploads the surface as the bound texture's GL_RGB level 0, as it lies: top row first.
static void Sube_RGB(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, s->w, s->h, 0, GL_RGB, GL_UNSIGNED_BYTE, s->pixels);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

//----------------------------------------------------------------------------------------------
// Construction
//----------------------------------------------------------------------------------------------

// The framework's own font, as the data generator writes it.
const char* const RUTA_FUENTE = "Fuentes/Arial_256.png";

// Loads the image and builds the font; a failure ends the program.
c_fuente_bitmap::c_fuente_bitmap(const char* ruta) : c_fuente_bitmap(ruta, true) {}

// Uploads the font image as the texture id_textura (made here), top row first; false, with the
// texture deleted, when the picture cannot be read or made into 24-bit R, G, B rows.
static bool Sube_Fuente(SDL_Surface* imagen, unsigned int& id_textura) {
    glGenTextures(1, &id_textura);
    glBindTexture(GL_TEXTURE_2D, id_textura);
    // Glyphs are drawn at their own size: no filtering, no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    // Only 24-bit R, G, B rows can go to GL_RGB as they are; anything else (alpha, a palette,
    // grey, B, G, R order, odd row padding) would be read wrongly or past its pixels.
    if (Es_RGB_Como_GL(imagen)) {
        Sube_RGB(imagen);
        return true;
    }
    SDL_Surface* rgb = Copia_RGB(imagen);
    if (rgb == NULL) {
        glDeleteTextures(1, &id_textura);
        id_textura = 0;
        return false;
    }
    Sube_RGB(rgb);
    SDL_FreeSurface(rgb);
    return true;
}

// Loads the image, uploads it and compiles one list per byte value. A failure writes its line
// and, unless sale_si_falla, ends the program; otherwise the font is left empty (cargada false)
// and draws nothing.
c_fuente_bitmap::c_fuente_bitmap(const char* ruta, bool sale_si_falla)
    : color_texto{255, 255, 255}, id_textura(0), base_listas(0), tam_letra(0), avance(0),
      alto_imagen(0), ancho_texto(0), s_letra(0.0f), t_letra(0.0f), ds_letra(0.0f), dt_letra(0.0f),
      imagen(NULL), alto_ventana(ALTO_VENTANA_POR_OMISION), cargada(false) {
    // Registered before anything can fail, so that the exit below shuts SDL down.
    atexit(SDL_Quit);
    if (ruta == NULL) ruta = "";

    // Without a context every query reads 0, and the picture would seem the wrong size.
    if (!Hay_Contexto_GL(ruta)) {
        if (sale_si_falla) exit(1);
        return;
    }

    // Not a regular file, CMYK, or a size the driver does not take: as if it could not be read.
    imagen = Lee_Imagen(ruta, IMAGEN_TEXTURA, NULL);
    const bool subida = imagen != NULL && Sube_Fuente(imagen, id_textura);
    if (!subida) {
        SDL_FreeSurface(imagen); // SDL ignores NULL
        imagen = NULL;
        Falla_Imagen(ruta, sale_si_falla);
        return;
    }

    // Only the height is read: the picture is square.
    alto_imagen = imagen->h;
    tam_letra = alto_imagen / CELDAS_LADO;
    SDL_FreeSurface(imagen);
    imagen = NULL;

    SDL_EnableUNICODE(1);

    base_listas = glGenLists(NUMERO_LISTAS);
    glBindTexture(GL_TEXTURE_2D, id_textura);
    ds_letra = dt_letra = static_cast<float>(tam_letra) / alto_imagen;
    avance = static_cast<int>(tam_letra * FRACCION_AVANCE);

    for (int n = 0; n < NUMERO_LISTAS; n++) {
        int columna = n % CELDAS_LADO, fila = n / CELDAS_LADO;
        s_letra = static_cast<float>(tam_letra * columna) / alto_imagen;
        t_letra = static_cast<float>(tam_letra * fila) / alto_imagen;
        glNewList(base_listas + n, GL_COMPILE);
        glBegin(GL_QUADS);
        // Counter-clockwise in the y-up overlay; t grows down the picture.
        glTexCoord2f(s_letra, t_letra + dt_letra);
        glVertex2i(0, 0);
        glTexCoord2f(s_letra + ds_letra, t_letra + dt_letra);
        glVertex2i(tam_letra, 0);
        glTexCoord2f(s_letra + ds_letra, t_letra);
        glVertex2i(tam_letra, tam_letra);
        glTexCoord2f(s_letra, t_letra);
        glVertex2i(0, tam_letra);
        glEnd();
        glTranslatef(static_cast<float>(avance), 0.0f, 0.0f);
        glEndList();
    }

    color_texto[0] = color_texto[1] = color_texto[2] = 255;
    ancho_texto = 0;
    cargada = true;
}

// Releases the texture and the lists; a font that failed to load holds neither.
c_fuente_bitmap::~c_fuente_bitmap() {
    if (!cargada) return;
    glDeleteTextures(1, &id_textura);
    glDeleteLists(base_listas, NUMERO_LISTAS);
}

//----------------------------------------------------------------------------------------------
// Writing
//----------------------------------------------------------------------------------------------

// Draws the string's lists from (x, y), y counted down from the top of a window alto_ventana
// pixels high to the line's top.
static void Pasada(int x, int y, int alto_ventana, int tam_letra, const char* texto) {
    glTranslated(x, alto_ventana - tam_letra - y, 0.0);
    glCallLists(static_cast<GLsizei>(strlen(texto)), GL_UNSIGNED_BYTE, texto);
}

// Blending that darkens the frame by the glyph shapes (black adds nothing to remove).
static void Modo_Oscurece() {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
}

// Blending that adds colour times glyph to the frame.
static void Modo_Suma() {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_ONE, GL_ONE);
}

// Writes in color_texto: black darkens, a colour whose three bytes share a set bit is added, any
// other colour is cut to black first so that it shows its own hue over any background.
void c_fuente_bitmap::escribe(int x, int y, const char* texto) {
    if (!cargada) return;
    const unsigned char r = color_texto[0], g = color_texto[1], b = color_texto[2];
    glListBase(base_listas);
    glColor3ub(r, g, b);
    glBindTexture(GL_TEXTURE_2D, id_textura);
    glEnable(GL_BLEND);
    glLoadIdentity();
    if (r == 0 && g == 0 && b == 0) {
        Modo_Oscurece();
        Pasada(x, y, alto_ventana, tam_letra, texto);
    } else if ((r & g & b) != 0) {
        Modo_Suma();
        Pasada(x, y, alto_ventana, tam_letra, texto);
    } else {
        Modo_Oscurece();
        Pasada(x, y, alto_ventana, tam_letra, texto);
        glLoadIdentity();
        Modo_Suma();
        Pasada(x, y, alto_ventana, tam_letra, texto);
    }
    glDisable(GL_BLEND);
}

// Writes the cells as they are in the image; no colour, no blending.
void c_fuente_bitmap::escribe_b_n(int x, int y, const char* texto) {
    if (!cargada) return;
    glListBase(base_listas);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, id_textura);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    Pasada(x, y, alto_ventana, tam_letra, texto);
}

// Measures texto: the pen's travel, without the part of the last cell beyond it.
int c_fuente_bitmap::ancho_de(const char* texto) {
    ancho_texto = 0;
    for (const char* p = texto; *p != '\0'; p++)
        ancho_texto += avance;
    return ancho_texto;
}

// Shows the whole font image, its top row at y = 1.
void c_fuente_bitmap::ver() {
    if (!cargada) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id_textura);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
}
