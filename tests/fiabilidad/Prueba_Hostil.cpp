// Hostile files and environments, end to end: the real program (and the environment example)
// started on a full disk, under a file-size limit, with its standard descriptors closed or
// standard error into a closed pipe, with a FIFO, a socket or a device under a picture's name or
// a FIFO swapped in as a picture is opened, with pictures the OpenGL driver cannot take (too tall,
// sides that are not powers of two on a driver without them) or whose headers claim more than
// their files hold, with CMYK JPEG pictures and icons, a large icon, cube-map faces of odd sizes,
// a screenshot name that is a link, read-only or in a folder that is not writable, on a screen of
// 30 bits, with its X connection lost, and with no display to be had.
//
// For every run: it ends within its time limit, with the exit status and the exact diagnostic
// lines expected, and with its screenshot whole, or absent, or (where it cannot be written) the
// earlier one untouched.
#include "Captura_Programa.h"
#include "Escritura_Imagenes.h"
#include "Fiabilidad.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sched.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const DEMO = "P29-Impostores";
static const char* const EJEMPLO = "ejemplo_entorno";

static const char* const ARBOL = "Imagen/Arboles/Arbol_1.png";
static const char* const ARBOL_ARRIBA = "Imagen/Arboles/Arbol_2_Arriba.png";
static const char* const SUELO = "Imagen/Arboles/Tierra_Cuarteada_2.jpg";
static const char* const FUENTE = "Fuentes/Arial_256.png";
static const char* const ICONO = "Imagen/Icono/Icono.png";

static const std::string FALLA_CARGA = "Falla IMG_Load: ";
static const std::string FALLA_BYTES = "Falla Bytes por Pixel IMG_Load: ";
static const std::string NO_SE_PUDO_CARGAR = "No se pudo cargar: ";

// Mesa told to be an OpenGL 1.1 driver without textures whose sides are not powers of two.
static const std::vector<std::string> SIN_NPOT = {
    "MESA_GL_VERSION_OVERRIDE=1.1", "MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_non_power_of_two"};

//----------------------------------------------------------------------------------------------
// Runs
//----------------------------------------------------------------------------------------------

// A scratch run directory without the screenshot of an earlier run.
static std::string Directorio_Limpio() {
    const std::string dir = Copia_Directorio_Ejecucion();
    fs::remove(dir + "/" + NOMBRE_CAPTURA);
    return dir;
}

// Runs programa in dir. A run expected to go on is quit with Escape once its window is up; one
// expected to end at start-up is only waited for.
static t_resultado Ejecuta(const std::string& dir, const std::string& programa, bool sigue,
                           const std::vector<std::string>& entorno = {}) {
    if (!sigue) return Ejecuta_Programa(dir, entorno, nullptr, LIMITE_CUELGUE_S, programa);
    t_resultado r = Ejecuta_Con_Ventana(
        dir, programa, [](c_entrada_x& x) { x.pulsa(XK_Escape); }, LIMITE_CUELGUE_S, entorno);
    EXPECT_TRUE(r.ventana) << "the window never appeared; stderr: " << r.error;
    return r;
}

// The end of a run: in time, with the status and the whole of standard error expected.
static void Comprueba_Final(const t_resultado& r, int estado, const std::string& error) {
    EXPECT_TRUE(r.termino) << "still running after " << LIMITE_CUELGUE_S << " s";
    EXPECT_EQ(estado, r.estado) << r.error;
    EXPECT_EQ(error, r.error);
}

// The demonstration's screenshot: whole after a normal end, absent after a failed start.
static void Comprueba_Captura(const std::string& dir, bool esperada) {
    if (esperada)
        EXPECT_TRUE(Captura_Entera(dir));
    else
        EXPECT_FALSE(fs::exists(dir + "/" + NOMBRE_CAPTURA)) << "a failed start wrote a screenshot";
}

//----------------------------------------------------------------------------------------------
// Fixtures
//----------------------------------------------------------------------------------------------

// A picture of one colour (the first canales bytes of rgba).
static t_imagen Liso(int ancho, int alto, int canales, const unsigned char rgba[4]) {
    t_imagen p(ancho, alto, canales);
    for (int y = 0; y < alto; y++)
        for (int x = 0; x < ancho; x++)
            memcpy(p.en(x, y), rgba, canales);
    return p;
}

static const unsigned char ROJO[4] = {200, 40, 40, 255};

// Appends a PNG chunk with its length and CRC.
static void Agrega_Bloque_PNG(std::vector<unsigned char>& png, const char* tipo,
                              const std::vector<unsigned char>& datos) {
    const uint32_t largo = static_cast<uint32_t>(datos.size());
    for (int i = 3; i >= 0; i--)
        png.push_back(static_cast<unsigned char>(largo >> (8 * i)));
    const size_t inicio = png.size();
    png.insert(png.end(), tipo, tipo + 4);
    png.insert(png.end(), datos.begin(), datos.end());
    const uLong crc = crc32(0, png.data() + inicio, static_cast<uInt>(png.size() - inicio));
    for (int i = 3; i >= 0; i--)
        png.push_back(static_cast<unsigned char>(crc >> (8 * i)));
}

// The start of an RGBA PNG of 30000 by 30000 pixels: a true header, then the file ends. A loader
// that trusts it to the decoder has libpng allocate the rows and then complain.
static bool Escribe_Cabecera_Enorme(const std::string& ruta) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const unsigned char lado[4] = {0x00, 0x00, 0x75, 0x30}; // 30000
    std::vector<unsigned char> ihdr(lado, lado + 4);
    ihdr.insert(ihdr.end(), lado, lado + 4);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, no interlace
    Agrega_Bloque_PNG(png, "IHDR", ihdr);
    return Escribe_Bytes(ruta, png);
}

// A CMYK JPEG in Adobe's inverted convention (what Photoshop writes): a 255 is no ink.
static bool Escribe_CMYK(const std::string& ruta, int lado) {
    const unsigned char tinta[4] = {255 - 0, 255 - 200, 255 - 200, 255 - 40};
    return Escribe_JPEG(ruta, Liso(lado, lado, 4, tinta), 95);
}

// A JPEG of 16 by 16 pixels, a few hundred bytes, whose frame header claims lado by lado: a
// decoder that believes it fills the rest with grey.
static bool Escribe_JPEG_Mentiroso(const std::string& ruta, int lado) {
    if (!Escribe_JPEG(ruta, Liso(16, 16, 3, ROJO), 95)) return false;
    std::vector<unsigned char> jpeg = Lee_Bytes(ruta);
    for (size_t i = 2; i + 9 < jpeg.size(); i++) {
        // The baseline frame header: marker, length, precision, height, width.
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xC0) continue;
        for (size_t lado_en : {i + 5, i + 7}) {
            jpeg[lado_en] = static_cast<unsigned char>(lado >> 8);
            jpeg[lado_en + 1] = static_cast<unsigned char>(lado);
        }
        return Escribe_Bytes(ruta, jpeg);
    }
    return false;
}

// A socket bound to the path, closed again: the socket file stays.
static bool Crea_Socket(const std::string& ruta) {
    sockaddr_un direccion = {};
    direccion.sun_family = AF_UNIX;
    if (ruta.size() >= sizeof direccion.sun_path) return false;
    strcpy(direccion.sun_path, ruta.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool hecho =
        fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) == 0;
    if (fd >= 0) close(fd);
    return hecho;
}

// A FIFO, which blocks whoever opens it for reading until a writer comes.
static bool Escribe_Fifo(const std::string& r) {
    return mkfifo(r.c_str(), 0644) == 0;
}
// A link to a character device that never ends.
static bool Escribe_Dispositivo(const std::string& r) {
    return symlink("/dev/zero", r.c_str()) == 0;
}

//----------------------------------------------------------------------------------------------
// Pictures: each case puts one file in place of one of the pictures and runs a program
//----------------------------------------------------------------------------------------------

struct t_caso_imagen {
    const char* nombre;   // the test's name
    const char* programa; // DEMO or EJEMPLO
    const char* ruta;     // the picture replaced, relative to the run directory; nullptr: none
    bool (*escribe)(const std::string& destino); // what is put there; nullptr: nothing
    bool sin_npot;     // on a driver without sides that are not powers of two
    int estado;        // exit status
    const char* error; // the whole of standard error, with the paths the program uses
};

static const t_caso_imagen CASOS_IMAGEN[] = {
    // Not regular files: refused without being opened, as a missing picture.
    {"TreeFifo", DEMO, ARBOL, Escribe_Fifo, false, 0,
     "Falla IMG_Load: Imagen/Arboles/Arbol_1.png\n"},
    {"FontFifo", DEMO, FUENTE, Escribe_Fifo, false, 1, "Falla IMG_Load: Fuentes/Arial_256.png\n"},
    {"IconFifo", DEMO, ICONO, Escribe_Fifo, false, 1,
     "No se pudo cargar: Imagen/Icono/Icono.png\n"},
    {"GroundSocket", DEMO, SUELO, Crea_Socket, false, 0,
     "Falla IMG_Load: Imagen/Arboles/Tierra_Cuarteada_2.jpg\n"},
    {"TopViewDevice", DEMO, ARBOL_ARRIBA, Escribe_Dispositivo, false, 0,
     "Falla IMG_Load: Imagen/Arboles/Arbol_2_Arriba.png\n"},
    {"CubeFaceFifo", EJEMPLO, "Imagen/Entorno/positive_x.jpg", Escribe_Fifo, false, 0,
     "Falla IMG_Load: Imagen/Entorno/positive_x.jpg\n"},
    // Taller than GL_MAX_TEXTURE_SIZE, and a header alone claiming 30000 by 30000: refused
    // before decoding (a decoded one would bring libpng's own lines first).
    {"TreeTallerThanTheDriverTakes", DEMO, ARBOL,
     [](const std::string& r) { return Escribe_PNG(r, Liso(8, 20000, 4, ROJO)); }, false, 0,
     "Falla IMG_Load: Imagen/Arboles/Arbol_1.png\n"},
    {"TreeHeaderOf30000By30000", DEMO, ARBOL, Escribe_Cabecera_Enorme, false, 0,
     "Falla IMG_Load: Imagen/Arboles/Arbol_1.png\n"},
    // A few hundred bytes that claim 16000 by 16000 pixels, a size the driver takes: refused
    // before decoding as more than the file can hold, whatever the picture becomes.
    {"TreeJpegClaiming16000By16000", DEMO, ARBOL,
     [](const std::string& r) { return Escribe_JPEG_Mentiroso(r, 16000); }, false, 0,
     "Falla IMG_Load: Imagen/Arboles/Arbol_1.png\n"},
    {"GroundJpegClaiming16000By16000", DEMO, SUELO,
     [](const std::string& r) { return Escribe_JPEG_Mentiroso(r, 16000); }, false, 0,
     "Falla IMG_Load: Imagen/Arboles/Tierra_Cuarteada_2.jpg\n"},
    {"IconJpegClaiming16000By16000", DEMO, ICONO,
     [](const std::string& r) { return Escribe_JPEG_Mentiroso(r, 16000); }, false, 1,
     "No se pudo cargar: Imagen/Icono/Icono.png\n"},
    // The mipmaps' ground is held against the driver's largest side too.
    {"GroundTallerThanTheDriverTakes", DEMO, SUELO,
     [](const std::string& r) { return Escribe_JPEG(r, Liso(8, 20000, 3, ROJO), 95); }, false, 0,
     "Falla IMG_Load: Imagen/Arboles/Tierra_Cuarteada_2.jpg\n"},
    // On a driver without sides that are not powers of two: the program's own pictures do, a
    // 100 by 100 tree or font is refused, while GLU rescales the ground's mipmaps.
    {"OwnPicturesWithoutNonPowerOfTwo", DEMO, nullptr, nullptr, true, 0, ""},
    {"TreeOf100WithoutNonPowerOfTwo", DEMO, ARBOL,
     [](const std::string& r) { return Escribe_PNG(r, Liso(100, 100, 4, ROJO)); }, true, 0,
     "Falla IMG_Load: Imagen/Arboles/Arbol_1.png\n"},
    {"FontOf240WithoutNonPowerOfTwo", DEMO, FUENTE,
     [](const std::string& r) { return Escribe_PNG(r, Liso(240, 240, 3, ROJO)); }, true, 1,
     "Falla IMG_Load: Fuentes/Arial_256.png\n"},
    {"GroundOf100WithoutNonPowerOfTwo", DEMO, SUELO,
     [](const std::string& r) { return Escribe_JPEG(r, Liso(100, 100, 3, ROJO), 95); }, true, 0,
     ""},
    // CMYK JPEG: refused with the layout's diagnostic, never drawn in wrong colours.
    {"GroundCmyk", DEMO, SUELO, [](const std::string& r) { return Escribe_CMYK(r, 64); }, false, 0,
     "Falla Bytes por Pixel IMG_Load: Imagen/Arboles/Tierra_Cuarteada_2.jpg\n"},
    {"TreeCmyk", DEMO, ARBOL, [](const std::string& r) { return Escribe_CMYK(r, 64); }, false, 0,
     "Falla Bytes por Pixel IMG_Load: Imagen/Arboles/Arbol_1.png\n"},
    {"FontCmyk", DEMO, FUENTE, [](const std::string& r) { return Escribe_CMYK(r, 256); }, false, 1,
     "Falla IMG_Load: Fuentes/Arial_256.png\n"},
    // An icon of 2048 by 2048: the window system gets a copy of 256 by 256.
    {"IconOf2048", DEMO, ICONO,
     [](const std::string& r) { return Escribe_PNG(r, Liso(2048, 2048, 4, ROJO)); }, false, 0, ""},
    {"IconCmyk", DEMO, ICONO, [](const std::string& r) { return Escribe_CMYK(r, 32); }, false, 1,
     "No se pudo cargar: Imagen/Icono/Icono.png\n"},
    {"CubeFaceCmyk", EJEMPLO, "Imagen/Entorno/positive_y.jpg",
     [](const std::string& r) { return Escribe_CMYK(r, 256); }, false, 0,
     "Falla IMG_Load: Imagen/Entorno/positive_y.jpg\n"},
    // Cube-map faces that are not square and of one side: one line, and the example goes on
    // with its box. A missing face is reported once, by the box.
    {"CubeFaceOf16", EJEMPLO, "Imagen/Entorno/negative_z.jpg",
     [](const std::string& r) { return Escribe_JPEG(r, Liso(16, 16, 3, ROJO), 95); }, false, 0,
     "Falla Cube Map, caras de lados distintos: Imagen/Entorno/positive_x.jpg "
     "Imagen/Entorno/negative_z.jpg\n"},
    {"CubeFaceOf256By128", EJEMPLO, "Imagen/Entorno/negative_y.jpg",
     [](const std::string& r) { return Escribe_JPEG(r, Liso(256, 128, 3, ROJO), 95); }, false, 0,
     "Falla Cube Map, cara no cuadrada: Imagen/Entorno/negative_y.jpg\n"},
    {"CubeFaceMissing", EJEMPLO, "Imagen/Entorno/positive_z.jpg", nullptr, false, 0,
     "Falla IMG_Load: Imagen/Entorno/positive_z.jpg\n"},
};

class Imagenes : public ::testing::TestWithParam<t_caso_imagen> {};

TEST_P(Imagenes, ReportedAndTheRunEndsAsForAMissingPicture) {
    const t_caso_imagen& c = GetParam();
    const std::string dir = Directorio_Limpio();
    if (c.ruta) {
        const std::string destino = dir + "/" + c.ruta;
        ASSERT_TRUE(fs::remove(destino)) << destino;
        if (c.escribe) {
            ASSERT_TRUE(c.escribe(destino)) << destino;
        }
    }

    const t_resultado r =
        Ejecuta(dir, c.programa, c.estado == 0, c.sin_npot ? SIN_NPOT : std::vector<std::string>{});
    Comprueba_Final(r, c.estado, c.error);
    Comprueba_Captura(dir, c.programa == std::string(DEMO) && c.estado == 0);
}

static std::string Nombre_Caso(const ::testing::TestParamInfo<t_caso_imagen>& info) {
    return info.param.nombre;
}

INSTANTIATE_TEST_SUITE_P(Hostil, Imagenes, ::testing::ValuesIn(CASOS_IMAGEN), Nombre_Caso);

// A picture whose name is turned into a FIFO the first time the picture is opened, while the
// opener waits (a fanotify permission event holds it), as if someone swapped the two at that very
// moment. A program that checks the name and then opens it again blocks in open() for ever.
class c_cambia_al_abrir {
  public:
    int error = 0; // errno of a watch that could not be set

    explicit c_cambia_al_abrir(const std::string& ruta) : ruta(ruta) {
        fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
        if (fd < 0 || fanotify_mark(fd, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, ruta.c_str()) != 0) {
            error = errno;
            return;
        }
        hilo = std::thread([this] { vigila(); });
    }
    ~c_cambia_al_abrir() {
        seguir = false;
        if (hilo.joinable()) hilo.join();
        if (fd >= 0) close(fd);
    }
    c_cambia_al_abrir(const c_cambia_al_abrir&) = delete;
    c_cambia_al_abrir& operator=(const c_cambia_al_abrir&) = delete;

    bool cambiado() const { return hecho; }

  private:
    // Answers every open of the picture, swapping the name at the first.
    void vigila() {
        while (seguir) {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            alignas(fanotify_event_metadata) char bloque[4096];
            const ssize_t n = read(fd, bloque, sizeof bloque);
            auto* m = reinterpret_cast<fanotify_event_metadata*>(bloque);
            for (ssize_t resto = n; FAN_EVENT_OK(m, resto); m = FAN_EVENT_NEXT(m, resto)) {
                if (!hecho) {
                    const std::string fifo = ruta + ".fifo";
                    hecho =
                        mkfifo(fifo.c_str(), 0644) == 0 && rename(fifo.c_str(), ruta.c_str()) == 0;
                }
                const fanotify_response respuesta = {m->fd, FAN_ALLOW};
                if (write(fd, &respuesta, sizeof respuesta) != sizeof respuesta) error = errno;
                if (m->fd >= 0) close(m->fd);
            }
        }
    }

    std::string ruta;
    int fd = -1;
    std::atomic<bool> seguir{true};
    std::atomic<bool> hecho{false};
    std::thread hilo;
};

TEST(Hostil, PictureSwappedForAFifoAsItIsOpenedIsReadFromTheFileOpened) {
    const std::string dir = Directorio_Limpio();
    c_cambia_al_abrir cambio(dir + "/" + ARBOL);
    if (cambio.error != 0)
        GTEST_SKIP() << "cannot watch a file with fanotify here (" << strerror(cambio.error)
                     << "): needs root, or CAP_SYS_ADMIN";
    Comprueba_Final(Ejecuta(dir, DEMO, true), 0, "");
    EXPECT_TRUE(cambio.cambiado()) << "the picture was never opened";
    EXPECT_TRUE(fs::is_fifo(dir + "/" + ARBOL));
    Comprueba_Captura(dir, true);
}

//----------------------------------------------------------------------------------------------
// Standard descriptors
//----------------------------------------------------------------------------------------------

// Writes an executable shell script to dir/nombre: the program started through it.
static void Escribe_Guion(const std::string& dir, const std::string& nombre,
                          const std::string& cuerpo) {
    const std::string guion = "#!/bin/bash\n" + cuerpo;
    ASSERT_TRUE(Escribe_Bytes(dir + "/" + nombre, {guion.begin(), guion.end()}));
    fs::permissions(dir + "/" + nombre, fs::perms::owner_all);
}

struct t_caso_descriptores {
    const char* cierre; // the shell's redirections that close them
    const char* error;  // what reaches standard error (nothing when it is closed)
};

// With a tree picture missing, so that a diagnostic is written: into /dev/null when standard
// error is closed, never into the X connection.
static const t_caso_descriptores CASOS_DESCRIPTORES[] = {
    {"2>&-", ""},
    {"<&- >&-", "Falla IMG_Load: Imagen/Arboles/Arbol_1.png\n"},
    {"<&- >&- 2>&-", ""},
};

TEST(Hostil, ClosedStandardDescriptorsNeitherHangNorLoseTheWindow) {
    for (const t_caso_descriptores& c : CASOS_DESCRIPTORES) {
        SCOPED_TRACE(c.cierre);
        const std::string dir = Directorio_Limpio();
        ASSERT_TRUE(fs::remove(dir + "/" + ARBOL));
        Escribe_Guion(dir, "cerrados.sh", "exec ./" + std::string(DEMO) + " " + c.cierre + "\n");

        const t_resultado r = Ejecuta(dir, "cerrados.sh", true);
        Comprueba_Final(r, 0, c.error);
        Comprueba_Captura(dir, true);
    }
}

// Standard error a pipe whose reader has gone (2>&1 | head -1): the diagnostic of a missing tree
// is lost, the run is not.
TEST(Hostil, StandardErrorIntoAClosedPipeDoesNotEndTheRun) {
    const std::string dir = Directorio_Limpio();
    ASSERT_TRUE(fs::remove(dir + "/" + ARBOL));
    // The reader closes its end, then says so; the program starts once it has.
    Escribe_Guion(dir, "tubo.sh",
                  "exec 2> >(exec 0<&-; : > sin_lector)\n"
                  "while [ ! -e sin_lector ]; do sleep 0.05; done\n"
                  "exec ./" +
                      std::string(DEMO) + "\n");
    Comprueba_Final(Ejecuta(dir, "tubo.sh", true), 0, "");
    Comprueba_Captura(dir, true);
}

//----------------------------------------------------------------------------------------------
// Full disk
//----------------------------------------------------------------------------------------------

// A small tmpfs of its own, unmounted when the object goes. It is mounted in a mount namespace
// of the test process's own where one can be made, so that a test that dies leaves no mount
// behind; the programs the test starts share that namespace.
class c_disco_pequeno {
  public:
    std::string dir;
    int error = 0; // errno of a mount that failed

    explicit c_disco_pequeno(const char* tamano) : dir(Directorio_Temporal()) {
        if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        const std::string opciones = std::string("size=") + tamano + ",mode=0755";
        if (mount("tmpfs", dir.c_str(), "tmpfs", 0, opciones.c_str()) != 0) error = errno;
    }
    ~c_disco_pequeno() {
        if (error == 0) umount2(dir.c_str(), MNT_DETACH);
    }
    c_disco_pequeno(const c_disco_pequeno&) = delete;
    c_disco_pequeno& operator=(const c_disco_pequeno&) = delete;

    // Fills the file system to its last byte with the file relleno.
    bool llena() {
        const int fd = open((dir + "/relleno").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return false;
        std::vector<char> bloque(1 << 16, 'x');
        for (size_t n = bloque.size(); n > 0; n /= 2)
            while (write(fd, bloque.data(), n) == static_cast<ssize_t>(n)) {
            }
        close(fd);
        return true;
    }
};

// The names in a directory, sorted.
static std::vector<std::string> Nombres(const std::string& dir) {
    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(dir))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

TEST(Hostil, ScreenshotOnAFullDiskIsAbsentAndKeepsTheEarlierOne) {
    // Room for two screenshots of 900 kB: the earlier one and the new one being written.
    c_disco_pequeno disco("2m");
    if (disco.error != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << strerror(disco.error)
                     << "): needs root, or CAP_SYS_ADMIN";
    // The program runs in the small file system; its executable and pictures stay outside.
    const std::string datos = Directorio_Limpio();
    for (const char* nombre : {"Imagen", "Fuentes", DEMO})
        fs::create_symlink(datos + "/" + nombre, disco.dir + "/" + nombre);
    const std::string captura = disco.dir + "/" + NOMBRE_CAPTURA;
    ASSERT_TRUE(Escribe_BMP(captura, Liso(640, 480, 3, ROJO)));
    const std::vector<unsigned char> anterior = Lee_Bytes(captura);

    {
        SCOPED_TRACE("full, with an earlier screenshot");
        ASSERT_TRUE(disco.llena());
        const std::vector<std::string> antes = Nombres(disco.dir);
        Comprueba_Final(Ejecuta(disco.dir, DEMO, true), 0, "");
        EXPECT_TRUE(Lee_Bytes(captura) == anterior) << "the earlier screenshot was changed";
        EXPECT_EQ(antes, Nombres(disco.dir)) << "a file was left beside the screenshot";
    }
    {
        SCOPED_TRACE("full, without an earlier screenshot");
        ASSERT_TRUE(fs::remove(captura));
        ASSERT_TRUE(disco.llena());
        const std::vector<std::string> antes = Nombres(disco.dir);
        Comprueba_Final(Ejecuta(disco.dir, DEMO, true), 0, "");
        Comprueba_Captura(disco.dir, false);
        EXPECT_EQ(antes, Nombres(disco.dir)) << "a file was left where the screenshot failed";
    }
    {
        SCOPED_TRACE("with room again");
        ASSERT_TRUE(fs::remove(disco.dir + "/relleno"));
        Comprueba_Final(Ejecuta(disco.dir, DEMO, true), 0, "");
        Comprueba_Captura(disco.dir, true);
    }
}

//----------------------------------------------------------------------------------------------
// The screenshot as a plain write of the file
//----------------------------------------------------------------------------------------------

// The permission bits of a file, not following a link.
static fs::perms Permisos(const std::string& ruta) {
    return fs::symlink_status(ruta).permissions();
}

// A file left by an earlier save of a process with the same id (in a container the program is
// always the first process): the script keeps its id through exec.
TEST(Hostil, ScreenshotLeftOverByAnEarlierProcessOfTheSameIdBlocksNoSave) {
    const std::string dir = Directorio_Limpio();
    Escribe_Guion(dir, "mismo_pid.sh",
                  ": > " + std::string(NOMBRE_CAPTURA) + ".$$.tmp\nexec ./" + DEMO + "\n");
    Comprueba_Final(Ejecuta(dir, "mismo_pid.sh", true), 0, "");
    Comprueba_Captura(dir, true);
}

// A file-size limit below the screenshot's size: the save fails quietly and leaves nothing, the
// earlier screenshot is kept, and the next run without the limit saves.
TEST(Hostil, ScreenshotPastAFileSizeLimitFailsQuietlyAndLeavesNothingBehind) {
    const std::string dir = Directorio_Limpio();
    Escribe_Guion(dir, "limitado.sh", "ulimit -f 100\nexec ./" + std::string(DEMO) + "\n");
    const std::string captura = dir + "/" + NOMBRE_CAPTURA;
    for (bool anterior : {false, true}) {
        SCOPED_TRACE(anterior ? "with an earlier screenshot" : "without an earlier screenshot");
        if (anterior) {
            ASSERT_TRUE(Escribe_BMP(captura, Liso(640, 480, 3, ROJO)));
        }
        const std::vector<unsigned char> bytes = Lee_Bytes(captura);
        const std::vector<std::string> antes = Nombres(dir);
        Comprueba_Final(Ejecuta(dir, "limitado.sh", true), 0, "");
        EXPECT_EQ(antes, Nombres(dir)) << "the interrupted save left a file behind";
        EXPECT_TRUE(Lee_Bytes(captura) == bytes) << "the earlier screenshot was changed";
    }
    SCOPED_TRACE("without the limit");
    Comprueba_Final(Ejecuta(dir, DEMO, true), 0, "");
    Comprueba_Captura(dir, true);
}

// How the screenshot's name stands before a run, and what a plain write would leave.
struct t_caso_destino {
    const char* nombre;
    bool enlace;          // the name is a link to fotos/ultima.bmp, which holds the earlier one
    fs::perms modo;       // the earlier screenshot's mode
    bool carpeta_cerrada; // the run directory cannot be written
    bool escrita;         // whether the earlier screenshot is replaced
};

static const t_caso_destino CASOS_DESTINO[] = {
    {"a link: its target is written, in the target's folder", true, fs::perms(0644), false, true},
    {"read-only: left alone", false, fs::perms(0444), false, false},
    {"writable in a folder that is not: written in place", false, fs::perms(0644), true, true},
    {"its mode is kept", false, fs::perms(0640), false, true},
};

// A script that runs the program as a user without root's power over permissions (root is
// stripped of its capabilities), so that what the user cannot write is not written.
static void Guion_Como_Usuario(const std::string& dir) {
    const std::string quien = geteuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-all " : "";
    Escribe_Guion(dir, "usuario.sh", "exec " + quien + "./" + DEMO + "\n");
}

TEST(Hostil, ScreenshotIsWrittenAsAPlainWriteOfTheFileWould) {
    for (const t_caso_destino& c : CASOS_DESTINO) {
        SCOPED_TRACE(c.nombre);
        const std::string dir = Directorio_Limpio();
        const std::string nombre = dir + "/" + NOMBRE_CAPTURA;
        const std::string carpeta = c.enlace ? dir + "/fotos" : dir;
        const std::string anterior = c.enlace ? carpeta + "/ultima.bmp" : nombre;
        if (c.enlace) {
            fs::create_directory(carpeta);
            fs::create_symlink("fotos/ultima.bmp", nombre);
        }
        ASSERT_TRUE(Escribe_BMP(anterior, Liso(640, 480, 3, ROJO)));
        fs::permissions(anterior, c.modo);
        const std::vector<unsigned char> bytes = Lee_Bytes(anterior);
        Guion_Como_Usuario(dir);
        const std::vector<std::string> antes = Nombres(carpeta);
        if (c.carpeta_cerrada) fs::permissions(dir, fs::perms(0555));

        Comprueba_Final(Ejecuta(dir, "usuario.sh", true), 0, "");
        fs::permissions(dir, fs::perms(0755));
        EXPECT_EQ(c.enlace, fs::is_symlink(nombre)) << "the link was replaced by a file";
        EXPECT_EQ(c.escrita, Lee_Bytes(anterior) != bytes);
        // Through the link, when there is one.
        if (c.escrita) {
            EXPECT_TRUE(Captura_Entera(dir));
        }
        EXPECT_EQ(c.modo, Permisos(anterior));
        EXPECT_EQ(antes, Nombres(carpeta)) << "a file was left beside the screenshot";
    }
}

//----------------------------------------------------------------------------------------------
// A 30-bit screen
//----------------------------------------------------------------------------------------------

// An Xvfb of its own with one screen as given ("WIDTHxHEIGHTxDEPTH"), stopped when the object
// goes or when termina() is called.
class c_servidor_x {
  public:
    std::string display; // ":N", empty when it did not start

    explicit c_servidor_x(const char* pantalla) {
        int tubo[2];
        if (pipe(tubo) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(tubo[0]);
            const std::string fd = std::to_string(tubo[1]);
            // -noreset: the server would drop the next client while resetting after the last.
            // Its complaints about display numbers already taken are not the test's output.
            const int nulo = open("/dev/null", O_WRONLY);
            if (nulo >= 0) dup2(nulo, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", pantalla, "-nolisten",
                   "tcp", "-noreset", (char*)NULL);
            _exit(127);
        }
        close(tubo[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string numero;
        char c;
        while (read(tubo[0], &c, 1) == 1 && c != '\n')
            numero += c;
        close(tubo[0]);
        if (!numero.empty()) display = ":" + numero;
    }
    ~c_servidor_x() { termina(); }
    c_servidor_x(const c_servidor_x&) = delete;
    c_servidor_x& operator=(const c_servidor_x&) = delete;

    // Ends the server, and with it every client's connection.
    void termina() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

  private:
    pid_t pid = -1;
};

// Runs programa on the display and, once it has presented a few frames, calls al_dibujar.
static t_resultado Ejecuta_En(const std::string& display, const std::string& dir,
                              const std::string& programa,
                              const std::function<void()>& al_dibujar) {
    const std::string informe = dir + "/cuenta_gl";
    std::vector<std::string> entorno = Entorno_Cuenta_GL(informe);
    entorno.push_back("DISPLAY=" + display);
    return Ejecuta_Programa(
        dir, entorno,
        [&] {
            Espera_Cuadros(5);
            al_dibujar();
        },
        LIMITE_CUELGUE_S, programa);
}

// The run ended with SIGTERM, which SDL turns into a quit request: there is no input on a
// display of its own.
TEST(Hostil, ThirtyBitScreenOpensTheWindowAndTheRunEndsNormally) {
    c_servidor_x servidor("640x480x30");
    ASSERT_FALSE(servidor.display.empty()) << "Xvfb with a 30-bit screen did not start";
    for (const char* programa : {DEMO, EJEMPLO}) {
        SCOPED_TRACE(programa);
        const std::string dir = Directorio_Limpio();
        Comprueba_Final(
            Ejecuta_En(servidor.display, dir, programa, [] { kill(Programa_En_Curso(), SIGTERM); }),
            0, "");
        Comprueba_Captura(dir, programa == std::string(DEMO));
    }
}

//----------------------------------------------------------------------------------------------
// The display lost, or none to be had
//----------------------------------------------------------------------------------------------

static const std::string CONEXION_PERDIDA = "Se perdio la conexion con la pantalla: ";

// The X connection lost in the middle of a run, both ways: the program ends with one line that
// names the display, status 1 and no screenshot.
TEST(Hostil, LostDisplayEndsTheRunWithOneLine) {
    {
        SCOPED_TRACE("its window killed, as xkill does");
        const std::string dir = Directorio_Limpio();
        const t_resultado r = Ejecuta_Con_Ventana(
            dir, DEMO, [](c_entrada_x& x) { x.mata(); }, LIMITE_CUELGUE_S);
        EXPECT_TRUE(r.ventana) << "the window never appeared; stderr: " << r.error;
        Comprueba_Final(r, 1, CONEXION_PERDIDA + getenv("DISPLAY") + "\n");
        Comprueba_Captura(dir, false);
    }
    {
        SCOPED_TRACE("the X server ended");
        c_servidor_x servidor("640x480x24");
        ASSERT_FALSE(servidor.display.empty()) << "Xvfb did not start";
        const std::string dir = Directorio_Limpio();
        const t_resultado r = Ejecuta_En(servidor.display, dir, DEMO, [&] { servidor.termina(); });
        Comprueba_Final(r, 1, CONEXION_PERDIDA + servidor.display + "\n");
        Comprueba_Captura(dir, false);
    }
}

// A display that cannot be had; each script starts the program without one.
struct t_caso_sin_pantalla {
    const char* nombre;
    const char* guion;
    bool falla_sdl; // SDL_Init may fail first (classic SDL finds no video driver at all)
};

// A display number with no server: Xvfb takes the lowest free ones.
static const t_caso_sin_pantalla CASOS_SIN_PANTALLA[] = {
    {"no DISPLAY", "unset DISPLAY\n", false},
    {"a display with no server", "export DISPLAY=:59999\n", false},
    // The standard three and one to spare, whatever the script was handed: enough to load the
    // libraries, one at a time, and no more.
    {"too few descriptors for the connection",
     "for d in /proc/$$/fd/*; do n=${d##*/}; [ \"$n\" -gt 2 ] && [ \"$n\" -ne 255 ] && "
     "eval \"exec $n<&-\"; done\nulimit -n 4\n",
     true},
};

static const std::string FALLA_MODO = "No se pudo iniciar el modo de pantalla: ";
static const std::string FALLA_SDL = "No se pudo iniciar la libreria SDL: ";

// Fails at once as the start-up does for a video mode it cannot get (or, where SDL itself cannot
// start, for that): one line, status 1, no screenshot.
TEST(Hostil, NoDisplayToBeHadFailsAsAVideoModeNotGot) {
    ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X59999")) << "a server holds display :59999";
    for (const t_caso_sin_pantalla& c : CASOS_SIN_PANTALLA) {
        SCOPED_TRACE(c.nombre);
        const std::string dir = Directorio_Limpio();
        // A session's runtime folder, as a desktop has one; without it SDL 2's look for a Wayland
        // display complains on standard error. What classic SDL's text-mode drivers draw on
        // standard output is not the test's.
        Escribe_Guion(dir, "sin_pantalla.sh",
                      "mkdir -m 700 sesion && export XDG_RUNTIME_DIR=\"$PWD/sesion\"\n"
                      "exec >/dev/null\n" +
                          std::string(c.guion) + "exec ./" + DEMO + "\n");
        const t_resultado r = Ejecuta(dir, "sin_pantalla.sh", false);
        EXPECT_TRUE(r.termino) << "still running after " << LIMITE_CUELGUE_S << " s";
        EXPECT_EQ(1, r.estado) << r.error;
        EXPECT_TRUE(r.error.rfind(FALLA_MODO, 0) == 0 ||
                    (c.falla_sdl && r.error.rfind(FALLA_SDL, 0) == 0))
            << r.error;
        EXPECT_EQ(1, std::count(r.error.begin(), r.error.end(), '\n')) << r.error;
        Comprueba_Captura(dir, false);
    }
}

//----------------------------------------------------------------------------------------------
// The laboratory's command line, and its stop
//----------------------------------------------------------------------------------------------

static const char* const LABORATORIO = "laboratorio";
#define USO_LABORATORIO                                                                            \
    "uso: laboratorio DIRECTORIO [--rapido | --coste | --vistas | --luz | --bosque | --modelo "    \
    "ARCHIVO]\n"

// A command line the laboratory refuses before any work.
struct t_caso_ordenes {
    const char* nombre;
    const char* argumentos; // as the shell reads them, in a run directory that also holds the
                            // regular file archivo and the folder cerrada, which cannot be written
    const char* error;      // the whole of standard error
};

static const t_caso_ordenes CASOS_ORDENES[] = {
    {"an option alone", "--rapido", USO_LABORATORIO},
    {"an empty folder name", "''", USO_LABORATORIO},
    {"an unknown option", "salida --lento", USO_LABORATORIO},
    {"two options", "salida --rapido --coste", USO_LABORATORIO},
    {"the forest and another option", "salida --bosque --luz", USO_LABORATORIO},
    {"two folders", "salida otra", USO_LABORATORIO},
    {"a regular file as the folder", "archivo --rapido",
     "laboratorio: archivo no es una carpeta en la que se pueda escribir\n" USO_LABORATORIO},
    {"a folder that cannot be written", "cerrada",
     "laboratorio: cerrada no es una carpeta en la que se pueda escribir\n" USO_LABORATORIO},
};

TEST(Hostil, LaboratoryRefusesABadCommandLineBeforeAnyWork) {
    const std::string quien = geteuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-all " : "";
    for (const t_caso_ordenes& c : CASOS_ORDENES) {
        SCOPED_TRACE(c.nombre);
        const std::string dir = Directorio_Limpio();
        ASSERT_TRUE(Escribe_Bytes(dir + "/archivo", {'x'}));
        fs::create_directory(dir + "/cerrada");
        fs::permissions(dir + "/cerrada", fs::perms(0555));
        Escribe_Guion(dir, "lab.sh",
                      "exec " + quien + "./" + LABORATORIO + " " + c.argumentos + "\n");
        const std::vector<std::string> antes = Nombres(dir);

        const t_resultado r = Ejecuta_Programa(dir, {}, nullptr, LIMITE_CUELGUE_S, "lab.sh");
        EXPECT_TRUE(r.termino) << "still running after " << LIMITE_CUELGUE_S << " s";
        EXPECT_EQ(2, r.estado);
        EXPECT_EQ(c.error, r.error);
        EXPECT_EQ(antes, Nombres(dir)) << "something was written";
        EXPECT_TRUE(Nombres(dir + "/cerrada").empty());
        EXPECT_TRUE(Lee_Bytes(dir + "/archivo") == std::vector<unsigned char>{'x'});
        fs::permissions(dir + "/cerrada", fs::perms(0755));
    }
}

// Whether a file written by the laboratory is whole: a PNG ends with its IEND chunk, a report
// with the end of a line of as many fields as its first.
static ::testing::AssertionResult Archivo_Entero(const fs::path& ruta) {
    const std::vector<unsigned char> b = Lee_Bytes(ruta.string());
    if (ruta.extension() == ".png") {
        static const unsigned char FIN[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        if (b.size() >= 8 && std::equal(FIN, FIN + 8, b.end() - 8))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << ruta << ": a PNG cut short";
    }
    if (b.empty() || b.back() != '\n')
        return ::testing::AssertionFailure() << ruta << ": a line cut short";
    size_t campos = 0;
    for (size_t inicio = 0, fin; inicio < b.size(); inicio = fin + 1) {
        fin = std::find(b.begin() + inicio, b.end(), '\n') - b.begin();
        const size_t n = std::count(b.begin() + inicio, b.begin() + fin, '\t') + 1;
        if (campos == 0) campos = n;
        if (n != campos)
            return ::testing::AssertionFailure()
                   << ruta << ": a line of " << n << " fields after a header of " << campos;
    }
    return ::testing::AssertionSuccess();
}

// Lines in a file; 0 when there is none.
static long Lineas(const std::string& ruta) {
    const std::vector<unsigned char> b = Lee_Bytes(ruta);
    return std::count(b.begin(), b.end(), '\n');
}

// Time allowed for the laboratory to grow its trees, bake its pictures and measure a first view.
static const double LIMITE_PRIMERA_VISTA_S = 300.0;

// Stopped while it measures the views, it ends with 128 plus the signal, and every file it
// wrote is whole.
TEST(Hostil, LaboratoryStopsOnSigintAndSigtermLeavingWholeFiles) {
    for (int senal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(senal));
        const std::string dir = Directorio_Limpio();
        Escribe_Guion(dir, "lab.sh", "exec ./" + std::string(LABORATORIO) + " salida --vistas\n");
        const std::string medidas = dir + "/salida/medidas.tsv";
        const t_resultado r = Ejecuta_Programa(
            dir, {},
            [&] {
                // The header and a first measure.
                const auto limite = std::chrono::steady_clock::now() +
                                    std::chrono::duration<double>(LIMITE_PRIMERA_VISTA_S);
                while (Lineas(medidas) < 2 && std::chrono::steady_clock::now() < limite &&
                       waitpid(Programa_En_Curso(), nullptr, WNOHANG) == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                kill(Programa_En_Curso(), senal);
            },
            LIMITE_CUELGUE_S, "lab.sh");
        EXPECT_TRUE(r.termino) << "still running " << LIMITE_CUELGUE_S << " s after the signal";
        EXPECT_EQ(128 + senal, r.estado) << r.error;
        size_t archivos = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir + "/salida")) {
            if (!e.is_regular_file()) continue;
            EXPECT_TRUE(Archivo_Entero(e.path()));
            archivos++;
        }
        EXPECT_GE(archivos, 2u) << "the run was stopped before it wrote anything";
    }
}
