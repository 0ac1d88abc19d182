// Apariencia: how the project's scenes look, in one place.
//
// The demonstration's look: its light (white, a grey ambient, from the upper left front: the
// light the baking command bakes under too, so that baked pictures match the scene), the trees'
// material, the fog from 10 to 15 units in light grey and the 45-degree perspective of the frame
// controller. And the forest's scene (examples/bosque, its benchmark, the laboratory's forest
// part): a light from high up, the ground's colour, a fog that ends at the forest's distance
// limit, and the fixed path through the forest with the trail its walk follows.
//
// Values are constants; the functions copy them into the lighting module's objects or send them
// to OpenGL, and touch nothing else.
//
// Needs: the lighting module; OpenGL and GLU for the functions that set state.
#ifndef ASPECTO_ESCENA_H
#define ASPECTO_ESCENA_H

class c_luz;
class c_material;

//----------------------------------------------------------------------------------------------
// The demonstration
//----------------------------------------------------------------------------------------------

// The light: diffuse, ambient (RGBA) and the direction towards it (w = 0).
extern const float LUZ_DIFUSA_ESCENA[4];
extern const float LUZ_AMBIENTE_ESCENA[4];
extern const float LUZ_DIRECCION_ESCENA[4];

// The trees' material: ambient, diffuse and specular (RGB; alpha stays 1) and shininess.
extern const float AMBIENTE_ARBOLES_ESCENA[3];
extern const float DIFUSA_ARBOLES_ESCENA[3];
extern const float ESPECULAR_ARBOLES_ESCENA[3];
extern const float BRILLO_ARBOLES_ESCENA;

// The fog: linear from INICIO to FIN units from the eye, in this colour.
extern const float INICIO_NIEBLA_ESCENA;
extern const float FIN_NIEBLA_ESCENA;
extern const float COLOR_NIEBLA_ESCENA[4];

// The perspective: vertical angle in degrees and near plane; the far plane is negative (no far
// clipping at all, as the frame controller explains where it sets the projection).
extern const float CAMPO_VERTICAL_ESCENA;
extern const float CERCA_ESCENA;
extern const float LEJOS_ESCENA;

// Gives luz the scene's colours and direction; its OpenGL light is set by its own calls.
void Prepara_Luz_Escena(c_luz& luz);

// Gives the material the trees' colours and shininess.
void Prepara_Material_Arboles(c_material& material);

// Sends the fog's start, end and colour (mode and enable are left as they are).
void Pon_Niebla_Escena();

// Loads the scene's perspective for a view of ancho by alto pixels into the projection matrix
// (which it leaves the current matrix mode).
void Proyeccion_Escena(int ancho, int alto);

//----------------------------------------------------------------------------------------------
// The forest's scene
//----------------------------------------------------------------------------------------------

// The forest's light: the direction towards it (w = 0), high so that no crown shades another's
// picture; the colours are the lighting module's defaults.
extern const float DIRECCION_LUZ_BOSQUE[4];
// The ground's colour, dry earth, and the fog's colour, the frame controller's clear grey.
extern const float COLOR_SUELO_BOSQUE[3];
extern const float COLOR_NIEBLA_BOSQUE[4];
// The fog starts at this share of the distance limit, so trees fade in rather than appear.
extern const float FRACCION_INICIO_NIEBLA_BOSQUE;

// Gives luz the forest's direction and the lighting module's default colours.
void Prepara_Luz_Bosque(c_luz& luz);

// Linear fog in the forest's colour from its share of limite to limite.
void Pon_Niebla_Bosque(float limite);

// The fixed path through a forest, for t from 0 to 1: a walk at eye level (1.7 units) looking
// ahead for the first 60 %, a rise to 120 units while the look turns 45 degrees down, then a
// flight at that height still looking 45 degrees down. Gives the eye and a point it looks at.
// The path stays within 250 units of the land's centre; its walk follows the trail below.
void Camino_Bosque(float t, float* ojo, float* enfoque);

// The path's parts, as shares of t: the walk ends at the first, the rise at the second.
const float FIN_PASEO_CAMINO = 0.6f, FIN_SUBIDA_CAMINO = 0.8f;

// Whether the point (x, z) of the land lies on the trail that the path's walk follows (a strip
// winding across z as x goes, wide enough that the widest crowns stay clear of the eye): the
// ground a forest walked by the path keeps free of trees.
bool En_Sendero_Bosque(float x, float z);

#endif
