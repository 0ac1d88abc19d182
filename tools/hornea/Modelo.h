// Modelo: a model file read with Assimp and compiled into one display list for the baker.
//
// Any format Assimp reads will do; the project tests OBJ and glTF 2.0 (.gltf with its buffers
// and pictures, and .glb). Node transforms are applied to the vertices, polygons are cut into
// triangles, points and lines are dropped. Each material is drawn as the framework's trees are:
// through c_material with ambient equal to diffuse (the file's specular and shininess kept),
// its diffuse picture modulating that colour, and a picture with alpha cut out by the alpha
// test at the material's glTF cut-off (0.5 when it has none; a glTF material marked opaque is
// not cut). A picture that cannot be read leaves the material's colour alone, with one warning
// for each picture file however many materials name it. Pictures are named as exporters name
// them: a backslash is a separator, and a name not found as written is matched letter case
// aside, folder by folder, within the model's folder. The file may be read Z up and in other
// units (t_opciones_modelo): the model is turned and scaled as it is read, so that everything
// after, box and vertices included, sees it Y up in the framework's units.
// A model reaches only its own file and regular files in its folder and below; each is opened
// without blocking.
//
// Needs: Assimp, SDL_image for the pictures, a current OpenGL context; the lighting module.
#ifndef MODELO_H
#define MODELO_H

#include <string>
#include <vector>

class c_luz;

// Which of the file's axes points up: Y (glTF, most OBJ exporters) or Z (Blender's and CAD's own
// axes); a Z-up file is turned so that its Z becomes Y and its -Y the framework's +Z (its front).
// Both enumerations have a fixed type, so that a value that is neither of theirs (read from a
// file or a caller's number) is one carga can refuse rather than one a program may not hold.
enum t_arriba_modelo : int { ARRIBA_Y, ARRIBA_Z };

// The point a model stands on: the bottom of its box under the box's centre, or its own origin
// (an exporter's pivot at the trunk's foot, roots going below it).
enum t_pie_modelo : int { PIE_CAJA, PIE_ORIGEN };

// How a model file is read; the defaults read it as it is.
struct t_opciones_modelo {
    t_arriba_modelo arriba = ARRIBA_Y;
    float escala = 1.0f; // framework units per file unit: finite and above 0
    t_pie_modelo pie = PIE_CAJA;
};

// The most triangles a model may have: a display list of that many takes some 100 bytes a
// triangle on the software renderer, and every cell draws it twice.
extern const long long LIMITE_TRIANGULOS;

class c_modelo {
  public:
    unsigned int lista;   // the compiled model, 0 before a successful carga
    long long triangulos; // triangles drawn
    int avisos;           // pictures that could not be read and were left out
    float caja_minimo[3]; // the box round every drawn vertex, turned and scaled
    float caja_maximo[3];
    float pie[3]; // the point it stands on (t_opciones_modelo::pie), turned and scaled
    // Every vertex position (x, y, z) placed by its node, turned and scaled, for the crown's
    // centre and the fitted sphere of an atlas's recipe.
    std::vector<float> vertices;

    c_modelo();
    // Releases the list and the pictures.
    ~c_modelo();
    c_modelo(const c_modelo&) = delete;
    c_modelo& operator=(const c_modelo&) = delete;

    // Reads the file as the options say and compiles its list. False, with one line on standard
    // error, for options out of range, or a file that is missing, unreadable, damaged, has no
    // faces or more than LIMITE_TRIANGULOS, names a file outside its folder or one that is not a
    // regular file, nests its glTF nodes more than 1000 deep, has vertices that are not finite
    // or reaches more than 1e18 units from its centre once scaled.
    bool carga(const std::string& ruta, const t_opciones_modelo& opciones = t_opciones_modelo());

  private:
    std::vector<unsigned int> texturas;
};

// Sets luz as models are baked under (the demonstration's light: white, from the left, above
// and behind the front view, a third of it ambient) on GL_LIGHT0, and enables lighting.
void Prepara_Luz_Horneado(c_luz& luz);

#endif
