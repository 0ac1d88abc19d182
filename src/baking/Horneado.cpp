// Horneado: the two-background capture, the baking camera and the uploads.
//
// The baking camera and the drawing run inside a saved copy of all of OpenGL's server state
// (glPushAttrib) and of both matrices, so nothing the model's list or the camera changes stays
// behind. Failures write one line on standard error; OpenGL errors are not queried.
#include "Horneado.h"

#include "Impostores.h"
#include "Luces.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const FALLA_HORNEADO = "Falla Horneado: ";

static const float PI = 3.14159265f;

// Depth kept free in front of and behind the box, so that no face on it is clipped.
static const float HOLGURA_PROFUNDIDAD = 0.01f;

// Side of each face of the cube map that turns a normal into its colour: 64 texels to 90
// degrees, linearly filtered, keeps the encoded direction within a fraction of a degree.
static const int LADO_CUBO_NORMALES = 64;

//----------------------------------------------------------------------------------------------
// Capture over two backgrounds
//----------------------------------------------------------------------------------------------

// Reads the corner after clearing it to fondo and drawing.
static void Lee_Sobre_Fondo(int ancho, int alto, float fondo, void (*dibuja)(void*), void* datos,
                            std::vector<unsigned char>& destino) {
    glClearColor(fondo, fondo, fondo, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    dibuja(datos);
    destino.resize(static_cast<size_t>(ancho) * alto * 4);
    glReadPixels(0, 0, ancho, alto, GL_RGBA, GL_UNSIGNED_BYTE, destino.data());
}

// Draws twice and turns the two readings into colour and coverage.
void Captura_RGBA(int ancho, int alto, void (*dibuja)(void*), void* datos,
                  std::vector<unsigned char>& rgba) {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_SCISSOR_BIT | GL_VIEWPORT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glViewport(0, 0, ancho, alto);
    // The clears stay inside the corner; the rest of the frame is the caller's.
    glScissor(0, 0, ancho, alto);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    std::vector<unsigned char> blanco;
    Lee_Sobre_Fondo(ancho, alto, 0.0f, dibuja, datos, rgba);
    Lee_Sobre_Fondo(ancho, alto, 1.0f, dibuja, datos, blanco);
    glPopClientAttrib();
    glPopAttrib();

    // Over black a pixel reads a * c, over white a * c + (1 - a): the difference is 1 - a.
    const size_t n = static_cast<size_t>(ancho) * alto;
    for (size_t i = 0; i < n; i++) {
        unsigned char* p = &rgba[4 * i];
        const unsigned char* q = &blanco[4 * i];
        int diferencia = 0;
        for (int c = 0; c < 3; c++)
            diferencia += q[c] - p[c];
        const int a = std::clamp(255 - (diferencia + 1) / 3, 0, 255);
        for (int c = 0; c < 3; c++)
            p[c] = a == 0 ? 0 : static_cast<unsigned char>(std::min(255, p[c] * 255 / a));
        p[3] = static_cast<unsigned char>(a);
    }
}

// Spreads colour outwards into the transparent pixels, one ring per step.
void Extiende_Color(int ancho, int alto, std::vector<unsigned char>& rgba, int pasos) {
    // Which pixels hold a colour: the covered ones, then each ring as it is filled.
    std::vector<unsigned char> tiene(static_cast<size_t>(ancho) * alto);
    for (size_t i = 0; i < tiene.size(); i++)
        tiene[i] = rgba[4 * i + 3] > 0;
    for (int paso = 0; paso < pasos; paso++) {
        std::vector<unsigned char> nuevo = tiene;
        for (int y = 0; y < alto; y++) {
            for (int x = 0; x < ancho; x++) {
                const size_t i = static_cast<size_t>(y) * ancho + x;
                if (tiene[i]) continue;
                int suma[3] = {0, 0, 0}, cuenta = 0;
                for (int dy = -1; dy <= 1; dy++) {
                    for (int dx = -1; dx <= 1; dx++) {
                        const int vx = x + dx, vy = y + dy;
                        if (vx < 0 || vy < 0 || vx >= ancho || vy >= alto) continue;
                        const size_t j = static_cast<size_t>(vy) * ancho + vx;
                        if (!tiene[j]) continue;
                        for (int c = 0; c < 3; c++)
                            suma[c] += rgba[4 * j + c];
                        cuenta++;
                    }
                }
                if (cuenta == 0) continue;
                for (int c = 0; c < 3; c++)
                    rgba[4 * i + c] = static_cast<unsigned char>(suma[c] / cuenta);
                nuevo[i] = 1;
            }
        }
        tiene.swap(nuevo);
    }
}

//----------------------------------------------------------------------------------------------
// Baking camera
//----------------------------------------------------------------------------------------------

// The camera's axes: z from the centre towards the eye, x to the picture's right, y its up.
struct t_ejes {
    float x[3], y[3], z[3];
};

// Unit vector along v; false for a zero vector.
static bool Unitario(const float* v, float* u) {
    std::copy(v, v + 3, u);
    if (Longitud(u) == 0.0f) return false;
    Normaliza(u);
    return true;
}

// The axes from a direction and an up vector; false when they are zero or parallel.
static bool Ejes(const float* direccion, const float* arriba, t_ejes& e) {
    float x[3], y[3] = {arriba[0], arriba[1], arriba[2]};
    if (!Unitario(direccion, e.z)) return false;
    ProdVectorial(y, e.z, x);
    if (!Unitario(x, e.x)) return false;
    ProdVectorial(e.z, e.x, e.y);
    return true;
}

// The eight corners of the box, relative to its centre.
static void Esquinas(const c_horneador& h, float esquinas[8][3]) {
    for (int k = 0; k < 8; k++)
        for (int i = 0; i < 3; i++)
            esquinas[k][i] = ((k >> i) & 1 ? h.caja_maximo[i] : h.caja_minimo[i]) - h.centro[i];
}

// Widens the smaller half size so that the window has the picture's shape.
static void Ajusta_Aspecto(int ancho, int alto, float& medio_ancho, float& medio_alto) {
    const float aspecto = static_cast<float>(ancho) / static_cast<float>(alto);
    if (medio_ancho / medio_alto > aspecto)
        medio_alto = medio_ancho / aspecto;
    else
        medio_ancho = medio_alto * aspecto;
}

// Loads the projection and model-view of the baking camera; false for an eye inside the sphere.
static bool Coloca_Camara(c_horneador& h, const t_ejes& e) {
    float esquinas[8][3];
    Esquinas(h, esquinas);
    float radio = 0.0f, mx = 0.0f, my = 0.0f;
    for (const float* c : esquinas) {
        radio = std::max(radio, Longitud(c));
        mx = std::max(mx, std::fabs(ProdEscalar(c, e.x)));
        my = std::max(my, std::fabs(ProdEscalar(c, e.y)));
    }
    radio = std::max(radio, 1e-6f);
    const float holgura = radio * HOLGURA_PROFUNDIDAD;
    float d = h.distancia;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (d > 0.0f) {
        if (d <= radio + holgura) {
            fprintf(stderr, "%sojo a %g del centro, dentro de la esfera de radio %g\n",
                    FALLA_HORNEADO, d, radio);
            fflush(stderr);
            return false;
        }
        // The view's half height at the centre's plane is the sphere's outline seen from d.
        h.medio_alto = h.medio_ancho = radio * d / std::sqrt(d * d - radio * radio);
        Ajusta_Aspecto(h.ancho, h.alto, h.medio_ancho, h.medio_alto);
        const float grados = 2.0f * std::atan(h.medio_alto / d) * 180.0f / PI;
        gluPerspective(grados, static_cast<double>(h.ancho) / h.alto, d - radio - holgura,
                       d + radio + holgura);
    } else {
        h.medio_ancho = std::max(h.marco_esfera ? radio : mx, 1e-6f);
        h.medio_alto = std::max(h.marco_esfera ? radio : my, 1e-6f);
        Ajusta_Aspecto(h.ancho, h.alto, h.medio_ancho, h.medio_alto);
        // Any eye outside the sphere will do for a parallel projection.
        d = radio + 1.0f;
        glOrtho(-h.medio_ancho, h.medio_ancho, -h.medio_alto, h.medio_alto, d - radio - holgura,
                d + radio + holgura);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(h.centro[0] + d * e.z[0], h.centro[1] + d * e.z[1], h.centro[2] + d * e.z[2],
              h.centro[0], h.centro[1], h.centro[2], e.y[0], e.y[1], e.y[2]);
    return true;
}

//----------------------------------------------------------------------------------------------
// Albedo and normals
//----------------------------------------------------------------------------------------------

// The list drawn by the capture.
static void Llama_Lista(void* lista) {
    glCallList(*static_cast<unsigned int*>(lista));
}

// The model's colour without the scene's light: one white light, ambient only, leaves each
// material's ambient colour (times its textures) wherever the model is, whatever its normals.
static void Luz_Solo_Ambiente() {
    GLint luces = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &luces);
    for (int i = 0; i < luces; i++)
        glDisable(GL_LIGHT0 + i);
    const float negro[4] = {0.0f, 0.0f, 0.0f, 1.0f}, blanco[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, negro);
    glLightfv(GL_LIGHT0, GL_AMBIENT, blanco);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, negro);
    glLightfv(GL_LIGHT0, GL_SPECULAR, negro);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

// A cube map whose texel in every direction r is the colour 0.5 + 0.5 r / |r|.
static unsigned int Cubo_Normales() {
    // Each face's (s, t) in -1..1 to the direction, as OpenGL picks the face and coordinates.
    struct t_cara {
        GLenum cara;
        float x[3], s[3], t[3]; // r = x + sc * s + tc * t
    };
    static const t_cara CARAS[6] = {
        {GL_TEXTURE_CUBE_MAP_POSITIVE_X, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
    };
    const int n = LADO_CUBO_NORMALES;
    unsigned int id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    std::vector<unsigned char> texeles(static_cast<size_t>(n) * n * 3);
    for (const t_cara& c : CARAS) {
        for (int j = 0; j < n; j++) {
            for (int i = 0; i < n; i++) {
                const float sc = 2.0f * (i + 0.5f) / n - 1.0f, tc = 2.0f * (j + 0.5f) / n - 1.0f;
                float r[3];
                for (int e = 0; e < 3; e++)
                    r[e] = c.x[e] + sc * c.s[e] + tc * c.t[e];
                Normaliza(r);
                for (int e = 0; e < 3; e++)
                    texeles[(static_cast<size_t>(j) * n + i) * 3 + e] =
                        static_cast<unsigned char>(std::lround(127.5f + 127.5f * r[e]));
            }
        }
        glTexImage2D(c.cara, 0, GL_RGB, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, texeles.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// What the normal pass draws: the list, and the cube map on texture unit 1.
struct t_pase_normales {
    unsigned int lista;
    unsigned int cubo;
};

// The list with unit 1 replacing the colour by the cube map's texel at the eye-space normal
// (texture generation GL_NORMAL_MAP) and keeping the alpha that lighting and the list's own
// textures on unit 0 made, so the coverage is the albedo's.
static void Llama_Lista_Normales(void* datos) {
    const t_pase_normales& p = *static_cast<const t_pase_normales*>(datos);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, p.cubo);
    glEnable(GL_TEXTURE_CUBE_MAP);
    for (GLenum coordenada : {GL_S, GL_T, GL_R})
        glTexGeni(coordenada, GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
    glCallList(p.lista);
    glActiveTexture(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

// Bakes the albedo into pixeles and the normals into normales, under the camera already set and
// inside the caller's saved state; the normals take the albedo's coverage.
static void Hornea_Albedo_Y_Normales(c_horneador& h, unsigned int lista) {
    Luz_Solo_Ambiente();
    Captura_RGBA(h.ancho, h.alto, Llama_Lista, &lista, h.pixeles);
    t_pase_normales pase = {lista, Cubo_Normales()};
    Captura_RGBA(h.ancho, h.alto, Llama_Lista_Normales, &pase, h.normales);
    glDeleteTextures(1, &pase.cubo);
    for (size_t i = 3; i < h.pixeles.size(); i += 4)
        h.normales[i] = h.pixeles[i];
    Extiende_Color(h.ancho, h.alto, h.pixeles, h.pasos_color);
    Extiende_Color(h.ancho, h.alto, h.normales, h.pasos_color);
}

//----------------------------------------------------------------------------------------------
// The baker
//----------------------------------------------------------------------------------------------

static const float CAJA_MINIMO[3] = {-1.0f, -1.0f, -1.0f};
static const float CAJA_MAXIMO[3] = {1.0f, 1.0f, 1.0f};
static const float FRENTE[3] = {0.0f, 0.0f, 1.0f};
static const float VERTICAL[3] = {0.0f, 1.0f, 0.0f};
static const int LADO_POR_OMISION = 256;
static const int PASOS_COLOR_POR_OMISION = 4;

// The front view of the unit box.
c_horneador::c_horneador()
    : distancia(0.0f), marco_esfera(false), ancho(LADO_POR_OMISION), alto(LADO_POR_OMISION),
      ancho_ventana(ANCHO_VENTANA_HORNEADO), alto_ventana(ALTO_VENTANA_HORNEADO), modo_filtro(1),
      pasos_color(PASOS_COLOR_POR_OMISION), luz(nullptr), con_normales(false), medio_ancho(0.0f),
      medio_alto(0.0f) {
    for (int i = 0; i < 3; i++) {
        caja_minimo[i] = CAJA_MINIMO[i];
        caja_maximo[i] = CAJA_MAXIMO[i];
        direccion[i] = FRENTE[i];
        arriba[i] = VERTICAL[i];
        centro[i] = 0.0f;
    }
}

// Frames the box, draws the list over the two backgrounds and keeps the picture.
bool c_horneador::hornea(unsigned int lista) {
    pixeles.clear();
    normales.clear();
    // The picture is drawn in the drawable's lower-left corner: what lies outside it would be
    // read back undefined.
    if (ancho < 1 || alto < 1 || ancho > ancho_ventana || alto > alto_ventana) {
        fprintf(stderr, "%simagen de %d por %d fuera de la ventana de %d por %d\n", FALLA_HORNEADO,
                ancho, alto, ancho_ventana, alto_ventana);
        fflush(stderr);
        return false;
    }
    t_ejes ejes;
    if (!Ejes(direccion, arriba, ejes)) {
        fprintf(stderr, "%sdireccion y arriba nulas o paralelas\n", FALLA_HORNEADO);
        fflush(stderr);
        return false;
    }
    for (int i = 0; i < 3; i++)
        centro[i] = 0.5f * (caja_minimo[i] + caja_maximo[i]);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The current colour, normal and texture coordinate are saved by hand as well: Mesa does
    // not always give back the colour a list set inside the saved state.
    float color[4], normal[3], coordenada[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coordenada);
    GLint modo_matriz;
    glGetIntegerv(GL_MATRIX_MODE, &modo_matriz);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    bool hecho = Coloca_Camara(*this, ejes);
    if (hecho) {
        // The picture is the model alone: fog belongs to where the picture is drawn later.
        glDisable(GL_FOG);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        if (con_normales) {
            Hornea_Albedo_Y_Normales(*this, lista);
        } else {
            if (luz != nullptr) luz->posiciona();
            Captura_RGBA(ancho, alto, Llama_Lista, &lista, pixeles);
            Extiende_Color(ancho, alto, pixeles, pasos_color);
        }
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(modo_matriz));
    glPopAttrib();
    glColor4fv(color);
    glNormal3fv(normal);
    glTexCoord4fv(coordenada);
    return hecho;
}

// Filters of the single-level loader: only mode 1 is linear.
static GLint Filtro(int modo) {
    return modo == 1 ? GL_LINEAR : GL_NEAREST;
}

// Uploads a picture of the baker's size as a whole texture.
static void Sube_Entera(const c_horneador& h, const std::vector<unsigned char>& imagen,
                        unsigned int id) {
    if (imagen.empty()) return;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filtro(h.modo_filtro));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filtro(h.modo_filtro));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, h.ancho, h.alto, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 imagen.data());
    glPopClientAttrib();
}

// Uploads a picture of the baker's size into one cell of an existing texture, keeping the
// binding it found.
static void Sube_Celda(const c_horneador& h, const std::vector<unsigned char>& imagen,
                       unsigned int id, int x, int y) {
    if (imagen.empty()) return;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, h.ancho, h.alto, GL_RGBA, GL_UNSIGNED_BYTE,
                    imagen.data());
    glPopClientAttrib();
    glPopAttrib();
}

// Uploads the picture as a whole texture.
void c_horneador::sube(unsigned int id) const {
    Sube_Entera(*this, pixeles, id);
}

// Uploads the picture into one cell of an existing texture.
void c_horneador::sube(unsigned int id, int x, int y) const {
    Sube_Celda(*this, pixeles, id, x, y);
}

// Uploads into a texture object and records it as a picture with alpha.
void c_horneador::sube(c_textura_2D& textura) const {
    if (pixeles.empty()) return;
    sube(textura.id_textura);
    textura.modo_filtro = modo_filtro;
    textura.con_alfa = true;
}

// Uploads the normals as a whole texture.
void c_horneador::sube_normales(unsigned int id) const {
    Sube_Entera(*this, normales, id);
}

// Uploads the normals into one cell of an existing texture.
void c_horneador::sube_normales(unsigned int id, int x, int y) const {
    Sube_Celda(*this, normales, id, x, y);
}

//----------------------------------------------------------------------------------------------
// Cells of an atlas of views
//----------------------------------------------------------------------------------------------

// The cube of half side radio / sqrt(3) about centro: half its diagonal is radio.
void Encuadra_Esfera(c_horneador& h, const float* centro, float radio) {
    const float medio = radio / std::sqrt(3.0f);
    for (int e = 0; e < 3; e++) {
        h.caja_minimo[e] = centro[e] - medio;
        h.caja_maximo[e] = centro[e] + medio;
    }
}

// Every cell at one scale: the sphere's square, whatever the direction.
bool Hornea_Celda(void* datos, const float* direccion, const float* arriba, int lado,
                  unsigned int id, int x, int y, float* medio_lado) {
    t_celda_horneada& c = *static_cast<t_celda_horneada*>(datos);
    c_horneador& h = *c.horneador;
    std::copy(direccion, direccion + 3, h.direccion);
    std::copy(arriba, arriba + 3, h.arriba);
    h.ancho = h.alto = lado;
    h.distancia = c.distancia;
    h.marco_esfera = true;
    h.con_normales = c.id_normales != 0;
    if (!h.hornea(c.lista)) return false;
    h.sube(id, x, y);
    if (h.con_normales) h.sube_normales(c.id_normales, x, y);
    *medio_lado = h.medio_ancho;
    return true;
}
