// Reiluminado: the light's direction brought into a picture's frame, the three combiner stages
// that light the picture's albedo by its normals, and the six that light a blend of three.
#include "Reiluminado.h"

#include "Impostores.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Units: the normals' DOT3, the ambient term, the albedo.
static const int UNIDADES = 3;

static const char* const AVISO_SIN_DOT3 =
    "Reiluminado: el controlador no tiene el combinador DOT3 de OpenGL 1.3 con tres unidades de "
    "textura; las im\xE1genes se dibujan sin reiluminar\n";

//----------------------------------------------------------------------------------------------
// The driver
//----------------------------------------------------------------------------------------------

// OpenGL 1.3 or the DOT3 extension, and the three units; the message only the first time.
bool Reiluminado_Disponible() {
    static bool avisado = false;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensiones = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    int mayor = 0, menor = 0;
    if (version != nullptr) sscanf(version, "%d.%d", &mayor, &menor);
    const bool dot3 = mayor > 1 || (mayor == 1 && menor >= 3) ||
                      (extensiones != nullptr && strstr(extensiones, "GL_ARB_texture_env_dot3"));
    GLint unidades = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &unidades);
    const bool hay = dot3 && unidades >= UNIDADES;
    if (!hay && !avisado) {
        fputs(AVISO_SIN_DOT3, stderr);
        fflush(stderr);
        avisado = true;
    }
    return hay;
}

//----------------------------------------------------------------------------------------------
// The light
//----------------------------------------------------------------------------------------------

// Solves B v = p for v, B the orientation block of the column-major matrix m, by the adjugate
// (the block may carry scale, so its transpose is not its inverse).
static void Resuelve_Bloque(const float* m, const float* p, float* v) {
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6],
                k = m[10];
    const float inv[9] = {e * k - f * h, c * h - b * k, b * f - c * e, f * g - d * k, a * k - c * g,
                          c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
    float det = a * inv[0] + b * inv[3] + c * inv[6];
    if (det == 0.0f) det = 1.0f;
    for (int r = 0; r < 3; r++)
        v[r] = (inv[3 * r] * p[0] + inv[3 * r + 1] * p[1] + inv[3 * r + 2] * p[2]) / det;
}

// A directional light's direction, or the way from centro to a positional light, taken back
// through the model-view matrix.
void Direccion_Luz_Local(unsigned int id_luz, const float* centro, float* direccion) {
    float posicion[4], m[16];
    glGetLightfv(static_cast<GLenum>(id_luz), GL_POSITION, posicion);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    if (posicion[3] == 0.0f) {
        Resuelve_Bloque(m, posicion, direccion);
    } else {
        const float p[3] = {posicion[0] / posicion[3] - m[12], posicion[1] / posicion[3] - m[13],
                            posicion[2] / posicion[3] - m[14]};
        Resuelve_Bloque(m, p, direccion);
        for (int e = 0; e < 3; e++)
            direccion[e] -= centro[e];
    }
    Normaliza(direccion);
}

//----------------------------------------------------------------------------------------------
// The drawing
//----------------------------------------------------------------------------------------------

// The light's direction l on a picture's axes x, y and z, times the diffuse part, encoded as the
// normals are (0.5 + 0.5 v): the colour unit 0's DOT3 takes.
static void Codifica_Luz(const float* l, float difusa, const float* x, const float* y,
                         const float* z, float* color) {
    color[0] = 0.5f + 0.5f * difusa * ProdEscalar(l, x);
    color[1] = 0.5f + 0.5f * difusa * ProdEscalar(l, y);
    color[2] = 0.5f + 0.5f * difusa * ProdEscalar(l, z);
    color[3] = 1.0f;
}

// The direction towards light id_luz at the local point centro on a picture's axes, times the
// diffuse part, encoded as the normals.
static void Color_Luz(unsigned int id_luz, float difusa, const float* centro, const float* x,
                      const float* y, const float* z, float* color) {
    float l[3];
    Direccion_Luz_Local(id_luz, centro, l);
    Codifica_Luz(l, difusa, x, y, z, color);
}

// Light 0; the driver asked once here so that drawing asks nothing.
c_reiluminado::c_reiluminado()
    : id_luz(GL_LIGHT0), disponible(Reiluminado_Disponible()),
      difusa(1.0f), ambiente{0.0f, 0.0f, 0.0f, 1.0f}, id_blanco(0) {
    const unsigned char blanco[4] = {255, 255, 255, 255};
    glPushAttrib(GL_TEXTURE_BIT);
    glGenTextures(1, &id_blanco);
    glBindTexture(GL_TEXTURE_2D, id_blanco);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blanco);
    glPopAttrib();
}

// Releases the white texel.
c_reiluminado::~c_reiluminado() {
    glDeleteTextures(1, &id_blanco);
}

// One combiner stage: RGB = funcion(fuente0, fuente1), alpha taken from alfa.
static void Etapa(int unidad, unsigned int id, GLenum funcion, GLenum fuente0, GLenum fuente1,
                  GLenum alfa) {
    glActiveTexture(GL_TEXTURE0 + unidad);
    glBindTexture(GL_TEXTURE_2D, id);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, funcion);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, fuente0);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, fuente1);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, alfa);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
}

// The diffuse part as grey, the light's ambient part plus the scene's, each at most 1.
void c_reiluminado::lee_luz() {
    const GLenum luz = static_cast<GLenum>(id_luz);
    float d[4], a[4], modelo[4];
    glGetLightfv(luz, GL_DIFFUSE, d);
    glGetLightfv(luz, GL_AMBIENT, a);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, modelo);
    difusa = std::min(1.0f, std::max(0.0f, (d[0] + d[1] + d[2]) / 3.0f));
    for (int c = 0; c < 3; c++)
        ambiente[c] = std::min(1.0f, std::max(0.0f, a[c] + modelo[c]));
}

// The light's colours read from OpenGL, then the stages; unit 0 left active.
void c_reiluminado::activa(unsigned int albedo, unsigned int normales) {
    if (!disponible) {
        // Today's drawing of a picture: the square lit by the scene, the picture modulating it.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, albedo);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        lee_luz();
        // Units 2 and 1 first, so that unit 0 is the active one when drawing starts.
        Etapa(2, albedo, GL_MODULATE, GL_PREVIOUS, GL_TEXTURE, GL_TEXTURE);
        Etapa(1, id_blanco, GL_ADD, GL_PREVIOUS, GL_CONSTANT, GL_PREVIOUS);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, ambiente);
        // Its texel's centre once, so that no coordinate is sent to it per vertex.
        glMultiTexCoord4f(GL_TEXTURE1, 0.5f, 0.5f, 0.0f, 1.0f);
        // The light comes in as unit 0's constant colour: lighting may stay as it is (switching
        // it per picture would change the pipeline's state for every tree).
        Etapa(0, normales, GL_DOT3_RGB, GL_TEXTURE, GL_CONSTANT, GL_TEXTURE);
    }
    glAlphaFunc(GL_GREATER, CORTE_ALFA_IMPOSTOR);
    glEnable(GL_ALPHA_TEST);
}

// The enables of activa undone, unit 0 last.
void c_reiluminado::desactiva() {
    if (disponible) {
        for (int u = UNIDADES - 1; u >= 0; u--) {
            glActiveTexture(GL_TEXTURE0 + u);
            glDisable(GL_TEXTURE_2D);
        }
    } else {
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_ALPHA_TEST);
}

// The light in the picture's frame, scaled by the diffuse part and encoded as a colour.
void c_reiluminado::luz_en_imagen(const float* centro, const float* x, const float* y,
                                  const float* z) const {
    if (!disponible) return;
    float color[4];
    Color_Luz(id_luz, difusa, centro, x, y, z, color);
    glActiveTexture(GL_TEXTURE0);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

// The albedo on unit 2 (or on unit 0 without the combiner), the normals on unit 0.
void c_reiluminado::cambia_imagenes(unsigned int albedo, unsigned int normales) const {
    if (!disponible) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, albedo);
        return;
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, albedo);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, normales);
}

// The light's position is kept in eye coordinates: its direction from the centre is taken there.
void c_reiluminado::luz_en_imagen_ojo(const float* centro, const float* x, const float* y,
                                      const float* z) const {
    if (!disponible) return;
    float posicion[4], l[3];
    glGetLightfv(static_cast<GLenum>(id_luz), GL_POSITION, posicion);
    for (int e = 0; e < 3; e++)
        l[e] = posicion[3] == 0.0f ? posicion[e] : posicion[e] / posicion[3] - centro[e];
    Normaliza(l);
    float color[4];
    Codifica_Luz(l, difusa, x, y, z, color);
    glActiveTexture(GL_TEXTURE0);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

// The same coordinate on the units of the normals and the albedo; unit 1's one white texel
// reads the same wherever it is sampled, at the coordinate activa gave it.
void c_reiluminado::coordenada(float s, float t) const {
    if (!disponible) {
        glTexCoord2f(s, t);
        return;
    }
    glMultiTexCoord2f(GL_TEXTURE0, s, t);
    glMultiTexCoord2f(GL_TEXTURE2, s, t);
}

//----------------------------------------------------------------------------------------------
// The blend of three
//----------------------------------------------------------------------------------------------

// The driver's texture units, asked once: the first relit blend asks, later ones do not.
bool c_reiluminado::mezcla_disponible() const {
    static GLint unidades = 0;
    if (!disponible) return false;
    if (unidades == 0) glGetIntegerv(GL_MAX_TEXTURE_UNITS, &unidades);
    return unidades >= UNIDADES_MEZCLA;
}

// One stage of the blend on unit u with texture id: RGB and alpha each a function of their
// sources (the third, where the function takes one, read as its alpha, the weight).
struct t_etapa_mezcla {
    GLenum rgb, rgb0, rgb1, rgb2;
    GLenum alfa, alfa0, alfa1, alfa2;
};
static void Etapa_Mezcla(int u, unsigned int id, const t_etapa_mezcla& e) {
    glActiveTexture(GL_TEXTURE0 + u);
    glBindTexture(GL_TEXTURE_2D, id);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, e.rgb);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, e.alfa);
    const GLenum fuentes[3][2] = {{e.rgb0, e.alfa0}, {e.rgb1, e.alfa1}, {e.rgb2, e.alfa2}};
    for (int f = 0; f < 3; f++) {
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB + f, fuentes[f][0]);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB + f, f == 2 ? GL_SRC_ALPHA : GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA + f, fuentes[f][1]);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA + f, GL_SRC_ALPHA);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1);
}

// The six stages, unit 0 last. Units 3 and 4 read no texel of their own; they sample the one
// white texel, the least an enabled unit can cost.
void c_reiluminado::activa_mezcla(unsigned int albedo, unsigned int normales) {
    lee_luz();
    const t_etapa_mezcla ALBEDO = {GL_MODULATE, GL_PREVIOUS, GL_TEXTURE,  GL_CONSTANT,
                                   GL_REPLACE,  GL_PREVIOUS, GL_PREVIOUS, GL_CONSTANT};
    const t_etapa_mezcla AMBIENTE = {GL_ADD,     GL_PREVIOUS, GL_CONSTANT, GL_CONSTANT,
                                     GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS, GL_CONSTANT};
    const t_etapa_mezcla LUZ = {GL_DOT3_RGB, GL_PREVIOUS, GL_CONSTANT, GL_CONSTANT,
                                GL_REPLACE,  GL_PREVIOUS, GL_PREVIOUS, GL_CONSTANT};
    const t_etapa_mezcla MEZCLA = {GL_INTERPOLATE, GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT,
                                   GL_INTERPOLATE, GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    const t_etapa_mezcla PRIMERA = {GL_REPLACE, GL_TEXTURE, GL_TEXTURE, GL_CONSTANT,
                                    GL_REPLACE, GL_TEXTURE, GL_TEXTURE, GL_CONSTANT};
    Etapa_Mezcla(UNIDAD_ALBEDO_MEZCLA, albedo, ALBEDO);
    Etapa_Mezcla(4, id_blanco, AMBIENTE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, ambiente);
    Etapa_Mezcla(3, id_blanco, LUZ);
    // Units 3 and 4 read their white texel at one coordinate, sent once rather than per vertex.
    for (GLenum u : {GL_TEXTURE3, GL_TEXTURE4})
        glMultiTexCoord4f(u, 0.5f, 0.5f, 0.0f, 1.0f);
    Etapa_Mezcla(2, normales, MEZCLA);
    Etapa_Mezcla(1, normales, MEZCLA);
    Etapa_Mezcla(0, normales, PRIMERA);
    glAlphaFunc(GL_GREATER, CORTE_ALFA_IMPOSTOR);
    glEnable(GL_ALPHA_TEST);
}

// The six units off, unit 0 last.
void c_reiluminado::desactiva_mezcla() {
    for (int u = UNIDADES_MEZCLA - 1; u >= 0; u--) {
        glActiveTexture(GL_TEXTURE0 + u);
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_ALPHA_TEST);
}

// The light on the local axes into unit 3's DOT3.
void c_reiluminado::luz_mezcla(const float* centro) const {
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    float luz[4];
    Color_Luz(id_luz, difusa, centro, x, y, z, luz);
    glActiveTexture(GL_TEXTURE3);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, luz);
}
