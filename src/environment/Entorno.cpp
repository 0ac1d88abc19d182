// Entorno: the environment box (six face textures and one display list) and the reflection cube
// map (one cube-map texture with its mipmaps).
//
// The face pictures are uploaded as they come from the file, top row first, so texture
// coordinate t = 0 is the top of a picture. OpenGL is handed 8-bit red, green, blue triples in
// rows that start every row's byte count rounded up to 4 (the default unpack alignment); a
// picture that SDL_image does not give in exactly that layout (paletted, grey, with alpha, blue
// first) is converted before the upload.
#include "Entorno.h"
#include "Archivo_Imagen.h"
#include "Contexto_GL.h"

#include <SDL/SDL_opengl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// File name of each face, appended to the prefix.
static const char* const NOMBRES_CARAS[CARAS_ENTORNO] = {
    "positive_x.jpg", "negative_x.jpg", "positive_y.jpg",
    "negative_y.jpg", "positive_z.jpg", "negative_z.jpg",
};

// Cube-map target of each face: every picture goes to the face of its own name.
static const GLenum OBJETIVOS_CUBE_MAP[CARAS_ENTORNO] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

// Half the side of the box.
static const int MITAD_LADO = 1000;

// Face whose texture mostrar binds for the box's first quad, and the face the list leaves bound.
static const int CARA_PRIMER_CUADRO = 5;

// Channel masks of a surface whose bytes are red, green, blue in this order.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
static const Uint32 MASCARA_R = 0x0000FF, MASCARA_G = 0x00FF00, MASCARA_B = 0xFF0000;
#else
static const Uint32 MASCARA_R = 0xFF0000, MASCARA_G = 0x00FF00, MASCARA_B = 0x0000FF;
#endif

// One corner of a quad of the box, in units of half the side, with its texture coordinates.
struct t_esquina {
    float x, y, z, s, t;
};

// One quad of the box: the face texture bound before it (-1: the one bound by the caller), its
// normal and its four corners.
struct t_cuadro {
    int cara;
    float normal[3];
    t_esquina esquinas[4];
};

// The box seen from inside: each quad wound counter-clockwise from the centre, each normal
// pointing in. The x pictures stand on the walls opposite to their names; the walls show their
// pictures upright to a viewer at the centre (t = 0 is a picture's top row), the ceiling and the
// floor to one who faces the positive_z wall and looks up or down.
// clang-format off
static const t_cuadro CUADROS[CARAS_ENTORNO] = {
    {-1, { 0,  0,  1}, {{-1,  1, -1, 0, 0}, {-1, -1, -1, 0, 1},
                        { 1, -1, -1, 1, 1}, { 1,  1, -1, 1, 0}}},
    { 0, { 1,  0,  0}, {{-1,  1,  1, 0, 0}, {-1, -1,  1, 0, 1},
                        {-1, -1, -1, 1, 1}, {-1,  1, -1, 1, 0}}},
    { 1, {-1,  0,  0}, {{ 1,  1, -1, 0, 0}, { 1, -1, -1, 0, 1},
                        { 1, -1,  1, 1, 1}, { 1,  1,  1, 1, 0}}},
    { 4, { 0,  0, -1}, {{ 1,  1,  1, 0, 0}, { 1, -1,  1, 0, 1},
                        {-1, -1,  1, 1, 1}, {-1,  1,  1, 1, 0}}},
    { 2, { 0, -1,  0}, {{-1,  1,  1, 1, 1}, {-1,  1, -1, 1, 0},
                        { 1,  1, -1, 0, 0}, { 1,  1,  1, 0, 1}}},
    { 3, { 0,  1,  0}, {{ 1, -1,  1, 0, 0}, { 1, -1, -1, 0, 1},
                        {-1, -1, -1, 1, 1}, {-1, -1,  1, 1, 0}}},
};
// clang-format on

//----------------------------------------------------------------------------------------------
// Face pictures
//----------------------------------------------------------------------------------------------

const char* const RUTA_ENTORNO = "Imagen/Entorno/";

// Fills the six paths with the prefix and the face names; a prefix that does not fit leaves
// them empty, so that nothing is loaded, and says so.
static void Compone_Rutas(char rutas[CARAS_ENTORNO][TAM_RUTA_ENTORNO], const char* prefijo) {
    memset(rutas, 0, sizeof(char) * CARAS_ENTORNO * TAM_RUTA_ENTORNO);
    if (prefijo == NULL) prefijo = "";
    if (strlen(prefijo) > static_cast<size_t>(LARGO_MAX_PREFIJO_ENTORNO)) {
        fprintf(stderr, "Prefijo de entorno demasiado largo (mas de %d caracteres): %s\n",
                LARGO_MAX_PREFIJO_ENTORNO, prefijo);
        fflush(stderr);
        return;
    }
    for (int i = 0; i < CARAS_ENTORNO; i++) {
        strcpy(rutas[i], prefijo);
        strcat(rutas[i], NOMBRES_CARAS[i]);
    }
}

// Whether OpenGL can take the surface's pixels as they lie: 8-bit red, green, blue triples in
// rows padded to 4 bytes.
static bool Es_RGB_Empaquetado(const SDL_Surface* imagen) {
    const SDL_PixelFormat* f = imagen->format;
    return f->BytesPerPixel == 3 && f->Rmask == MASCARA_R && f->Gmask == MASCARA_G &&
           f->Bmask == MASCARA_B && imagen->pitch == (imagen->w * 3 + 3) / 4 * 4;
}

// A copy of the surface as 24-bit red, green, blue, in SDL's 4-byte padded rows; NULL when
// there is no memory for it.
static SDL_Surface* Convierte_RGB(SDL_Surface* imagen) {
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, imagen->w, imagen->h, 24, MASCARA_R,
                                            MASCARA_G, MASCARA_B, 0);
    if (rgb == NULL) return NULL;
    // Copy the colours as they are: no blending by alpha, no transparent colour key.
    SDL_SetAlpha(imagen, 0, SDL_ALPHA_OPAQUE);
    SDL_SetColorKey(imagen, 0, 0);
    if (SDL_BlitSurface(imagen, NULL, rgb, NULL) != 0) {
        SDL_FreeSurface(rgb);
        return NULL;
    }
    return rgb;
}

// Loads a face picture ready for upload as destino says. A missing or unusable picture gives
// NULL, reported when informa is set; so does an empty path (a refused prefix), without a
// report.
static SDL_Surface* Carga_Cara(const char* ruta, t_destino_imagen destino, bool informa) {
    if (ruta[0] == '\0') return NULL;
    SDL_Surface* imagen = Lee_Imagen(ruta, destino, NULL);
    if (imagen != NULL && !Es_RGB_Empaquetado(imagen)) {
        SDL_Surface* rgb = Convierte_RGB(imagen);
        SDL_FreeSurface(imagen);
        imagen = rgb;
    }
    if (imagen == NULL && informa) {
        fprintf(stderr, "Falla IMG_Load: %s\n", ruta);
        fflush(stderr);
    }
    return imagen;
}

//----------------------------------------------------------------------------------------------
// The box
//----------------------------------------------------------------------------------------------

// Issues the six quads of the box with half side T, binding each face texture before its quad.
static void Dibuja_Caja(const unsigned int id_texturas[CARAS_ENTORNO], float T) {
    for (const t_cuadro& c : CUADROS) {
        if (c.cara >= 0) glBindTexture(GL_TEXTURE_2D, id_texturas[c.cara]);
        glBegin(GL_QUADS);
        glNormal3fv(c.normal);
        for (const t_esquina& e : c.esquinas) {
            glTexCoord2f(e.s, e.t);
            glVertex3f(e.x * T, e.y * T, e.z * T);
        }
        glEnd();
    }
}

// Builds the paths, uploads the six face pictures and compiles the box.
c_entorno::c_entorno(const char* prefijo) {
    Compone_Rutas(rutas, prefijo);
    for (int i = 0; i < CARAS_ENTORNO; i++) {
        imagenes[i] = NULL;
        caras[i] = 0;
    }
    id_cube_map = 0;
    tam = MITAD_LADO;
    lista = 0;
    for (int i = 0; i < CARAS_ENTORNO; i++)
        id_texturas[i] = 0;
    // Without a context every picture would seem unreadable: one line says what is wrong, and the
    // box holds nothing (names 0, which OpenGL ignores when they are deleted).
    if (!Hay_Contexto_GL(prefijo != NULL ? prefijo : "")) return;

    glGenTextures(CARAS_ENTORNO, id_texturas);
    for (int i = 0; i < CARAS_ENTORNO; i++) {
        glBindTexture(GL_TEXTURE_2D, id_texturas[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Without a picture the face's texture stays incomplete, and its wall is drawn
        // untextured while the others keep theirs.
        imagenes[i] = Carga_Cara(rutas[i], IMAGEN_TEXTURA, true);
        if (imagenes[i] == NULL) continue;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, imagenes[i]->w, imagenes[i]->h, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, imagenes[i]->pixels);
        SDL_FreeSurface(imagenes[i]);
        imagenes[i] = NULL;
    }

    lista = glGenLists(1);
    glNewList(lista, GL_COMPILE);
    Dibuja_Caja(id_texturas, static_cast<float>(tam));
    glEndList();
}

// Deletes the box's list, the face textures and the cube map (name 0 is ignored by OpenGL).
c_entorno::~c_entorno() {
    glDeleteLists(lista, 1);
    glDeleteTextures(CARAS_ENTORNO, id_texturas);
    glDeleteTextures(1, &id_cube_map);
}

// Draws the box around the scene: never fogged, in the pictures' own colours.
void c_entorno::mostrar() {
    glPushAttrib(GL_FOG_BIT);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    // Decal: neither lighting, material nor the current colour tint the pictures.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glBindTexture(GL_TEXTURE_2D, id_texturas[CARA_PRIMER_CUADRO]);
    glCallList(lista);
    glDisable(GL_TEXTURE_2D);
    glPopAttrib();
}

// The box as a background: the frame controller calls it under the camera alone.
void Muestra_Entorno(void* entorno) {
    if (entorno != NULL) static_cast<c_entorno*>(entorno)->mostrar();
}

//----------------------------------------------------------------------------------------------
// Reflection cube map
//----------------------------------------------------------------------------------------------

// Whether the box's texture of a face got its picture. Asked of OpenGL, so that the class
// keeps no record of its own; the 2D binding is put back.
static bool Cara_Cargada(unsigned int id_textura) {
    GLint enlazada = 0, ancho = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &enlazada);
    glBindTexture(GL_TEXTURE_2D, id_textura);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &ancho);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(enlazada));
    return ancho > 0;
}

// Writes the line that says why the cube map is not used.
static void Informa_Cube_Map(const char* motivo, const char* ruta, const char* otra) {
    fprintf(stderr, "Falla Cube Map, %s: %s%s%s\n", motivo, ruta, otra ? " " : "",
            otra ? otra : "");
    fflush(stderr);
}

// Reads the six pictures again into a new mipmapped cube map; an earlier one is deleted first.
// The faces must be square and of one side (OpenGL leaves a cube map of other faces incomplete,
// and the shiny objects would go flat without a word): otherwise, or when a face cannot be read,
// there is no cube map (name 0) and the objects are drawn without reflection. A face that the
// box could not read either has been reported already.
void c_entorno::crea_cube_map() {
    for (int i = 0; i < CARAS_ENTORNO; i++)
        caras[i] = OBJETIVOS_CUBE_MAP[i];

    glDeleteTextures(1, &id_cube_map);
    glGenTextures(1, &id_cube_map);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id_cube_map);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    bool completo = true;
    int lado = 0;
    for (int i = 0; i < CARAS_ENTORNO && completo; i++) {
        imagenes[i] = Carga_Cara(rutas[i], IMAGEN_TEXTURA_ESCALADA, Cara_Cargada(id_texturas[i]));
        if (imagenes[i] == NULL) {
            completo = false;
            continue;
        }
        if (imagenes[i]->w != imagenes[i]->h) {
            Informa_Cube_Map("cara no cuadrada", rutas[i], NULL);
            completo = false;
        } else if (i > 0 && imagenes[i]->w != lado) {
            Informa_Cube_Map("caras de lados distintos", rutas[0], rutas[i]);
            completo = false;
        } else {
            lado = imagenes[i]->w;
            gluBuild2DMipmaps(caras[i], GL_RGB, imagenes[i]->w, imagenes[i]->h, GL_RGB,
                              GL_UNSIGNED_BYTE, imagenes[i]->pixels);
        }
        SDL_FreeSurface(imagenes[i]);
        imagenes[i] = NULL;
    }
    if (!completo) {
        glDeleteTextures(1, &id_cube_map);
        id_cube_map = 0;
    }
}

// Binds the cube map and generates reflection vectors as texture coordinates.
void c_entorno::activa_cube_map() {
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id_cube_map);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Modulate: the reflection takes the object's lit or current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Eye-space reflection vectors: the cube map turns with the eye, not with the world box.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
}

// Switches reflection texturing off; the binding and the texture mode stay as they are.
void c_entorno::desactiva_cube_map() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_CUBE_MAP);
}
