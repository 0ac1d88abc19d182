// Hornea hostil: the baking command and the atlas loader against hostile files. Models that name
// FIFOs or files outside their folder, that are too deep, too large, NaN or lie about their
// sizes; output names that are not UTF-8, long, or in capitals; temporary names taken by links
// and FIFOs; a write that fails, a description that cannot take its name, a signal while writing;
// descriptions that are folders, FIFOs or /proc/self/mem, and pictures whose headers disagree.
//
// For every run: it ends within the time limit, with the status and the one line expected, an
// earlier atlas whole, and nothing new left in the folder.
#include "Archivo_Atlas.h"
#include "Error_Estandar.h"
#include "Escritura_Imagenes.h"
#include "Octaedrico.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Fixtures
//----------------------------------------------------------------------------------------------

// A text file written for a case.
static void Escribe_Texto(const std::string& ruta, const std::string& texto) {
    Escribe_Bytes(ruta, std::vector<unsigned char>(texto.begin(), texto.end()));
}

// Base64 of the bytes, as a glTF data URI holds them.
static std::string Base64(const std::vector<unsigned char>& b) {
    static const char* const CIFRAS =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    for (size_t i = 0; i < b.size(); i += 3) {
        const size_t n = std::min<size_t>(3, b.size() - i);
        unsigned v = b[i] << 16;
        if (n > 1) v |= b[i + 1] << 8;
        if (n > 2) v |= b[i + 2];
        for (size_t k = 0; k < 4; k++)
            r += k <= n ? CIFRAS[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return r;
}

// A glTF of one triangle with the vertices given, under a chain of profundidad nodes (the first
// scaled by escala), its buffer embedded or named by uri.
static std::string GLTF(const std::vector<float>& vertices, int profundidad = 0,
                        float escala = 1.0f, const std::string& uri = "") {
    std::vector<unsigned char> b(vertices.size() * 4);
    std::memcpy(b.data(), vertices.data(), b.size());
    std::string nodos;
    for (int k = 0; k < profundidad; k++)
        nodos += "{\"children\": [" + std::to_string(k + 1) + "]" +
                 (k == 0 && escala != 1.0f
                      ? ", \"scale\": [" + std::to_string(escala) + ", " + std::to_string(escala) +
                            ", " + std::to_string(escala) + "]"
                      : "") +
                 "}, ";
    nodos += "{\"mesh\": 0}";
    return "{\"asset\": {\"version\": \"2.0\"}, \"scene\": 0, \"scenes\": [{\"nodes\": [0]}], "
           "\"nodes\": [" +
           nodos +
           "], \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": 0}}]}], "
           "\"buffers\": [{\"byteLength\": " +
           std::to_string(b.size()) + ", \"uri\": \"" +
           (uri.empty() ? "data:application/octet-stream;base64," + Base64(b) : uri) +
           "\"}], \"bufferViews\": [{\"buffer\": 0, \"byteLength\": " + std::to_string(b.size()) +
           "}], \"accessors\": [{\"bufferView\": 0, \"componentType\": 5126, \"count\": " +
           std::to_string(vertices.size() / 3) + ", \"type\": \"VEC3\"}]}";
}

static const std::vector<float> TRIANGULO = {0, 0, 0, 1, 0, 0, 0, 1, 0};
static const std::string OBJ_TRIANGULO = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// A GLB whose JSON chunk claims 2 GiB.
static std::vector<unsigned char> GLB_Mentiroso() {
    const std::string json = "{\"asset\": {\"version\": \"2.0\"}}  ";
    std::vector<unsigned char> b = {'g', 'l', 'T', 'F', 2, 0, 0, 0};
    const uint32_t largo = 20 + json.size(), bloque = 0x80000000u;
    for (uint32_t v : {largo, bloque})
        for (int i = 0; i < 4; i++)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    b.insert(b.end(), {'J', 'S', 'O', 'N'});
    b.insert(b.end(), json.begin(), json.end());
    return b;
}

// An OBJ of ten million triangles, under a name that is not .obj.
static void Diez_Millones(const std::string& ruta) {
    std::string bloque;
    for (int k = 0; k < 100000; k++)
        bloque += "f 1 2 3\n";
    FILE* f = fopen(ruta.c_str(), "wb");
    fputs("v 0 0 0\nv 1 0 0\nv 0 1 0\n", f);
    for (int k = 0; k < 100; k++)
        fputs(bloque.c_str(), f);
    fclose(f);
}

// The names in a folder, sorted.
static std::vector<std::string> Nombres(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir))
        n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

//----------------------------------------------------------------------------------------------
// Running the command
//----------------------------------------------------------------------------------------------

// Runs the command in dir with the arguments; durante, if given, while it runs.
static t_resultado Hornea(const std::string& dir, const std::vector<std::string>& argumentos,
                          const std::function<void()>& durante = nullptr) {
    return Ejecuta_Programa(dir, {}, durante, LIMITE_CUELGUE_S, IMPOSTORES_HORNEA, argumentos);
}

// A refusal: in time, status 1, one line holding mensaje, and the folder as it was.
static void Comprueba_Rechazo(const char* caso, const t_resultado& r, const std::string& mensaje,
                              const std::vector<std::string>& antes,
                              const std::vector<std::string>& despues) {
    EXPECT_TRUE(r.termino) << caso << ": still running after " << LIMITE_CUELGUE_S << " s";
    EXPECT_EQ(r.estado, 1) << caso << ": " << r.error;
    EXPECT_NE(r.error.find(mensaje), std::string::npos)
        << caso << ": expected \"" << mensaje << "\" in: " << r.error;
    EXPECT_EQ(std::count(r.error.begin(), r.error.end(), '\n'), 1) << caso << ": " << r.error;
    EXPECT_EQ(antes, despues) << caso << ": the folder changed";
}

struct t_modelo_hostil {
    const char* nombre;
    const char* archivo; // in the case's own folder, written by prepara
    std::function<void(const std::string& dir)> prepara;
    const char* mensaje;
};

// Models the command must refuse in one line, without hanging, writing or leaving anything.
TEST(ModelosHostiles, AreRefusedInOneLineLeavingNothing) {
    // clang-format off
    const t_modelo_hostil casos[] = {
        {"glTF buffer a FIFO", "m.gltf", [](const std::string& d) {
             mkfifo((d + "/b.bin").c_str(), 0600);
             Escribe_Texto(d + "/m.gltf", GLTF(TRIANGULO, 0, 1.0f, "b.bin")); },
         "b.bin no es un archivo regular"},
        {"OBJ material library a FIFO", "m.obj", [](const std::string& d) {
             mkfifo((d + "/m.mtl").c_str(), 0600);
             Escribe_Texto(d + "/m.obj", "mtllib m.mtl\n" + OBJ_TRIANGULO); },
         "m.mtl no es un archivo regular"},
        {"glTF buffer an absolute path", "m.gltf", [](const std::string& d) {
             Escribe_Texto(d + "/m.gltf", GLTF(TRIANGULO, 0, 1.0f, "/etc/passwd")); },
         "esta fuera de la carpeta del modelo"},
        {"OBJ material library above the folder", "dentro/m.obj", [](const std::string& d) {
             fs::create_directory(d + "/dentro");
             Escribe_Texto(d + "/fuera.mtl", "newmtl rojo\nKd 1 0 0\n");
             Escribe_Texto(d + "/dentro/m.obj", "mtllib ../fuera.mtl\n" + OBJ_TRIANGULO); },
         "fuera.mtl esta fuera de la carpeta del modelo"},
        {"material picture above the folder", "dentro/m.obj", [](const std::string& d) {
             fs::create_directory(d + "/dentro");
             Escribe_PNG(d + "/fuera.png", t_imagen(4, 4, 4));
             Escribe_Texto(d + "/dentro/m.mtl", "newmtl rojo\nKd 1 0 0\nmap_Kd ../fuera.png\n");
             Escribe_Texto(d + "/dentro/m.obj", "mtllib m.mtl\nusemtl rojo\nvt 0 0\n" +
                                                    OBJ_TRIANGULO); },
         "../fuera.png esta fuera de la carpeta del modelo"},
        {"vertices of 1e38", "m.gltf", [](const std::string& d) {
             Escribe_Texto(d + "/m.gltf", GLTF({-1e38f, 0, 0, 1e38f, 0, 0, 0, 1e38f, 0})); },
         "se aleja de su centro mas que el limite de 1e+18 unidades"},
        {"node scale of 1e30", "m.gltf", [](const std::string& d) {
             Escribe_Texto(d + "/m.gltf", GLTF(TRIANGULO, 1, 1e30f)); },
         "se aleja de su centro mas que el limite"},
        {"vertices all NaN", "m.gltf", [](const std::string& d) {
             Escribe_Texto(d + "/m.gltf", GLTF(std::vector<float>(9, std::nanf("")))); },
         "vertices no finitos"},
        {"nodes 100,000 deep", "m.gltf", [](const std::string& d) {
             Escribe_Texto(d + "/m.gltf", GLTF(TRIANGULO, 100000)); },
         "nodos anidados 100001 niveles, mas que el limite de 1000"},
        {"OBJ not named .obj", "m.txt", [](const std::string& d) { Diez_Millones(d + "/m.txt"); },
         "10000000 triangulos, mas que el limite de 2000000"},
        {"GLB JSON chunk of 2 GiB", "m.glb", [](const std::string& d) {
             Escribe_Bytes(d + "/m.glb", GLB_Mentiroso()); },
         "su bloque JSON dice 2147483648 bytes"},
    };
    // clang-format on
    for (const t_modelo_hostil& c : casos) {
        const std::string d = Directorio_Temporal();
        c.prepara(d);
        const std::vector<std::string> antes = Nombres(d);
        const t_resultado r =
            Hornea(d, {c.archivo, "-o", "atlas.png", "--vistas", "2", "--celda", "16"});
        Comprueba_Rechazo(c.nombre, r, c.mensaje, antes, Nombres(d));
    }
}

// The depth limit leaves room for what real models nest, and a model reaches into its subfolders.
TEST(ModelosHostiles, DeepButAllowedTreesAndSubfoldersBake) {
    const std::string d = Directorio_Temporal();
    fs::create_directory(d + "/sub");
    Escribe_Texto(d + "/sub/m.mtl", "newmtl rojo\nKd 1 0 0\n");
    Escribe_Texto(d + "/m.obj", "mtllib sub/m.mtl\nusemtl rojo\n" + OBJ_TRIANGULO);
    Escribe_Texto(d + "/hondo.gltf", GLTF(TRIANGULO, 999));
    for (const char* modelo : {"m.obj", "hondo.gltf"}) {
        const t_resultado r =
            Hornea(d, {modelo, "-o", "atlas.png", "--vistas", "2", "--celda", "16"});
        EXPECT_EQ(r.estado, 0) << modelo << ": " << r.error;
        EXPECT_EQ(r.error, "") << modelo;
        t_descripcion_atlas leida;
        EXPECT_TRUE(Lee_Descripcion_Atlas((d + "/atlas.json").c_str(), leida)) << modelo;
    }
}

//----------------------------------------------------------------------------------------------
// Output names and temporary files
//----------------------------------------------------------------------------------------------

struct t_salida_hostil {
    const char* nombre;
    std::string atlas; // the -o name
    std::function<void(const std::string& dir)> prepara;
    int estado;
    const char* mensaje; // in standard error; "" for a quiet success
};

// Names the command must write under, or refuse at once; a name placed where a fixed temporary
// name would be is neither followed nor waited on.
TEST(SalidasHostiles, NamesAreWrittenOrRefusedInOneLine) {
    const std::string largo = std::string(246, 'a') + ".png";
    // clang-format off
    const t_salida_hostil casos[] = {
        {"capital .PNG",            "ATLAS.PNG",                   nullptr, 0, ""},
        {"name of 250 characters",  largo,                         nullptr, 0, ""},
        {"not a PNG name",          "atlas.jpg",                   nullptr, 2, "-o atlas.jpg: el atlas se escribe en PNG"},
        {"description name too long", std::string(251, 'b') + ".png", nullptr, 2, "pasa de 255 caracteres"},
        {"not UTF-8",               "atlas\xff.png",               nullptr, 1, "no es UTF-8"},
        {"link on the picture's temporary name", "atlas.png", [](const std::string& d) {
             Escribe_Texto(d + "/victima", "intacta");
             fs::create_symlink(d + "/victima", d + "/atlas.png.tmp"); }, 0, ""},
        {"FIFO on the description's temporary name", "atlas.png", [](const std::string& d) {
             mkfifo((d + "/atlas.json.parcial").c_str(), 0600); }, 0, ""},
    };
    // clang-format on
    for (const t_salida_hostil& c : casos) {
        const std::string d = Directorio_Temporal();
        Escribe_Texto(d + "/m.obj", OBJ_TRIANGULO);
        if (c.prepara) c.prepara(d);
        const std::vector<std::string> antes = Nombres(d);
        const t_resultado r = Hornea(d, {"m.obj", "-o", c.atlas, "--vistas", "2", "--celda", "16"});
        EXPECT_TRUE(r.termino) << c.nombre << ": still running";
        EXPECT_EQ(r.estado, c.estado) << c.nombre << ": " << r.error;
        EXPECT_NE(r.error.find(c.mensaje), std::string::npos) << c.nombre << ": " << r.error;
        std::vector<std::string> esperados = antes;
        if (c.estado == 0) {
            const std::string base = c.atlas.substr(0, c.atlas.size() - 4);
            esperados.push_back(c.atlas);
            esperados.push_back(base + ".json");
            std::sort(esperados.begin(), esperados.end());
            t_descripcion_atlas leida;
            EXPECT_TRUE(Lee_Descripcion_Atlas((d + "/" + base + ".json").c_str(), leida))
                << c.nombre;
            EXPECT_EQ(leida.imagen, c.atlas) << c.nombre;
        }
        EXPECT_EQ(Nombres(d), esperados) << c.nombre;
        if (fs::exists(d + "/victima")) {
            EXPECT_EQ(Lee_Bytes(d + "/victima").size(), 7u) << c.nombre << ": link followed";
        }
    }
}

// The pair an earlier bake wrote, byte for byte.
struct t_par {
    std::vector<unsigned char> imagen, descripcion;
};

static t_par Lee_Par(const std::string& d) {
    return {Lee_Bytes(d + "/atlas.png"), Lee_Bytes(d + "/atlas.json")};
}

// A write that fails (past a file-size limit) or a description that cannot take its name (a
// folder is there) fails the bake and leaves the earlier pair whole, and nothing else.
TEST(SalidasHostiles, FailedWriteKeepsTheEarlierPairWhole) {
    const std::string d = Directorio_Temporal();
    Escribe_Texto(d + "/m.obj", OBJ_TRIANGULO);
    Escribe_Texto(d + "/otro.obj", "v 0 0 0\nv 3 0 0\nv 0 2 1\nf 1 2 3\n");
    const std::vector<std::string> pequeno = {"-o", "atlas.png", "--vistas", "2", "--celda", "16"};
    std::vector<std::string> argumentos = {"m.obj"};
    argumentos.insert(argumentos.end(), pequeno.begin(), pequeno.end());
    ASSERT_EQ(Hornea(d, argumentos).estado, 0);
    const t_par antes = Lee_Par(d);
    const std::vector<std::string> nombres = Nombres(d);

    // A limit far below the new picture: the first temporary cannot be written whole.
    argumentos = {"otro.obj", "-o", "atlas.png", "--vistas", "16", "--celda", "64"};
    struct rlimit previo;
    getrlimit(RLIMIT_FSIZE, &previo);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = {4096, previo.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limite);
    const t_resultado r = Hornea(d, argumentos);
    setrlimit(RLIMIT_FSIZE, &previo);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(r.estado, 1) << r.error;
    EXPECT_EQ(Nombres(d), nombres);
    EXPECT_TRUE(Lee_Par(d).imagen == antes.imagen && Lee_Par(d).descripcion == antes.descripcion)
        << "the earlier pair changed";

    // The description's name held by a folder: the new picture must not stay without it.
    fs::create_directory(d + "/otra");
    ASSERT_EQ(
        Hornea(d + "/otra", {"../otro.obj", "-o", "atlas.png", "--vistas", "2", "--celda", "16"})
            .estado,
        0);
    fs::remove(d + "/otra/atlas.json");
    fs::create_directory(d + "/otra/atlas.json");
    Escribe_Texto(d + "/otra/atlas.json/dentro", "x");
    const std::vector<unsigned char> imagen = Lee_Bytes(d + "/otra/atlas.png");
    const std::vector<std::string> en_otra = Nombres(d + "/otra");
    const t_resultado s =
        Hornea(d + "/otra", {"../m.obj", "-o", "atlas.png", "--vistas", "2", "--celda", "16"});
    EXPECT_EQ(s.estado, 1) << s.error;
    EXPECT_EQ(std::count(s.error.begin(), s.error.end(), '\n'), 1) << s.error;
    EXPECT_EQ(Nombres(d + "/otra"), en_otra);
    EXPECT_TRUE(Lee_Bytes(d + "/otra/atlas.png") == imagen) << "the earlier picture was lost";
}

// Waits until something is made in dir or the command has ended; whether something was.
static bool Espera_Creacion(int inotify) {
    pollfd p = {inotify, POLLIN, 0};
    while (Programa_En_Curso() != 0) {
        if (poll(&p, 1, 20) > 0) return true;
        siginfo_t info = {};
        if (waitid(P_PID, Programa_En_Curso(), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0)
            return false;
    }
    return false;
}

// SIGINT or SIGTERM as the first file of the write appears: the command ends by the signal and
// leaves the folder as it found it.
TEST(SalidasHostiles, SignalWhileWritingLeavesNothing) {
    for (int senal : {SIGINT, SIGTERM}) {
        const std::string d = Directorio_Temporal();
        Escribe_Texto(d + "/m.obj", OBJ_TRIANGULO);
        const std::vector<std::string> antes = Nombres(d);
        const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(inotify, 0);
        inotify_add_watch(inotify, d.c_str(), IN_CREATE);
        bool creado = false;
        const t_resultado r =
            Hornea(d, {"m.obj", "-o", "atlas.png", "--vistas", "8", "--celda", "256"}, [&] {
                creado = Espera_Creacion(inotify);
                if (creado) kill(Programa_En_Curso(), senal);
            });
        close(inotify);
        ASSERT_TRUE(creado) << strsignal(senal) << ": nothing was written: " << r.error;
        EXPECT_TRUE(r.termino);
        EXPECT_EQ(r.estado, -1) << strsignal(senal) << ": it should end by the signal";
        EXPECT_EQ(Nombres(d), antes) << strsignal(senal) << ": left behind";
    }
}

//----------------------------------------------------------------------------------------------
// The atlas loader
//----------------------------------------------------------------------------------------------

// Carga_Atlas_Octaedrico in a child process of its own, so that a hang, an abort or an exception
// is seen rather than suffered: estado 0 when it loaded, 1 when it refused, -1 otherwise.
static t_resultado Carga_En_Hijo(const std::string& ruta) {
    t_resultado r;
    int tubo[2];
    if (pipe(tubo) != 0) return r;
    const pid_t hijo = fork();
    if (hijo == 0) {
        dup2(tubo[1], 2);
        close(tubo[0]);
        close(tubo[1]);
        c_atlas_octaedrico* atlas = new c_atlas_octaedrico(1, 1);
        // An exception out of the loader ends the child as it ends a program, never in the
        // test's own handler.
        try {
            _exit(Carga_Atlas_Octaedrico(ruta.c_str(), *atlas) ? 0 : 1);
        } catch (...) {
            std::abort();
        }
    }
    close(tubo[1]);
    int estado = 0;
    r.termino = Espera_Hasta([&] { return waitpid(hijo, &estado, WNOHANG) == hijo; });
    if (!r.termino) {
        kill(hijo, SIGKILL);
        waitpid(hijo, &estado, 0);
    } else if (WIFEXITED(estado)) {
        r.estado = WEXITSTATUS(estado);
    }
    char bloque[4096];
    ssize_t n;
    while ((n = read(tubo[0], bloque, sizeof bloque)) > 0)
        r.error.append(bloque, static_cast<size_t>(n));
    close(tubo[0]);
    return r;
}

// A description of 2 cells of 64 pixels naming the picture, with the radius given.
static std::string Descripcion_Atlas(const std::string& imagen, const std::string& radio = "1") {
    return "{\"version\": 1, \"celdas_por_lado\": 2, \"lado_celda\": 64, \"proyeccion\": "
           "\"hemioctaedrica\", \"centro\": [0, 0, 0], \"radio\": " +
           radio + ", \"arriba\": [0, 1, 0], \"imagen\": \"" + imagen + "\"}";
}

// The start of an RGBA PNG of 12000 by 12000: a true header, then the file ends.
static std::vector<unsigned char> Cabecera_12000() {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (int k = 0; k < 2; k++)
        png.insert(png.end(), {0x00, 0x00, 0x2E, 0xE0}); // 12000
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

struct t_carga_hostil {
    const char* nombre;
    std::string descripcion; // the path handed to the loader, in the case's folder unless absolute
    std::function<void(const std::string& dir)> prepara;
    const char* mensaje;
};

// Descriptions and pictures the loader must refuse in one line, without hanging or aborting.
TEST(CargaHostil, IsRefusedInOneLine) {
    // clang-format off
    const t_carga_hostil casos[] = {
        {"description a folder", "carpeta.json", [](const std::string& d) {
             fs::create_directory(d + "/carpeta.json"); }, "no es un archivo regular"},
        {"description /proc/self/mem", "/proc/self/mem", nullptr, "no se pudo leer"},
        {"description a FIFO", "fifo.json", [](const std::string& d) {
             mkfifo((d + "/fifo.json").c_str(), 0600); }, "no es un archivo regular"},
        {"picture a FIFO", "a.json", [](const std::string& d) {
             mkfifo((d + "/fifo.png").c_str(), 0600);
             Escribe_Texto(d + "/a.json", Descripcion_Atlas("fifo.png")); },
         "no es un archivo regular"},
        {"picture of 12000 by 12000 for 128", "a.json", [](const std::string& d) {
             Escribe_Bytes(d + "/grande.png", Cabecera_12000());
             Escribe_Texto(d + "/a.json", Descripcion_Atlas("grande.png")); },
         "imagen de 12000 por 12000, se esperaba RGBA de 128 por 128"},
        {"radius 1e-45", "a.json", [](const std::string& d) {
             Escribe_PNG(d + "/a.png", t_imagen(128, 128, 4));
             Escribe_Texto(d + "/a.json", Descripcion_Atlas("a.png", "1e-45")); },
         "\"radio\" falta o no es un numero positivo"},
        {"centre of 1e300", "a.json", [](const std::string& d) {
             Escribe_Texto(d + "/a.json", "{\"version\": 1, \"celdas_por_lado\": 2, \"lado_celda\": 64, "
                           "\"proyeccion\": \"hemioctaedrica\", \"centro\": [1e300, 0, 0]}"); },
         "\"centro\" no son tres numeros"},
    };
    // clang-format on
    for (const t_carga_hostil& c : casos) {
        const std::string d = Directorio_Temporal();
        if (c.prepara) c.prepara(d);
        const std::string ruta = c.descripcion[0] == '/' ? c.descripcion : d + "/" + c.descripcion;
        const t_resultado r = Carga_En_Hijo(ruta);
        EXPECT_TRUE(r.termino) << c.nombre << ": still loading";
        EXPECT_EQ(r.estado, 1) << c.nombre << ": " << r.error;
        EXPECT_NE(r.error.find(c.mensaje), std::string::npos) << c.nombre << ": " << r.error;
        EXPECT_EQ(std::count(r.error.begin(), r.error.end(), '\n'), 1)
            << c.nombre << ": " << r.error;
    }
}

//----------------------------------------------------------------------------------------------
// The viewer's model
//----------------------------------------------------------------------------------------------

// The viewer reads --modelo through the same reader: a model that hung or crashed it ends it
// with status 1 and the reader's one line.
TEST(VisorHostil, RefusesModelsThatWouldHangOrCrashIt) {
    const std::string dir = Copia_Directorio_Ejecucion();
    ASSERT_EQ(Hornea(dir, {"Modelos/Arbol_1.obj", "-o", "a.png", "--vistas", "2", "--celda", "16"})
                  .estado,
              0);
    mkfifo((dir + "/b.bin").c_str(), 0600);
    Escribe_Texto(dir + "/fifo.gltf", GLTF(TRIANGULO, 0, 1.0f, "b.bin"));
    Escribe_Texto(dir + "/hondo.gltf", GLTF(TRIANGULO, 100000));
    const std::pair<const char*, const char*> casos[] = {
        {"fifo.gltf", "Falla Modelo: fifo.gltf: b.bin no es un archivo regular\n"},
        {"hondo.gltf",
         "Falla Modelo: hondo.gltf: nodos anidados 100001 niveles, mas que el limite de 1000\n"},
    };
    for (const auto& [modelo, linea] : casos) {
        const t_resultado r = Ejecuta_Programa(dir, {}, nullptr, LIMITE_CUELGUE_S, "visor_arboles",
                                               {"--atlas", "a.json", "--modelo", modelo});
        EXPECT_TRUE(r.termino) << modelo << ": still running";
        EXPECT_EQ(r.estado, 1) << modelo;
        EXPECT_EQ(r.error, linea) << modelo;
    }
}

// A name that is not UTF-8 cannot go into JSON: the writer refuses it in one line, writes
// nothing, and throws nothing at its caller.
TEST(CargaHostil, DescriptionWithANameNotUTF8IsRefusedWithoutThrowing) {
    const std::string d = Directorio_Temporal();
    t_descripcion_atlas descripcion;
    descripcion.version = 1;
    descripcion.imagen = "atlas\xff.png";
    c_error_estandar error;
    bool escrita = true;
    EXPECT_NO_THROW(escrita = Escribe_Descripcion_Atlas((d + "/a.json").c_str(), descripcion));
    EXPECT_FALSE(escrita);
    EXPECT_EQ(error.texto(),
              "Falla Archivo_Atlas: " + d + "/a.json: un nombre que guarda no es UTF-8\n");
    EXPECT_TRUE(Nombres(d).empty()) << "left behind: " << Nombres(d).front();
}
