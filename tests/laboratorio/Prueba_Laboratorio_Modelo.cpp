// The laboratory's model part, end to end: `laboratorio DIR --modelo FILE` on a short run (two
// recipes) over Khronos's textured box measures every view at the height on screen it was chosen
// for, writes a switch table that agrees with its own measures, and the forest reads that table
// back; a bad command line or model file is refused with its one line and status.
#include "Medidas_Laboratorio.h"
#include "Programa.h"
#include "Pruebas_GL.h"
#include "Tabla_Cambio_Bosque.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// A unit cube with a picture on each face, as Debian's assimp-testmodels ships it.
static const char* const CAJA = "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf";

// The short run's recipes, the heights on screen and the views a height: 7 elevations, 6
// azimuths.
static const char* const RECETAS[] = {"O8", "bosque"};
static const float ALTOS[] = {260, 128, 64, 32};
static const int VISTAS_ALTO = 7 * 6;

// Minutes of drawing on a loaded machine; the limit is only for a hang.
static const double LIMITE_S = 3 * LIMITE_CUELGUE_S;

//----------------------------------------------------------------------------------------------
// Reading the figures
//----------------------------------------------------------------------------------------------

typedef std::map<std::string, std::string> t_fila;

// A TSV file as rows of named fields; a row whose fields are not as many as the header's fails
// the test.
static std::vector<t_fila> Lee_Tsv(const std::string& ruta) {
    std::vector<t_fila> filas;
    std::ifstream f(ruta);
    std::string linea;
    std::vector<std::string> cabecera;
    while (std::getline(f, linea)) {
        std::vector<std::string> campos;
        std::stringstream s(linea);
        std::string campo;
        while (std::getline(s, campo, '\t'))
            campos.push_back(campo);
        if (cabecera.empty()) {
            cabecera = campos;
            continue;
        }
        EXPECT_EQ(cabecera.size(), campos.size()) << ruta << ": " << linea;
        t_fila fila;
        for (size_t i = 0; i < cabecera.size() && i < campos.size(); i++)
            fila[cabecera[i]] = campos[i];
        filas.push_back(fila);
    }
    EXPECT_FALSE(cabecera.empty()) << ruta << " is missing or empty";
    return filas;
}

static float Numero(const t_fila& fila, const std::string& campo) {
    const auto i = fila.find(campo);
    return i == fila.end() ? NAN : std::strtof(i->second.c_str(), nullptr);
}

// A switch height as the table writes it.
static std::string Texto_Alto(float alto) {
    return alto > 0.0f ? std::to_string(static_cast<int>(alto)) : "none";
}

//----------------------------------------------------------------------------------------------
// The run, once for every case
//----------------------------------------------------------------------------------------------

class Laboratorio_Modelo : public ::testing::Test {
  protected:
    static std::string dir, salida;
    static t_resultado resultado;
    static void SetUpTestSuite() {
        dir = Copia_Directorio_Ejecucion();
        salida = dir + "/salida";
        if (!fs::exists(CAJA)) return;
        resultado = Ejecuta_Programa(dir, {"LABORATORIO_MODELO_CORTO=1"}, nullptr, LIMITE_S,
                                     "laboratorio", {"salida", "--modelo", CAJA});
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(CAJA)) << CAJA << " comes with assimp-testmodels";
        ASSERT_TRUE(resultado.termino) << "still running after " << LIMITE_S << " s";
        ASSERT_EQ(0, resultado.estado) << resultado.error;
    }
};
std::string Laboratorio_Modelo::dir, Laboratorio_Modelo::salida;
t_resultado Laboratorio_Modelo::resultado;

TEST_F(Laboratorio_Modelo, EveryViewIsMeasuredAtTheHeightItWasChosenFor) {
    const std::vector<t_fila> medidas = Lee_Tsv(salida + "/medidas_modelo.tsv");
    ASSERT_EQ(sizeof ALTOS / sizeof ALTOS[0] * VISTAS_ALTO * 2, medidas.size());
    std::map<std::pair<std::string, float>, int> vistas;
    for (const t_fila& m : medidas) {
        const float alto = Numero(m, "alto");
        vistas[{m.at("tecnica"), alto}]++;
        // Face on and level, the cube's front face, half its side nearer than its centre, stands
        // alto / (1 - alto / (2 f)) rows tall, f the projection's pixels per unit at distance 1:
        // the view's distance made the cube alto tall at its centre, whatever its own size.
        if (Numero(m, "elevacion") == 0.0f && Numero(m, "azimut") == 0.0f) {
            const float f = 0.5f * 480.0f / std::tan(22.5f * static_cast<float>(M_PI) / 180.0f);
            EXPECT_NEAR(alto / (1.0f - alto / (2.0f * f)), Numero(m, "alto_verdad"), 1.5f)
                << m.at("tecnica") << " at " << alto << " px";
        }
        const float iou = Numero(m, "iou_fina");
        EXPECT_TRUE(iou > 0.5f && iou <= 1.0f) << m.at("tecnica") << " " << iou;
        EXPECT_LE(0.0f, Numero(m, "error_rms_fina"));
        EXPECT_EQ(alto < 64.0f ? 8.0f : 4.0f, Numero(m, "k"));
    }
    for (const char* r : RECETAS)
        for (float alto : ALTOS)
            EXPECT_EQ(VISTAS_ALTO, (vistas[{r, alto}])) << r << " at " << alto << " px";
    // A strip a height: the truth and the two recipes.
    for (float alto : ALTOS)
        EXPECT_TRUE(fs::exists(salida + "/imagenes/modelo_" + Texto_Alto(alto) + ".png")) << alto;
}

TEST_F(Laboratorio_Modelo, SwitchTableAgreesWithTheMeasuresAndTheForestReadsIt) {
    const std::vector<t_fila> medidas = Lee_Tsv(salida + "/medidas_modelo.tsv");
    const std::vector<t_fila> cambio = Lee_Tsv(salida + "/cambio.tsv");
    ASSERT_EQ(2u, cambio.size());
    const std::string tabla = salida + "/cambio.tsv";
    for (size_t r = 0; r < cambio.size(); r++) {
        const t_fila& c = cambio[r];
        SCOPED_TRACE(c.at("receta"));
        EXPECT_EQ(RECETAS[r], c.at("receta"));
        EXPECT_EQ("BoxTextured.gltf", c.at("modelo"));
        EXPECT_NEAR(1.0f, Numero(c, "altura"), 1e-4f) << "the cube's side";
        // Each height's figure is the worst elevation's mean of the views measured.
        std::vector<t_muestra_cambio> muestras;
        for (const t_fila& m : medidas)
            if (m.at("tecnica") == c.at("receta"))
                muestras.push_back(
                    {Numero(m, "alto"), Numero(m, "elevacion"), Numero(m, "iou_fina")});
        std::vector<float> altos, cobertura;
        for (float alto : ALTOS) {
            altos.push_back(alto);
            cobertura.push_back(Numero(c, "iou_" + Texto_Alto(alto)));
            EXPECT_NEAR(Peor_Elevacion(muestras, alto), cobertura.back(), 1e-4f) << alto;
        }
        const float desde = Alto_De_Cambio(altos, cobertura, 0.90f);
        EXPECT_EQ(Texto_Alto(desde), c.at("alto_090"));
        EXPECT_EQ(Texto_Alto(Alto_De_Cambio(altos, cobertura, 0.95f)), c.at("alto_095"));
        // The forest's true trees end where a tree 2 units tall stands that many pixels, or,
        // for a recipe that never gets there, keep their end.
        float fines[BANDAS_BOSQUE] = {40.0f, 600.0f, 600.0f, 600.0f};
        EXPECT_EQ(desde > 0.0f,
                  Fines_Banda_De_Tabla(tabla.c_str(), c.at("receta").c_str(),
                                       UMBRAL_CAMBIO_POR_OMISION, 2.0f, 480, 45.0f, fines));
        EXPECT_NEAR(desde > 0.0f ? Distancia_Para_Altura(2.0f, desde, 480, 45.0f) : 40.0f,
                    fines[BANDA_3D], 1e-3f);
    }
}

//----------------------------------------------------------------------------------------------
// Refusals
//----------------------------------------------------------------------------------------------

TEST(Laboratorio_Modelo_Rechazos, BadCommandLineOrModelGiveOneLineAndTheirStatus) {
    const std::string dir = Copia_Directorio_Ejecucion();
    std::ofstream(dir + "/no_modelo.obj") << "esto no es un modelo\n";
    // One triangle lying on the ground: no height to choose a view's distance by.
    std::ofstream(dir + "/plano.obj") << "v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 3\n";
    struct t_caso {
        const char* nombre;
        std::vector<std::string> argumentos;
        int estado;
        const char* motivo;
    };
    const t_caso casos[] = {
        {"no file after the option", {"salida", "--modelo"}, 2, "--modelo ARCHIVO"},
        {"an empty file name", {"salida", "--modelo", ""}, 2, "--modelo ARCHIVO"},
        {"a missing file", {"salida", "--modelo", "no_esta.obj"}, 1, "no_esta.obj"},
        {"not a model", {"salida", "--modelo", "no_modelo.obj"}, 1, "no_modelo.obj"},
        {"a flat model", {"salida", "--modelo", "plano.obj"}, 1, "no tiene altura"},
    };
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const t_resultado r =
            Ejecuta_Programa(dir, {}, nullptr, LIMITE_CUELGUE_S, "laboratorio", c.argumentos);
        ASSERT_TRUE(r.termino);
        EXPECT_EQ(c.estado, r.estado) << r.error;
        EXPECT_EQ(1, std::count(r.error.begin(), r.error.end(), '\n')) << r.error;
        EXPECT_NE(std::string::npos, r.error.find(c.motivo)) << r.error;
        EXPECT_FALSE(fs::exists(dir + "/salida/cambio.tsv"));
    }
}
