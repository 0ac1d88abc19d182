// Hornea: the baking command end to end with no display (its DISPLAY is taken away), the atlas
// it writes against the atlas of the same tree's display list, a model from outside the project,
// the models and command lines it must refuse, and the atlas loaded back from its files.
#include "Archivo_Atlas.h"
#include "Arboles_3D.h"
#include "Error_Estandar.h"
#include "Escritura_Imagenes.h"
#include "Horneado.h"
#include "Luces.h"
#include "Modelo.h"
#include "Octaedrico.h"
#include "Pruebas_GL.h"
#include "Receta_Atlas.h"
#include "Texturas_2D.h"

#include <GL/gl.h>
#include <SDL/SDL_image.h>
#include <nlohmann/json.hpp>
#include <pty.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

//----------------------------------------------------------------------------------------------
// Running the command
//----------------------------------------------------------------------------------------------

struct t_salida {
    int estado = -1;   // exit status, -1 when it did not exit normally
    std::string error; // everything it wrote to standard error
};

// Runs the command with the arguments, without a display, and waits for it to end; its standard
// error is a pipe, or a terminal (a pseudo-terminal's other end) when en_terminal.
static t_salida Hornea(const std::vector<std::string>& argumentos, bool en_terminal = false) {
    int lectura, escritura;
    if (en_terminal) {
        if (openpty(&lectura, &escritura, nullptr, nullptr, nullptr) != 0) return {};
    } else {
        int tubo[2];
        if (pipe(tubo) != 0) return {};
        lectura = tubo[0], escritura = tubo[1];
    }
    std::vector<char*> argv = {const_cast<char*>(IMPOSTORES_HORNEA)};
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t hijo = fork();
    if (hijo == 0) {
        dup2(escritura, 2);
        close(lectura);
        close(escritura);
        unsetenv("DISPLAY");
        execv(IMPOSTORES_HORNEA, argv.data());
        _exit(127);
    }
    close(escritura);
    t_salida s;
    char bloque[4096];
    ssize_t n;
    // A pseudo-terminal ends with EIO once the command has closed its side.
    while ((n = read(lectura, bloque, sizeof bloque)) > 0)
        s.error.append(bloque, n);
    close(lectura);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    if (WIFEXITED(estado)) s.estado = WEXITSTATUS(estado);
    return s;
}

// Whether anything is at ruta.
static bool Existe(const std::string& ruta) {
    struct stat e;
    return stat(ruta.c_str(), &e) == 0;
}

// The description beside an atlas picture.
static std::string Descripcion(const std::string& png) {
    return png.substr(0, png.size() - 4) + ".json";
}

// An RGBA picture file as OpenGL keeps textures: bottom row first. Empty when unreadable.
static std::vector<unsigned char> Lee_RGBA(const std::string& ruta, int* lado) {
    SDL_Surface* s = IMG_Load(ruta.c_str());
    if (s == nullptr) return {};
    SDL_Surface* gl = Prepara_Imagen_GL(s);
    SDL_FreeSurface(s);
    std::vector<unsigned char> rgba;
    if (gl != nullptr && gl->format->BytesPerPixel == 4 && gl->w == gl->h) {
        *lado = gl->w;
        for (int y = 0; y < gl->h; y++) {
            const unsigned char* fila = static_cast<unsigned char*>(gl->pixels) + y * gl->pitch;
            rgba.insert(rgba.end(), fila, fila + 4 * gl->w);
        }
    }
    if (gl != nullptr) SDL_FreeSurface(gl);
    return rgba;
}

// The atlas texture, bottom row first.
static std::vector<unsigned char> Textura(const c_atlas_octaedrico& a) {
    const int lado = a.n * a.lado_celda;
    std::vector<unsigned char> rgba(static_cast<size_t>(lado) * lado * 4);
    glBindTexture(GL_TEXTURE_2D, a.id_textura);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// A JSON file, discarded when it cannot be read or parsed.
static nlohmann::json Lee_JSON(const std::string& ruta) {
    std::ifstream f(ruta);
    return nlohmann::json::parse(f, nullptr, false);
}

//----------------------------------------------------------------------------------------------
// Comparing atlases
//----------------------------------------------------------------------------------------------

// The worst cells of two atlases: the least intersection over union of their coverage and the
// largest root mean square of the colour difference, with the cells (i * n + j) they are in.
struct t_diferencia {
    double iou = 1.0, rms = 0.0;
    int celda_iou = 0, celda_rms = 0;
};

// Compares two atlases of n by n cells of lado pixels, cell by cell: coverage is alpha above
// half, colour (0 to 1) is compared over the pixels both cover.
static t_diferencia Compara(const std::vector<unsigned char>& a,
                            const std::vector<unsigned char>& b, int n, int lado) {
    t_diferencia d;
    const int ancho = n * lado;
    for (int ci = 0; ci < n; ci++) {
        for (int cj = 0; cj < n; cj++) {
            long interseccion = 0, union_ = 0;
            double suma = 0.0;
            for (int y = cj * lado; y < (cj + 1) * lado; y++) {
                for (int x = ci * lado; x < (ci + 1) * lado; x++) {
                    const size_t p = 4 * (static_cast<size_t>(y) * ancho + x);
                    const bool ca = a[p + 3] > 127, cb = b[p + 3] > 127;
                    union_ += ca || cb;
                    if (!(ca && cb)) continue;
                    interseccion++;
                    for (int c = 0; c < 3; c++) {
                        const double e = (a[p + c] - b[p + c]) / 255.0;
                        suma += e * e;
                    }
                }
            }
            const double iou = union_ == 0 ? 1.0 : static_cast<double>(interseccion) / union_;
            const double rms = interseccion == 0 ? 0.0 : std::sqrt(suma / (3.0 * interseccion));
            if (iou < d.iou) d.iou = iou, d.celda_iou = ci * n + cj;
            if (rms > d.rms) d.rms = rms, d.celda_rms = ci * n + cj;
        }
    }
    return d;
}

//----------------------------------------------------------------------------------------------
// Baking in the test's own window
//----------------------------------------------------------------------------------------------

static const int VISTAS = 4, CELDA = 128;

// The box round every vertex, as the command frames a model.
static void Caja(const std::vector<float>& v, float* minimo, float* maximo) {
    for (int i = 0; i < 3; i++)
        minimo[i] = maximo[i] = v[i];
    for (size_t k = 0; k < v.size(); k += 3)
        for (int i = 0; i < 3; i++) {
            minimo[i] = std::min(minimo[i], v[k + i]);
            maximo[i] = std::max(maximo[i], v[k + i]);
        }
}

// Bakes the list into the atlas as the command does: its box, about the box's centre, under the
// command's light.
static bool Hornea_Lista(unsigned int lista, const float* minimo, const float* maximo,
                         c_atlas_octaedrico& atlas) {
    Restablece_Estado();
    c_luz luz;
    Prepara_Luz_Horneado(luz);
    c_horneador h;
    std::copy(minimo, minimo + 3, h.caja_minimo);
    std::copy(maximo, maximo + 3, h.caja_maximo);
    h.luz = &luz;
    for (int i = 0; i < 3; i++)
        atlas.centro[i] = 0.5f * (minimo[i] + maximo[i]);
    t_celda_horneada c = {&h, lista, 0.0f, 0};
    const bool hecho = atlas.hornea(Hornea_Celda, &c);
    Restablece_Estado();
    return hecho;
}

//----------------------------------------------------------------------------------------------
// The project's trees as files
//----------------------------------------------------------------------------------------------

// Each tree's OBJ and glTF files, baked by the command, against its display list baked here.
TEST(Arboles, FilesBakeAsTheirDisplayLists) {
    Ventana();
    c_textura_2D hoja;
    hoja.carga_2D(RUTA_HOJA, 1);
    const std::string salida = Directorio_Temporal();
    for (int tipo = 0; tipo < TIPOS_ARBOL_3D; tipo++) {
        const c_arbol_3D arbol(tipo, SEMILLAS_ARBOL_3D[tipo], &hoja);
        float minimo[3], maximo[3];
        Caja(arbol.vertices, minimo, maximo);
        c_atlas_octaedrico lista(VISTAS, CELDA);
        ASSERT_TRUE(Hornea_Lista(arbol.lista, minimo, maximo, lista));
        const std::vector<unsigned char> esperado = Textura(lista);
        for (const char* formato : {".obj", ".gltf"}) {
            const std::string nombre = "Arbol_" + std::to_string(tipo + 1) + formato;
            const std::string png = salida + "/" + nombre + ".png";
            const t_salida s =
                Hornea({Directorio_Ejecucion() + "/Modelos/" + nombre, "-o", png, "--vistas",
                        std::to_string(VISTAS), "--celda", std::to_string(CELDA)});
            ASSERT_EQ(s.estado, 0) << nombre << ": " << s.error;
            EXPECT_EQ(s.error, "") << nombre << ": quiet when not on a terminal";
            int lado = 0;
            const std::vector<unsigned char> hallado = Lee_RGBA(png, &lado);
            ASSERT_EQ(lado, VISTAS * CELDA) << png;
            const t_diferencia d = Compara(esperado, hallado, VISTAS, CELDA);
            printf("%s: least cell IoU %.4f (cell %d), largest colour RMS %.4f (cell %d)\n",
                   nombre.c_str(), d.iou, d.celda_iou, d.rms, d.celda_rms);
            EXPECT_GE(d.iou, 0.99) << nombre << ", cell " << d.celda_iou;
            EXPECT_LE(d.rms, 0.02) << nombre << ", cell " << d.celda_rms;
            const nlohmann::json j = Lee_JSON(Descripcion(png));
            ASSERT_FALSE(j.is_discarded()) << Descripcion(png);
            for (int i = 0; i < 3; i++)
                EXPECT_NEAR(j["centro"][i].get<float>(), lista.centro[i], 1e-4f) << nombre;
            EXPECT_NEAR(j["radio"].get<float>(), lista.medio_lado, 1e-4f) << nombre;
        }
    }
}

// On a terminal the command counts the cells as it bakes them, with the time left, on one line.
TEST(Arboles, ProgressOnATerminal) {
    const std::string png = Directorio_Temporal() + "/arbol.png";
    const t_salida s = Hornea({Directorio_Ejecucion() + "/Modelos/Arbol_1.glb", "-o", png,
                               "--vistas", "2", "--celda", "32"},
                              true);
    ASSERT_EQ(s.estado, 0) << s.error;
    for (int k = 1; k <= 4; k++) {
        const std::string cuenta = "\r" + std::to_string(k) + " de 4 celdas horneadas, quedan ";
        EXPECT_NE(s.error.find(cuenta), std::string::npos)
            << "no \"" << cuenta << "\" in: " << s.error;
    }
    EXPECT_EQ(std::count(s.error.begin(), s.error.end(), '\n'), 1) << s.error;
    EXPECT_TRUE(Existe(Descripcion(png)));
}

//----------------------------------------------------------------------------------------------
// A model nobody here wrote
//----------------------------------------------------------------------------------------------

// SHA-256 of a file's bytes in hexadecimal, as coreutils computes it.
static std::string Sha256(const std::string& ruta) {
    FILE* f = popen(("sha256sum '" + ruta + "'").c_str(), "r");
    if (f == nullptr) return "";
    char hex[65] = {0};
    const bool leido = fscanf(f, "%64s", hex) == 1;
    pclose(f);
    return leido ? hex : "";
}

// Khronos's textured box, as Debian's assimp-testmodels ships it: a unit cube with a picture on
// every face. Every cell sees the cube; its colours come from the picture, not one material.
TEST(Externo, TexturedBoxFromDebianBakes) {
    const std::string modelo = "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf";
    ASSERT_TRUE(Existe(modelo)) << modelo
                                << " comes with assimp-testmodels (scripts/dependencias.sh)";
    const std::string png = Directorio_Temporal() + "/caja.png";
    const t_salida s = Hornea({modelo, "-o", png, "--vistas", "4", "--celda", "64"});
    ASSERT_EQ(s.estado, 0) << s.error;
    EXPECT_EQ(s.error, "");
    int lado = 0;
    const std::vector<unsigned char> rgba = Lee_RGBA(png, &lado);
    ASSERT_EQ(lado, 256);
    for (int c = 0; c < 16; c++) {
        const int ci = c / 4, cj = c % 4;
        long cubiertos = 0;
        int minimo = 255, maximo = 0;
        for (int y = cj * 64; y < (cj + 1) * 64; y++)
            for (int x = ci * 64; x < (ci + 1) * 64; x++) {
                const unsigned char* p = &rgba[4 * (static_cast<size_t>(y) * lado + x)];
                if (p[3] <= 127) continue;
                cubiertos++;
                minimo = std::min<int>(minimo, p[1]);
                maximo = std::max<int>(maximo, p[1]);
            }
        // A cube framed on its sphere covers at least 2 / (pi * 3/4) ... of the square: over a
        // third.
        EXPECT_GT(cubiertos, 64 * 64 / 3) << "cell " << c;
        EXPECT_GT(maximo - minimo, 60) << "cell " << c << ": the picture's light and dark parts";
    }
    const nlohmann::json j = Lee_JSON(Descripcion(png));
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["celdas_por_lado"], 4);
    EXPECT_EQ(j["lado_celda"], 64);
    EXPECT_EQ(j["proyeccion"], "hemioctaedrica");
    EXPECT_EQ(j["imagen"], "caja.png");
    EXPECT_EQ(j["origen"]["archivo"], modelo);
    EXPECT_EQ(j["origen"]["sha256"], Sha256(modelo));
    const float arriba[3] = {0, 1, 0};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(j["centro"][i].get<float>(), 0.0f, 1e-5f);
        EXPECT_EQ(j["arriba"][i].get<float>(), arriba[i]);
    }
    // The sphere round the cube from -0.5 to 0.5.
    EXPECT_NEAR(j["radio"].get<float>(), std::sqrt(3.0f) / 2.0f, 1e-5f);
}

//----------------------------------------------------------------------------------------------
// Recipes
//----------------------------------------------------------------------------------------------

// A named recipe changed by single options, whatever their order, is what the command bakes and
// records: the atlas loaded from its files is framed, trimmed and mipmapped as the same recipe
// baked here from the model's display list and vertices.
TEST(Receta, ANamedRecipeWithSingleOptionsIsBakedAndRecorded) {
    Ventana();
    const std::string png = Directorio_Temporal() + "/receta.png";
    const std::string modelo = Directorio_Ejecucion() + "/Modelos/Arbol_2.obj";
    const t_salida s = Hornea({modelo, "--vistas", "3", "-o", png, "--receta", "O32p", "--celda",
                               "32", "--perspectiva", "64"});
    ASSERT_EQ(s.estado, 0) << s.error;
    const nlohmann::json j = Lee_JSON(Descripcion(png));
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["celdas_por_lado"], 3);
    EXPECT_EQ(j["lado_celda"], 32);
    const nlohmann::json& r = j["receta"];
    EXPECT_EQ(r["centro"], "copa");
    EXPECT_EQ(r["esfera"], "ajustada");
    EXPECT_EQ(r["alto_perspectiva"], 64.0);
    EXPECT_EQ(r["alto_pantalla"], 480);
    EXPECT_EQ(r["campo_vertical"], 45.0);
    EXPECT_EQ(r["mipmaps"], true);
    EXPECT_EQ(r["recorte"], true);
    EXPECT_EQ(r["normales"], false);
    EXPECT_EQ(r["normales_modelo"], false);

    c_modelo m;
    ASSERT_TRUE(m.carga(modelo));
    t_receta_atlas receta = *Busca_Receta("O32p");
    receta.vistas = 3;
    receta.lado_celda = 32;
    receta.alto_perspectiva = 64.0f;
    c_atlas_octaedrico horneado(receta);
    const t_modelo_atlas origen = Modelo_Atlas(m);
    Restablece_Estado();
    c_luz luz;
    Prepara_Luz_Horneado(luz);
    ASSERT_TRUE(Hornea_Atlas(horneado, origen, &luz));
    Restablece_Estado();
    float centroide[3];
    Centroide_Vertices(origen.vertices, origen.num_vertices, centroide);
    EXPECT_TRUE(Cerca_Vector("the crown's centre", centroide, horneado.centro, 3, 1e-5f));

    c_atlas_octaedrico cargado(1, 1);
    ASSERT_TRUE(Carga_Atlas_Octaedrico(Descripcion(png).c_str(), cargado));
    EXPECT_TRUE(Cerca_Vector("centre", horneado.centro, cargado.centro, 3, 1e-5f));
    EXPECT_TRUE(Cerca("half side", horneado.medio_lado, cargado.medio_lado, 1e-5f));
    EXPECT_TRUE(cargado.receta().mipmaps && cargado.receta().recorte);
    EXPECT_EQ(CENTRO_COPA, cargado.receta().centro);
    // The trimmed rectangles within a texel (the two renderers may cover an edge texel apart).
    ASSERT_EQ(4u * 3 * 3, cargado.recortes.size());
    EXPECT_TRUE(Cerca_Vector("trimmed rectangles", horneado.recortes.data(),
                             cargado.recortes.data(), 36, 2.0f / 32 + 1e-5f));
    glBindTexture(GL_TEXTURE_2D, cargado.id_textura);
    GLint niveles = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &niveles);
    EXPECT_EQ(5, niveles) << "32, 16, 8, 4, 2 and 1 texels a cell";
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(horneado.color_medio[c], cargado.color_medio[c], 2.0f / 255.0f);
}

//----------------------------------------------------------------------------------------------
// What the command refuses
//----------------------------------------------------------------------------------------------

// A text file written for a case.
static void Escribe_Texto(const std::string& ruta, const std::string& texto) {
    Escribe_Bytes(ruta, std::vector<unsigned char>(texto.begin(), texto.end()));
}

// The first part of a file, as a download cut short leaves it.
static void Trunca(const std::string& origen, const std::string& destino, double parte) {
    std::vector<unsigned char> b = Lee_Bytes(origen);
    b.resize(static_cast<size_t>(b.size() * parte));
    Escribe_Bytes(destino, b);
}

// An OBJ of one vertex triangle drawn ten million times over.
static void Diez_Millones(const std::string& ruta) {
    std::string texto = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string cara = "f 1 2 3\n";
    std::string bloque;
    for (int k = 0; k < 100000; k++)
        bloque += cara;
    std::ofstream f(ruta, std::ios::binary);
    f << texto;
    for (int k = 0; k < 100; k++)
        f << bloque;
}

struct t_rechazo {
    const char* nombre;
    const char* modelo; // a file the case writes into the scratch folder, or a path of its own
    std::vector<std::string> opciones;
    int estado;
    const char* mensaje; // part of the one line the command writes
};

TEST(Rechazos, BadModelsAndOptionsLeaveNoFiles) {
    const std::string d = Directorio_Temporal();
    const std::string arbol = Directorio_Ejecucion() + "/Modelos/Arbol_1";
    Trunca(arbol + ".obj", d + "/cortado.obj", 0.3);
    Trunca(arbol + ".glb", d + "/cortado.glb", 0.5);
    Escribe_Texto(d + "/fuera.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    Escribe_Texto(d + "/sin_caras.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    Escribe_Texto(d + "/no_modelo.glb", "esto no es un modelo\n");
    Diez_Millones(d + "/diez_millones.obj");
    const std::string bueno = arbol + ".obj";
    // clang-format off
    const t_rechazo casos[] = {
        {"missing file",            "no_existe.obj",     {},                             1, "no existe"},
        {"OBJ cut short",           "cortado.obj",       {},                             1, "cortado.obj: Validation failed: Mesh  contains no faces"},
        {"GLB cut short",           "cortado.glb",       {},                             1, "cortado.glb: GLTF: Invalid byteLength exceeds size"},
        {"not a model",             "no_modelo.glb",     {},                             1, "no_modelo.glb: No suitable reader found"},
        {"face past the vertices",  "fuera.obj",         {},                             1, "fuera.obj: OBJ: vertex index out of range"},
        {"no faces",                "sin_caras.obj",     {},                             1, "sin_caras.obj: Validation failed: Mesh  contains no faces"},
        {"ten million triangles",   "diez_millones.obj", {},                             1, "10000000 triangulos, mas que el limite de 2000000"},
        {"no views",                nullptr,             {"--vistas", "0"},              2, "--vistas 0"},
        {"views not a number",      nullptr,             {"--vistas", "8x"},             2, "--vistas 8x"},
        {"huge cell",               nullptr,             {"--celda", "100000"},          2, "de 1 a 480 pixeles"},
        {"grid over the texture limit", nullptr,         {"--vistas", "100", "--celda", "480"}, 2, "limite de texturas del controlador"},
        {"whole sphere",            nullptr,             {"--esfera"},                   2, "--esfera: el atlas octaedrico solo tiene"},
        {"unknown option",          nullptr,             {"--rapido"},                   2, "opcion desconocida --rapido"},
        {"unknown recipe",          nullptr,             {"--receta", "O99"},            2, "--receta O99: se espera una de O8, O12, O16, O32c, O32p, O48p, O32g, O48l, O12r, O12rm, bosque"},
        {"recipe without a name",   nullptr,             {"--receta"},                   2, "--receta sin valor"},
        {"recipe with normals",     nullptr,             {"--receta", "O12r"},           2, "la receta hornea normales, que los archivos del atlas no guardan"},
        {"centre not a name",       nullptr,             {"--centro", "pie"},            2, "--centro pie: se espera caja o copa"},
        {"framing not a name",      nullptr,             {"--encuadre", "esfera"},       2, "--encuadre esfera: se espera caja o ajustado"},
        {"perspective off screen",  nullptr,             {"--perspectiva", "481"},       2, "--perspectiva 481: se esperan de 0 (vistas paralelas) a 480 pixeles"},
        {"recipe over the texture limit", nullptr,       {"--receta", "O32g", "--vistas", "100"}, 2, "100 por 100 celdas de 256 pixeles, 25600 de lado, mas que el limite de texturas del controlador"},
    };
    // clang-format on
    for (const t_rechazo& c : casos) {
        const std::string modelo = c.modelo == nullptr ? bueno : d + "/" + c.modelo;
        const std::string png = d + "/atlas.png";
        std::vector<std::string> argumentos = {modelo, "-o", png};
        argumentos.insert(argumentos.end(), c.opciones.begin(), c.opciones.end());
        const t_salida s = Hornea(argumentos);
        EXPECT_EQ(s.estado, c.estado) << c.nombre << ": " << s.error;
        EXPECT_NE(s.error.find(c.mensaje), std::string::npos)
            << c.nombre << ": expected \"" << c.mensaje << "\" in: " << s.error;
        EXPECT_FALSE(Existe(png)) << c.nombre;
        EXPECT_FALSE(Existe(Descripcion(png))) << c.nombre;
    }
}

// A material whose picture is missing or not a picture is baked in its own colour, with a
// warning naming the picture and the material.
TEST(Rechazos, UnreadablePictureBakesTheMaterialColour) {
    const std::string d = Directorio_Temporal();
    Escribe_Texto(d + "/roto.png", "no es una imagen");
    for (const char* imagen : {"falta.png", "roto.png"}) {
        Escribe_Texto(d + "/rojo.mtl",
                      std::string("newmtl rojo\nKd 1 0 0\nKa 1 0 0\nmap_Kd ") + imagen + "\n");
        Escribe_Texto(d + "/rojo.obj", "mtllib rojo.mtl\nusemtl rojo\nv -1 -1 0\nv 1 -1 0\n"
                                       "v 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                       "f 1/1 2/2 3/3 4/4\n");
        const std::string png = d + "/rojo.png";
        std::remove(png.c_str());
        const t_salida s = Hornea({d + "/rojo.obj", "-o", png, "--vistas", "2", "--celda", "32"});
        ASSERT_EQ(s.estado, 0) << imagen << ": " << s.error;
        EXPECT_NE(s.error.find(std::string(imagen) + " del material rojo"), std::string::npos)
            << s.error;
        int lado = 0;
        const std::vector<unsigned char> rgba = Lee_RGBA(png, &lado);
        ASSERT_EQ(lado, 64) << imagen;
        long rojos = 0, otros = 0;
        for (size_t p = 0; p < rgba.size(); p += 4) {
            if (rgba[p + 3] <= 127) continue;
            (rgba[p] > 60 && rgba[p + 1] < 8 && rgba[p + 2] < 8 ? rojos : otros)++;
        }
        EXPECT_GT(rojos, 0) << imagen;
        EXPECT_EQ(otros, 0) << imagen << ": covered pixels that are not the material's red";
        EXPECT_TRUE(Existe(Descripcion(png))) << imagen;
    }
}

//----------------------------------------------------------------------------------------------
// Loading the files again
//----------------------------------------------------------------------------------------------

// The window's colour and depth cleared, the camera of the tests' views looking at the origin.
static void Camara(float azimut, float elevacion) {
    glViewport(0, 0, 640, 480);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.6, 1.6, -1.2, 1.2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(elevacion, 1, 0, 0);
    glRotatef(azimut, 0, 1, 0);
}

// The whole window, bottom row first.
static std::vector<unsigned char> Ventana_RGB() {
    std::vector<unsigned char> v(640 * 480 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, v.data());
    return v;
}

// The atlas loaded from the command's files holds the picture as written and the baked atlas's
// frame, and draws, nearest cell and blend, pixel for pixel as the same atlas baked here.
TEST(Carga, LoadedAtlasDrawsAsTheBakedOne) {
    Ventana();
    const std::string png = Directorio_Temporal() + "/arbol.png";
    const std::string modelo = Directorio_Ejecucion() + "/Modelos/Arbol_2.obj";
    const t_salida s = Hornea({modelo, "-o", png, "--vistas", "6", "--celda", "64"});
    ASSERT_EQ(s.estado, 0) << s.error;

    c_modelo m;
    ASSERT_TRUE(m.carga(modelo));
    c_atlas_octaedrico horneado(6, 64);
    ASSERT_TRUE(Hornea_Lista(m.lista, m.caja_minimo, m.caja_maximo, horneado));
    c_atlas_octaedrico cargado(1, 1);
    ASSERT_TRUE(Carga_Atlas_Octaedrico(Descripcion(png).c_str(), cargado));
    EXPECT_EQ(cargado.n, 6);
    EXPECT_EQ(cargado.lado_celda, 64);
    EXPECT_TRUE(Cerca_Vector("centre", horneado.centro, cargado.centro, 3, 1e-5f));
    EXPECT_TRUE(Cerca("half side", horneado.medio_lado, cargado.medio_lado, 1e-5f));
    int lado = 0;
    EXPECT_TRUE(Textura(cargado) == Lee_RGBA(png, &lado)) << "texture differs from the PNG";

    for (bool mezcla : {false, true}) {
        for (float azimut : {0.0f, 70.0f, 200.0f}) {
            std::vector<unsigned char> cuadros[2];
            c_atlas_octaedrico* atlas[2] = {&horneado, &cargado};
            for (int k = 0; k < 2; k++) {
                Restablece_Estado();
                Camara(azimut, 25.0f);
                t_dibujo_atlas dibujo;
                dibujo.mezcla = mezcla;
                atlas[k]->activa(dibujo);
                atlas[k]->dibuja();
                atlas[k]->desactiva();
                cuadros[k] = Ventana_RGB();
            }
            int distintos = 0, cubiertos = 0;
            for (size_t p = 0; p < cuadros[0].size(); p += 3) {
                cubiertos += cuadros[0][p] + cuadros[0][p + 1] + cuadros[0][p + 2] > 0;
                for (int c = 0; c < 3; c++)
                    if (std::abs(cuadros[0][p + c] - cuadros[1][p + c]) > 2) {
                        distintos++;
                        break;
                    }
            }
            EXPECT_GT(cubiertos, 1000) << "azimuth " << azimut << ": the tree is drawn";
            EXPECT_EQ(distintos, 0) << "blend " << mezcla << ", azimuth " << azimut;
        }
    }
    Restablece_Estado();
}

struct t_descripcion_mala {
    const char* nombre;
    const char* json; // nullptr: no description at all
    const char* mensaje;
};

// Descriptions that cannot be used: false, one line naming the fault, the atlas untouched.
TEST(Carga, BadDescriptionsAreRefused) {
    Ventana();
    const std::string d = Directorio_Temporal();
    t_imagen imagen(128, 128, 4);
    Escribe_PNG(d + "/atlas.png", imagen);
    t_imagen rgb(128, 128, 3);
    Escribe_PNG(d + "/rgb.png", rgb);
    const std::string resto = R"("proyeccion": "hemioctaedrica", "centro": [0, 0, 0], "radio": 1,
                                 "arriba": [0, 1, 0])";
    // clang-format off
    const t_descripcion_mala casos[] = {
        {"missing",         nullptr,                        "no se pudo abrir"},
        {"not JSON",        "{ celdas: ",                   "no es una descripcion JSON"},
        {"newer version",   R"({"version": 2})",           "version 2, se lee la 1"},
        {"no cells",        R"({"version": 1, "lado_celda": 64})", "\"celdas_por_lado\""},
        {"cells as text",   R"({"version": 1, "celdas_por_lado": "2", "lado_celda": 64})", "\"celdas_por_lado\""},
        {"whole sphere",    R"({"version": 1, "celdas_por_lado": 2, "lado_celda": 64, "proyeccion": "octaedrica"})", "proyeccion \"octaedrica\""},
        {"no radius",       R"({"version": 1, "celdas_por_lado": 2, "lado_celda": 64, "proyeccion": "hemioctaedrica", "centro": [0, 0, 0]})", "\"radio\""},
        {"picture missing", nullptr,                        "no se pudo leer la imagen"},
        {"wrong size",      nullptr,                        "se esperaba RGBA de 192 por 192"},
        {"no alpha",        nullptr,                        "sin alfa"},
    };
    // clang-format on
    for (const t_descripcion_mala& c : casos) {
        const std::string ruta = d + "/" + c.nombre + ".json";
        std::string json = c.json == nullptr ? "" : c.json;
        const std::string nombre = c.nombre;
        if (nombre == "picture missing")
            json = "{\"version\": 1, \"celdas_por_lado\": 2, \"lado_celda\": 64, " + resto +
                   ", \"imagen\": \"falta.png\"}";
        if (nombre == "wrong size")
            json = "{\"version\": 1, \"celdas_por_lado\": 3, \"lado_celda\": 64, " + resto +
                   ", \"imagen\": \"atlas.png\"}";
        if (nombre == "no alpha")
            json = "{\"version\": 1, \"celdas_por_lado\": 2, \"lado_celda\": 64, " + resto +
                   ", \"imagen\": \"rgb.png\"}";
        if (!json.empty()) Escribe_Texto(ruta, json);
        c_atlas_octaedrico atlas(5, 32);
        atlas.medio_lado = 7.0f;
        c_error_estandar error;
        EXPECT_FALSE(Carga_Atlas_Octaedrico(ruta.c_str(), atlas)) << c.nombre;
        const std::string texto = error.texto();
        EXPECT_NE(texto.find(c.mensaje), std::string::npos) << c.nombre << ": " << texto;
        EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 1) << c.nombre << ": " << texto;
        EXPECT_EQ(atlas.n, 5) << c.nombre;
        EXPECT_EQ(atlas.lado_celda, 32) << c.nombre;
        EXPECT_EQ(atlas.medio_lado, 7.0f) << c.nombre;
    }
    // The same description with the right picture loads.
    Escribe_Texto(d + "/bien.json",
                  "{\"version\": 1, \"celdas_por_lado\": 2, \"lado_celda\": 64, " + resto +
                      ", \"imagen\": \"atlas.png\"}");
    c_atlas_octaedrico atlas(5, 32);
    EXPECT_TRUE(Carga_Atlas_Octaedrico((d + "/bien.json").c_str(), atlas));
    EXPECT_EQ(atlas.n, 2);
}
