// impostores-hornea: bakes the octahedral atlas of a model file, with no display.
//
// Usage: impostores-hornea MODEL -o ATLAS.png [--arriba y|z] [--escala F] [--pie caja|origen]
//        [--receta NAME] [--vistas N] [--celda PIXELS] [--centro caja|copa]
//        [--encuadre caja|ajustado] [--perspectiva PIXELS] [--mipmaps] [--recorte]
//        [--hemisferio|--esfera]
// Reads the model with Assimp (Y up or Z up, scaled, standing on its box or its origin, as the
// options say), draws it off screen through OSMesa under the demonstration's light, bakes an
// atlas to a recipe (Receta_Atlas: a named one, the plain 8 by 8 views of 128 pixels by default,
// each field changed by its own option whatever the order) through the octahedral library, and
// writes ATLAS.png and its description ATLAS.json with the recipe and how the model was read
// (Archivo_Atlas). A recipe the library refuses, or one with normals (the files keep the colour
// alone), is refused with the usage line, and so is an atlas name that is not a .png; a folder
// for the atlas that is missing or not writable is reported before the model is read. On a
// terminal it shows the cells baked of all and the time left; otherwise it prints only warnings
// and failures.
// Exit status: 0 when both files were written whole and the atlas loader takes the description,
// 1 when the model, the bake or the writing failed, 2 for a wrong command line. Both files are
// written in a folder of a unique name made beside the atlas, then renamed into place as a pair:
// after a failure, or SIGINT or SIGTERM while writing, an earlier pair is whole and nothing new
// is left behind.
#include "Archivo_Atlas.h"
#include "Contexto_OSMesa.h"
#include "Escritura_Imagenes.h"
#include "Horneado.h"
#include "Luces.h"
#include "Modelo.h"
#include "Octaedrico.h"
#include "Receta_Atlas.h"

#include <GL/gl.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const PROGRAMA = "impostores-hornea";
// The baker draws every cell in the lower-left corner of its drawable: the off-screen context,
// made the size of the drawable a baker takes by default.
static const int CELDA_MAXIMA = std::min(ANCHO_VENTANA_HORNEADO, ALTO_VENTANA_HORNEADO);
// Beyond this a grid is refused before the texture limit is asked: n * celda must not overflow.
static const int VISTAS_MAXIMAS = 256;

enum { SALIDA_BIEN = 0, SALIDA_FALLA = 1, SALIDA_USO = 2 };

static const char* const EXTENSION_ATLAS = ".png";
static const char* const EXTENSION_DESCRIPCION = ".json";

//----------------------------------------------------------------------------------------------
// Command line
//----------------------------------------------------------------------------------------------

struct t_opciones {
    std::string modelo;
    std::string atlas; // ATLAS.png
    t_opciones_modelo lectura;
    t_receta_atlas receta;
    bool esfera = false;
};

// The names of the model's up axes and feet on the command line and in the description.
static const char* const NOMBRES_ARRIBA[] = {"y", "z"};
static const char* const NOMBRES_PIE[] = {"caja", "origen"};

// The usage line, after the reason, on standard error.
static int Uso(const std::string& motivo) {
    fprintf(stderr,
            "%s: %s\nuso: %s MODELO -o ATLAS.png [--arriba y|z] [--escala F] [--pie caja|origen] "
            "[--receta NOMBRE] [--vistas N] [--celda PIXELES] [--centro caja|copa] "
            "[--encuadre caja|ajustado] [--perspectiva PIXELES] [--mipmaps] [--recorte] "
            "[--hemisferio|--esfera]\n",
            PROGRAMA, motivo.c_str(), PROGRAMA);
    return SALIDA_USO;
}

// The named recipes, for the usage line of a name that is none of them.
static std::string Nombres_Recetas() {
    std::string nombres;
    for (int k = 0; k < NUMERO_RECETAS_ATLAS; k++)
        nombres += (k > 0 ? ", " : "") + std::string(RECETAS_ATLAS[k].nombre);
    return nombres;
}

// The options that take a value.
static bool Con_Valor(const std::string& a) {
    for (const char* o : {"-o", "--arriba", "--escala", "--pie", "--receta", "--vistas", "--celda",
                          "--centro", "--encuadre", "--perspectiva"})
        if (a == o) return true;
    return false;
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

// A decimal number, finite and above 0, as a float.
static bool Positivo(const char* texto, float& valor) {
    char* fin = nullptr;
    errno = 0;
    const float v = std::strtof(texto, &fin);
    if (errno != 0 || fin == texto || *fin != '\0' || !std::isfinite(v) || !(v > 0.0f))
        return false;
    valor = v;
    return true;
}

// The recipe named by --receta, when given, as the base the single options change.
static int Lee_Receta(int argc, char* argv[], t_receta_atlas& receta) {
    for (int k = 1; k + 1 < argc; k++) {
        const std::string a = argv[k];
        if (a != "--receta") {
            k += Con_Valor(a);
            continue;
        }
        const t_receta_atlas* r = Busca_Receta(argv[k + 1]);
        if (r == nullptr)
            return Uso(std::string("--receta ") + argv[k + 1] + ": se espera una de " +
                       Nombres_Recetas());
        receta = *r;
    }
    return SALIDA_BIEN;
}

// A value among dos names (the first for false), into v.
static bool Uno_De(const char* texto, const char* falso, const char* cierto, bool& v) {
    if (std::strcmp(texto, falso) != 0 && std::strcmp(texto, cierto) != 0) return false;
    v = std::strcmp(texto, cierto) == 0;
    return true;
}

// Whether the name ends in .png, letter case aside.
static bool Termina_En_PNG(const std::string& ruta) {
    const size_t n = std::strlen(EXTENSION_ATLAS);
    if (ruta.size() < n) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(ruta[ruta.size() - n + i])) !=
            EXTENSION_ATLAS[i])
            return false;
    return true;
}

// The description beside an atlas picture: its .png turned into .json.
static std::string Descripcion(const std::string& atlas) {
    return atlas.substr(0, atlas.size() - std::strlen(EXTENSION_ATLAS)) + EXTENSION_DESCRIPCION;
}

// The part of a path after its last slash.
static std::string Nombre(const std::string& ruta) {
    const size_t barra = ruta.rfind('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

// The folder a path is in.
static std::string Carpeta(const std::string& ruta) {
    const size_t barra = ruta.rfind('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : ruta.substr(0, barra);
}

// Fills o from the arguments; SALIDA_BIEN, or the status to exit with after the message.
static int Lee_Opciones(int argc, char* argv[], t_opciones& o) {
    const int receta = Lee_Receta(argc, argv, o.receta);
    if (receta != SALIDA_BIEN) return receta;
    t_receta_atlas& r = o.receta;
    for (int k = 1; k < argc; k++) {
        const std::string a = argv[k];
        if (Con_Valor(a) && k + 1 >= argc) return Uso(a + " sin valor");
        bool si = false;
        if (a == "-o") {
            o.atlas = argv[++k];
        } else if (a == "--arriba") {
            if (!Uno_De(argv[++k], NOMBRES_ARRIBA[0], NOMBRES_ARRIBA[1], si))
                return Uso(std::string("--arriba ") + argv[k] + ": se espera y o z");
            o.lectura.arriba = si ? ARRIBA_Z : ARRIBA_Y;
        } else if (a == "--escala") {
            if (!Positivo(argv[++k], o.lectura.escala))
                return Uso(std::string("--escala ") + argv[k] +
                           ": se espera un numero mayor que 0 (unidades del atlas por unidad "
                           "del modelo)");
        } else if (a == "--pie") {
            if (!Uno_De(argv[++k], NOMBRES_PIE[0], NOMBRES_PIE[1], si))
                return Uso(std::string("--pie ") + argv[k] + ": se espera caja u origen");
            o.lectura.pie = si ? PIE_ORIGEN : PIE_CAJA;
        } else if (a == "--receta") {
            ++k;
        } else if (a == "--vistas") {
            if (!Entero(argv[++k], 1, VISTAS_MAXIMAS, r.vistas))
                return Uso(std::string("--vistas ") + argv[k] + ": se esperan de 1 a " +
                           std::to_string(VISTAS_MAXIMAS) + " vistas por lado");
        } else if (a == "--celda") {
            if (!Entero(argv[++k], 1, CELDA_MAXIMA, r.lado_celda))
                return Uso(std::string("--celda ") + argv[k] + ": se esperan de 1 a " +
                           std::to_string(CELDA_MAXIMA) + " pixeles por lado de celda");
        } else if (a == "--centro") {
            if (!Uno_De(argv[++k], "caja", "copa", si))
                return Uso(std::string("--centro ") + argv[k] + ": se espera caja o copa");
            r.centro = si ? CENTRO_COPA : CENTRO_CAJA;
        } else if (a == "--encuadre") {
            if (!Uno_De(argv[++k], "caja", "ajustado", si))
                return Uso(std::string("--encuadre ") + argv[k] + ": se espera caja o ajustado");
            r.esfera = si ? ESFERA_AJUSTADA : ESFERA_CAJA;
        } else if (a == "--perspectiva") {
            int alto = 0;
            if (!Entero(argv[++k], 0, ALTO_PANTALLA_RECETA, alto))
                return Uso(std::string("--perspectiva ") + argv[k] +
                           ": se esperan de 0 (vistas "
                           "paralelas) a " +
                           std::to_string(ALTO_PANTALLA_RECETA) + " pixeles");
            r.alto_perspectiva = static_cast<float>(alto);
        } else if (a == "--mipmaps") {
            r.mipmaps = true;
        } else if (a == "--recorte") {
            r.recorte = true;
        } else if (a == "--hemisferio") {
            o.esfera = false;
        } else if (a == "--esfera") {
            o.esfera = true;
        } else if (!a.empty() && a[0] == '-') {
            return Uso("opcion desconocida " + a);
        } else if (o.modelo.empty()) {
            o.modelo = a;
        } else {
            return Uso("un solo modelo, sobra " + a +
                       (Termina_En_PNG(a) ? " (el atlas se nombra con -o)" : ""));
        }
    }
    if (o.modelo.empty()) return Uso("falta el modelo");
    if (o.atlas.empty()) return Uso("falta -o ATLAS.png");
    if (!Termina_En_PNG(o.atlas))
        return Uso("-o " + o.atlas + ": el atlas se escribe en PNG, su nombre acaba en .png");
    if (Nombre(o.atlas).size() == std::strlen(EXTENSION_ATLAS))
        return Uso("-o " + o.atlas + ": falta el nombre del atlas antes de .png");
    const std::string descripcion = Nombre(Descripcion(o.atlas));
    if (descripcion.size() > NAME_MAX)
        return Uso("-o " + o.atlas + ": el nombre de su descripcion, " + descripcion +
                   ", pasa de " + std::to_string(NAME_MAX) + " caracteres");
    // Refused rather than baked wrongly: the atlas maps only the upper hemisphere.
    if (o.esfera)
        return Uso("--esfera: el atlas octaedrico solo tiene la proyeccion del hemisferio "
                   "superior (y arriba); use --hemisferio");
    if (r.con_normales)
        return Uso("la receta hornea normales, que los archivos del atlas no guardan");
    const std::string motivo = Motivo_Receta(r, CELDA_MAXIMA, 0);
    return motivo.empty() ? SALIDA_BIEN : Uso(motivo);
}

//----------------------------------------------------------------------------------------------
// Progress
//----------------------------------------------------------------------------------------------

// The count shown on a terminal.
struct t_progreso {
    bool terminal = false;
    std::chrono::steady_clock::time_point inicio;
};

// Shows how far the atlas has come, and the time left at the pace so far.
static void Muestra_Progreso(void* datos, int hechas, int total) {
    const t_progreso& p = *static_cast<const t_progreso*>(datos);
    if (!p.terminal) return;
    const double pasados =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - p.inicio).count();
    const double quedan = pasados / hechas * (total - hechas);
    fprintf(stderr, "\r%d de %d celdas horneadas, quedan %.0f s   ", hechas, total, quedan);
    if (hechas == total) fprintf(stderr, "\n");
    fflush(stderr);
}

//----------------------------------------------------------------------------------------------
// Output
//----------------------------------------------------------------------------------------------

// SHA-256 of the file's bytes in hexadecimal; empty when it cannot be read or is no longer a
// regular file (opened without blocking, so a FIFO put in its place cannot hang the command).
static std::string Sha256(const std::string& ruta) {
    const int fd = open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "";
    struct stat e;
    FILE* f = fstat(fd, &e) == 0 && S_ISREG(e.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (f == nullptr) {
        close(fd);
        return "";
    }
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

// The files a write is making, in the folder of a unique name beside the atlas: the picture, the
// temporary names its writer and the description's use, and the link that keeps an earlier
// picture. Fixed buffers, since a signal handler may only unlink and rmdir names it holds.
enum {
    TEMPORAL_IMAGEN,
    TEMPORAL_IMAGEN_PARCIAL,
    TEMPORAL_DESCRIPCION,
    TEMPORAL_DESCRIPCION_PARCIAL,
    TEMPORAL_ANTERIOR,
    TEMPORALES
};
static const char* const NOMBRES_TEMPORALES[TEMPORALES] = {
    "atlas.png", "atlas.png.tmp", "atlas.json", "atlas.json.parcial", "anterior.png"};
// Room after the folder's name for a slash and the longest of those names.
static const size_t LARGO_NOMBRE_TEMPORAL = 32;
static char carpeta_temporal[PATH_MAX];
static char temporales[TEMPORALES][PATH_MAX + LARGO_NOMBRE_TEMPORAL];

// Removes whatever of the write is still there. Safe in a signal handler.
static void Borra_Temporales() {
    for (int i = 0; i < TEMPORALES; i++)
        if (temporales[i][0] != '\0') unlink(temporales[i]);
    if (carpeta_temporal[0] != '\0') rmdir(carpeta_temporal);
}

// SIGINT or SIGTERM while writing: the temporaries go, then the signal ends the process as it
// would have.
static void Al_Recibir_Senal(int senal) {
    Borra_Temporales();
    signal(senal, SIG_DFL);
    raise(senal);
}

// SIGINT and SIGTERM held back (bloquea) or let through again.
static void Retiene_Senales(bool bloquea) {
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGINT);
    sigaddset(&senales, SIGTERM);
    sigprocmask(bloquea ? SIG_BLOCK : SIG_UNBLOCK, &senales, nullptr);
}

// Why the atlas cannot be written where it is named: "" when it can. Tried by making a file of
// no name there, which nothing else sees and which goes with the process; where the file system
// has no such files, by making and removing a folder, with SIGINT and SIGTERM held back so that
// neither can leave it behind.
static std::string Motivo_Carpeta(const std::string& atlas) {
    const std::string carpeta = Carpeta(atlas);
    struct stat e;
    if (stat(carpeta.c_str(), &e) != 0)
        return "la carpeta " + carpeta + " del atlas " +
               (errno == ENOENT ? "no existe"
                                : std::string("no se puede ver: ") + std::strerror(errno));
    if (!S_ISDIR(e.st_mode)) return carpeta + ", donde iria el atlas, no es una carpeta";
    const int fd = open(carpeta.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    int error = errno;
    if (fd >= 0) {
        close(fd);
        return "";
    }
    if (error == EOPNOTSUPP || error == EISDIR) {
        std::string prueba = carpeta + "/.impostores-hornea-XXXXXX";
        Retiene_Senales(true);
        const bool hecha = mkdtemp(&prueba[0]) != nullptr;
        error = errno;
        if (hecha) rmdir(prueba.c_str());
        Retiene_Senales(false);
        if (hecha) return "";
    }
    return "no se puede escribir en la carpeta " + carpeta + " del atlas: " + std::strerror(error);
}

// Makes the folder of a unique name beside ruta (mode 0700, so that nobody else can place a name
// in it) and names the temporaries in it; false, with one line, when it cannot.
static bool Prepara_Temporales(const std::string& ruta) {
    const std::string plantilla = Carpeta(ruta) + "/.impostores-hornea-XXXXXX";
    if (plantilla.size() >= sizeof carpeta_temporal) {
        fprintf(stderr, "%s: la carpeta de %s tiene un nombre demasiado largo\n", PROGRAMA,
                ruta.c_str());
        return false;
    }
    // Held back until the folder and its names are known, so that a signal never misses it.
    Retiene_Senales(true);
    std::strcpy(carpeta_temporal, plantilla.c_str());
    if (mkdtemp(carpeta_temporal) == nullptr) {
        const int error = errno;
        carpeta_temporal[0] = '\0';
        Retiene_Senales(false);
        fprintf(stderr, "%s: no se pudo crear una carpeta temporal junto a %s: %s\n", PROGRAMA,
                ruta.c_str(), std::strerror(error));
        return false;
    }
    for (int i = 0; i < TEMPORALES; i++)
        snprintf(temporales[i], sizeof temporales[i], "%s/%s", carpeta_temporal,
                 NOMBRES_TEMPORALES[i]);
    Retiene_Senales(false);
    return true;
}

// Whether the text survives a trip through the JSON library: only UTF-8 does.
static bool Es_UTF8(const std::string& texto) {
    try {
        (void)nlohmann::json(texto).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// Puts both written temporaries in place as a pair: the picture, then the description; when the
// description cannot take its name, the earlier picture (kept as a link) takes its own back.
static bool Renombra_Par(const std::string& atlas, const std::string& descripcion) {
    const bool habia = link(atlas.c_str(), temporales[TEMPORAL_ANTERIOR]) == 0;
    if (!habia && errno != ENOENT) {
        fprintf(stderr, "%s: no se pudo guardar el atlas anterior %s: %s\n", PROGRAMA,
                atlas.c_str(), std::strerror(errno));
        return false;
    }
    if (rename(temporales[TEMPORAL_IMAGEN], atlas.c_str()) != 0) {
        fprintf(stderr, "%s: no se pudo escribir %s: %s\n", PROGRAMA, atlas.c_str(),
                std::strerror(errno));
        return false;
    }
    if (rename(temporales[TEMPORAL_DESCRIPCION], descripcion.c_str()) != 0) {
        const int error = errno;
        if (habia)
            rename(temporales[TEMPORAL_ANTERIOR], atlas.c_str());
        else
            unlink(atlas.c_str());
        fprintf(stderr, "%s: no se pudo escribir %s: %s\n", PROGRAMA, descripcion.c_str(),
                std::strerror(error));
        return false;
    }
    return true;
}

// Writes the picture and the description (with how the model was read and where it stands)
// under temporary names, checks the description as the loader would read it, then renames both
// into place; a failure leaves an earlier pair whole.
static bool Escribe_Atlas(const t_opciones& o, const c_modelo& modelo,
                          const c_atlas_octaedrico& atlas) {
    const std::string descripcion = Descripcion(o.atlas);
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
    d.con_receta = true;
    d.receta = atlas.receta();
    d.con_lectura = true;
    d.lectura_arriba = NOMBRES_ARRIBA[o.lectura.arriba == ARRIBA_Z];
    d.lectura_escala = o.lectura.escala;
    d.lectura_pie = NOMBRES_PIE[o.lectura.pie == PIE_ORIGEN];
    std::copy(modelo.pie, modelo.pie + 3, d.pie);
    if (d.origen_sha256.empty()) {
        fprintf(stderr, "%s: no se pudo leer %s para su resumen\n", PROGRAMA, o.modelo.c_str());
        return false;
    }
    if (!std::isnormal(d.radio) || d.radio < 0.0f) {
        fprintf(stderr, "%s: el radio del atlas de %s, %g, no es un numero positivo\n", PROGRAMA,
                o.modelo.c_str(), d.radio);
        return false;
    }
    struct sigaction accion = {};
    accion.sa_handler = Al_Recibir_Senal;
    sigemptyset(&accion.sa_mask);
    sigaction(SIGINT, &accion, nullptr);
    sigaction(SIGTERM, &accion, nullptr);
    if (!Prepara_Temporales(o.atlas)) return false;
    bool bien = Escribe_PNG(temporales[TEMPORAL_IMAGEN], Imagen_Atlas(atlas));
    if (!bien) fprintf(stderr, "%s: no se pudo escribir %s\n", PROGRAMA, o.atlas.c_str());
    t_descripcion_atlas leida;
    bien = bien && Escribe_Descripcion_Atlas(temporales[TEMPORAL_DESCRIPCION], d) &&
           Lee_Descripcion_Atlas(temporales[TEMPORAL_DESCRIPCION], leida);
    // Held back while the pair changes names, so that a signal finds them both old or both new.
    Retiene_Senales(true);
    bien = bien && Renombra_Par(o.atlas, descripcion);
    Borra_Temporales();
    carpeta_temporal[0] = '\0';
    for (int i = 0; i < TEMPORALES; i++)
        temporales[i][0] = '\0';
    Retiene_Senales(false);
    return bien;
}

//----------------------------------------------------------------------------------------------
// Main
//----------------------------------------------------------------------------------------------

// Options, context, model, bake, files: each step ends the run when it fails.
int main(int argc, char* argv[]) {
    t_opciones o;
    const int uso = Lee_Opciones(argc, argv, o);
    if (uso != SALIDA_BIEN) return uso;
    for (const std::string& nombre : {o.modelo, o.atlas})
        if (!Es_UTF8(nombre)) {
            fprintf(stderr,
                    "%s: el nombre %s no es UTF-8, que es lo unico que guarda la "
                    "descripcion JSON\n",
                    PROGRAMA, nombre.c_str());
            return SALIDA_FALLA;
        }
    const std::string carpeta = Motivo_Carpeta(o.atlas);
    if (!carpeta.empty()) {
        fprintf(stderr, "%s: %s\n", PROGRAMA, carpeta.c_str());
        return SALIDA_FALLA;
    }

    c_contexto_osmesa contexto;
    if (!contexto.activa(ANCHO_VENTANA_HORNEADO, ALTO_VENTANA_HORNEADO)) return SALIDA_FALLA;
    GLint limite = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limite);
    const std::string motivo = Motivo_Receta(o.receta, CELDA_MAXIMA, limite);
    if (!motivo.empty()) return Uso(motivo);

    c_modelo modelo;
    if (!modelo.carga(o.modelo, o.lectura)) return SALIDA_FALLA;

    c_luz luz;
    Prepara_Luz_Horneado(luz);
    const t_modelo_atlas origen = Modelo_Atlas(modelo);

    c_atlas_octaedrico atlas(o.receta);
    t_progreso progreso;
    progreso.terminal = isatty(STDERR_FILENO);
    progreso.inicio = std::chrono::steady_clock::now();
    if (!Hornea_Atlas(atlas, origen, &luz, Muestra_Progreso, &progreso)) {
        fprintf(stderr, "%s: no se pudo hornear el atlas de %s\n", PROGRAMA, o.modelo.c_str());
        return SALIDA_FALLA;
    }
    return Escribe_Atlas(o, modelo, atlas) ? SALIDA_BIEN : SALIDA_FALLA;
}
