// Hostile files and environments, end to end: the real program (and the environment example)
// started on a full disk, with its standard descriptors closed, with a FIFO, a socket or a device
// under a picture's name, with pictures the OpenGL driver cannot take (too tall, or sides that
// are not powers of two on a driver without them), with CMYK JPEG pictures, with cube-map faces
// of odd sizes, and on a screen of 30 bits.
//
// For every run: it ends within its time limit, with the exit status and the exact diagnostic
// lines expected, and with its screenshot whole, or absent, or (on a full disk) the earlier one
// untouched.
#include "Captura_Programa.h"
#include "Escritura_Imagenes.h"
#include "Fiabilidad.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

//----------------------------------------------------------------------------------------------
// Standard descriptors
//----------------------------------------------------------------------------------------------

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
        const std::string guion = "#!/bin/sh\nexec ./" + std::string(DEMO) + " " + c.cierre + "\n";
        ASSERT_TRUE(Escribe_Bytes(dir + "/cerrados.sh", {guion.begin(), guion.end()}));
        fs::permissions(dir + "/cerrados.sh", fs::perms::owner_all);

        const t_resultado r = Ejecuta(dir, "cerrados.sh", true);
        Comprueba_Final(r, 0, c.error);
        Comprueba_Captura(dir, true);
    }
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
// A 30-bit screen
//----------------------------------------------------------------------------------------------

// An Xvfb of its own with a screen of 10 bits a channel, stopped when the object goes.
class c_pantalla_30_bits {
  public:
    std::string display; // ":N", empty when it did not start

    c_pantalla_30_bits() {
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
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x30",
                   "-nolisten", "tcp", "-noreset", (char*)NULL);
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
    ~c_pantalla_30_bits() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    c_pantalla_30_bits(const c_pantalla_30_bits&) = delete;
    c_pantalla_30_bits& operator=(const c_pantalla_30_bits&) = delete;

  private:
    pid_t pid = -1;
};

// Runs programa on the display and, once it has presented a few frames, ends it with SIGTERM,
// which SDL turns into a quit request: there is no input on a display of its own.
static t_resultado Ejecuta_En(const std::string& display, const std::string& dir,
                              const std::string& programa) {
    const std::string informe = dir + "/cuenta_gl";
    std::vector<std::string> entorno = Entorno_Cuenta_GL(informe);
    entorno.push_back("DISPLAY=" + display);
    return Ejecuta_Programa(
        dir, entorno,
        [&] {
            Espera_Cuadros(5);
            kill(Programa_En_Curso(), SIGTERM);
        },
        LIMITE_CUELGUE_S, programa);
}

TEST(Hostil, ThirtyBitScreenOpensTheWindowAndTheRunEndsNormally) {
    c_pantalla_30_bits pantalla;
    ASSERT_FALSE(pantalla.display.empty()) << "Xvfb with a 30-bit screen did not start";
    for (const char* programa : {DEMO, EJEMPLO}) {
        SCOPED_TRACE(programa);
        const std::string dir = Directorio_Limpio();
        Comprueba_Final(Ejecuta_En(pantalla.display, dir, programa), 0, "");
        Comprueba_Captura(dir, programa == std::string(DEMO));
    }
}
