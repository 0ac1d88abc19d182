// Archivo_Atlas: the description's JSON through nlohmann-json, the picture through SDL_image.
//
// Every field is checked for presence and kind before use, so a damaged or hand-edited
// description is refused with the field's name rather than read as zero. Both files are opened
// once, without blocking, and read only when they are regular files; the picture's size is read
// from its PNG header and checked before a byte of it is decoded. Whatever the JSON library or
// the reading throws is caught and refused in one line.
#include "Archivo_Atlas.h"

#include "Archivo_Imagen.h"
#include "Octaedrico.h"
#include "Texturas_2D.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_opengl.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const int VERSION_ATLAS_OCTAEDRICO = 1;
const char* const PROYECCION_HEMIOCTAEDRICA = "hemioctaedrica";
const char* const PROYECCION_OCTAEDRICA = "octaedrica";

static const char* const FALLA = "Falla Archivo_Atlas: ";

// The largest grid and cell a description may ask for: far above any texture a driver takes,
// so only a damaged file reaches them, and n * lado_celda cannot overflow.
static const int CELDAS_MAXIMAS = 1024;
static const int LADO_CELDA_MAXIMO = 65536;

// The longest description read: one is a few hundred bytes.
static const size_t BYTES_MAXIMOS_DESCRIPCION = 1 << 20;

// A PNG file's signature, and where its header chunk holds the size.
static const unsigned char FIRMA_PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
static const size_t BYTES_CABECERA_PNG = 24;

//----------------------------------------------------------------------------------------------
// The description
//----------------------------------------------------------------------------------------------

using json = nlohmann::json;

// One line on standard error about the file at ruta.
static bool Falla(const char* ruta, const std::string& motivo) {
    fprintf(stderr, "%s%s: %s\n", FALLA, ruta, motivo.c_str());
    fflush(stderr);
    return false;
}

// The names of the recipe's framing in a description.
static const char* const CENTROS[] = {"caja", "copa"};
static const char* const ESFERAS[] = {"caja", "ajustada"};

// The recipe's fields but its size, which the description holds already.
static json Receta_Json(const t_receta_atlas& r) {
    return {{"centro", CENTROS[r.centro == CENTRO_COPA]},
            {"esfera", ESFERAS[r.esfera == ESFERA_AJUSTADA]},
            {"alto_perspectiva", r.alto_perspectiva},
            {"alto_pantalla", r.alto_pantalla},
            {"campo_vertical", r.campo_vertical},
            {"mipmaps", r.mipmaps},
            {"recorte", r.recorte},
            {"normales", r.con_normales},
            {"normales_modelo", r.normales_modelo}};
}

// Writes to a file beside ruta, then renames it over ruta, so a failure leaves no half file.
bool Escribe_Descripcion_Atlas(const char* ruta, const t_descripcion_atlas& d) {
    json j = {{"version", d.version},
              {"celdas_por_lado", d.celdas},
              {"lado_celda", d.lado_celda},
              {"proyeccion", d.proyeccion},
              {"centro", {d.centro[0], d.centro[1], d.centro[2]}},
              {"radio", d.radio},
              {"arriba", {d.arriba[0], d.arriba[1], d.arriba[2]}},
              {"imagen", d.imagen},
              {"origen", {{"archivo", d.origen}, {"sha256", d.origen_sha256}}}};
    if (d.con_lectura) {
        j["pie"] = {d.pie[0], d.pie[1], d.pie[2]};
        j["origen"]["arriba"] = d.lectura_arriba;
        j["origen"]["escala"] = d.lectura_escala;
        j["origen"]["pie"] = d.lectura_pie;
    }
    if (d.con_receta) j["receta"] = Receta_Json(d.receta);
    std::string texto;
    try {
        texto = j.dump(2);
    } catch (const json::exception&) {
        return Falla(ruta, "un nombre que guarda no es UTF-8");
    }
    const std::string temporal = std::string(ruta) + ".parcial";
    {
        std::ofstream f(temporal, std::ios::binary);
        f << texto << '\n';
        f.close();
        if (!f) {
            std::remove(temporal.c_str());
            return Falla(ruta, "no se pudo escribir");
        }
    }
    if (std::rename(temporal.c_str(), ruta) != 0) {
        std::remove(temporal.c_str());
        return Falla(ruta, "no se pudo escribir");
    }
    return true;
}

// The member nombre of o as three finite numbers.
static bool Lee_Vector(const json& o, const char* nombre, float* v) {
    const auto it = o.find(nombre);
    if (it == o.end() || !it->is_array() || it->size() != 3) return false;
    for (int i = 0; i < 3; i++) {
        if (!(*it)[i].is_number()) return false;
        const double x = (*it)[i].get<double>();
        if (!(std::fabs(x) <= FLT_MAX)) return false;
        v[i] = static_cast<float>(x);
    }
    return true;
}

// The member nombre of o as an integer within [minimo, maximo].
static bool Lee_Entero(const json& o, const char* nombre, int minimo, int maximo, int& v) {
    const auto it = o.find(nombre);
    if (it == o.end() || !it->is_number_integer()) return false;
    const long long x = it->get<long long>();
    if (x < minimo || x > maximo) return false;
    v = static_cast<int>(x);
    return true;
}

// The member nombre of o as a string.
static bool Lee_Texto(const json& o, const char* nombre, std::string& v) {
    const auto it = o.find(nombre);
    if (it == o.end() || !it->is_string()) return false;
    v = it->get<std::string>();
    return true;
}

// The member nombre of o as a boolean.
static bool Lee_Logico(const json& o, const char* nombre, bool& v) {
    const auto it = o.find(nombre);
    if (it == o.end() || !it->is_boolean()) return false;
    v = it->get<bool>();
    return true;
}

// The member nombre of o as a finite number.
static bool Lee_Numero(const json& o, const char* nombre, float& v) {
    const auto it = o.find(nombre);
    if (it == o.end() || !it->is_number()) return false;
    v = it->get<float>();
    return std::isfinite(v);
}

// The member nombre of o as one of the two names de, its index in k.
static bool Lee_Nombre(const json& o, const char* nombre, const char* const de[2], int& k) {
    std::string v;
    if (!Lee_Texto(o, nombre, v)) return false;
    for (k = 0; k < 2; k++)
        if (v == de[k]) return true;
    return false;
}

// The recorded recipe into d.receta, its size from d; the reason when a field is missing or
// wrong, or the whole cannot be baked.
static bool Lee_Receta(const json& o, t_descripcion_atlas& d, std::string& motivo) {
    if (!o.is_object()) return motivo = "no es un objeto", false;
    t_receta_atlas& r = d.receta;
    r.vistas = d.celdas;
    r.lado_celda = d.lado_celda;
    int centro = 0, esfera = 0;
    if (!Lee_Nombre(o, "centro", CENTROS, centro))
        return motivo = "\"centro\" no es \"caja\" ni \"copa\"", false;
    if (!Lee_Nombre(o, "esfera", ESFERAS, esfera))
        return motivo = "\"esfera\" no es \"caja\" ni \"ajustada\"", false;
    r.centro = centro ? CENTRO_COPA : CENTRO_CAJA;
    r.esfera = esfera ? ESFERA_AJUSTADA : ESFERA_CAJA;
    if (!Lee_Numero(o, "alto_perspectiva", r.alto_perspectiva) ||
        !Lee_Entero(o, "alto_pantalla", 0, 1 << 30, r.alto_pantalla) ||
        !Lee_Numero(o, "campo_vertical", r.campo_vertical))
        return motivo = "falta la perspectiva (alto_perspectiva, alto_pantalla, campo_vertical)",
               false;
    const struct {
        const char* nombre;
        bool* valor;
    } logicos[] = {{"mipmaps", &r.mipmaps},
                   {"recorte", &r.recorte},
                   {"normales", &r.con_normales},
                   {"normales_modelo", &r.normales_modelo}};
    for (const auto& l : logicos)
        if (!Lee_Logico(o, l.nombre, *l.valor))
            return motivo = std::string("\"") + l.nombre + "\" falta o no es true ni false", false;
    motivo = Motivo_Receta(r, 0, 0);
    if (!motivo.empty()) return false;
    return true;
}

// The file at ruta opened for reading if it is a regular file, without blocking on a FIFO; -1
// with the reason otherwise.
static int Abre_Regular(const char* ruta, std::string& motivo) {
    const int fd = open(ruta, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        motivo = "no se pudo abrir";
        return -1;
    }
    struct stat e;
    if (fstat(fd, &e) == 0 && S_ISREG(e.st_mode)) return fd;
    close(fd);
    motivo = "no es un archivo regular";
    return -1;
}

// The description's text, at most BYTES_MAXIMOS_DESCRIPCION of it; false with the reason.
static bool Lee_Texto_Descripcion(const char* ruta, std::string& texto, std::string& motivo) {
    const int fd = Abre_Regular(ruta, motivo);
    if (fd < 0) return false;
    char bloque[1 << 16];
    ssize_t n;
    while ((n = read(fd, bloque, sizeof bloque)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || texto.size() + static_cast<size_t>(n) > BYTES_MAXIMOS_DESCRIPCION) break;
        texto.append(bloque, static_cast<size_t>(n));
    }
    close(fd);
    if (n < 0) motivo = std::string("no se pudo leer: ") + std::strerror(errno);
    if (n > 0) motivo = "pasa de " + std::to_string(BYTES_MAXIMOS_DESCRIPCION) + " bytes";
    return n == 0;
}

static bool Lee_Campos(const char* ruta, const json& j, t_descripcion_atlas& d);

// The names a description gives the model's up axis and foot.
static const char* const ARRIBAS[] = {"y", "z"};
static const char* const PIES[] = {"caja", "origen"};

// How the model was read: the foot's point, and under "origen" its up axis, scale and foot,
// written together. False, with the reason, when one is missing or out of range.
static bool Lee_Lectura(const json& j, t_descripcion_atlas& l, std::string& motivo) {
    const auto origen = j.find("origen");
    const bool con_origen = origen != j.end() && origen->is_object();
    int arriba = 0, pie = 0;
    if (!Lee_Vector(j, "pie", l.pie))
        motivo = "\"pie\" no son tres numeros";
    else if (!con_origen || !Lee_Nombre(*origen, "arriba", ARRIBAS, arriba))
        motivo = "\"origen\": \"arriba\" falta o no es \"y\" ni \"z\"";
    else if (!Lee_Numero(*origen, "escala", l.lectura_escala) || !(l.lectura_escala > 0.0f))
        motivo = "\"origen\": \"escala\" falta o no es un numero positivo";
    else if (!Lee_Nombre(*origen, "pie", PIES, pie))
        motivo = "\"origen\": \"pie\" falta o no es \"caja\" ni \"origen\"";
    if (!motivo.empty()) return false;
    l.lectura_arriba = ARRIBAS[arriba];
    l.lectura_pie = PIES[pie];
    return true;
}

// Reads the text, parses it, then checks the fields.
bool Lee_Descripcion_Atlas(const char* ruta, t_descripcion_atlas& d) {
    try {
        std::string texto, motivo;
        if (!Lee_Texto_Descripcion(ruta, texto, motivo)) return Falla(ruta, motivo);
        return Lee_Campos(ruta, json::parse(texto, nullptr, false), d);
    } catch (const std::exception& e) {
        return Falla(ruta, std::string("no se pudo leer: ") + e.what());
    }
}

// Checks each field in the order the description lists them.
static bool Lee_Campos(const char* ruta, const json& j, t_descripcion_atlas& d) {
    if (j.is_discarded() || !j.is_object()) return Falla(ruta, "no es una descripcion JSON");
    t_descripcion_atlas l;
    if (!Lee_Entero(j, "version", 1, 1 << 30, l.version))
        return Falla(ruta, "falta \"version\" o no es un entero positivo");
    if (l.version != VERSION_ATLAS_OCTAEDRICO)
        return Falla(ruta, "version " + std::to_string(l.version) + ", se lee la " +
                               std::to_string(VERSION_ATLAS_OCTAEDRICO));
    if (!Lee_Entero(j, "celdas_por_lado", 1, CELDAS_MAXIMAS, l.celdas))
        return Falla(ruta, "\"celdas_por_lado\" falta o no esta entre 1 y " +
                               std::to_string(CELDAS_MAXIMAS));
    if (!Lee_Entero(j, "lado_celda", 1, LADO_CELDA_MAXIMO, l.lado_celda))
        return Falla(ruta, "\"lado_celda\" falta o no esta entre 1 y " +
                               std::to_string(LADO_CELDA_MAXIMO));
    if (!Lee_Texto(j, "proyeccion", l.proyeccion)) return Falla(ruta, "falta \"proyeccion\"");
    if (l.proyeccion != PROYECCION_HEMIOCTAEDRICA)
        return Falla(ruta, "proyeccion \"" + l.proyeccion + "\": solo se dibuja la \"" +
                               PROYECCION_HEMIOCTAEDRICA + "\"");
    if (!Lee_Vector(j, "centro", l.centro)) return Falla(ruta, "\"centro\" no son tres numeros");
    const auto radio = j.find("radio");
    // A radius too small for a normal float would make its inverse, which draws, infinite.
    if (radio == j.end() || !radio->is_number() || !(radio->get<double>() >= FLT_MIN) ||
        !(radio->get<double>() <= FLT_MAX))
        return Falla(ruta, "\"radio\" falta o no es un numero positivo");
    l.radio = static_cast<float>(radio->get<double>());
    if (!Lee_Vector(j, "arriba", l.arriba)) return Falla(ruta, "\"arriba\" no son tres numeros");
    if (!Lee_Texto(j, "imagen", l.imagen) || l.imagen.empty())
        return Falla(ruta, "falta \"imagen\"");
    const auto origen = j.find("origen");
    if (origen != j.end() && origen->is_object()) {
        Lee_Texto(*origen, "archivo", l.origen);
        Lee_Texto(*origen, "sha256", l.origen_sha256);
    }
    if (j.contains("pie")) {
        std::string motivo;
        if (!Lee_Lectura(j, l, motivo)) return Falla(ruta, motivo);
        l.con_lectura = true;
    }
    const auto receta = j.find("receta");
    if (receta != j.end()) {
        std::string motivo;
        if (!Lee_Receta(*receta, l, motivo)) return Falla(ruta, "\"receta\": " + motivo);
        l.con_receta = true;
    }
    d = l;
    return true;
}

//----------------------------------------------------------------------------------------------
// Loading
//----------------------------------------------------------------------------------------------

// The picture's path: relative to the description's folder unless absolute.
static std::string Ruta_Imagen(const char* ruta, const std::string& imagen) {
    if (!imagen.empty() && imagen[0] == '/') return imagen;
    const std::string r = ruta;
    const size_t barra = r.rfind('/');
    return barra == std::string::npos ? imagen : r.substr(0, barra + 1) + imagen;
}

// The picture decoded, once its PNG header says it is lado pixels a side and the driver takes a
// texture of that size; nullptr with the reason otherwise. The file is opened once without
// blocking, and only a regular file is read.
static SDL_Surface* Lee_Imagen_Atlas(const std::string& ruta, int lado, std::string& motivo) {
    const int fd = Abre_Regular(ruta.c_str(), motivo);
    if (fd < 0) {
        motivo = "no se pudo leer la imagen: " + motivo;
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    if (f == nullptr) {
        close(fd);
        motivo = "no se pudo leer la imagen";
        return nullptr;
    }
    unsigned char cabecera[BYTES_CABECERA_PNG];
    if (fread(cabecera, 1, sizeof cabecera, f) != sizeof cabecera ||
        std::memcmp(cabecera, FIRMA_PNG, sizeof FIRMA_PNG) != 0 ||
        std::memcmp(cabecera + 12, "IHDR", 4) != 0) {
        fclose(f);
        motivo = "no se pudo leer la imagen: no es un PNG";
        return nullptr;
    }
    // Big-endian width and height.
    unsigned long lados[2] = {0, 0};
    for (int k = 0; k < 2; k++)
        for (int i = 0; i < 4; i++)
            lados[k] = (lados[k] << 8) | cabecera[16 + 4 * k + i];
    if (lados[0] != static_cast<unsigned long>(lado) || lados[1] != lados[0]) {
        fclose(f);
        motivo = "imagen de " + std::to_string(lados[0]) + " por " + std::to_string(lados[1]) +
                 ", se esperaba RGBA de " + std::to_string(lado) + " por " + std::to_string(lado);
        return nullptr;
    }
    if (!Textura_Admitida(lado, lado)) {
        fclose(f);
        motivo = "imagen de " + std::to_string(lado) + " por " + std::to_string(lado) +
                 ", mas de lo que el controlador admite en una textura";
        return nullptr;
    }
    SDL_RWops* flujo = fseek(f, 0, SEEK_SET) == 0 ? SDL_RWFromFP(f, 1) : nullptr;
    if (flujo == nullptr) {
        fclose(f);
        motivo = "no se pudo leer la imagen";
        return nullptr;
    }
    char tipo[] = "PNG";
    SDL_Surface* leida = IMG_LoadTyped_RW(flujo, 1, tipo);
    if (leida == nullptr) motivo = std::string("no se pudo leer la imagen: ") + IMG_GetError();
    return leida;
}

static bool Carga_Archivos(const char* ruta, c_atlas_octaedrico& atlas, t_descripcion_atlas& d);

// Reads both files, checks that they agree, and only then touches the atlas; then finishes it as
// its recipe says.
bool Carga_Atlas_Octaedrico(const char* ruta, c_atlas_octaedrico& atlas) {
    t_descripcion_atlas d;
    try {
        if (!Carga_Archivos(ruta, atlas, d)) return false;
    } catch (const std::exception& e) {
        return Falla(ruta, std::string("no se pudo leer: ") + e.what());
    }
    // The picture keeps the colour alone.
    atlas.receta_ = d.con_receta ? d.receta : t_receta_atlas();
    atlas.receta_.vistas = d.celdas;
    atlas.receta_.lado_celda = d.lado_celda;
    atlas.receta_.con_normales = atlas.receta_.normales_modelo = false;
    atlas.termina();
    return true;
}

// What Carga_Atlas_Octaedrico reads, free to throw: the description into d and the picture into
// the atlas's texture, with its size, centre and half side.
static bool Carga_Archivos(const char* ruta, c_atlas_octaedrico& atlas, t_descripcion_atlas& d) {
    if (!Lee_Descripcion_Atlas(ruta, d)) return false;
    const std::string imagen = Ruta_Imagen(ruta, d.imagen);
    const int lado = d.celdas * d.lado_celda;
    std::string motivo;
    SDL_Surface* leida = Lee_Imagen_Atlas(imagen, lado, motivo);
    if (leida == nullptr) return Falla(imagen.c_str(), motivo);
    SDL_Surface* gl = Prepara_Imagen_GL(leida);
    SDL_FreeSurface(leida);
    if (gl == nullptr || gl->format->BytesPerPixel != 4 || gl->w != lado || gl->h != lado) {
        const std::string motivo =
            gl == nullptr ? "formato de imagen no admitido"
                          : "imagen de " + std::to_string(gl->w) + " por " + std::to_string(gl->h) +
                                (gl->format->BytesPerPixel != 4 ? " sin alfa" : "") +
                                ", se esperaba RGBA de " + std::to_string(lado) + " por " +
                                std::to_string(lado);
        if (gl != nullptr) SDL_FreeSurface(gl);
        return Falla(imagen.c_str(), motivo);
    }
    // The texture as c_atlas_octaedrico::hornea sets it up, bound as that leaves it.
    glBindTexture(GL_TEXTURE_2D, atlas.id_textura);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, gl->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, lado, lado, 0, GL_RGBA, GL_UNSIGNED_BYTE, gl->pixels);
    glPopClientAttrib();
    SDL_FreeSurface(gl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlas.n = d.celdas;
    atlas.lado_celda = d.lado_celda;
    for (int i = 0; i < 3; i++)
        atlas.centro[i] = d.centro[i];
    atlas.medio_lado = d.radio;
    return true;
}
