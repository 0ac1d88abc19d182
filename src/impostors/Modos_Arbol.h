// Modos_Arbol: the ways of drawing a tree with its pictures, each with its name and description.
//
// A way draws one tree at the local origin from a square and the tree's side and top pictures:
// squares fixed in the tree's own planes, or one square turned by an impostor transform towards
// the viewer or towards a point. The caller translates to the tree's place and encloses the call
// in glPushMatrix/glPopMatrix, with GL_MODELVIEW as the current matrix mode; the way leaves the
// matrix turned and moved, and texturing off. Everything a way draws with comes in a
// t_dibujo_arbol, so the demonstration's scene, the laboratory and any program of its own draw
// the same ways with their own squares, pictures and lights.
//
// Optionally every way is drawn relit (Reiluminado.h): given a c_reiluminado and the normal
// pictures baked beside the side and top pictures (the baker's con_normales, whose albedo then
// takes the place of the lit pictures), each square is lit again per texel by that object's
// light, sent in the square's own frame. Without it, null by default, a way draws exactly as it
// always has.
//
// The eight ways are the demonstration's, in its order; each has its caption (the name written on
// screen, single-byte ISO-8859-1, whose first word is the way's short name, "C0" to "C7"), a line
// of description and what it costs. Trees of a field stand on a square grid, whose places
// Posicion_En_Campo gives.
//
// Needs: OpenGL 1.x and a current context, the impostor transforms, the texture object; OpenGL
// 1.3 for the relit drawing (Reiluminado.h says what it does without it).
#ifndef MODOS_ARBOL_H
#define MODOS_ARBOL_H

class c_reiluminado;
class c_textura_2D;

// Number of ways of drawing a tree.
const int NUMERO_MODOS = 8;

// What a way draws a tree with. Nothing is owned: the caller keeps them alive and current.
struct t_dibujo_arbol {
    // Display list of the unit square: 2 by 2, centred in the local XY plane, facing +Z, with
    // its texture coordinates and the tree's material.
    unsigned int cuadrado = 0;
    c_textura_2D* lado = nullptr;   // the side view, in every way
    c_textura_2D* arriba = nullptr; // the top view, in the ways that draw it (con_arriba)
    // The point the ways facing a point turn to (C6 and C7), as Impostor_Esferico(p) and
    // Impostor_Cilindrico(p) read it: the demonstration gives its light's position.
    float* punto = nullptr;
    // The relit drawing, off when null. With it, lado and arriba hold the pictures' albedo and
    // lado_normales and arriba_normales their normals in the pictures' frames (x to the
    // picture's right, y up, z out of its front); the square's material and the scene's
    // lighting are then not used. A picture without its normals is drawn as without the relit
    // drawing, with a line on standard error.
    c_reiluminado* reiluminado = nullptr;
    c_textura_2D* lado_normales = nullptr;
    c_textura_2D* arriba_normales = nullptr;
};

// The four corners of the unit square that t_dibujo_arbol::cuadrado holds, each with its texture
// coordinates, after the normal +Z: the vertices of a GL_QUADS or GL_LINE_LOOP the caller opens
// (in a display list, after the tree's material) and closes.
void Esquinas_Cuadrado();

// Draws one tree in a way.
typedef void (*t_dibuja_modo)(const t_dibujo_arbol& dibujo);

// One way: its name, its description, its cost and its drawing.
struct t_modo_arbol {
    const char* leyenda;     // the caption, ISO-8859-1; its first word is the short name
    const char* descripcion; // one line for a reader, in English
    int cuadrados;           // squares drawn per tree
    bool con_arriba;         // whether it draws the top view
    t_dibuja_modo dibuja;
};

// The demonstration's ways, C0 to C7, and their captions alone (the same texts), in that order.
// A way for other programs than the demonstration is a t_modo_arbol of its own beside these.
extern const t_modo_arbol MODOS_ARBOL[NUMERO_MODOS];
extern const char* const LEYENDAS_MODO[NUMERO_MODOS];

// Draws one tree in way modo; a number outside 0 to NUMERO_MODOS - 1 draws the last way.
void Dibuja_Modo(int modo, const t_dibujo_arbol& dibujo);

// Place of tree k of a square field of lado by lado trees two units apart, centred on the
// origin: column k / lado along x and row k % lado along z, from the most negative.
void Posicion_En_Campo(int lado, int k, float& x, float& z);

#endif
