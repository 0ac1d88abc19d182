// Captura_Laboratorio: a view's frame, read back whole or tile by tile at a finer resolution.
#include "Captura_Laboratorio.h"

#include "Horneado.h"
#include "Luces.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL_opengl.h>

#include <cmath>
#include <cstdio>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const float FONDO_LABORATORIO[3] = {0.7f, 0.7f, 0.7f};

//----------------------------------------------------------------------------------------------
// Captures
//----------------------------------------------------------------------------------------------

// What one capture draws.
struct t_dibujo_vista {
    t_laboratorio* lab;
    const t_vista* vista;
    const t_tecnica* tecnica;
};

// A frame of the view: the camera, the light fixed in the scene, the tree or the field.
static void Dibuja_Vista(void* datos) {
    t_dibujo_vista& d = *static_cast<t_dibujo_vista*>(datos);
    d.lab->sdl->empieza();
    d.lab->luz->posiciona();
    if (!d.vista->niebla) glDisable(GL_FOG);
    if (d.vista->tipo >= 0) {
        if (d.tecnica->prepara) d.tecnica->prepara(*d.lab, 0, d.vista->tipo, d.tecnica->datos);
        Dibuja_Arbol_En(*d.lab, *d.tecnica, d.vista->tipo, 0.0f, 0.0f);
    } else {
        Dibuja_Campo(*d.lab, *d.tecnica, ARBOLES_CAMPO);
    }
    if (!d.vista->niebla) glEnable(GL_FOG);
}

// The view drawn over the two backgrounds.
void Captura_Vista(t_laboratorio& lab, const t_vista& vista, const t_tecnica& tecnica,
                   std::vector<unsigned char>& rgba) {
    Coloca_Vista(lab.sdl, vista);
    t_dibujo_vista d = {&lab, &vista, &tecnica};
    Captura_RGBA(ANCHO_VENTANA, ALTO_VENTANA, Dibuja_Vista, &d, rgba);
}

// Narrows the projection to the window's rectangle of ancho by alto pixels from (x0, y0), so
// that it fills the viewport (the pick matrix of GLU, applied before the projection).
static void Estrecha_Proyeccion(float x0, float y0, float ancho, float alto) {
    float proyeccion[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proyeccion);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef((ANCHO_VENTANA - 2.0f * x0 - ancho) / ancho,
                 (ALTO_VENTANA - 2.0f * y0 - alto) / alto, 0.0f);
    glScalef(ANCHO_VENTANA / ancho, ALTO_VENTANA / alto, 1.0f);
    glMultMatrixf(proyeccion);
    glMatrixMode(GL_MODELVIEW);
}

// The view's camera, then its frame tile by tile.
void Captura_Fina(t_laboratorio& lab, const t_vista& vista, const t_tecnica& tecnica, int k, int x0,
                  int y0, int ancho, int alto, t_imagen_fina& fina) {
    Coloca_Vista(lab.sdl, vista);
    t_dibujo_vista d = {&lab, &vista, &tecnica};
    Captura_Fina_Dibujo(Dibuja_Vista, &d, k, !tecnica.referencia, x0, y0, ancho, alto, fina);
}

// Every fixed-function texture unit's level-of-detail bias (the texture environment's, which no
// drawing of the framework sets, so it holds across a technique's own set-up), within the
// driver's bound; the active unit is left as it was.
static void Sesgo_Texturas(float sesgo) {
    GLint unidades = 1, activa = GL_TEXTURE0;
    GLfloat maximo = 0.0f;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &unidades);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activa);
    glGetFloatv(GL_MAX_TEXTURE_LOD_BIAS, &maximo);
    for (int u = 0; u < unidades; u++) {
        glActiveTexture(GL_TEXTURE0 + u);
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, std::fmin(sesgo, maximo));
    }
    glActiveTexture(activa);
}

// Tile by tile: each tile is a k-th of the window a side, drawn over the whole window.
void Captura_Fina_Dibujo(void (*dibuja)(void*), void* datos, int k, bool nivel_pantalla, int x0,
                         int y0, int ancho, int alto, t_imagen_fina& fina) {
    fina.prepara(ancho, alto, FONDO_LABORATORIO);
    if (k < 1 || ANCHO_VENTANA % k || ALTO_VENTANA % k) {
        fprintf(stderr, "laboratorio: %d no divide la ventana\n", k);
        return;
    }
    const int ancho_tesela = ANCHO_VENTANA / k, alto_tesela = ALTO_VENTANA / k;
    // A texel a screen pixel spans covers k samples a side: log2 k levels up.
    if (nivel_pantalla) Sesgo_Texturas(std::log2(static_cast<float>(k)));
    std::vector<unsigned char> rgba;
    for (int ty = 0; ty < alto; ty += alto_tesela) {
        for (int tx = 0; tx < ancho; tx += ancho_tesela) {
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            Estrecha_Proyeccion(static_cast<float>(x0 + tx), static_cast<float>(y0 + ty),
                                static_cast<float>(ancho_tesela), static_cast<float>(alto_tesela));
            Captura_RGBA(ANCHO_VENTANA, ALTO_VENTANA, dibuja, datos, rgba);
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            Reduce_Bloques(rgba, ANCHO_VENTANA, ALTO_VENTANA, k, FONDO_LABORATORIO, fina, tx, ty);
        }
    }
    if (nivel_pantalla) Sesgo_Texturas(0.0f);
}
