// Modelo: a model file read with Assimp and compiled into one display list for the baker.
//
// Any format Assimp reads will do; the project tests OBJ and glTF 2.0 (.gltf with its buffers
// and pictures, and .glb). Node transforms are applied to the vertices, polygons are cut into
// triangles, points and lines are dropped. Each material is drawn as the framework's trees are:
// through c_material with ambient equal to diffuse (the file's specular and shininess kept),
// its diffuse picture modulating that colour, and a picture with alpha cut out by the alpha
// test at the material's glTF cut-off (0.5 when it has none; a glTF material marked opaque is
// not cut). A picture that cannot be read leaves the material's colour alone, with a warning.
// A model reaches only its own file and regular files in its folder and below; each is opened
// without blocking.
//
// Needs: Assimp, SDL_image for the pictures, a current OpenGL context; the lighting module.
#ifndef MODELO_H
#define MODELO_H

#include <string>
#include <vector>

class c_luz;

// The most triangles a model may have: a display list of that many takes some 100 bytes a
// triangle on the software renderer, and every cell draws it twice.
extern const long long LIMITE_TRIANGULOS;

class c_modelo {
  public:
    unsigned int lista;   // the compiled model, 0 before a successful carga
    long long triangulos; // triangles drawn
    int avisos;           // pictures that could not be read and were left out
    float caja_minimo[3]; // the box round every drawn vertex, in the file's units
    float caja_maximo[3];
    // Every vertex position (x, y, z) placed by its node, for the crown's centre and the fitted
    // sphere of an atlas's recipe.
    std::vector<float> vertices;

    c_modelo();
    // Releases the list and the pictures.
    ~c_modelo();
    c_modelo(const c_modelo&) = delete;
    c_modelo& operator=(const c_modelo&) = delete;

    // Reads the file and compiles its list. False, with one line on standard error, for a file
    // that is missing, unreadable, damaged, has no faces or more than LIMITE_TRIANGULOS, names a
    // file outside its folder or one that is not a regular file, nests its glTF nodes more than
    // 1000 deep, has vertices that are not finite or reaches more than 1e18 units from its centre.
    bool carga(const std::string& ruta);

  private:
    std::vector<unsigned int> texturas;
};

// Sets luz as models are baked under (the demonstration's light: white, from the left, above
// and behind the front view, a third of it ambient) on GL_LIGHT0, and enables lighting.
void Prepara_Luz_Horneado(c_luz& luz);

#endif
