// Modos_Arbol: the eight ways of drawing a tree, their captions and descriptions, and the places
// of a field's trees.
#include "Modos_Arbol.h"

#include "Impostores.h"
#include "Texturas_2D.h"

#include <GL/gl.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Height of a tree's top view above its centre, in C2 and C5.
static const float ALTURA_COPA = 0.35f;

// Distance between neighbouring trees of a field.
static const float SEPARACION_ARBOLES = 2.0f;

// The captions are ISO-8859-1, one byte per glyph of the bitmap font: the accented letters are
// written as their bytes (\xC9 for E with acute, \xCD for I with acute) so that they never become
// two-byte UTF-8 sequences, which the font would draw as two glyphs. Arrays, so that both tables
// below point at the one text.
static const char C0[] = "C0 CUADRADO  EN PLANO  XY";
static const char C1[] = "C1 CUADRADOS EN PLANOS XY, ZY";
static const char C2[] = "C2 CUADRADOS EN PLANOS XY, ZY, XZ";
static const char C3[] = "C3 IMPOSTOR ESF\xC9RICO";
static const char C4[] = "C4 IMPOSTOR CIL\xCDNDRICO ";
static const char C5[] = "C5 IMPOSTORES CIL\xCDNDRICOS ";
static const char C6[] = "C6 IMPOSTOR ESF\xC9RICO A UN PUNTO";
static const char C7[] = "C7 IMPOSTOR CILINDRICO A UN PUNTO";
const char* const LEYENDAS_MODO[NUMERO_MODOS] = {C0, C1, C2, C3, C4, C5, C6, C7};

//----------------------------------------------------------------------------------------------
// The ways
//----------------------------------------------------------------------------------------------

// Counter-clockwise from the bottom left, the picture's corners on the square's.
void Esquinas_Cuadrado() {
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
}

// C0: one square fixed in the XY plane.
static void Dibuja_Cuadrado(const t_dibujo_arbol& d) {
    d.lado->activa();
    glCallList(d.cuadrado);
    d.lado->desactiva();
}

// C1: two squares crossed at right angles, the second in the ZY plane.
static void Dibuja_Cruzados(const t_dibujo_arbol& d) {
    d.lado->activa();
    glCallList(d.cuadrado);
    glRotatef(90.0f, 0.0f, -1.0f, 0.0f);
    glCallList(d.cuadrado);
    d.lado->desactiva();
}

// C2: the crossed squares and the top view lying above the centre, facing up.
static void Dibuja_Cruzados_Y_Copa(const t_dibujo_arbol& d) {
    Dibuja_Cruzados(d);
    glTranslatef(0.0f, ALTURA_COPA, 0.0f);
    glRotatef(90.0f, -1.0f, 0.0f, 0.0f);
    d.arriba->activa();
    glCallList(d.cuadrado);
    d.arriba->desactiva();
}

// C3: the square parallel to the screen.
static void Dibuja_Esferico(const t_dibujo_arbol& d) {
    d.lado->activa();
    Impostor_Esferico();
    glCallList(d.cuadrado);
    d.lado->desactiva();
}

// C4: the square upright along the scene's vertical, turned towards the viewer.
static void Dibuja_Cilindrico(const t_dibujo_arbol& d) {
    d.lado->activa();
    Impostor_Cilindrico();
    glCallList(d.cuadrado);
    d.lado->desactiva();
}

// C5: C4 and the top view as a square lying above the centre would look from the camera.
static void Dibuja_Cilindricos(const t_dibujo_arbol& d) {
    Dibuja_Cilindrico(d);
    // Along the kept local Y axis, the scene's vertical.
    glTranslatef(0.0f, ALTURA_COPA, 0.0f);
    d.arriba->activa();
    Impostor_Cilindrico_Tumbado();
    glCallList(d.cuadrado);
    d.arriba->desactiva();
}

// C6: the square facing the point.
static void Dibuja_Esferico_A_Punto(const t_dibujo_arbol& d) {
    d.lado->activa();
    Impostor_Esferico(d.punto);
    glCallList(d.cuadrado);
    d.lado->desactiva();
}

// C7: the square upright, turned about the vertical towards the point.
static void Dibuja_Cilindrico_A_Punto(const t_dibujo_arbol& d) {
    d.lado->activa();
    Impostor_Cilindrico(d.punto);
    glCallList(d.cuadrado);
    d.lado->desactiva();
}

const t_modo_arbol MODOS_ARBOL[NUMERO_MODOS] = {
    {C0, "one square fixed in the XY plane", 1, false, Dibuja_Cuadrado},
    {C1, "two squares crossed at right angles", 2, false, Dibuja_Cruzados},
    {C2, "crossed squares and the top view lying above the centre", 3, true,
     Dibuja_Cruzados_Y_Copa},
    {C3, "spherical impostor, parallel to the screen", 1, false, Dibuja_Esferico},
    {C4, "cylindrical impostor, upright", 1, false, Dibuja_Cilindrico},
    {C5, "cylindrical impostor and the lying top view", 2, true, Dibuja_Cilindricos},
    {C6, "spherical impostor facing the light", 1, false, Dibuja_Esferico_A_Punto},
    {C7, "cylindrical impostor turned towards the light", 1, false, Dibuja_Cilindrico_A_Punto},
};

// Looks the way up; the demonstration's drawing drew every other number as its last way.
void Dibuja_Modo(int modo, const t_dibujo_arbol& dibujo) {
    if (modo < 0 || modo >= NUMERO_MODOS) modo = NUMERO_MODOS - 1;
    MODOS_ARBOL[modo].dibuja(dibujo);
}

//----------------------------------------------------------------------------------------------
// Fields
//----------------------------------------------------------------------------------------------

// The first row and column stand half the field's width from the origin.
void Posicion_En_Campo(int lado, int k, float& x, float& z) {
    const float primero = -SEPARACION_ARBOLES * static_cast<float>(lado - 1) / 2.0f;
    x = primero + SEPARACION_ARBOLES * static_cast<float>(k / lado);
    z = primero + SEPARACION_ARBOLES * static_cast<float>(k % lado);
}
