// Modelo: Assimp's scene turned into fixed-function drawing.
//
// The file is read once; every mesh is checked against its own vertex count before it is
// drawn, so a face that points past the vertices is refused rather than read. Before Assimp reads
// it the file is looked at for what would cost Assimp too much: a GLB whose header claims more
// than the file holds, a glTF node tree deeper than Assimp's recursion can go, and (in any other
// file, whatever its name, since Assimp knows an OBJ by its contents too) OBJ faces far over the
// limit. Every file Assimp opens for the model goes through a file system of the model's own
// that lets it reach only regular files in the model's folder and below, opened without blocking.
// A picture's name is looked up letter case aside only through folders that are the model's or
// below it. The options turn and scale the whole node tree from its root, so that boxes, checks
// and the list all see the model as it will be drawn.
#include "Modelo.h"

#include "Archivo_Imagen.h"
#include "Apariencia.h"
#include "Luces.h"
#include "Materiales.h"
#include "Texturas_2D.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_opengl.h>
#include <assimp/DefaultIOStream.h>
#include <assimp/DefaultIOSystem.h>
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const long long LIMITE_TRIANGULOS = 2000000;

static const char* const FALLA = "Falla Modelo: ";

// How deep a glTF file's node tree may go. Assimp reads the tree by recursion, which runs out
// of stack some tens of thousands of levels down (sooner under a sanitizer); a real model nests
// its nodes a few tens deep.
static const int PROFUNDIDAD_MAXIMA_NODOS = 1000;

// How far from its box's centre a model may reach, in its own units: the baker measures the
// sphere round the box in single precision, and squares of 1.8e19 already overflow it.
static const double RADIO_MAXIMO_MODELO = 1e18;

// The alpha a picture's texels are cut at when the material does not say.
static const float CORTE_POR_OMISION = 0.5f;

// OpenGL takes shininess up to 128.
static const float BRILLO_MAXIMO = 128.0f;

// How many of the materials that name a missing picture its warning lists by name.
static const size_t MATERIALES_NOMBRADOS = 3;

//----------------------------------------------------------------------------------------------
// What a model may reach
//----------------------------------------------------------------------------------------------

// The file at ruta opened for reading if it is a regular file; -1 otherwise. Opened once and
// without blocking, and the opened file is what is checked, so a FIFO under the name cannot
// hang the reader.
static int Abre_Regular(const std::string& ruta) {
    const int fd = open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat e;
    if (fstat(fd, &e) == 0 && S_ISREG(e.st_mode)) return fd;
    close(fd);
    return -1;
}

// The path with every link and dot resolved; empty when it does not exist.
static std::string Real(const std::string& ruta) {
    char real[PATH_MAX];
    return realpath(ruta.c_str(), real) == nullptr ? "" : real;
}

// Where a model stands: its own file and the folder it is in, both resolved.
struct t_lugar_modelo {
    std::string archivo;
    std::string carpeta;
};

// Whether a resolved path is the model's folder or below it.
static bool Dentro(const t_lugar_modelo& lugar, const std::string& real) {
    if (real == lugar.carpeta) return true;
    // The root folder is the one that already ends in a slash.
    const std::string dentro = lugar.carpeta.back() == '/' ? lugar.carpeta : lugar.carpeta + "/";
    return real.compare(0, dentro.size(), dentro) == 0;
}

// Why a file a model names may not be read: "" when it may (the model itself, or an existing
// file in its folder or below), or when it does not exist (the reader then says it is missing).
static std::string Motivo_Fuera(const t_lugar_modelo& lugar, const std::string& ruta) {
    const std::string real = Real(ruta);
    if (real.empty() || real == lugar.archivo) return "";
    if (real == lugar.carpeta || !Dentro(lugar, real)) return "esta fuera de la carpeta del modelo";
    struct stat e;
    if (stat(real.c_str(), &e) != 0 || !S_ISREG(e.st_mode)) return "no es un archivo regular";
    return "";
}

// A stream over a file the model's file system opened.
class c_flujo_modelo : public Assimp::DefaultIOStream {
  public:
    c_flujo_modelo(FILE* f, const std::string& ruta) : Assimp::DefaultIOStream(f, ruta) {}
};

// The files Assimp opens for one model: those Motivo_Fuera allows, and only regular ones. The
// first refusal is kept so that the model can be refused with it.
class c_archivos_modelo : public Assimp::DefaultIOSystem {
  public:
    t_lugar_modelo lugar;
    mutable std::string rechazo; // "NAME reason" of the first file refused

    using Assimp::DefaultIOSystem::Exists;
    using Assimp::DefaultIOSystem::Open;

    // Whether the file may be read and is there.
    bool Exists(const char* ruta) const override {
        if (!Permitido(ruta)) return false;
        const int fd = Abre_Regular(ruta);
        if (fd >= 0) close(fd);
        return fd >= 0;
    }

    // The file, when it may be read and is a regular file.
    Assimp::IOStream* Open(const char* ruta, const char* modo) override {
        if (std::strchr(modo, 'r') == nullptr || !Permitido(ruta)) return nullptr;
        const int fd = Abre_Regular(ruta);
        if (fd < 0) {
            struct stat e;
            if (stat(ruta, &e) == 0) Anota(ruta, "no es un archivo regular");
            return nullptr;
        }
        FILE* f = fdopen(fd, "rb");
        if (f == nullptr) {
            close(fd);
            return nullptr;
        }
        return new c_flujo_modelo(f, ruta);
    }

  private:
    // Keeps the first refusal.
    void Anota(const char* ruta, const std::string& motivo) const {
        if (rechazo.empty()) rechazo = std::string(ruta) + " " + motivo;
    }

    // Whether the file may be read, noting why not.
    bool Permitido(const char* ruta) const {
        const std::string motivo = Motivo_Fuera(lugar, ruta);
        if (!motivo.empty()) Anota(ruta, motivo);
        return motivo.empty();
    }
};

//----------------------------------------------------------------------------------------------
// Looking at the file before Assimp reads it
//----------------------------------------------------------------------------------------------

// Triangles of the faces ("f" lines, n corners giving n - 2) of an OBJ file; -1 when unreadable.
static long long Triangulos_OBJ(FILE* f) {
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
    if (ferror(f)) return -1;
    if (cara && esquinas > 2) triangulos += esquinas - 2;
    return triangulos;
}

// A little-endian 32-bit number.
static uint32_t Menor_Primero(const unsigned char* b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// The levels of a glTF node tree under its deepest root; -1 when its children loop. Walked with
// a stack of its own, each node once: a node's depth below it is known when its children's are.
static long Profundidad_Nodos(const nlohmann::json& nodos) {
    const size_t n = nodos.size();
    std::vector<long> alto(n, 0);
    std::vector<char> estado(n, 0); // 0 not seen, 1 on the path, 2 done
    // The children of node i that are valid indices.
    const auto hijos = [&](size_t i) {
        std::vector<size_t> h;
        const auto it = nodos[i].find("children");
        if (it == nodos[i].end() || !it->is_array()) return h;
        for (const nlohmann::json& c : *it)
            if (c.is_number_unsigned() && c.get<unsigned long long>() < n)
                h.push_back(static_cast<size_t>(c.get<unsigned long long>()));
        return h;
    };
    long maximo = 0;
    for (size_t raiz = 0; raiz < n; raiz++) {
        if (!nodos[raiz].is_object() || estado[raiz] != 0) continue;
        std::vector<std::pair<size_t, size_t>> pila = {{raiz, 0}}; // node, next child
        estado[raiz] = 1;
        while (!pila.empty()) {
            const size_t i = pila.back().first;
            const std::vector<size_t> h = hijos(i);
            if (pila.back().second < h.size()) {
                const size_t c = h[pila.back().second++];
                if (estado[c] == 1) return -1;
                if (estado[c] == 0 && nodos[c].is_object()) {
                    estado[c] = 1;
                    pila.push_back({c, 0});
                }
                continue;
            }
            long a = 1;
            for (size_t c : h)
                a = std::max(a, alto[c] + 1);
            alto[i] = a;
            estado[i] = 2;
            maximo = std::max(maximo, a);
            pila.pop_back();
        }
    }
    return maximo;
}

// Why a glTF description cannot be handed to Assimp; "" when it can or is not glTF.
static std::string Motivo_GLTF(const nlohmann::json& j) {
    if (!j.is_object()) return "";
    const auto nodos = j.find("nodes");
    if (nodos == j.end() || !nodos->is_array()) return "";
    const long profundidad = Profundidad_Nodos(*nodos);
    if (profundidad < 0) return "sus nodos se contienen a si mismos";
    if (profundidad > PROFUNDIDAD_MAXIMA_NODOS)
        return "nodos anidados " + std::to_string(profundidad) + " niveles, mas que el limite de " +
               std::to_string(PROFUNDIDAD_MAXIMA_NODOS);
    return "";
}

// The bytes of the open file from its start; false when they cannot all be read.
static bool Lee_Todo(FILE* f, std::string& texto, size_t bytes) {
    texto.resize(bytes);
    return fseek(f, 0, SEEK_SET) == 0 && fread(&texto[0], 1, bytes, f) == bytes;
}

// Why the model file cannot be handed to Assimp; "" when it can. A GLB's JSON chunk must lie
// within the file; a glTF tree must be within the depth
// limit; any other file must not hold more OBJ faces than the limit.
static std::string Motivo_Archivo(FILE* f, long long bytes) {
    unsigned char cabecera[20] = {0};
    const size_t leidos = fread(cabecera, 1, sizeof cabecera, f);
    if (leidos >= 4 && std::memcmp(cabecera, "glTF", 4) == 0) {
        // Magic, version, length; then the first chunk's length and type ("JSON"). A file cut
        // short is left to Assimp, which says so; a chunk longer than the file is not.
        if (leidos < 20 || std::memcmp(cabecera + 16, "JSON", 4) != 0) return "";
        const uint32_t json = Menor_Primero(cabecera + 12);
        if (json > bytes - 20)
            return "GLB danado: su bloque JSON dice " + std::to_string(json) +
                   " bytes y el archivo tiene " + std::to_string(bytes);
        std::string texto;
        if (fseek(f, 20, SEEK_SET) != 0) return "no se pudo leer";
        texto.resize(json);
        if (fread(&texto[0], 1, json, f) != json) return "no se pudo leer";
        return Motivo_GLTF(nlohmann::json::parse(texto, nullptr, false));
    }
    size_t primero = 0;
    while (primero < leidos && std::isspace(cabecera[primero]))
        primero++;
    if (primero < leidos && cabecera[primero] == '{') {
        std::string texto;
        if (!Lee_Todo(f, texto, static_cast<size_t>(bytes))) return "no se pudo leer";
        return Motivo_GLTF(nlohmann::json::parse(texto, nullptr, false));
    }
    if (fseek(f, 0, SEEK_SET) != 0) return "no se pudo leer";
    const long long n = Triangulos_OBJ(f);
    if (n < 0) return "no se pudo leer";
    if (n > LIMITE_TRIANGULOS)
        return std::to_string(n) + " triangulos, mas que el limite de " +
               std::to_string(LIMITE_TRIANGULOS);
    return "";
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

// The entry of the folder named like parte, letter case aside: the first in byte order when
// several are; "" when none is or the folder cannot be read.
static std::string Entrada_Parecida(const std::string& carpeta, const std::string& parte) {
    DIR* d = opendir(carpeta.c_str());
    if (d == nullptr) return "";
    std::string hallada;
    while (const dirent* e = readdir(d))
        if (strcasecmp(e->d_name, parte.c_str()) == 0 && (hallada.empty() || e->d_name < hallada))
            hallada = e->d_name;
    closedir(d);
    return hallada;
}

// The path of the picture file a material names, as Windows exporters name them: a backslash is
// a separator, and a name with nothing under it as written is looked up part by part, letter
// case aside, in the folder reached so far. Only folders that are the model's or below it are
// looked in, so a ".." or a link out of the folder stops the search; the name as written is
// given when nothing is found.
static std::string Ruta_Imagen(const t_lugar_modelo& lugar, const std::string& nombre) {
    const std::string escrita = lugar.carpeta + "/" + nombre;
    if (!Real(escrita).empty()) return escrita;
    std::string ruta = lugar.carpeta;
    size_t inicio = 0;
    while (inicio <= nombre.size()) {
        const size_t barra = std::min(nombre.find('/', inicio), nombre.size());
        const std::string parte = nombre.substr(inicio, barra - inicio);
        inicio = barra + 1;
        if (parte.empty() || parte == ".") continue;
        if (parte == ".." || !Dentro(lugar, Real(ruta))) return escrita;
        const std::string hallada = Entrada_Parecida(ruta, parte);
        if (hallada.empty()) return escrita;
        ruta += "/" + hallada;
    }
    return ruta;
}

// The picture a material names: embedded in the file ("*0" or by name) or a file in the model's
// folder or below (Ruta_Imagen), read as the framework reads its pictures (its size checked
// first). *rechazo says why a file outside the folder, or not a regular file, was not read.
static SDL_Surface* Lee_Imagen_Material(const aiScene* escena, const t_lugar_modelo& lugar,
                                        const std::string& nombre, std::string* rechazo) {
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
    std::string con_barras = nombre;
    std::replace(con_barras.begin(), con_barras.end(), '\\', '/');
    if (!con_barras.empty() && con_barras[0] == '/') {
        *rechazo = nombre + " esta fuera de la carpeta del modelo";
        return nullptr;
    }
    const std::string ruta = Ruta_Imagen(lugar, con_barras);
    const std::string motivo = Motivo_Fuera(lugar, ruta);
    if (!motivo.empty()) {
        *rechazo = nombre + " " + motivo;
        return nullptr;
    }
    return Lee_Imagen(ruta.c_str(), IMAGEN_TEXTURA, nullptr);
}

//----------------------------------------------------------------------------------------------
// Materials
//----------------------------------------------------------------------------------------------

// A picture the materials name, read once however many name it: its texture and bytes per pixel
// (0 when it could not be read), and the materials that named it, for its one warning.
struct t_imagen_modelo {
    unsigned int textura = 0;
    int canales = 0;
    std::vector<std::string> materiales;
};

// The pictures by the name the materials give, and those names in the order first named.
struct t_imagenes_modelo {
    std::map<std::string, t_imagen_modelo> por_nombre;
    std::vector<std::string> orden;
};

// The picture named, read and uploaded the first time it is named; null when *rechazo says why
// the model must be refused.
static t_imagen_modelo* Imagen_Nombrada(const aiScene* escena, const t_lugar_modelo& lugar,
                                        const std::string& nombre, t_imagenes_modelo& imagenes,
                                        std::vector<unsigned int>& texturas, std::string* rechazo) {
    const auto hallada = imagenes.por_nombre.find(nombre);
    if (hallada != imagenes.por_nombre.end()) return &hallada->second;
    SDL_Surface* superficie = Lee_Imagen_Material(escena, lugar, nombre, rechazo);
    if (!rechazo->empty()) return nullptr;
    t_imagen_modelo& imagen = imagenes.por_nombre[nombre];
    imagenes.orden.push_back(nombre);
    if (superficie == nullptr) return &imagen;
    unsigned int id = 0;
    glGenTextures(1, &id);
    imagen.canales = Sube_Imagen(id, superficie);
    SDL_FreeSurface(superficie);
    if (imagen.canales == 0) {
        glDeleteTextures(1, &id);
        return &imagen;
    }
    texturas.push_back(id);
    imagen.textura = id;
    return &imagen;
}

// One warning for each picture that could not be read, naming the first few materials that
// named it. Gives how many there were.
static int Avisa_Imagenes(const t_imagenes_modelo& imagenes) {
    int avisos = 0;
    for (const std::string& nombre : imagenes.orden) {
        const t_imagen_modelo& imagen = imagenes.por_nombre.at(nombre);
        if (imagen.canales != 0) continue;
        const std::vector<std::string>& m = imagen.materiales;
        std::string quienes = m.size() == 1 ? "del material " : "de los materiales ";
        const size_t nombrados = std::min(m.size(), MATERIALES_NOMBRADOS);
        for (size_t k = 0; k < nombrados; k++)
            quienes += (k == 0 ? "" : k + 1 == m.size() ? " y " : ", ") + m[k];
        if (m.size() > nombrados) quienes += " y " + std::to_string(m.size() - nombrados) + " mas";
        fprintf(stderr, "Aviso Modelo: no se pudo leer la imagen %s %s: se %s con su color\n",
                nombre.c_str(), quienes.c_str(), m.size() == 1 ? "dibuja" : "dibujan");
        avisos++;
    }
    return avisos;
}

// How one material is drawn.
struct t_material_modelo {
    c_material material;
    unsigned int textura = 0; // 0: colour alone
    float corte = -1.0f;      // alpha test threshold; below 0, no cut
    bool dos_caras = false;   // back faces drawn too
};

// The material's colours, and its diffuse picture if it can be read (a picture that cannot
// notes the material's name on it).
static t_material_modelo Prepara_Material(const aiScene* escena, const aiMaterial* m,
                                          const t_lugar_modelo& lugar, t_imagenes_modelo& imagenes,
                                          std::vector<unsigned int>& texturas,
                                          std::string* rechazo) {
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
    t_imagen_modelo* imagen =
        Imagen_Nombrada(escena, lugar, nombre.C_Str(), imagenes, texturas, rechazo);
    if (imagen == nullptr) return r;
    if (imagen->canales == 0) {
        aiString material;
        m->Get(AI_MATKEY_NAME, material);
        imagen->materiales.push_back(material.C_Str());
        return r;
    }
    r.textura = imagen->textura;
    if (imagen->canales != 4) return r;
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
        caja_minimo[i] = caja_maximo[i] = pie[i] = 0.0f;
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

// Why the options cannot be read with; "" when they can.
static std::string Motivo_Opciones(const t_opciones_modelo& o) {
    if (o.arriba != ARRIBA_Y && o.arriba != ARRIBA_Z) return "eje arriba desconocido";
    if (!std::isfinite(o.escala) || !(o.escala > 0.0f)) {
        char escala[32];
        snprintf(escala, sizeof escala, "%g", o.escala);
        return std::string("escala ") + escala + ": se espera un numero finito mayor que 0";
    }
    if (o.pie != PIE_CAJA && o.pie != PIE_ORIGEN) return "pie desconocido";
    return "";
}

// What the options do to the file's coordinates, before every node's own transform: a Z-up
// file turned a quarter about X (its Z to Y, its -Y, where it faces, to Z), then scaled.
static aiMatrix4x4 Matriz_Opciones(const t_opciones_modelo& o) {
    aiMatrix4x4 m;
    if (o.arriba == ARRIBA_Z) m = aiMatrix4x4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
    if (o.escala != 1.0f) {
        aiMatrix4x4 escala;
        aiMatrix4x4::Scaling(aiVector3D(o.escala, o.escala, o.escala), escala);
        m = escala * m;
    }
    return m;
}

// The meshes of the node tree, depth first, in the file's order: where parts meet at one depth
// (twigs at their leaves), the part drawn later wins, as it would in the program that wrote it.
// Every transform starts from raiz. Walked with a stack of its own, so that no tree Assimp could
// build runs the stack out here.
static void Recorre(const aiScene* escena, const aiMatrix4x4& raiz,
                    std::vector<t_instancia>& instancias) {
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pila = {{escena->mRootNode, raiz}};
    while (!pila.empty()) {
        const aiNode* nodo = pila.back().first;
        const aiMatrix4x4 m = pila.back().second * nodo->mTransformation;
        pila.pop_back();
        for (unsigned int k = 0; k < nodo->mNumMeshes; k++) {
            const unsigned int i = nodo->mMeshes[k];
            const aiMesh* malla = i < escena->mNumMeshes ? escena->mMeshes[i] : nullptr;
            if (malla != nullptr && (malla->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) &&
                malla->mNumFaces > 0)
                instancias.push_back({malla, i, m});
        }
        // The first child on top.
        for (unsigned int k = nodo->mNumChildren; k-- > 0;)
            pila.push_back({nodo->mChildren[k], m});
    }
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

// Checks the options and the file, reads it through the model's file system, counts and checks
// the scene as the options place it, then uploads the pictures and compiles.
bool c_modelo::carga(const std::string& ruta, const t_opciones_modelo& opciones) {
    const std::string opciones_malas = Motivo_Opciones(opciones);
    if (!opciones_malas.empty()) return Falla(ruta, opciones_malas);
    const int fd = Abre_Regular(ruta);
    if (fd < 0) {
        struct stat e;
        return Falla(ruta, stat(ruta.c_str(), &e) != 0 ? "no existe" : "no es un archivo");
    }
    FILE* f = fdopen(fd, "rb");
    if (f == nullptr) {
        close(fd);
        return Falla(ruta, "no se pudo leer");
    }
    struct stat e;
    const std::string motivo = fstat(fd, &e) == 0
                                   ? Motivo_Archivo(f, static_cast<long long>(e.st_size))
                                   : "no se pudo leer";
    fclose(f);
    if (!motivo.empty()) return Falla(ruta, motivo);

    const size_t barra = ruta.rfind('/');
    const t_lugar_modelo lugar = {
        Real(ruta), Real(barra == std::string::npos ? "." : ruta.substr(0, barra + 1))};
    if (lugar.archivo.empty() || lugar.carpeta.empty()) return Falla(ruta, "no se pudo leer");
    c_archivos_modelo* archivos = new c_archivos_modelo;
    archivos->lugar = lugar;
    Assimp::Importer importador;
    // The importer owns it from here.
    importador.SetIOHandler(archivos);
    importador.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                  aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* escena =
        importador.ReadFile(ruta, aiProcess_Triangulate | aiProcess_SortByPType |
                                      aiProcess_GenSmoothNormals | aiProcess_ValidateDataStructure);
    if (!archivos->rechazo.empty()) return Falla(ruta, archivos->rechazo);
    if (escena == nullptr) return Falla(ruta, importador.GetErrorString());
    if (escena->mFlags & AI_SCENE_FLAGS_INCOMPLETE) return Falla(ruta, "modelo incompleto");

    std::vector<t_instancia> instancias;
    if (escena->mRootNode != nullptr) Recorre(escena, Matriz_Opciones(opciones), instancias);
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
                // Checked one by one: std::min and std::max would pass a NaN over.
                if (!std::isfinite(p[k])) return Falla(ruta, "vertices no finitos");
                minimo[k] = std::min(minimo[k], p[k]);
                maximo[k] = std::max(maximo[k], p[k]);
            }
        }
    }
    if (n == 0) return Falla(ruta, "el modelo no tiene caras");
    if (n > LIMITE_TRIANGULOS)
        return Falla(ruta, std::to_string(n) + " triangulos, mas que el limite de " +
                               std::to_string(LIMITE_TRIANGULOS));
    double radio = 0.0;
    for (int i = 0; i < 3; i++) {
        const double medio = 0.5 * (static_cast<double>(maximo[i]) - minimo[i]);
        radio += medio * medio;
    }
    char limite[32];
    snprintf(limite, sizeof limite, "%g", RADIO_MAXIMO_MODELO);
    if (std::sqrt(radio) > RADIO_MAXIMO_MODELO)
        return Falla(ruta, std::string("el modelo se aleja de su centro mas que el limite de ") +
                               limite + " unidades");

    std::vector<t_material_modelo> materiales;
    t_imagenes_modelo imagenes;
    std::string rechazo;
    for (unsigned int k = 0; k < escena->mNumMaterials && rechazo.empty(); k++)
        materiales.push_back(
            Prepara_Material(escena, escena->mMaterials[k], lugar, imagenes, texturas, &rechazo));
    if (!rechazo.empty()) return Falla(ruta, rechazo);
    avisos = Avisa_Imagenes(imagenes);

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
    // The origin stays where it was through the turn and the scale.
    const bool en_caja = opciones.pie == PIE_CAJA;
    pie[0] = en_caja ? 0.5f * (minimo[0] + maximo[0]) : 0.0f;
    pie[1] = en_caja ? minimo[1] : 0.0f;
    pie[2] = en_caja ? 0.5f * (minimo[2] + maximo[2]) : 0.0f;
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
