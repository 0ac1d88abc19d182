// Escena: the impostor demonstration's scene, shared by the program and its tests.
//
// The light, the three materials, the seven pictures and the three display lists of the scene;
// the mode cycle that steps the demonstration through its eight ways of drawing a tree; the
// tree field drawn each frame with the picking of the tree under the cursor and its outline; the
// overlay that names the demonstration and the current mode; and the OpenGL state the
// demonstration fixes for its whole run.
//
// Needs: the frame controller, textures, lights, materials, the ways of drawing a tree (which
// give the modes, their number and their captions) and the font.
#ifndef ESCENA_H
#define ESCENA_H

#include "Modos_Arbol.h"

class c_sdl_con_opengl;
class c_fuente_bitmap;
class c_luz;
class c_material;
class c_textura_2D;

// 2 pi rounded to single precision: the mode timer's starting value, in radians.
const float DOS_PI = 6.2831855f;

// Trees along each side of the program's square tree field.
const int ARBOLES_LADO = 6;

// The scene's resources and its per-frame state. The main function owns it; Crea_Escena makes
// the resources (with new and new[]) and Libera_Escena releases them.
struct t_escena {
    c_luz* luces = nullptr;           // 1: the directional light driving GL_LIGHT0
    c_material* materiales = nullptr; // 3: ground and trees, light marker, outline
    c_textura_2D* texturas = nullptr; // 7: ground; side and top of the three trees
    unsigned int lista_cuadrado = 0;  // unit quad
    unsigned int lista_suelo = 0;     // the 17 by 17 ground squares
    unsigned int lista_contorno = 0;  // red outline square
    int modo = 0;                     // current drawing mode, 0 to 7
    int arboles_lado = ARBOLES_LADO;  // the field's side, in trees two units apart
    float angulo = DOS_PI;            // mode timer and light angle, radians

    // Picking, rebuilt every frame: the last tree that lowered the depth under the cursor.
    bool hay_seleccion = false;
    float seleccion_x = 0.0f, seleccion_z = 0.0f;
};

// One frame of the mode timer: the angle falls by 0.05 and, when it passes below 0, starts
// again at 2 pi and the mode advances (after the last mode comes the first).
void Avanza_Modo(float& angulo, int& modo);

// The overlay of a frame, drawn last over the scene: title and status lines at the top left, the
// caption of modo to the right of the title.
void Superpone_Info(c_sdl_con_opengl* sdl, c_fuente_bitmap* fuente, int modo);

// Fixes the demonstration's fog, lighting and culling for the rest of the run.
void Fija_Estado_Demo();

// Creates the light, materials and textures, loads the pictures and compiles the display lists.
void Crea_Escena(t_escena& escena);

// Draws the light marker, the ground and the tree field in the current mode, reading the depth
// under the cursor around every tree to find the one seen there.
void Dibuja_Escena(t_escena& escena, const c_sdl_con_opengl& sdl);

// The parts of Dibuja_Escena, for whoever draws the field in a pass of its own: the light with
// its marker and the ground; and tree k of the field in drawing order (x outside, z inside,
// from the most negative), enclosed in its own matrix push and pop.
void Dibuja_Luz_Y_Suelo(t_escena& escena);
int Numero_Arboles(const t_escena& escena);
void Posicion_Arbol(const t_escena& escena, int k, float& x, float& z);
void Dibuja_Arbol(const t_escena& escena, int k);

// One tree at the local origin (the caller has translated to its place and pushed the matrix)
// in the way of escena.modo (the framework's Dibuja_Modo, with the scene's square and light),
// with the given side and top pictures: what every tree of the field draws.
void Dibuja_Segun_Modo(const t_escena& escena, c_textura_2D& lado, c_textura_2D& arriba);
// Outlines the tree found by the last Dibuja_Escena, if any.
void Dibuja_Contorno(const t_escena& escena);

// Releases the display lists, textures, materials and light, in that order.
void Libera_Escena(t_escena& escena);

#endif
