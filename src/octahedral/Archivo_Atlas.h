// Archivo_Atlas: an octahedral atlas kept in files, a PNG picture and a JSON description beside
// it, and loaded again without the model it was baked from.
//
// The description (ATLAS.json beside ATLAS.png) says how to read the picture: the format's
// version, cells per side, pixels per cell side, the mapping of directions onto cells, the
// sphere the views were framed on (centre and radius in the model's units), the model's up
// axis, the picture's file name (relative to the description) and the model it came from with
// the SHA-256 of its bytes and how it was read (its up axis, scale and foot, with the foot's
// point; absent in older descriptions, which mean a model read as it is), and the recipe it was
// baked with (Receta_Atlas; its views and cell
// size are the description's own; absent in descriptions written before recipes). The picture is
// RGBA, top row first as PNG files keep it, cell (i, j) at columns i * lado_celda and rows j *
// lado_celda counted from the picture's bottom, exactly the atlas texture that
// c_atlas_octaedrico::hornea fills.
//
// Failures return false with one line on standard error; nothing here ends the process.
//
// Needs: the atlas (Octaedrico), SDL_image for the picture, a current OpenGL context to load.
#ifndef ARCHIVO_ATLAS_H
#define ARCHIVO_ATLAS_H

#include "Receta_Atlas.h"

#include <string>

class c_atlas_octaedrico;

// The version this library writes and reads.
extern const int VERSION_ATLAS_OCTAEDRICO;

// The mapping names a description may carry: the upper hemisphere (the only one the atlas
// draws) and the whole sphere (named so that a description can refuse it clearly).
extern const char* const PROYECCION_HEMIOCTAEDRICA;
extern const char* const PROYECCION_OCTAEDRICA;

// What the description holds.
struct t_descripcion_atlas {
    int version = 0;
    int celdas = 0;     // cells per side
    int lado_celda = 0; // pixels per cell side
    std::string proyeccion;
    float centro[3] = {0.0f, 0.0f, 0.0f};
    float radio = 0.0f;
    float arriba[3] = {0.0f, 1.0f, 0.0f};
    std::string imagen;        // the picture, relative to the description's folder
    std::string origen;        // the model file it was baked from
    std::string origen_sha256; // its hash, 64 hexadecimal digits
    // How the model file was read, when the description says: its up axis ("y" or "z"), the
    // scale from its units, the point it stood on ("caja" or "origen"), and that point in the
    // units of centro, where a loader stands the atlas.
    bool con_lectura = false;
    std::string lectura_arriba = "y";
    float lectura_escala = 1.0f;
    std::string lectura_pie = "caja";
    float pie[3] = {0.0f, 0.0f, 0.0f};
    // The recipe, when the description records one (its vistas and lado_celda are celdas and
    // lado_celda above).
    bool con_receta = false;
    t_receta_atlas receta;
};

// Writes the description to ruta whole, or nothing under that name. False on failure.
bool Escribe_Descripcion_Atlas(const char* ruta, const t_descripcion_atlas& d);

// Reads and checks a description. False, with the reason, for a file that cannot be read, is not
// JSON, lacks a field, has a field of the wrong kind or a version, mapping or size it cannot use.
bool Lee_Descripcion_Atlas(const char* ruta, t_descripcion_atlas& d);

// Loads the atlas from the description at ruta and its picture: sets n, lado_celda, centro and
// medio_lado, and gives its texture the picture as hornea would have left it, trimmed and
// mipmapped as the recorded recipe says (the picture keeps no normals: the loaded recipe has
// none), with its mean colour. False, the atlas
// untouched, when the description or the picture cannot be used (a picture of other than
// celdas * lado_celda pixels a side, or without alpha).
bool Carga_Atlas_Octaedrico(const char* ruta, c_atlas_octaedrico& atlas);

#endif
