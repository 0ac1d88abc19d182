// Entorno: the environment box and its reflection cube map.
//
// A large box around the scene, textured inside with six pictures, one per direction (a sky
// box), fixed in the world and never fogged; and, on request, the same six pictures as an OpenGL
// cube map with reflection-map texture coordinates, so that shiny objects mirror the
// surroundings. The pictures are read from six files named after the cube faces
// ("positive_x.jpg" ... "negative_z.jpg") behind a path prefix.
//
// Needs: SDL 1.2 and SDL_image 1.2 (the pictures), OpenGL 1.3 (cube maps), GLU (mipmaps), and a
// current OpenGL context for the whole life of the object.
#ifndef ENTORNO_H
#define ENTORNO_H

#include <SDL/SDL.h>

// Faces of the box and of the cube map: positive x, negative x, positive y, negative y,
// positive z, negative z, in this order in every per-face array.
const int CARAS_ENTORNO = 6;

// Room for one face path: as long as a path the system opens (PATH_MAX on Linux, terminating
// zero included), so that an absolute prefix, such as an install's data folder, fits. Every face
// file name has 14 characters; a prefix longer than the rest is refused.
const int TAM_RUTA_ENTORNO = 4096;
const int LARGO_MAX_PREFIJO_ENTORNO = TAM_RUTA_ENTORNO - 1 - 14;

// The framework's own six faces, relative to its data folder: give the box
// Ruta_Datos(RUTA_ENTORNO).c_str() (Datos.h) to read them wherever the program runs.
extern const char* const RUTA_ENTORNO;

class c_entorno {
  public:
    char rutas[CARAS_ENTORNO][TAM_RUTA_ENTORNO];
    SDL_Surface* imagenes[CARAS_ENTORNO];
    unsigned int id_texturas[CARAS_ENTORNO];
    unsigned int lista;
    unsigned int caras[CARAS_ENTORNO];
    unsigned int id_cube_map;
    int tam;

    // Builds the six paths from the prefix, loads the pictures into the face textures and
    // compiles the box. A picture that cannot be loaded leaves its face without one.
    explicit c_entorno(const char* prefijo);
    ~c_entorno();
    c_entorno(const c_entorno&) = delete;
    c_entorno& operator=(const c_entorno&) = delete;

    // Draws the box, unfogged and in the pictures' own colours, with the current model-view.
    void mostrar();

    // Builds the reflection cube map from the six files (again), replacing any earlier one. The
    // faces must be square and of one side; otherwise one line says so and, as when a face
    // cannot be read, id_cube_map is 0 and the shiny objects are drawn without reflection.
    void crea_cube_map();
    // Switches reflection texturing with the cube map on, for the shiny objects that follow.
    void activa_cube_map();
    // Switches reflection texturing off again.
    void desactiva_cube_map();
};

// Draws the box of the c_entorno that entorno points to (nothing for NULL): mostrar in the shape
// of a frame's background, so that a frame begins inside the box with
// sdl->empieza(Muestra_Entorno, entorno).
void Muestra_Entorno(void* entorno);

#endif
