// Modelo: Assimp's scene turned into fixed-function drawing.
//
// The file is read once; every mesh is checked against its own vertex count before it is
// drawn, so a face that points past the vertices is refused rather than read. An OBJ file's
// faces are counted before Assimp reads it, so that a model far over the limit is refused
// without the memory that reading it would take.
#include "Modelo.h"
#include "Aspecto_Escena.h"
#include "Luces.h"
#include "Materiales.h"
#include "Texturas_2D.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_opengl.h>
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <sys/stat.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const long long LIMITE_TRIANGULOS = 2000000;

static const char* const FALLA = "Falla Modelo: ";

// The alpha a picture's texels are cut at when the material does not say.
static const float CORTE_POR_OMISION = 0.5f;

// OpenGL takes shininess up to 128.
static const float BRILLO_MAXIMO = 128.0f;

//----------------------------------------------------------------------------------------------
// Counting an OBJ file's triangles before reading it
//----------------------------------------------------------------------------------------------

// Whether ruta ends in extension, letter case aside.
static bool Termina_En(const std::string& ruta, const char* extension) {
    const std::string e = extension;
    if (ruta.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); i++)
        if (std::tolower(static_cast<unsigned char>(ruta[ruta.size() - e.size() + i])) != e[i])
            return false;
    return true;
}

// Triangles of the faces ("f" lines, n corners giving n - 2) of an OBJ file; -1 when unreadable.
static long long Triangulos_OBJ(const std::string& ruta) {
    FILE* f = fopen(ruta.c_str(), "rb");
    if (f == nullptr) return -1;
    long long triangulos = 0;
    int esquinas = 0;
    bool inicio = true, cara = false, en_palabra = false;
    char bloque[1 << 16];
    size_t leidos;
    while ((leidos = fread(bloque, 1, sizeof bloque, f)) > 0) {
        for (size_t i = 0; i < leidos; i++) {
            const char c = bloque[i];
            if (c == '\n') {
                if (cara && esquinas > 2) triangulos += esquinas - 2;
                inicio = true;
                cara = en_palabra = false;
                esquinas = 0;
                continue;
            }
            const bool blanco = c == ' ' || c == '\t' || c == '\r';
            if (inicio) {
                // "f" alone as the line's first word.
                cara =
                    c == 'f' && i + 1 < leidos && (bloque[i + 1] == ' ' || bloque[i + 1] == '\t');
                inicio = false;
                en_palabra = true;
                continue;
            }
            if (cara && !blanco && !en_palabra) esquinas++;
            en_palabra = !blanco;
        }
    }
    if (cara && esquinas > 2) triangulos += esquinas - 2;
    fclose(f);
    return triangulos;
}

//----------------------------------------------------------------------------------------------
// Pictures
//----------------------------------------------------------------------------------------------

// Uploads a picture as the single-level loader does (linear filters). Gives its bytes per pixel
// as uploaded (3 or 4), or 0 when it cannot be turned into RGB or RGBA.
static int Sube_Imagen(unsigned int id, SDL_Surface* imagen) {
    SDL_Surface* gl = Prepara_Imagen_GL(imagen);
    if (gl == nullptr) {
        // Grey and paletted pictures: widened to RGBA first.
        SDL_PixelFormat rgba = *imagen->format;
        rgba.palette = nullptr;
        rgba.BitsPerPixel = 32;
        rgba.BytesPerPixel = 4;
        rgba.Rmask = 0x000000FF, rgba.Gmask = 0x0000FF00, rgba.Bmask = 0x00FF0000;
        rgba.Amask = 0xFF000000;
        rgba.Rshift = 0, rgba.Gshift = 8, rgba.Bshift = 16, rgba.Ashift = 24;
        rgba.Rloss = rgba.Gloss = rgba.Bloss = rgba.Aloss = 0;
        SDL_Surface* ancha = SDL_ConvertSurface(imagen, &rgba, SDL_SWSURFACE);
        if (ancha == nullptr) return 0;
        gl = Prepara_Imagen_GL(ancha);
        SDL_FreeSurface(ancha);
        if (gl == nullptr) return 0;
    }
    const bool alfa = gl->format->BytesPerPixel == 4;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, gl->pitch / gl->format->BytesPerPixel);
    glTexImage2D(GL_TEXTURE_2D, 0, alfa ? GL_RGBA : GL_RGB, gl->w, gl->h, 0,
                 alfa ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, gl->pixels);
    glPopClientAttrib();
    SDL_FreeSurface(gl);
    return alfa ? 4 : 3;
}

// The picture a material names: embedded in the file ("*0" or by name) or a file beside it.
static SDL_Surface* Lee_Imagen(const aiScene* escena, const std::string& carpeta,
                               const std::string& nombre) {
    const aiTexture* incluida = escena->GetEmbeddedTexture(nombre.c_str());
    if (incluida != nullptr) {
        if (incluida->mHeight == 0) {
            SDL_RWops* rw =
                SDL_RWFromConstMem(incluida->pcData, static_cast<int>(incluida->mWidth));
            return rw == nullptr ? nullptr : IMG_Load_RW(rw, 1);
        }
        // Uncompressed texels, blue, green, red, alpha each.
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, incluida->mWidth, incluida->mHeight,
                                              32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
        if (s == nullptr) return nullptr;
        for (unsigned int y = 0; y < incluida->mHeight; y++)
            for (unsigned int x = 0; x < incluida->mWidth; x++) {
                const aiTexel& t = incluida->pcData[y * incluida->mWidth + x];
                unsigned char* p = static_cast<unsigned char*>(s->pixels) + y * s->pitch + 4 * x;
                p[0] = t.b, p[1] = t.g, p[2] = t.r, p[3] = t.a;
            }
        return s;
    }
    const std::string ruta = !nombre.empty() && nombre[0] == '/' ? nombre : carpeta + nombre;
    struct stat e;
    if (stat(ruta.c_str(), &e) != 0 || !S_ISREG(e.st_mode)) return nullptr;
    return IMG_Load(ruta.c_str());
}

//----------------------------------------------------------------------------------------------
// Materials
//----------------------------------------------------------------------------------------------

// How one material is drawn.
struct t_material_modelo {
    c_material material;
    unsigned int textura = 0; // 0: colour alone
    float corte = -1.0f;      // alpha test threshold; below 0, no cut
    bool dos_caras = false;   // back faces drawn too
};

// The material's colours, and its diffuse picture if it can be read.
static t_material_modelo Prepara_Material(const aiScene* escena, const aiMaterial* m,
                                          const std::string& carpeta,
                                          std::vector<unsigned int>& texturas, int& avisos) {
    t_material_modelo r;
    aiColor4D difusa(1.0f, 1.0f, 1.0f, 1.0f), especular(0.0f, 0.0f, 0.0f, 1.0f);
    aiGetMaterialColor(m, AI_MATKEY_COLOR_DIFFUSE, &difusa);
    aiGetMaterialColor(m, AI_MATKEY_COLOR_SPECULAR, &especular);
    float brillo = 0.0f;
    aiGetMaterialFloat(m, AI_MATKEY_SHININESS, &brillo);
    const float d[3] = {difusa.r, difusa.g, difusa.b},
                e[3] = {especular.r, especular.g, especular.b};
    for (int i = 0; i < 3; i++) {
        r.material.ambiente[i] = r.material.difusa[i] = d[i];
        r.material.especular[i] = e[i];
    }
    r.material.brillo = std::clamp(brillo, 0.0f, BRILLO_MAXIMO);
    int dos_caras = 0;
    r.dos_caras =
        aiGetMaterialInteger(m, AI_MATKEY_TWOSIDED, &dos_caras) == AI_SUCCESS && dos_caras;

    aiString nombre;
    if (m->GetTexture(aiTextureType_DIFFUSE, 0, &nombre) != AI_SUCCESS) return r;
    SDL_Surface* imagen = Lee_Imagen(escena, carpeta, nombre.C_Str());
    unsigned int id = 0;
    int canales = 0;
    if (imagen != nullptr) {
        glGenTextures(1, &id);
        canales = Sube_Imagen(id, imagen);
        SDL_FreeSurface(imagen);
        if (canales == 0) glDeleteTextures(1, &id);
    }
    if (canales == 0) {
        aiString material;
        m->Get(AI_MATKEY_NAME, material);
        fprintf(stderr,
                "Aviso Modelo: no se pudo leer la imagen %s del material %s: se dibuja con su "
                "color\n",
                nombre.C_Str(), material.C_Str());
        avisos++;
        return r;
    }
    texturas.push_back(id);
    r.textura = id;
    if (canales != 4) return r;
    aiString modo;
    float corte = CORTE_POR_OMISION;
    if (m->Get(AI_MATKEY_GLTF_ALPHAMODE, modo) == AI_SUCCESS &&
        std::string(modo.C_Str()) == "OPAQUE")
        return r;
    if (std::string(modo.C_Str()) == "MASK") m->Get(AI_MATKEY_GLTF_ALPHACUTOFF, corte);
    r.corte = corte;
    // A cut-out picture is a leaf or a card: seen from both faces, whatever the file says.
    r.dos_caras = true;
    return r;
}

//----------------------------------------------------------------------------------------------
// The model
//----------------------------------------------------------------------------------------------

// Nothing loaded yet.
c_modelo::c_modelo() : lista(0), triangulos(0), avisos(0) {
    for (int i = 0; i < 3; i++)
        caja_minimo[i] = caja_maximo[i] = 0.0f;
}

// Deletes the list and the pictures carga made.
c_modelo::~c_modelo() {
    if (lista != 0) glDeleteLists(lista, 1);
    if (!texturas.empty()) glDeleteTextures(static_cast<int>(texturas.size()), texturas.data());
}

// One line on standard error about the model at ruta.
static bool Falla(const std::string& ruta, const std::string& motivo) {
    fprintf(stderr, "%s%s: %s\n", FALLA, ruta.c_str(), motivo.c_str());
    fflush(stderr);
    return false;
}

// The mesh's triangles with its material's colour and picture.
static void Dibuja_Malla(const aiMesh* malla, t_material_modelo& m) {
    m.material.activa();
    if (m.dos_caras)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    const bool textura = m.textura != 0 && malla->HasTextureCoords(0);
    if (textura) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m.textura);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (m.corte >= 0.0f) {
            glAlphaFunc(GL_GREATER, m.corte);
            glEnable(GL_ALPHA_TEST);
        }
    }
    glBegin(GL_TRIANGLES);
    for (unsigned int f = 0; f < malla->mNumFaces; f++) {
        const aiFace& cara = malla->mFaces[f];
        for (unsigned int k = 0; k < cara.mNumIndices; k++) {
            const unsigned int v = cara.mIndices[k];
            if (malla->HasNormals()) glNormal3fv(&malla->mNormals[v].x);
            if (textura) glTexCoord2f(malla->mTextureCoords[0][v].x, malla->mTextureCoords[0][v].y);
            glVertex3fv(&malla->mVertices[v].x);
        }
    }
    glEnd();
    if (textura) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
    }
}

// A mesh where a node places it: the node's whole transform from the root.
struct t_instancia {
    const aiMesh* malla;
    unsigned int indice;
    aiMatrix4x4 matriz;
};

// The meshes of the node tree, depth first, in the file's order: where parts meet at one depth
// (twigs at their leaves), the part drawn later wins, as it would in the program that wrote it.
static void Recorre(const aiScene* escena, const aiNode* nodo, const aiMatrix4x4& padre,
                    std::vector<t_instancia>& instancias) {
    const aiMatrix4x4 m = padre * nodo->mTransformation;
    for (unsigned int k = 0; k < nodo->mNumMeshes; k++) {
        const unsigned int i = nodo->mMeshes[k];
        const aiMesh* malla = i < escena->mNumMeshes ? escena->mMeshes[i] : nullptr;
        if (malla != nullptr && (malla->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) &&
            malla->mNumFaces > 0)
            instancias.push_back({malla, i, m});
    }
    for (unsigned int k = 0; k < nodo->mNumChildren; k++)
        Recorre(escena, nodo->mChildren[k], m, instancias);
}

// Whether every face of the mesh is a triangle within its vertices.
static bool Caras_Validas(const aiMesh* malla) {
    for (unsigned int f = 0; f < malla->mNumFaces; f++) {
        const aiFace& cara = malla->mFaces[f];
        if (cara.mNumIndices != 3 || cara.mIndices == nullptr) return false;
        for (unsigned int k = 0; k < 3; k++)
            if (cara.mIndices[k] >= malla->mNumVertices) return false;
    }
    return true;
}

// Counts and checks first, then uploads the pictures and compiles.
bool c_modelo::carga(const std::string& ruta) {
    struct stat e;
    if (stat(ruta.c_str(), &e) != 0) return Falla(ruta, "no existe");
    if (!S_ISREG(e.st_mode)) return Falla(ruta, "no es un archivo");
    if (Termina_En(ruta, ".obj")) {
        const long long n = Triangulos_OBJ(ruta);
        if (n < 0) return Falla(ruta, "no se pudo leer");
        if (n > LIMITE_TRIANGULOS)
            return Falla(ruta, std::to_string(n) + " triangulos, mas que el limite de " +
                                   std::to_string(LIMITE_TRIANGULOS));
    }
    Assimp::Importer importador;
    importador.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                  aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* escena =
        importador.ReadFile(ruta, aiProcess_Triangulate | aiProcess_SortByPType |
                                      aiProcess_GenSmoothNormals | aiProcess_ValidateDataStructure);
    if (escena == nullptr) return Falla(ruta, importador.GetErrorString());
    if (escena->mFlags & AI_SCENE_FLAGS_INCOMPLETE) return Falla(ruta, "modelo incompleto");

    std::vector<t_instancia> instancias;
    if (escena->mRootNode != nullptr) Recorre(escena, escena->mRootNode, aiMatrix4x4(), instancias);
    long long n = 0;
    bool transformada = false;
    float minimo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, maximo[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    std::vector<float> puntos;
    for (const t_instancia& i : instancias) {
        if (!Caras_Validas(i.malla))
            return Falla(ruta, "la malla " + std::to_string(i.indice) +
                                   " tiene caras que no son triangulos de sus vertices");
        n += i.malla->mNumFaces;
        transformada = transformada || !i.matriz.IsIdentity();
        for (unsigned int v = 0; v < i.malla->mNumVertices; v++) {
            const aiVector3D p = i.matriz * i.malla->mVertices[v];
            puntos.insert(puntos.end(), {p.x, p.y, p.z});
            for (int k = 0; k < 3; k++) {
                minimo[k] = std::min(minimo[k], p[k]);
                maximo[k] = std::max(maximo[k], p[k]);
            }
        }
    }
    if (n == 0) return Falla(ruta, "el modelo no tiene caras");
    if (n > LIMITE_TRIANGULOS)
        return Falla(ruta, std::to_string(n) + " triangulos, mas que el limite de " +
                               std::to_string(LIMITE_TRIANGULOS));
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(minimo[i]) || !std::isfinite(maximo[i]))
            return Falla(ruta, "vertices no finitos");

    const size_t barra = ruta.rfind('/');
    const std::string carpeta = barra == std::string::npos ? "" : ruta.substr(0, barra + 1);
    std::vector<t_material_modelo> materiales;
    for (unsigned int k = 0; k < escena->mNumMaterials; k++)
        materiales.push_back(
            Prepara_Material(escena, escena->mMaterials[k], carpeta, texturas, avisos));

    lista = glGenLists(1);
    glNewList(lista, GL_COMPILE);
    // Back faces counter-clockwise, as glTF and OBJ wind the front; each material culls them or
    // not.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    // A node's scale would scale the normals too.
    if (transformada) glEnable(GL_NORMALIZE);
    for (const t_instancia& i : instancias) {
        t_material_modelo vacio;
        t_material_modelo& m = i.malla->mMaterialIndex < materiales.size()
                                   ? materiales[i.malla->mMaterialIndex]
                                   : vacio;
        if (i.matriz.IsIdentity()) {
            Dibuja_Malla(i.malla, m);
            continue;
        }
        // Assimp's matrices are row by row, OpenGL's column by column.
        aiMatrix4x4 columnas = i.matriz;
        columnas.Transpose();
        glPushMatrix();
        glMultMatrixf(&columnas.a1);
        Dibuja_Malla(i.malla, m);
        glPopMatrix();
    }
    glPopAttrib();
    glEndList();
    triangulos = n;
    std::copy(minimo, minimo + 3, caja_minimo);
    std::copy(maximo, maximo + 3, caja_maximo);
    vertices.swap(puntos);
    return true;
}

// The light of the scene the impostors are drawn in.
void Prepara_Luz_Horneado(c_luz& luz) {
    Prepara_Luz_Escena(luz);
    luz.direccional(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}
