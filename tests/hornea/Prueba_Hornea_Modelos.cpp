// Hornea modelos: models as people export them, through the baking command and c_modelo. A file
// Z up, in other units or with its pivot at its foot bakes upright into the same picture and
// records its size and foot; pictures named with backslashes and another letter case are found
// inside the model's folder and nowhere else; a missing picture is said once; the command's
// refusals of its own options and of an output folder it cannot write come first, in one line.
#include "Archivo_Atlas.h"
#include "Error_Estandar.h"
#include "Escritura_Imagenes.h"
#include "Modelo.h"
#include "Pruebas_GL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Running the command and reading what it wrote
//----------------------------------------------------------------------------------------------

struct t_salida {
    int estado = -1;   // exit status, -1 when it did not exit normally
    std::string error; // everything it wrote to standard error
};

// Runs the command with the arguments, without a display, and waits for it to end.
static t_salida Hornea(const std::vector<std::string>& argumentos) {
    int tubo[2];
    if (pipe(tubo) != 0) return {};
    std::vector<char*> argv = {const_cast<char*>(IMPOSTORES_HORNEA)};
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t hijo = fork();
    if (hijo == 0) {
        dup2(tubo[1], 2);
        close(tubo[0]);
        close(tubo[1]);
        unsetenv("DISPLAY");
        execv(IMPOSTORES_HORNEA, argv.data());
        _exit(127);
    }
    close(tubo[1]);
    t_salida s;
    char bloque[4096];
    ssize_t n;
    while ((n = read(tubo[0], bloque, sizeof bloque)) > 0)
        s.error.append(bloque, n);
    close(tubo[0]);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    if (WIFEXITED(estado)) s.estado = WEXITSTATUS(estado);
    return s;
}

// An atlas picture as its file keeps it: RGBA, top row first, lado pixels a side.
struct t_atlas_leido {
    int lado = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* en(int x, int y) const {
        return &rgba[4 * (static_cast<size_t>(y) * lado + x)];
    }
};

// The picture file; empty when unreadable or not a square.
static t_atlas_leido Lee_Atlas(const std::string& ruta) {
    t_atlas_leido a;
    SDL_Surface* s = IMG_Load(ruta.c_str());
    if (s == nullptr) return a;
    SDL_Surface* gl = Prepara_Imagen_GL(s);
    SDL_FreeSurface(s);
    if (gl != nullptr && gl->format->BytesPerPixel == 4 && gl->w == gl->h) {
        a.lado = gl->w;
        // Prepara_Imagen_GL turns it bottom row first; turned back here.
        for (int y = gl->h - 1; y >= 0; y--) {
            const unsigned char* fila = static_cast<unsigned char*>(gl->pixels) + y * gl->pitch;
            a.rgba.insert(a.rgba.end(), fila, fila + 4 * gl->w);
        }
    }
    if (gl != nullptr) SDL_FreeSurface(gl);
    return a;
}

// The description beside an atlas picture, discarded when it cannot be read.
static nlohmann::json Lee_Descripcion(const std::string& png) {
    std::ifstream f(png.substr(0, png.size() - 4) + ".json");
    return nlohmann::json::parse(f, nullptr, false);
}

// A text file written for a case.
static void Escribe_Texto(const std::string& ruta, const std::string& texto) {
    std::ofstream(ruta, std::ios::binary) << texto;
}

// The lines of a text.
static int Lineas(const std::string& texto) {
    return static_cast<int>(std::count(texto.begin(), texto.end(), '\n'));
}

//----------------------------------------------------------------------------------------------
// Up axis, scale and foot
//----------------------------------------------------------------------------------------------

static const int VISTAS = 4, CELDA = 64;

// A post four units tall on a one-unit base, its lowest point a unit under its origin and half a
// unit right of it: a blue shaft, a red cap over it and a green nose on its front (+Z), written
// Y up, or Z up (each point (x, y, z) as (x, -z, y), as Blender's own axes keep it).
static std::string Poste(bool z_arriba) {
    std::string obj = "mtllib poste.mtl\n";
    // Boxes of (x0, y0, z0, x1, y1, z1), Y up, each in its material.
    const struct {
        const char* material;
        float caja[6];
    } partes[] = {{"azul", {0.0f, -1.0f, -0.5f, 1.0f, 2.5f, 0.5f}},
                  {"rojo", {0.0f, 2.5f, -0.5f, 1.0f, 3.0f, 0.5f}},
                  {"verde", {0.3f, 1.0f, 0.5f, 0.7f, 1.4f, 0.9f}}};
    // The six faces of a box by its corners (bit 0 x, bit 1 y, bit 2 z), counter-clockwise
    // seen from outside.
    const int caras[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    int base = 1;
    char linea[128];
    for (const auto& p : partes) {
        obj += std::string("usemtl ") + p.material + "\n";
        for (int k = 0; k < 8; k++) {
            const float x = p.caja[(k & 1) ? 3 : 0], y = p.caja[(k & 2) ? 4 : 1],
                        z = p.caja[(k & 4) ? 5 : 2];
            if (z_arriba)
                snprintf(linea, sizeof linea, "v %g %g %g\n", x, -z, y);
            else
                snprintf(linea, sizeof linea, "v %g %g %g\n", x, y, z);
            obj += linea;
        }
        for (const auto& c : caras) {
            snprintf(linea, sizeof linea, "f %d %d %d %d\n", base + c[0], base + c[1], base + c[2],
                     base + c[3]);
            obj += linea;
        }
        base += 8;
    }
    return obj;
}

// The post's two files and their materials in a new folder; gives the folder.
static std::string Carpeta_Postes() {
    const std::string d = Directorio_Temporal();
    Escribe_Texto(d + "/poste.mtl", "newmtl azul\nKd 0 0 1\nnewmtl rojo\nKd 1 0 0\n"
                                    "newmtl verde\nKd 0 1 0\n");
    Escribe_Texto(d + "/poste_y.obj", Poste(false));
    Escribe_Texto(d + "/poste_z.obj", Poste(true));
    return d;
}

// Whether the atlas shows the post standing: in every cell where both its cap and its shaft are
// seen, the cap's pixels lie above the shaft's. Cells counted in *vistas.
static bool De_Pie(const t_atlas_leido& a, int* vistas) {
    *vistas = 0;
    bool de_pie = true;
    for (int ci = 0; ci < VISTAS; ci++)
        for (int cj = 0; cj < VISTAS; cj++) {
            double fila_roja = 0, fila_azul = 0;
            long rojos = 0, azules = 0;
            for (int y = cj * CELDA; y < (cj + 1) * CELDA; y++)
                for (int x = ci * CELDA; x < (ci + 1) * CELDA; x++) {
                    const unsigned char* p = a.en(x, y);
                    if (p[3] <= 127) continue;
                    if (p[0] > p[1] + 40 && p[0] > p[2] + 40) rojos++, fila_roja += y;
                    if (p[2] > p[0] + 40 && p[2] > p[1] + 40) azules++, fila_azul += y;
                }
            if (rojos < 10 || azules < 10) continue;
            ++*vistas;
            // Rows count from the top.
            de_pie = de_pie && fila_roja / rojos < fila_azul / azules;
        }
    return de_pie;
}

// The worst cell of two atlases: the least intersection over union of their coverage, and the
// largest root mean square of the colour difference where both cover.
static void Compara(const t_atlas_leido& a, const t_atlas_leido& b, double* iou, double* rms) {
    *iou = 1.0, *rms = 0.0;
    for (int ci = 0; ci < VISTAS; ci++)
        for (int cj = 0; cj < VISTAS; cj++) {
            long interseccion = 0, union_ = 0;
            double suma = 0.0;
            for (int y = cj * CELDA; y < (cj + 1) * CELDA; y++)
                for (int x = ci * CELDA; x < (ci + 1) * CELDA; x++) {
                    const unsigned char *p = a.en(x, y), *q = b.en(x, y);
                    const bool ca = p[3] > 127, cb = q[3] > 127;
                    union_ += ca || cb;
                    if (!(ca && cb)) continue;
                    interseccion++;
                    for (int c = 0; c < 3; c++)
                        suma += std::pow((p[c] - q[c]) / 255.0, 2);
                }
            if (union_ > 0) *iou = std::min(*iou, static_cast<double>(interseccion) / union_);
            if (interseccion > 0) *rms = std::max(*rms, std::sqrt(suma / (3.0 * interseccion)));
        }
}

struct t_caso_lectura {
    const char* nombre;
    const char* modelo;
    std::vector<std::string> opciones;
    bool de_pie;        // the same picture as the Y-up post read as it is, standing
    float escala;       // the recorded sizes over the plain post's
    bool pie_origen;    // the recorded foot is the origin, not the box's bottom under its centre
    const char* arriba; // the recorded up axis
};

// Each way of reading the post: the picture is the plain Y-up post's whenever it stands, the
// scale changes only the recorded sizes and the foot only the recorded foot; a Z-up file read as
// Y up lies down, which shows the check can fail.
TEST(Lectura, UpAxisScaleAndFootTable) {
    const std::string d = Carpeta_Postes();
    // clang-format off
    const t_caso_lectura casos[] = {
        {"Y up as it is",              "poste_y.obj", {},                                  true,  1.0f,   false, "y"},
        {"Z up turned",                "poste_z.obj", {"--arriba", "z"},                   true,  1.0f,   false, "z"},
        {"Z up read as Y lies down",   "poste_z.obj", {"--arriba", "y"},                   false, 1.0f,   false, "y"},
        {"a hundred times larger",     "poste_y.obj", {"--escala", "100"},                 true,  100.0f, false, "y"},
        {"foot at the origin",         "poste_y.obj", {"--pie", "origen"},                 true,  1.0f,   true,  "y"},
        {"Z up in centimetres, foot at the origin", "poste_z.obj",
                                        {"--pie", "origen", "--escala", "0.01", "--arriba", "z"}, true, 0.01f, true, "z"},
    };
    // clang-format on
    const std::string plano = d + "/plano.png";
    const std::vector<std::string> rejilla = {"--vistas", std::to_string(VISTAS), "--celda",
                                              std::to_string(CELDA)};
    std::vector<std::string> argumentos = {d + "/poste_y.obj", "-o", plano};
    argumentos.insert(argumentos.end(), rejilla.begin(), rejilla.end());
    ASSERT_EQ(Hornea(argumentos).estado, 0);
    const t_atlas_leido referencia = Lee_Atlas(plano);
    const nlohmann::json base = Lee_Descripcion(plano);
    ASSERT_EQ(referencia.lado, VISTAS * CELDA);
    ASSERT_FALSE(base.is_discarded());
    int vistas = 0;
    ASSERT_TRUE(De_Pie(referencia, &vistas));
    ASSERT_GE(vistas, VISTAS * VISTAS / 2) << "cells that see both cap and shaft";
    // The plain post's box runs from (0, -1, -0.5) to (1, 3, 0.9): its foot is under its centre.
    const float pie_caja[3] = {0.5f, -1.0f, 0.2f};

    for (const t_caso_lectura& c : casos) {
        const std::string png = d + "/caso.png";
        argumentos = {d + "/" + c.modelo, "-o", png};
        argumentos.insert(argumentos.end(), c.opciones.begin(), c.opciones.end());
        argumentos.insert(argumentos.end(), rejilla.begin(), rejilla.end());
        const t_salida s = Hornea(argumentos);
        ASSERT_EQ(s.estado, 0) << c.nombre << ": " << s.error;
        EXPECT_EQ(s.error, "") << c.nombre;
        const t_atlas_leido a = Lee_Atlas(png);
        ASSERT_EQ(a.lado, VISTAS * CELDA) << c.nombre;
        EXPECT_EQ(De_Pie(a, &vistas), c.de_pie) << c.nombre << ", over " << vistas << " cells";
        double iou, rms;
        Compara(referencia, a, &iou, &rms);
        printf("%s: least cell IoU %.4f, largest colour RMS %.4f\n", c.nombre, iou, rms);
        if (c.de_pie) {
            EXPECT_GE(iou, 0.99) << c.nombre;
            EXPECT_LE(rms, 0.02) << c.nombre;
        } else {
            EXPECT_LT(iou, 0.9) << c.nombre << ": a post lying down looks the same";
        }
        const nlohmann::json j = Lee_Descripcion(png);
        ASSERT_FALSE(j.is_discarded()) << c.nombre;
        EXPECT_EQ(j["origen"]["arriba"], c.arriba) << c.nombre;
        EXPECT_EQ(j["origen"]["escala"].get<float>(), c.escala) << c.nombre;
        EXPECT_EQ(j["origen"]["pie"], c.pie_origen ? "origen" : "caja") << c.nombre;
        if (!c.de_pie) continue;
        const float tolerancia = 1e-4f * c.escala;
        EXPECT_NEAR(j["radio"].get<float>(), c.escala * base["radio"].get<float>(), tolerancia)
            << c.nombre;
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(j["centro"][i].get<float>(), c.escala * base["centro"][i].get<float>(),
                        tolerancia)
                << c.nombre << ", centre " << i;
            EXPECT_NEAR(j["pie"][i].get<float>(), c.pie_origen ? 0.0f : c.escala * pie_caja[i],
                        tolerancia)
                << c.nombre << ", foot " << i;
        }
        t_descripcion_atlas leida;
        EXPECT_TRUE(Lee_Descripcion_Atlas((png.substr(0, png.size() - 4) + ".json").c_str(), leida))
            << c.nombre;
        EXPECT_TRUE(leida.con_lectura) << c.nombre;
    }
}

// c_modelo read with options: the box, foot and vertices are the turned and scaled ones, and
// options out of range are refused in one line before the file is read.
TEST(Lectura, ModelLoadsWithOptionsAndRefusesBadOnes) {
    Ventana();
    const std::string d = Carpeta_Postes();
    c_modelo llano, girado;
    ASSERT_TRUE(llano.carga(d + "/poste_y.obj"));
    t_opciones_modelo o;
    o.arriba = ARRIBA_Z;
    o.escala = 2.0f;
    o.pie = PIE_ORIGEN;
    ASSERT_TRUE(girado.carga(d + "/poste_z.obj", o));
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(girado.caja_minimo[i], 2.0f * llano.caja_minimo[i], 1e-5f) << i;
        EXPECT_NEAR(girado.caja_maximo[i], 2.0f * llano.caja_maximo[i], 1e-5f) << i;
        EXPECT_EQ(girado.pie[i], 0.0f) << i;
    }
    EXPECT_TRUE(Cerca_Vector("foot under the box", std::vector<float>{0.5f, -1.0f, 0.2f}.data(),
                             llano.pie, 3));
    ASSERT_EQ(girado.vertices.size(), llano.vertices.size());
    for (size_t k = 0; k < llano.vertices.size(); k++)
        ASSERT_NEAR(girado.vertices[k], 2.0f * llano.vertices[k], 1e-5f) << k;

    struct {
        const char* nombre;
        t_opciones_modelo opciones;
        const char* mensaje;
    } malas[] = {
        {"scale 0", {ARRIBA_Y, 0.0f, PIE_CAJA}, "escala 0: se espera"},
        {"negative scale", {ARRIBA_Y, -1.0f, PIE_CAJA}, "escala -1: se espera"},
        {"scale NaN", {ARRIBA_Y, std::nanf(""), PIE_CAJA}, "escala nan: se espera"},
        {"infinite scale", {ARRIBA_Y, INFINITY, PIE_CAJA}, "escala inf: se espera"},
        {"unknown axis", {static_cast<t_arriba_modelo>(7), 1.0f, PIE_CAJA}, "eje arriba"},
        {"unknown foot", {ARRIBA_Y, 1.0f, static_cast<t_pie_modelo>(-1)}, "pie desconocido"}};
    for (const auto& c : malas) {
        c_modelo m;
        c_error_estandar error;
        EXPECT_FALSE(m.carga(d + "/poste_y.obj", c.opciones)) << c.nombre;
        const std::string texto = error.texto();
        EXPECT_NE(texto.find(c.mensaje), std::string::npos) << c.nombre << ": " << texto;
        EXPECT_EQ(Lineas(texto), 1) << c.nombre << ": " << texto;
        EXPECT_EQ(m.lista, 0u) << c.nombre;
    }
    Restablece_Estado();
}

//----------------------------------------------------------------------------------------------
// Picture names
//----------------------------------------------------------------------------------------------

// Covered pixels of the atlas in the picture's cyan and in the white material's grey.
struct t_colores {
    long cian = 0, gris = 0;
};

static t_colores Colores(const t_atlas_leido& a) {
    t_colores c;
    for (size_t p = 0; p < a.rgba.size(); p += 4) {
        const unsigned char* q = &a.rgba[p];
        if (q[3] <= 127) continue;
        if (q[2] > q[0] + 60 && q[1] > q[0] + 60) c.cian++;
        if (std::abs(q[0] - q[2]) < 10 && std::abs(q[0] - q[1]) < 10 && q[0] > 40) c.gris++;
    }
    return c;
}

struct t_caso_imagen {
    const char* nombre;
    const char* map_kd; // as the material library names the picture
    int estado;
    const char* mensaje; // in standard error; "" for a quiet bake
    bool textura;        // the picture's colour baked, rather than the material's
};

// A white square whose material names its picture as each case says: found through
// backslashes and another letter case inside the model's folder, never outside it, never a
// FIFO; a picture not there keeps the material's colour with one warning.
TEST(Imagenes, NamesAsExportersWriteThem) {
    // clang-format off
    const t_caso_imagen casos[] = {
        {"as on disk",                  "textures/bark.png",     0, "", true},
        {"backslashes, other case",     "textures\\Bark.PNG",    0, "", true},
        {"dot first, backslashes",      ".\\textures\\bark.png", 0, "", true},
        {"folder in capitals",          "TEXTURES/BARK.png",     0, "", true},
        {"name missing in any case",    "textures\\Falta.png",   0, "no se pudo leer la imagen textures\\Falta.png del material blanco", false},
        {"above the folder as written", "..\\fuera.png",         1, "..\\fuera.png esta fuera de la carpeta del modelo", false},
        {"above the folder, other case", "..\\FUERA.PNG",        0, "no se pudo leer la imagen ..\\FUERA.PNG", false},
        {"through a link out, other case", "Enlace\\Bark.png",   0, "no se pudo leer la imagen Enlace\\Bark.png", false},
        {"a FIFO in another case",      "TEXTURES\\Tubo.PNG",    1, "no es un archivo regular", false},
        {"absolute with backslashes",   "\\etc\\fuera.png",      1, "esta fuera de la carpeta del modelo", false},
    };
    // clang-format on
    const std::string raiz = Directorio_Temporal();
    const std::string d = raiz + "/modelo";
    fs::create_directories(d + "/textures");
    fs::create_directories(raiz + "/afuera");
    t_imagen cian(8, 8, 3);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            cian.en(x, y)[1] = cian.en(x, y)[2] = 255;
    ASSERT_TRUE(Escribe_PNG(d + "/textures/bark.png", cian));
    ASSERT_TRUE(Escribe_PNG(raiz + "/fuera.png", cian));
    ASSERT_TRUE(Escribe_PNG(raiz + "/afuera/bark.png", cian));
    fs::create_directory_symlink(raiz + "/afuera", d + "/enlace");
    ASSERT_EQ(mkfifo((d + "/textures/tubo.png").c_str(), 0600), 0);
    Escribe_Texto(d + "/cuadro.obj", "mtllib cuadro.mtl\nusemtl blanco\nv -1 -1 0\nv 1 -1 0\n"
                                     "v 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                     "f 1/1 2/2 3/3 4/4\n");
    for (const t_caso_imagen& c : casos) {
        Escribe_Texto(d + "/cuadro.mtl",
                      std::string("newmtl blanco\nKd 1 1 1\nmap_Kd ") + c.map_kd + "\n");
        const std::string png = raiz + "/cuadro.png";
        std::remove(png.c_str());
        const t_salida s = Hornea({d + "/cuadro.obj", "-o", png, "--vistas", "2", "--celda", "32"});
        EXPECT_EQ(s.estado, c.estado) << c.nombre << ": " << s.error;
        if (*c.mensaje == '\0')
            EXPECT_EQ(s.error, "") << c.nombre;
        else
            EXPECT_NE(s.error.find(c.mensaje), std::string::npos) << c.nombre << ": " << s.error;
        EXPECT_LE(Lineas(s.error), 1) << c.nombre << ": " << s.error;
        if (c.estado != 0) continue;
        const t_colores colores = Colores(Lee_Atlas(png));
        EXPECT_GT(c.textura ? colores.cian : colores.gris, 100) << c.nombre;
        EXPECT_EQ(c.textura ? colores.gris : colores.cian, 0) << c.nombre;
    }
}

// Three materials naming one missing picture and a fourth naming another: two lines, each
// naming its picture once with the materials that wanted it; the found picture says nothing.
TEST(Imagenes, EachMissingPictureIsSaidOnce) {
    const std::string d = Directorio_Temporal();
    ASSERT_TRUE(Escribe_PNG(d + "/hay.png", t_imagen(4, 4, 3)));
    std::string mtl, obj = "mtllib m.mtl\nvt 0 0\nvt 1 0\nvt 0 1\n";
    const char* const materiales[][2] = {{"corteza", "falta.png"}, {"rama", "falta.png"},
                                         {"tronco", "falta.png"},  {"hoja", "otra.png"},
                                         {"flor", "hay.png"},      {"raiz", "hay.png"}};
    int k = 0;
    for (const auto& m : materiales) {
        mtl += std::string("newmtl ") + m[0] + "\nKd 1 1 1\nmap_Kd " + m[1] + "\n";
        const std::string x = std::to_string(k), v = std::to_string(3 * k + 1);
        obj += "usemtl " + std::string(m[0]) + "\nv " + x + " 0 0\nv " + x + ".5 0 0\nv " + x +
               " 1 0\nf " + v + "/1 " + std::to_string(3 * k + 2) + "/2 " +
               std::to_string(3 * k + 3) + "/3\n";
        k++;
    }
    Escribe_Texto(d + "/m.mtl", mtl);
    Escribe_Texto(d + "/m.obj", obj);
    const t_salida s = Hornea({d + "/m.obj", "-o", d + "/m.png", "--vistas", "2", "--celda", "16"});
    ASSERT_EQ(s.estado, 0) << s.error;
    EXPECT_EQ(s.error,
              "Aviso Modelo: no se pudo leer la imagen falta.png de los materiales corteza, rama y "
              "tronco: se dibujan con su color\n"
              "Aviso Modelo: no se pudo leer la imagen otra.png del material hoja: se dibuja con "
              "su color\n");
}

// A real export: Debian's spider, whose materials name `.\SpiderTex.jpg`
// and four more that way, bakes quietly with its pictures; the same model without its pictures
// warns once for each and bakes the materials' flat grey, so the two atlases differ in colour.
TEST(Imagenes, DebianSpiderBakesWithItsPictures) {
    const std::string origen = "/usr/share/assimp/models/OBJ";
    ASSERT_TRUE(fs::exists(origen + "/spider.obj"))
        << "comes with assimp-testmodels (scripts/dependencias.sh)";
    const std::string d = Directorio_Temporal();
    const std::string sin_imagenes = Directorio_Temporal();
    for (const char* archivo : {"spider.obj", "spider.mtl"})
        fs::copy_file(origen + "/" + archivo, sin_imagenes + "/" + archivo);
    // Saturation and darkness of the covered pixels, averaged.
    struct t_medida {
        double saturacion = 0, luz = 0;
    } medidas[2];
    const std::string modelos[2] = {origen + "/spider.obj", sin_imagenes + "/spider.obj"};
    for (int k = 0; k < 2; k++) {
        const std::string png = d + "/arana" + std::to_string(k) + ".png";
        const t_salida s = Hornea({modelos[k], "-o", png, "--vistas", "4", "--celda", "64"});
        ASSERT_EQ(s.estado, 0) << s.error;
        EXPECT_EQ(Lineas(s.error), k == 0 ? 0 : 5) << s.error;
        if (k == 1) {
            EXPECT_NE(s.error.find("no se pudo leer la imagen .\\SpiderTex.jpg del material "
                                   "HLeibTex"),
                      std::string::npos)
                << s.error;
        }
        const t_atlas_leido a = Lee_Atlas(png);
        ASSERT_EQ(a.lado, 256);
        long cubiertos = 0;
        for (size_t p = 0; p < a.rgba.size(); p += 4) {
            const unsigned char* q = &a.rgba[p];
            if (q[3] <= 127) continue;
            cubiertos++;
            const int alto = std::max({q[0], q[1], q[2]}), bajo = std::min({q[0], q[1], q[2]});
            medidas[k].saturacion += alto == 0 ? 0.0 : (alto - bajo) / static_cast<double>(alto);
            medidas[k].luz += alto / 255.0;
        }
        ASSERT_GT(cubiertos, 1000) << modelos[k];
        medidas[k].saturacion /= cubiertos;
        medidas[k].luz /= cubiertos;
        printf("%s: mean saturation %.3f, mean value %.3f\n", k == 0 ? "with pictures" : "without",
               medidas[k].saturacion, medidas[k].luz);
    }
    EXPECT_GT(medidas[0].saturacion, medidas[1].saturacion + 0.1) << "the pictures' browns";
    EXPECT_LT(medidas[0].luz, medidas[1].luz - 0.2) << "the pictures are darker than the grey";
}

//----------------------------------------------------------------------------------------------
// The command's own refusals
//----------------------------------------------------------------------------------------------

struct t_caso_mensaje {
    const char* nombre;
    std::vector<std::string> argumentos; // MODEL stands for a model that exists, D for a folder
    int estado;
    const char* mensaje;
};

// Wrong options and output names, with status 2 and the usage line; an output folder that is
// missing, a file, or cannot take a file, with status 1 and one line, said before the model is
// read (the model named there does not exist). Nothing is written.
TEST(Mensajes, SayWhatIsWrongBeforeAnyWork) {
    const std::string d = Directorio_Temporal();
    const std::string modelo = d + "/m.obj";
    Escribe_Texto(modelo, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Escribe_Texto(d + "/archivo", "no es una carpeta");
    // clang-format off
    const t_caso_mensaje casos[] = {
        {"atlas named .jpg",       {"MODEL", "-o", "D/rock.jpg"},             2, "-o D/rock.jpg: el atlas se escribe en PNG, su nombre acaba en .png"},
        {"atlas without -o",       {"MODEL", "D/rock.png"},                   2, "sobra D/rock.png (el atlas se nombra con -o)"},
        {"atlas name only .png",   {"MODEL", "-o", "D/.png"},                 2, "falta el nombre del atlas antes de .png"},
        {"up axis x",              {"MODEL", "-o", "D/a.png", "--arriba", "x"}, 2, "--arriba x: se espera y o z"},
        {"up axis in capitals",    {"MODEL", "-o", "D/a.png", "--arriba", "Z"}, 2, "--arriba Z: se espera y o z"},
        {"scale 0",                {"MODEL", "-o", "D/a.png", "--escala", "0"}, 2, "--escala 0: se espera un numero mayor que 0"},
        {"negative scale",         {"MODEL", "-o", "D/a.png", "--escala", "-2"}, 2, "--escala -2: se espera"},
        {"scale not a number",     {"MODEL", "-o", "D/a.png", "--escala", "nan"}, 2, "--escala nan: se espera"},
        {"scale past a float",     {"MODEL", "-o", "D/a.png", "--escala", "1e39"}, 2, "--escala 1e39: se espera"},
        {"scale with units",       {"MODEL", "-o", "D/a.png", "--escala", "2cm"}, 2, "--escala 2cm: se espera"},
        {"scale without a value",  {"MODEL", "-o", "D/a.png", "--escala"},    2, "--escala sin valor"},
        {"foot not a name",        {"MODEL", "-o", "D/a.png", "--pie", "centro"}, 2, "--pie centro: se espera caja u origen"},
        {"missing output folder",  {"D/no_hay.obj", "-o", "D/no/hay/a.png"},  1, "la carpeta D/no/hay del atlas no existe"},
        {"output folder a file",   {"D/no_hay.obj", "-o", "D/archivo/a.png"}, 1, "D/archivo, donde iria el atlas, no es una carpeta"},
        {"output folder unwritable", {"D/no_hay.obj", "-o", "/proc/a.png"},   1, "no se puede escribir en la carpeta /proc del atlas"},
    };
    // clang-format on
    for (const t_caso_mensaje& c : casos) {
        std::vector<std::string> argumentos;
        for (std::string a : c.argumentos) {
            if (a == "MODEL") a = modelo;
            if (a.compare(0, 2, "D/") == 0) a = d + a.substr(1);
            argumentos.push_back(a);
        }
        std::string mensaje = c.mensaje;
        for (size_t p = 0; (p = mensaje.find("D/", p)) != std::string::npos; p += d.size())
            mensaje.replace(p, 1, d);
        const std::vector<std::string> antes = [&] {
            std::vector<std::string> n;
            for (const auto& e : fs::directory_iterator(d))
                n.push_back(e.path().filename());
            std::sort(n.begin(), n.end());
            return n;
        }();
        const t_salida s = Hornea(argumentos);
        EXPECT_EQ(s.estado, c.estado) << c.nombre << ": " << s.error;
        EXPECT_NE(s.error.find(mensaje), std::string::npos) << c.nombre << ": " << s.error;
        EXPECT_EQ(Lineas(s.error), c.estado == 2 ? 2 : 1) << c.nombre << ": " << s.error;
        std::vector<std::string> despues;
        for (const auto& e : fs::directory_iterator(d))
            despues.push_back(e.path().filename());
        std::sort(despues.begin(), despues.end());
        EXPECT_EQ(antes, despues) << c.nombre << ": the folder changed";
    }
}

//----------------------------------------------------------------------------------------------
// How the description records the reading
//----------------------------------------------------------------------------------------------

struct t_caso_descripcion {
    const char* nombre;
    const char* extra;   // the reading's fields in "origen"; "" for none and no foot
    const char* pie;     // the foot
    const char* mensaje; // in the refusal; nullptr when it loads
};

// A description without the reading (as written before) loads as a model read as it is; one with
// it gives it back; a foot or reading out of range is refused in one line naming the field.
TEST(Descripcion, ReadingIsRecordedAndChecked) {
    const std::string d = Directorio_Temporal();
    const std::string base = R"({"version": 1, "celdas_por_lado": 2, "lado_celda": 64,
        "proyeccion": "hemioctaedrica", "centro": [0, 0, 0], "radio": 1, "arriba": [0, 1, 0],
        "imagen": "atlas.png")";
    const std::string origen = R"(, "origen": {"archivo": "m.obj", )";
    // clang-format off
    const t_caso_descripcion casos[] = {
        {"written before",   "",                                                 "",           nullptr},
        {"Z up, cm, origin", R"("arriba": "z", "escala": 0.01, "pie": "origen"})", "[1, -2, 3]", nullptr},
        {"foot of two",      R"("arriba": "z", "escala": 1, "pie": "caja"})",      "[0, 0]",     "\"pie\" no son tres numeros"},
        {"axis x",           R"("arriba": "x", "escala": 1, "pie": "caja"})",      "[1, -2, 3]", "\"arriba\" falta o no es"},
        {"no axis",          R"("escala": 1, "pie": "caja"})",                     "[1, -2, 3]", "\"arriba\" falta o no es"},
        {"scale 0",          R"("arriba": "y", "escala": 0, "pie": "caja"})",      "[1, -2, 3]", "\"escala\" falta o no es un numero positivo"},
        {"scale as text",    R"("arriba": "y", "escala": "2", "pie": "caja"})",    "[1, -2, 3]", "\"escala\" falta o no es un numero positivo"},
        {"foot not a name",  R"("arriba": "y", "escala": 1, "pie": "centro"})",    "[1, -2, 3]", "\"pie\" falta o no es \"caja\" ni \"origen\""},
    };
    // clang-format on
    for (const t_caso_descripcion& c : casos) {
        const std::string ruta = d + "/atlas.json";
        const std::string extra = *c.extra == '\0' ? "" : origen + c.extra + ", \"pie\": " + c.pie;
        Escribe_Texto(ruta, base + extra + "}");
        t_descripcion_atlas leida;
        c_error_estandar error;
        const bool leido = Lee_Descripcion_Atlas(ruta.c_str(), leida);
        const std::string texto = error.texto();
        if (c.mensaje != nullptr) {
            EXPECT_FALSE(leido) << c.nombre;
            EXPECT_NE(texto.find(c.mensaje), std::string::npos) << c.nombre << ": " << texto;
            EXPECT_EQ(Lineas(texto), 1) << c.nombre << ": " << texto;
            continue;
        }
        ASSERT_TRUE(leido) << c.nombre << ": " << texto;
        const bool con = *c.extra != '\0';
        EXPECT_EQ(leida.con_lectura, con) << c.nombre;
        EXPECT_EQ(leida.lectura_arriba, con ? "z" : "y") << c.nombre;
        EXPECT_EQ(leida.lectura_escala, con ? 0.01f : 1.0f) << c.nombre;
        EXPECT_EQ(leida.lectura_pie, con ? "origen" : "caja") << c.nombre;
        const float pie[3] = {1, -2, 3}, cero[3] = {0, 0, 0};
        EXPECT_TRUE(Cerca_Vector("foot", con ? pie : cero, leida.pie, 3)) << c.nombre;
    }
}
