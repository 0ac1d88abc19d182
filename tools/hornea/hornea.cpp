// impostores-hornea: bakes the octahedral atlas of a model file, with no display.
//
// Usage: impostores-hornea MODEL -o ATLAS.png [--vistas N] [--celda PIXELS]
//        [--hemisferio|--esfera]
// Reads the model with Assimp, draws it off screen through OSMesa under the demonstration's
// light, bakes an N by N atlas of views of PIXELS a side through the framework's baker, and
// writes ATLAS.png and its description ATLAS.json (Archivo_Atlas). On a terminal it shows the
// cells baked of all and the time left; otherwise it prints only warnings and failures.
// Exit status: 0 when both files were written whole, 1 when the model or the bake failed,
// 2 for a wrong command line. After a failure neither file is left behind.
#include "Archivo_Atlas.h"
#include "Contexto_OSMesa.h"
#include "Escritura_Imagenes.h"
#include "Horneado.h"
#include "Luces.h"
#include "Modelo.h"
#include "Octaedrico.h"

#include <GL/gl.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const PROGRAMA = "impostores-hornea";
static const int VISTAS_POR_OMISION = 8;
static const int CELDA_POR_OMISION = 128;
// The baker draws every cell in the lower-left corner of its drawable: the off-screen context,
// made the size of the drawable a baker takes by default.
static const int CELDA_MAXIMA = std::min(ANCHO_VENTANA_HORNEADO, ALTO_VENTANA_HORNEADO);
// Beyond this a grid is refused before the texture limit is asked: n * celda must not overflow.
static const int VISTAS_MAXIMAS = 256;

enum { SALIDA_BIEN = 0, SALIDA_FALLA = 1, SALIDA_USO = 2 };

//----------------------------------------------------------------------------------------------
// Command line
//----------------------------------------------------------------------------------------------

struct t_opciones {
    std::string modelo;
    std::string atlas; // ATLAS.png
    int vistas = VISTAS_POR_OMISION;
    int celda = CELDA_POR_OMISION;
    bool esfera = false;
};

// The usage line, after the reason, on standard error.
static int Uso(const std::string& motivo) {
    fprintf(stderr,
            "%s: %s\nuso: %s MODELO -o ATLAS.png [--vistas N] [--celda PIXELES] "
            "[--hemisferio|--esfera]\n",
            PROGRAMA, motivo.c_str(), PROGRAMA);
    return SALIDA_USO;
}

// A whole decimal integer within [minimo, maximo].
static bool Entero(const char* texto, int minimo, int maximo, int& valor) {
    char* fin = nullptr;
    errno = 0;
    const long v = std::strtol(texto, &fin, 10);
    if (errno != 0 || fin == texto || *fin != '\0' || v < minimo || v > maximo) return false;
    valor = static_cast<int>(v);
    return true;
}

// Fills o from the arguments; SALIDA_BIEN, or the status to exit with after the message.
static int Lee_Opciones(int argc, char* argv[], t_opciones& o) {
    for (int k = 1; k < argc; k++) {
        const std::string a = argv[k];
        const bool con_valor = a == "-o" || a == "--vistas" || a == "--celda";
        if (con_valor && k + 1 >= argc) return Uso(a + " sin valor");
        if (a == "-o") {
            o.atlas = argv[++k];
        } else if (a == "--vistas") {
            if (!Entero(argv[++k], 1, VISTAS_MAXIMAS, o.vistas))
                return Uso(std::string("--vistas ") + argv[k] + ": se esperan de 1 a " +
                           std::to_string(VISTAS_MAXIMAS) + " vistas por lado");
        } else if (a == "--celda") {
            if (!Entero(argv[++k], 1, CELDA_MAXIMA, o.celda))
                return Uso(std::string("--celda ") + argv[k] + ": se esperan de 1 a " +
                           std::to_string(CELDA_MAXIMA) + " pixeles por lado de celda");
        } else if (a == "--hemisferio") {
            o.esfera = false;
        } else if (a == "--esfera") {
            o.esfera = true;
        } else if (!a.empty() && a[0] == '-') {
            return Uso("opcion desconocida " + a);
        } else if (o.modelo.empty()) {
            o.modelo = a;
        } else {
            return Uso("un solo modelo, sobra " + a);
        }
    }
    if (o.modelo.empty()) return Uso("falta el modelo");
    if (o.atlas.size() < 5 || o.atlas.compare(o.atlas.size() - 4, 4, ".png") != 0)
        return Uso("falta -o ATLAS.png");
    // Refused rather than baked wrongly: the atlas maps only the upper hemisphere.
    if (o.esfera)
        return Uso("--esfera: el atlas octaedrico solo tiene la proyeccion del hemisferio "
                   "superior (y arriba); use --hemisferio");
    return SALIDA_BIEN;
}

//----------------------------------------------------------------------------------------------
// Progress
//----------------------------------------------------------------------------------------------

// What the cell function wraps: the baker's cell, and the count shown on a terminal.
struct t_progreso {
    t_celda_horneada celda;
    int hechas = 0, total = 0;
    bool terminal = false;
    std::chrono::steady_clock::time_point inicio;
};

// Bakes one cell through the framework's baker, then shows how far the atlas has come.
static bool Celda_Con_Progreso(void* datos, const float* direccion, const float* arriba, int lado,
                               unsigned int id, int x, int y, float* medio_lado) {
    t_progreso& p = *static_cast<t_progreso*>(datos);
    if (!Hornea_Celda(&p.celda, direccion, arriba, lado, id, x, y, medio_lado)) return false;
    p.hechas++;
    if (p.terminal) {
        const double pasados =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - p.inicio).count();
        const double quedan = pasados / p.hechas * (p.total - p.hechas);
        fprintf(stderr, "\r%d de %d celdas horneadas, quedan %.0f s   ", p.hechas, p.total, quedan);
        if (p.hechas == p.total) fprintf(stderr, "\n");
        fflush(stderr);
    }
    return true;
}

//----------------------------------------------------------------------------------------------
// Output
//----------------------------------------------------------------------------------------------

// SHA-256 of the file's bytes in hexadecimal; empty when it cannot be read.
static std::string Sha256(const std::string& ruta) {
    FILE* f = fopen(ruta.c_str(), "rb");
    if (f == nullptr) return "";
    sha256_ctx c;
    sha256_init(&c);
    unsigned char bloque[1 << 16];
    size_t n;
    while ((n = fread(bloque, 1, sizeof bloque, f)) > 0)
        sha256_update(&c, n, bloque);
    const bool bien = !ferror(f);
    fclose(f);
    if (!bien) return "";
    unsigned char resumen[SHA256_DIGEST_SIZE];
    sha256_digest(&c, SHA256_DIGEST_SIZE, resumen);
    std::string hex;
    char dos[3];
    for (unsigned char b : resumen) {
        snprintf(dos, sizeof dos, "%02x", b);
        hex += dos;
    }
    return hex;
}

// The atlas texture as a picture file keeps it: top row first.
static t_imagen Imagen_Atlas(const c_atlas_octaedrico& atlas) {
    const int lado = atlas.n * atlas.lado_celda;
    t_imagen abajo_primero(lado, lado, 4), imagen(lado, lado, 4);
    glBindTexture(GL_TEXTURE_2D, atlas.id_textura);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, abajo_primero.pixeles.data());
    for (int y = 0; y < lado; y++)
        std::memcpy(imagen.en(0, y), abajo_primero.en(0, lado - 1 - y),
                    static_cast<size_t>(lado) * 4);
    return imagen;
}

// The part of a path after its last slash.
static std::string Nombre(const std::string& ruta) {
    const size_t barra = ruta.rfind('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

// Writes the picture, then the description; a failure of either leaves neither.
static bool Escribe_Atlas(const t_opciones& o, const c_atlas_octaedrico& atlas) {
    const std::string descripcion = o.atlas.substr(0, o.atlas.size() - 4) + ".json";
    t_descripcion_atlas d;
    d.version = VERSION_ATLAS_OCTAEDRICO;
    d.celdas = atlas.n;
    d.lado_celda = atlas.lado_celda;
    d.proyeccion = PROYECCION_HEMIOCTAEDRICA;
    std::copy(atlas.centro, atlas.centro + 3, d.centro);
    d.radio = atlas.medio_lado;
    d.imagen = Nombre(o.atlas);
    d.origen = o.modelo;
    d.origen_sha256 = Sha256(o.modelo);
    if (d.origen_sha256.empty()) {
        fprintf(stderr, "%s: no se pudo leer %s para su resumen\n", PROGRAMA, o.modelo.c_str());
        return false;
    }
    if (!Escribe_PNG(o.atlas, Imagen_Atlas(atlas))) {
        fprintf(stderr, "%s: no se pudo escribir %s\n", PROGRAMA, o.atlas.c_str());
        return false;
    }
    if (!Escribe_Descripcion_Atlas(descripcion.c_str(), d)) {
        std::remove(o.atlas.c_str());
        return false;
    }
    return true;
}

//----------------------------------------------------------------------------------------------
// Main
//----------------------------------------------------------------------------------------------

// Options, context, model, bake, files: each step ends the run when it fails.
int main(int argc, char* argv[]) {
    t_opciones o;
    const int uso = Lee_Opciones(argc, argv, o);
    if (uso != SALIDA_BIEN) return uso;

    c_contexto_osmesa contexto;
    if (!contexto.activa(ANCHO_VENTANA_HORNEADO, ALTO_VENTANA_HORNEADO)) return SALIDA_FALLA;
    GLint limite = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limite);
    if (o.vistas * o.celda > limite)
        return Uso("--vistas " + std::to_string(o.vistas) + " por --celda " +
                   std::to_string(o.celda) + " da un atlas de " +
                   std::to_string(o.vistas * o.celda) +
                   " pixeles de lado, mas que el limite de texturas del controlador, " +
                   std::to_string(limite));

    c_modelo modelo;
    if (!modelo.carga(o.modelo)) return SALIDA_FALLA;

    c_luz luz;
    Prepara_Luz_Horneado(luz);
    c_horneador horneador;
    std::copy(modelo.caja_minimo, modelo.caja_minimo + 3, horneador.caja_minimo);
    std::copy(modelo.caja_maximo, modelo.caja_maximo + 3, horneador.caja_maximo);
    horneador.luz = &luz;

    c_atlas_octaedrico atlas(o.vistas, o.celda);
    for (int i = 0; i < 3; i++)
        atlas.centro[i] = 0.5f * (modelo.caja_minimo[i] + modelo.caja_maximo[i]);
    t_progreso progreso;
    progreso.celda = {&horneador, modelo.lista, 0.0f, 0};
    progreso.total = o.vistas * o.vistas;
    progreso.terminal = isatty(STDERR_FILENO);
    progreso.inicio = std::chrono::steady_clock::now();
    if (!atlas.hornea(Celda_Con_Progreso, &progreso)) {
        fprintf(stderr, "%s: no se pudo hornear el atlas de %s\n", PROGRAMA, o.modelo.c_str());
        return SALIDA_FALLA;
    }
    return Escribe_Atlas(o, atlas) ? SALIDA_BIEN : SALIDA_FALLA;
}
