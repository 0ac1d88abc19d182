// Texturas_2D: the two loaders, the preparation of the surface they upload, and c_textura_2D.
//
// A loader's failure writes one line on standard error and leaves the texture as it was: the
// program goes on without that picture. OpenGL errors are not queried.
#include "Texturas_2D.h"
#include "Contexto_GL.h"
#include "Archivo_Imagen.h"
#include "Mirror.h"

#include <SDL/SDL_opengl.h>
#include <GL/glu.h>

#include <cstdio>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const FALLA_CARGA = "Falla IMG_Load: ";
static const char* const FALLA_BYTES = "Falla Bytes por Pixel IMG_Load: ";

struct t_filtros {
    GLint min;
    GLint mag;
};

// Filters by mode, 0 to 3; row 0 also serves every mode below 0 or above 3.
static const t_filtros FILTROS_2D[4] = {
    {GL_NEAREST, GL_NEAREST},
    {GL_LINEAR, GL_LINEAR},
    {GL_NEAREST, GL_NEAREST},
    {GL_NEAREST, GL_NEAREST},
};
static const t_filtros FILTROS_MIPMAPS[4] = {
    {GL_NEAREST, GL_NEAREST},
    {GL_LINEAR, GL_LINEAR},
    {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR},
    {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
};

//----------------------------------------------------------------------------------------------
// Preparation of the uploaded surface
//----------------------------------------------------------------------------------------------

// Whether the surface's bytes already are red, green, blue (and alpha with 4 bytes per pixel).
static bool En_Orden_RGB(const SDL_PixelFormat* f) {
    const Uint32 alfa = f->BytesPerPixel == 4 ? MASCARA_ALFA : 0;
    return f->Rmask == MASCARA_ROJO && f->Gmask == MASCARA_VERDE && f->Bmask == MASCARA_AZUL &&
           f->Amask == alfa;
}

// Upside-down copy rewritten as red, green, blue (alpha) bytes through SDL's own reading of the
// source's masks; SDL_GetRGBA gives opaque alpha to a format without an alpha mask.
static SDL_Surface* Copia_Volteada_RGB(SDL_Surface* fuente) {
    const bool alfa = fuente->format->BytesPerPixel == 4;
    SDL_Surface* copia =
        SDL_CreateRGBSurface(SDL_SWSURFACE, fuente->w, fuente->h, alfa ? 32 : 24, MASCARA_ROJO,
                             MASCARA_VERDE, MASCARA_AZUL, alfa ? MASCARA_ALFA : 0);
    if (copia == NULL) return NULL;
    for (int y = 0; y < fuente->h; y++) {
        for (int x = 0; x < fuente->w; x++) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(getpixel(fuente, x, fuente->h - 1 - y), fuente->format, &r, &g, &b, &a);
            setpixel(copia, x, y, SDL_MapRGBA(copia->format, r, g, b, a));
        }
    }
    return copia;
}

// Chooses between the plain mirror copy and the converting one.
SDL_Surface* Prepara_Imagen_GL(SDL_Surface* imagen) {
    const int bytes = imagen->format->BytesPerPixel;
    if (bytes != 3 && bytes != 4) return NULL;
    return En_Orden_RGB(imagen->format) ? MirrorSurfaceX(imagen) : Copia_Volteada_RGB(imagen);
}

//----------------------------------------------------------------------------------------------
// Loaders
//----------------------------------------------------------------------------------------------

// Writes a loader's failure line: the message and the path exactly as the caller passed it.
static void Informa(const char* mensaje, const char* ruta) {
    fprintf(stderr, "%s%s\n", mensaje, ruta);
    fflush(stderr);
}

// The filters of a mode in one of the two tables.
static t_filtros Filtros(const t_filtros (&tabla)[4], int modo) {
    return modo >= 1 && modo <= 3 ? tabla[modo] : tabla[0];
}

// What both loaders do; mipmaps selects gluBuild2DMipmaps over a single glTexImage2D.
static bool Carga(unsigned int id, const char* ruta, const t_filtros& filtros, bool mipmaps) {
    // Without a context the driver's size limit reads 0 and every picture would seem unreadable.
    if (!Hay_Contexto_GL(ruta)) return false;
    // GLU rescales what the driver would not take as it is; a single level must fit as it is.
    t_falla_imagen falla;
    SDL_Surface* imagen =
        Lee_Imagen(ruta, mipmaps ? IMAGEN_TEXTURA_ESCALADA : IMAGEN_TEXTURA, &falla);
    if (imagen == NULL) {
        // CMYK pixels would be drawn in wrong colours: refused as a pixel layout not taken.
        Informa(falla == IMAGEN_NO_RGB ? FALLA_BYTES : FALLA_CARGA, ruta);
        return false;
    }
    const int bytes = imagen->format->BytesPerPixel;
    if (bytes != 3 && bytes != 4) {
        Informa(FALLA_BYTES, ruta);
        SDL_FreeSurface(imagen);
        return false;
    }
    // One constant is both the internal format (as a component count for GLU) and the format.
    const GLenum formato = bytes == 4 ? GL_RGBA : GL_RGB;
    SDL_Surface* subida = Prepara_Imagen_GL(imagen);
    SDL_FreeSurface(imagen);
    if (subida == NULL) {
        // Out of memory for the copy: the picture cannot be used, as if it could not be read.
        Informa(FALLA_CARGA, ruta);
        return false;
    }

    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtros.min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtros.mag);
    // SDL pads rows to 4 bytes, which is OpenGL's default unpack alignment.
    if (mipmaps)
        gluBuild2DMipmaps(GL_TEXTURE_2D, formato, subida->w, subida->h, formato, GL_UNSIGNED_BYTE,
                          subida->pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, formato, subida->w, subida->h, 0, formato, GL_UNSIGNED_BYTE,
                     subida->pixels);
    SDL_FreeSurface(subida);
    return formato == GL_RGBA;
}

// One level; only mode 1 is linear.
bool Carga_GLTextura2D(unsigned int& id, const char* ruta, int modo) {
    return Carga(id, ruta, Filtros(FILTROS_2D, modo), false);
}

// The whole mipmap chain, rescaled by GLU when a side is not a power of two.
bool Carga_GLTextura2DMipmaps(unsigned int& id, const char* ruta, int modo) {
    return Carga(id, ruta, Filtros(FILTROS_MIPMAPS, modo), true);
}

//----------------------------------------------------------------------------------------------
// Texture object
//----------------------------------------------------------------------------------------------

// Makes the texture name and sets the defaults; the planes equal OpenGL's initial object planes.
c_textura_2D::c_textura_2D()
    : id_textura(0), modo_filtro(0), con_alfa(false), modo_entorno(GL_MODULATE),
      modo_generacion(GL_SPHERE_MAP), color_entorno{1.0f, 1.0f, 1.0f, 1.0f},
      plano_s{1.0f, 0.0f, 0.0f, 0.0f}, plano_t{0.0f, 1.0f, 0.0f, 0.0f} {
    // Without a context the name would silently be 0.
    if (Hay_Contexto_GL("c_textura_2D")) glGenTextures(1, &id_textura);
}

// Deletes the texture name; the context must still exist.
c_textura_2D::~c_textura_2D() {
    glDeleteTextures(1, &id_textura);
}

// Loads one level and records the mode and whether the image has alpha.
void c_textura_2D::carga_2D(const char* ruta, int modo) {
    modo_filtro = modo;
    con_alfa = Carga_GLTextura2D(id_textura, ruta, modo);
}

// Loads the mipmap chain and records the mode and whether the image has alpha.
void c_textura_2D::carga_2DMipmaps(const char* ruta, int modo) {
    modo_filtro = modo;
    con_alfa = Carga_GLTextura2DMipmaps(id_textura, ruta, modo);
}

// Enables and binds the texture; with con_color the GL_BLEND environment colour goes first.
static void Enciende(const c_textura_2D& t, bool con_color) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, t.id_textura);
    if (con_color && t.modo_entorno == GL_BLEND)
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, t.color_entorno);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, t.modo_entorno);
}

// Plain texturing; fragments with alpha 0.5 or less are discarded for an image with alpha.
void c_textura_2D::activa() {
    Enciende(*this, true);
    if (con_alfa) {
        glAlphaFunc(GL_GREATER, 0.5f);
        glEnable(GL_ALPHA_TEST);
    }
}

// Undoes only the enables of activa: binding, environment and alpha function stay.
void c_textura_2D::desactiva() {
    glDisable(GL_TEXTURE_2D);
    if (con_alfa) glDisable(GL_ALPHA_TEST);
}

// Adds the textured fragment to the frame; no alpha test, no environment colour.
void c_textura_2D::activa_Blend() {
    Enciende(*this, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
}

// Switches additive blending and texturing off.
void c_textura_2D::desactiva_Blend() {
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

// Blends by the texture's alpha; the alpha test is on but passes everything (GL_ALWAYS).
void c_textura_2D::activa_Alpha_Blend() {
    Enciende(*this, true);
    glAlphaFunc(GL_ALWAYS, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
}

// Switches blending, the alpha test and texturing off; the alpha function stays.
void c_textura_2D::desactiva_Alpha_Blend() {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
}

// Generates S and T in modo_generacion; the planes matter only for GL_OBJECT_LINEAR.
void c_textura_2D::activa_ST() {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, modo_generacion);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, modo_generacion);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, plano_s);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, plano_t);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

// Switches coordinate generation off without touching texturing.
void c_textura_2D::desactiva_ST() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}
