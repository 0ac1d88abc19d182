// genera_modelos: the three true 3D trees written as model files, OBJ and glTF 2.0, for the
// baking command and its tests.
//
// Usage: genera_modelos DIRECTORY, the run directory, after genera_datos has written the leaf
// picture there. The build runs it beside the data generator; it is a program of its own because
// growing a 3D tree compiles a display list, and the data generator needs no OpenGL.
//
// Each tree is grown exactly as the framework's c_arbol_3D grows it (the same kind and number
// as the laboratory and the viewer), so a file baked into an atlas can be checked against the
// atlas of the tree's display list. The files are made with Assimp's exporters from the tree's
// vertices, normals, texture coordinates and parts; the leaf quads become two triangles each,
// and the leaf material names the leaf picture, copied beside the files, and cuts out its
// transparent part (glTF's alpha mode "MASK" at 0.5). Growing a tree compiles its display list,
// so this program makes an off-screen OpenGL context for the while.
//
// Needs: the models library, OSMesa, Assimp, the image writers (for copying the leaf picture).
#include "Arboles_3D.h"
#include "Contexto_OSMesa.h"
#include "Escritura_Imagenes.h"

#include <assimp/Exporter.hpp>
#include <assimp/GltfMaterial.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const CARPETA = "/Modelos";
static const char* const HOJA = "Hoja.png";

// The files of each tree: Arbol_N with these extensions, through these Assimp exporters.
struct t_formato {
    const char* extension;
    const char* exportador;
};
static const t_formato FORMATOS[] = {{".obj", "obj"}, {".gltf", "gltf2"}, {".glb", "glb2"}};

// The alpha below which a leaf's texels are cut, as the texture object's alpha test does.
static const float CORTE_HOJA = 0.5f;

// The off-screen context's size: the trees are compiled into display lists there, never drawn.
static const int ANCHO_CONTEXTO = 64, ALTO_CONTEXTO = 64;

//----------------------------------------------------------------------------------------------
// The scene
//----------------------------------------------------------------------------------------------

// The material of one part: ambient equal to diffuse, as the tree's list loads it.
static aiMaterial* Material(const t_parte_arbol& p, int k) {
    aiMaterial* m = new aiMaterial;
    const aiString nombre(std::string(p.hojas ? "hojas" : "corteza_") +
                          (p.hojas ? "" : std::to_string(k)));
    m->AddProperty(&nombre, AI_MATKEY_NAME);
    const aiColor3D color(p.color[0], p.color[1], p.color[2]);
    const aiColor3D especular(p.especular, p.especular, p.especular);
    m->AddProperty(&color, 1, AI_MATKEY_COLOR_DIFFUSE);
    m->AddProperty(&color, 1, AI_MATKEY_COLOR_AMBIENT);
    m->AddProperty(&especular, 1, AI_MATKEY_COLOR_SPECULAR);
    m->AddProperty(&p.brillo, 1, AI_MATKEY_SHININESS);
    if (p.hojas) {
        const aiString hoja(HOJA), mascara("MASK");
        m->AddProperty(&hoja, AI_MATKEY_TEXTURE_DIFFUSE(0));
        m->AddProperty(&mascara, AI_MATKEY_GLTF_ALPHAMODE);
        m->AddProperty(&CORTE_HOJA, 1, AI_MATKEY_GLTF_ALPHACUTOFF);
        // The list draws leaves from both faces (glTF's doubleSided).
        const int dos_caras = 1;
        m->AddProperty(&dos_caras, 1, AI_MATKEY_TWOSIDED);
    }
    return m;
}

// The vertices of one part as a mesh of triangles. A quad a, b, c, d gives a, b, d and b, c, d,
// the triangles Mesa draws a quad as (OpenGL's last provoking vertex): where leaves overlap at
// nearly one depth, the other diagonal would let other leaves win some pixels.
static aiMesh* Malla(const c_arbol_3D& a, const t_parte_arbol& p, int material) {
    aiMesh* m = new aiMesh;
    m->mMaterialIndex = material;
    m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    m->mNumVertices = p.cuenta;
    m->mVertices = new aiVector3D[p.cuenta];
    m->mNormals = new aiVector3D[p.cuenta];
    if (p.hojas) {
        m->mTextureCoords[0] = new aiVector3D[p.cuenta];
        m->mNumUVComponents[0] = 2;
    }
    for (int v = 0; v < p.cuenta; v++) {
        const size_t i = p.primero + v;
        m->mVertices[v] =
            aiVector3D(a.vertices[3 * i], a.vertices[3 * i + 1], a.vertices[3 * i + 2]);
        m->mNormals[v] =
            aiVector3D(a.normales[3 * i], a.normales[3 * i + 1], a.normales[3 * i + 2]);
        if (p.hojas)
            m->mTextureCoords[0][v] = aiVector3D(a.coordenadas[2 * i], a.coordenadas[2 * i + 1], 0);
    }
    const int esquinas = p.hojas ? 4 : 3;
    const int piezas = p.cuenta / esquinas;
    m->mNumFaces = p.hojas ? 2 * piezas : piezas;
    m->mFaces = new aiFace[m->mNumFaces];
    unsigned int f = 0;
    for (int k = 0; k < piezas; k++) {
        const unsigned int b = k * esquinas;
        const unsigned int triangulos[2][3] = {{b, b + 1, b + 2}, {b, b + 2, b + 3}};
        for (int t = 0; t < (p.hojas ? 2 : 1); t++) {
            m->mFaces[f].mNumIndices = 3;
            m->mFaces[f].mIndices =
                new unsigned int[3]{triangulos[t][0], triangulos[t][1], triangulos[t][2]};
            f++;
        }
    }
    return m;
}

// The tree as a scene of one node holding one mesh per part.
static std::unique_ptr<aiScene> Escena(const c_arbol_3D& a) {
    std::unique_ptr<aiScene> e(new aiScene);
    const unsigned int n = static_cast<unsigned int>(a.partes.size());
    e->mRootNode = new aiNode("Arbol");
    e->mRootNode->mNumMeshes = n;
    e->mRootNode->mMeshes = new unsigned int[n];
    e->mNumMeshes = e->mNumMaterials = n;
    e->mMeshes = new aiMesh*[n];
    e->mMaterials = new aiMaterial*[n];
    for (unsigned int k = 0; k < n; k++) {
        e->mRootNode->mMeshes[k] = k;
        e->mMaterials[k] = Material(a.partes[k], k);
        e->mMeshes[k] = Malla(a, a.partes[k], k);
    }
    return e;
}

//----------------------------------------------------------------------------------------------
// Writing
//----------------------------------------------------------------------------------------------

// "Modelos/Arbol_N.obj" (with its .mtl), ".gltf" (with its .bin) and ".glb", N = 1 to 3, and
// the leaf picture they name.
static bool Genera_Modelos(const std::string& directorio) {
    const std::string carpeta = directorio + CARPETA;
    std::error_code error;
    std::filesystem::create_directories(carpeta, error);
    if (error) return false;
    const std::vector<unsigned char> hoja = Lee_Bytes(directorio + "/" + RUTA_HOJA);
    if (hoja.empty() || !Escribe_Bytes(carpeta + "/" + HOJA, hoja)) return false;

    c_contexto_osmesa contexto;
    if (!contexto.activa(ANCHO_CONTEXTO, ALTO_CONTEXTO)) return false;
    for (int tipo = 0; tipo < TIPOS_ARBOL_3D; tipo++) {
        const c_arbol_3D arbol(tipo, SEMILLAS_ARBOL_3D[tipo], nullptr);
        const std::unique_ptr<aiScene> escena = Escena(arbol);
        const std::string base = carpeta + "/Arbol_" + std::to_string(tipo + 1);
        for (const t_formato& f : FORMATOS) {
            Assimp::Exporter exportador;
            if (exportador.Export(escena.get(), f.exportador, base + f.extension) != AI_SUCCESS) {
                fprintf(stderr, "genera_modelos: %s%s: %s\n", base.c_str(), f.extension,
                        exportador.GetErrorString());
                return false;
            }
        }
    }
    return true;
}

// One argument, the run directory.
int main(int argc, char* argv[]) {
    if (argc != 2) {
        fprintf(stderr, "uso: %s DIRECTORIO\n", argv[0]);
        return 2;
    }
    if (!Genera_Modelos(argv[1])) {
        fprintf(stderr, "genera_modelos: fallo al escribir los modelos en %s\n", argv[1]);
        return 1;
    }
    return 0;
}
