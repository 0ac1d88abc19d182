// Archivo_Atlas: the description's JSON through nlohmann-json, the picture through SDL_image.
//
// Every field is checked for presence and kind before use, so a damaged or hand-edited
// description is refused with the field's name rather than read as zero.
#include "Archivo_Atlas.h"

#include "Octaedrico.h"
#include "Texturas_2D.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_opengl.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>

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
    if (d.con_receta) j["receta"] = Receta_Json(d.receta);
    const std::string temporal = std::string(ruta) + ".parcial";
    {
        std::ofstream f(temporal, std::ios::binary);
        f << j.dump(2) << '\n';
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
        v[i] = (*it)[i].get<float>();
        if (!std::isfinite(v[i])) return false;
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

// Parses, then checks each field in the order the description lists them.
bool Lee_Descripcion_Atlas(const char* ruta, t_descripcion_atlas& d) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f) return Falla(ruta, "no se pudo abrir");
    const json j = json::parse(f, nullptr, false);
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
    if (radio == j.end() || !radio->is_number() || !(radio->get<float>() > 0.0f) ||
        !std::isfinite(radio->get<float>()))
        return Falla(ruta, "\"radio\" falta o no es un numero positivo");
    l.radio = radio->get<float>();
    if (!Lee_Vector(j, "arriba", l.arriba)) return Falla(ruta, "\"arriba\" no son tres numeros");
    if (!Lee_Texto(j, "imagen", l.imagen) || l.imagen.empty())
        return Falla(ruta, "falta \"imagen\"");
    const auto origen = j.find("origen");
    if (origen != j.end() && origen->is_object()) {
        Lee_Texto(*origen, "archivo", l.origen);
        Lee_Texto(*origen, "sha256", l.origen_sha256);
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

// Reads both files, checks that they agree, and only then touches the atlas.
bool Carga_Atlas_Octaedrico(const char* ruta, c_atlas_octaedrico& atlas) {
    t_descripcion_atlas d;
    if (!Lee_Descripcion_Atlas(ruta, d)) return false;
    const std::string imagen = Ruta_Imagen(ruta, d.imagen);
    SDL_Surface* leida = IMG_Load(imagen.c_str());
    if (leida == nullptr)
        return Falla(imagen.c_str(), std::string("no se pudo leer la imagen: ") + IMG_GetError());
    SDL_Surface* gl = Prepara_Imagen_GL(leida);
    SDL_FreeSurface(leida);
    const int lado = d.celdas * d.lado_celda;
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
    // The picture keeps the colour alone.
    atlas.receta_ = d.con_receta ? d.receta : t_receta_atlas();
    atlas.receta_.vistas = d.celdas;
    atlas.receta_.lado_celda = d.lado_celda;
    atlas.receta_.con_normales = atlas.receta_.normales_modelo = false;
    atlas.termina();
    return true;
}
