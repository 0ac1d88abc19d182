// Arboles_3D: three kinds of true 3D tree, the ones the demonstration's pictures stand in for.
//
// A c_arbol_3D grows one tree from a number (the same number gives the same tree, vertex for vertex)
// and compiles it into a display list: trunk and branches as tapered cylinders lit by their
// own normals, foliage as many small leaf quads textured with the leaf picture and cut out by
// its alpha test. The kinds follow the demonstration's pictures: 0 a broad round tree, 1 a fir,
// 2 a birch with autumn leaves. Every tree stands in the box -1 to 1 on all three axes with its
// trunk's foot at (0, -1, 0), as the demonstration's 2 by 2 tree squares stand on its ground,
// and is drawn like the rest of the framework: through materials, with the fixed-function light
// of the scene, inside the caller's fog.
//
// Needs: OpenGL 1.x and a current context; the texture and material modules.
#ifndef ARBOLES_3D_H
#define ARBOLES_3D_H

#include <vector>

class c_textura_2D;

// One part of a tree's list, drawn with one material: bark and the darker marks or twigs as
// triangles, the leaves as quads textured with the leaf picture. primero and cuenta count
// vertices of c_arbol_3D::vertices; the material has ambient equal to diffuse (color).
struct t_parte_arbol {
    int primero, cuenta;
    bool hojas; // quads with the leaf picture, else triangles
    float color[3];
    float especular, brillo;
};

// The leaf picture that the data generator writes, relative to the run directory; load it with
// carga_2D (mode 1) before the trees are made, so that their lists cut out its transparent part.
extern const char* const RUTA_HOJA;

// Kinds of tree, in the order of the demonstration's pictures (Arbol_1 to Arbol_3).
enum { ARBOL_FRONDOSO, ARBOL_ABETO, ARBOL_ABEDUL, TIPOS_ARBOL_3D };

// The fixed number of each kind that the laboratory and the viewer use.
extern const unsigned int SEMILLAS_ARBOL_3D[TIPOS_ARBOL_3D];

class c_arbol_3D {
  public:
    int tipo;
    unsigned int semilla;
    unsigned int lista;          // the compiled tree; call it with glCallList or dibuja
    int triangulos;              // bark triangles plus two per leaf quad
    int hojas;                   // leaf quads
    float caja_minimo[3];        // the box the tree stands in: -1, -1, -1
    float caja_maximo[3];        // 1, 1, 1
    std::vector<float> vertices; // every vertex position (x, y, z) in the list's order
    // Beside each vertex, its normal (x, y, z) and texture coordinate (s, t; 0 on the bark), and
    // the parts they make: the list again, for writing the tree to a model file.
    std::vector<float> normales;
    std::vector<float> coordenadas;
    std::vector<t_parte_arbol> partes;

    // Grows a tree of the given kind (0 to 2; others are taken as 0) and compiles its list,
    // activating hoja for the leaves; without a picture the leaves are whole squares.
    c_arbol_3D(int tipo, unsigned int semilla, c_textura_2D* hoja);
    // Releases the list.
    ~c_arbol_3D();
    c_arbol_3D(const c_arbol_3D&) = delete;
    c_arbol_3D& operator=(const c_arbol_3D&) = delete;

    // Calls the list.
    void dibuja() const;
};

#endif
