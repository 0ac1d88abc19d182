// Luces: configuring a fixed-function light as directional, point or spot, and its markers.
//
// The three configurations send the same colours and position and differ only in the w of the
// position and in whether the spot parameters go too. Markers are drawn with whatever colour,
// material, lighting and line width the caller has in force.
#include "Luces.h"

#include <GL/gl.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Size of the marker's point, left in force after drawing it.
static const float TAM_MARCADOR = 8.0f;

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// A white light with a grey ambient, towards (5, 5, 5), with a 45 degree spot cone; none of it
// reaches OpenGL until a configuration operation sends it.
c_luz::c_luz()
    : difusa{1.0f, 1.0f, 1.0f, 1.0f}, ambiente{0.2f, 0.2f, 0.2f, 1.0f}, especular{1.0f, 1.0f, 1.0f,
                                                                                  1.0f},
      posicion{5.0f, 5.0f, 5.0f, 0.0f}, direccion{-1.0f, -1.0f, -1.0f}, corte(45.0f),
      exponente(1.0f), id_luz(GL_LIGHT0) {}

// Leaves the OpenGL light as it is, enabled or not.
c_luz::~c_luz() {}

// The part every configuration shares: w of the position, the light driven, colours and
// position in this order.
static void Configura(c_luz& l, unsigned int luz, float w) {
    l.posicion[3] = w;
    l.id_luz = luz;
    glLightfv(l.id_luz, GL_DIFFUSE, l.difusa);
    glLightfv(l.id_luz, GL_AMBIENT, l.ambiente);
    glLightfv(l.id_luz, GL_SPECULAR, l.especular);
    glLightfv(l.id_luz, GL_POSITION, l.posicion);
}

// Directional light; sends no spot parameters, so any cone the light had stays.
void c_luz::direccional(unsigned int luz) {
    Configura(*this, luz, 0.0f);
}

// Point light; sends no spot parameters, so any cone the light had stays.
void c_luz::puntual(unsigned int luz) {
    Configura(*this, luz, 1.0f);
}

// Spot light: a point light plus direction, cut-off and exponent.
void c_luz::focal(unsigned int luz) {
    Configura(*this, luz, 1.0f);
    glLightfv(id_luz, GL_SPOT_DIRECTION, direccion);
    glLightf(id_luz, GL_SPOT_CUTOFF, corte);
    glLightf(id_luz, GL_SPOT_EXPONENT, exponente);
}

// Re-sends the position, transformed by the model-view matrix now current.
void c_luz::posiciona() {
    glLightfv(id_luz, GL_POSITION, posicion);
}

// Re-sends the spot direction, transformed by the model-view matrix now current.
void c_luz::direcciona() {
    glLightfv(id_luz, GL_SPOT_DIRECTION, direccion);
}

// Draws the marker's point at the light's x, y, z (w is not looked at) and says whether it did:
// while the light is off nothing is drawn and the point size is left alone.
static bool Marca(const c_luz& l) {
    if (!glIsEnabled(l.id_luz)) return false;
    glPointSize(TAM_MARCADOR);
    glBegin(GL_POINTS);
    glVertex3fv(l.posicion);
    glEnd();
    return true;
}

// Draws the marker's segment from the light's x, y, z to the point hasta.
static void Segmento(const c_luz& l, const float* hasta) {
    glBegin(GL_LINES);
    glVertex3fv(l.posicion);
    glVertex3fv(hasta);
    glEnd();
}

// Directional marker: the point and a segment to the origin of the current model coordinates.
void c_luz::ver_direccional() {
    static const float ORIGEN[3] = {0.0f, 0.0f, 0.0f};
    if (Marca(*this)) Segmento(*this, ORIGEN);
}

// Point marker: the point alone.
void c_luz::ver_puntual() {
    Marca(*this);
}

// Spot marker: the point and a segment along the spot direction, as long as that direction.
void c_luz::ver_focal() {
    if (!Marca(*this)) return;
    const float punta[3] = {posicion[0] + direccion[0], posicion[1] + direccion[1],
                            posicion[2] + direccion[2]};
    Segmento(*this, punta);
}
