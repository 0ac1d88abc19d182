// Modos_Arbol: the eight ways of drawing a tree, their captions and descriptions, and the places
// of a field's trees.
//
// Every way draws its squares through Activa, Cuadrado and Desactiva, which without the relit
// drawing make exactly the calls the ways always made (the picture's activa, the square's display
// list, its desactiva), so the demonstration's frames stay as they were.
#include "Modos_Arbol.h"

#include "Impostores.h"
#include "Reiluminado.h"
#include "Texturas_2D.h"

#include <GL/gl.h>

#include <cstdio>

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
// The squares
//----------------------------------------------------------------------------------------------

// The unit square's corners: x, y of the vertex, s, t of the picture, counter-clockwise from the
// bottom left.
static const float ESQUINAS[4][4] = {{-1.0f, -1.0f, 0.0f, 0.0f},
                                     {1.0f, -1.0f, 1.0f, 0.0f},
                                     {1.0f, 1.0f, 1.0f, 1.0f},
                                     {-1.0f, 1.0f, 0.0f, 1.0f}};

static const char* const AVISO_SIN_NORMALES =
    "Modos_Arbol: dibujo reiluminado sin la imagen de normales; se dibuja sin reiluminar\n";

// The picture's corners on the square's.
void Esquinas_Cuadrado() {
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const float* e : ESQUINAS) {
        glTexCoord2f(e[2], e[3]);
        glVertex3f(e[0], e[1], 0.0f);
    }
}

// Whether a picture whose normals are normales is drawn relit; says once when the relit drawing
// was asked for without them.
static bool Reiluminada(const t_dibujo_arbol& d, const c_textura_2D* normales) {
    static bool avisado = false;
    if (d.reiluminado == nullptr) return false;
    if (normales != nullptr) return true;
    if (!avisado) {
        fputs(AVISO_SIN_NORMALES, stderr);
        fflush(stderr);
        avisado = true;
    }
    return false;
}

// Switches a picture on: its texture object, or the relit drawing of its albedo and normals; when
// the picture before it (whose normals are anterior) was relit too and left the relit drawing
// on, only its pictures are bound in place of that one's.
static void Activa(const t_dibujo_arbol& d, c_textura_2D* imagen, c_textura_2D* normales,
                   const c_textura_2D* anterior = nullptr) {
    if (!Reiluminada(d, normales)) {
        imagen->activa();
        return;
    }
    if (anterior != nullptr && Reiluminada(d, anterior))
        d.reiluminado->cambia_imagenes(imagen->id_textura, normales->id_textura);
    else
        d.reiluminado->activa(imagen->id_textura, normales->id_textura);
}

// Switches the picture off again; relit, with the relit drawing left on when the picture after
// it (whose normals are siguiente) is relit too.
static void Desactiva(const t_dibujo_arbol& d, c_textura_2D* imagen, c_textura_2D* normales,
                      const c_textura_2D* siguiente = nullptr) {
    if (!Reiluminada(d, normales))
        imagen->desactiva();
    else if (siguiente == nullptr || !Reiluminada(d, siguiente))
        d.reiluminado->desactiva();
}

// The local axes. C5's top picture, before the transform that stands it up, lies flat with its
// right along local X and its front up (Y), its up away from the eye.
static const float X[3] = {1, 0, 0}, Y[3] = {0, 1, 0}, Z[3] = {0, 0, 1};

// Relit, sends the light in the frame of the picture about to be drawn at the local origin, its
// right x and its front z given in local coordinates (its up is z cross x). The frame is taken into
// eye coordinates and made orthonormal there, z first, so that a squashed or flattened local frame
// (C5's cylindrical one seen from straight above) still gives the picture's own. Seen from behind,
// the picture shows the model's far side mirrored through its plane, whose normals have the
// picture's z reversed: so has the light. The way to the eye runs from the picture towards the
// eye in perspective and along the view in a parallel projection (the projection's last row tells
// which: the eye is where its w vanishes).
static void Luz(const t_dibujo_arbol& d, const c_textura_2D* normales, const float* x,
                const float* z) {
    if (!Reiluminada(d, normales)) return;
    float m[16], p[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    float ex[3], ey[3], ez[3];
    for (int e = 0; e < 3; e++) {
        ex[e] = m[e] * x[0] + m[4 + e] * x[1] + m[8 + e] * x[2];
        ez[e] = m[e] * z[0] + m[4 + e] * z[1] + m[8 + e] * z[2];
    }
    Normaliza(ez);
    const float a = ProdEscalar(ex, ez);
    for (int e = 0; e < 3; e++)
        ex[e] -= a * ez[e];
    Normaliza(ex);
    ProdVectorial(ez, ex, ey);
    const float centro[3] = {m[12], m[13], m[14]};
    const float hacia[3] = {p[11] * m[12], p[11] * m[13], p[11] * m[14] + p[15]};
    if (ProdEscalar(ez, hacia) < 0.0f)
        for (float& e : ez)
            e = -e;
    d.reiluminado->luz_en_imagen_ojo(centro, ex, ey, ez);
}

// The unit square at the current model-view matrix: the display list, or relit, the square
// with its coordinates on every unit the relit drawing uses, lit in its own frame (the local
// one) unless the light was sent before (luz_enviada).
static void Cuadrado(const t_dibujo_arbol& d, const c_textura_2D* normales,
                     bool luz_enviada = false) {
    if (!Reiluminada(d, normales)) {
        glCallList(d.cuadrado);
        return;
    }
    if (!luz_enviada) Luz(d, normales, X, Z);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const float* e : ESQUINAS) {
        d.reiluminado->coordenada(e[2], e[3]);
        glVertex3f(e[0], e[1], 0.0f);
    }
    glEnd();
}

//----------------------------------------------------------------------------------------------
// The ways
//----------------------------------------------------------------------------------------------

// C0: one square fixed in the XY plane.
static void Dibuja_Cuadrado(const t_dibujo_arbol& d) {
    Activa(d, d.lado, d.lado_normales);
    Cuadrado(d, d.lado_normales);
    Desactiva(d, d.lado, d.lado_normales);
}

// The crossed squares, before the picture whose normals are siguiente (or none).
static void Cruzados(const t_dibujo_arbol& d, const c_textura_2D* siguiente) {
    Activa(d, d.lado, d.lado_normales);
    Cuadrado(d, d.lado_normales);
    glRotatef(90.0f, 0.0f, -1.0f, 0.0f);
    Cuadrado(d, d.lado_normales);
    Desactiva(d, d.lado, d.lado_normales, siguiente);
}

// C1: two squares crossed at right angles, the second in the ZY plane.
static void Dibuja_Cruzados(const t_dibujo_arbol& d) {
    Cruzados(d, nullptr);
}

// C2: the crossed squares and the top view lying above the centre, facing up.
static void Dibuja_Cruzados_Y_Copa(const t_dibujo_arbol& d) {
    Cruzados(d, d.arriba_normales);
    glTranslatef(0.0f, ALTURA_COPA, 0.0f);
    glRotatef(90.0f, -1.0f, 0.0f, 0.0f);
    Activa(d, d.arriba, d.arriba_normales, d.lado_normales);
    Cuadrado(d, d.arriba_normales);
    Desactiva(d, d.arriba, d.arriba_normales);
}

// C3: the square parallel to the screen.
static void Dibuja_Esferico(const t_dibujo_arbol& d) {
    Activa(d, d.lado, d.lado_normales);
    Impostor_Esferico();
    Cuadrado(d, d.lado_normales);
    Desactiva(d, d.lado, d.lado_normales);
}

// The upright square turned towards the viewer, before the picture whose normals are siguiente.
static void Cilindrico(const t_dibujo_arbol& d, const c_textura_2D* siguiente) {
    Activa(d, d.lado, d.lado_normales);
    Impostor_Cilindrico();
    Cuadrado(d, d.lado_normales);
    Desactiva(d, d.lado, d.lado_normales, siguiente);
}

// C4: the square upright along the scene's vertical, turned towards the viewer.
static void Dibuja_Cilindrico(const t_dibujo_arbol& d) {
    Cilindrico(d, nullptr);
}

// C5: C4 and the top view as a square lying above the centre would look from the camera.
static void Dibuja_Cilindricos(const t_dibujo_arbol& d) {
    Cilindrico(d, d.arriba_normales);
    // Along the kept local Y axis, the scene's vertical.
    glTranslatef(0.0f, ALTURA_COPA, 0.0f);
    Activa(d, d.arriba, d.arriba_normales, d.lado_normales);
    // The picture stands for a square lying flat, which is where its light is taken: the
    // transform below squashes the frame flat onto the screen.
    Luz(d, d.arriba_normales, X, Y);
    Impostor_Cilindrico_Tumbado();
    Cuadrado(d, d.arriba_normales, true);
    Desactiva(d, d.arriba, d.arriba_normales);
}

// C6: the square facing the point.
static void Dibuja_Esferico_A_Punto(const t_dibujo_arbol& d) {
    Activa(d, d.lado, d.lado_normales);
    Impostor_Esferico(d.punto);
    Cuadrado(d, d.lado_normales);
    Desactiva(d, d.lado, d.lado_normales);
}

// C7: the square upright, turned about the vertical towards the point.
static void Dibuja_Cilindrico_A_Punto(const t_dibujo_arbol& d) {
    Activa(d, d.lado, d.lado_normales);
    Impostor_Cilindrico(d.punto);
    Cuadrado(d, d.lado_normales);
    Desactiva(d, d.lado, d.lado_normales);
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
