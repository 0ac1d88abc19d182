// The laboratory's forest part, end to end: `laboratorio DIR --bosque` on a short run (a small
// forest on the full forest's land, a few frames) writes whole figures that describe the frames
// it drew, and the quality report writes its forest section from them again without touching
// the rest of the page.
#include "Programa.h"
#include "Pruebas_GL.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The short run: frames compared, runs of frames for the popping and frames in each.
static const int FOTOGRAMAS = 3, RACHAS = 2, FOTOGRAMAS_RACHA = 3;
static const int ARBOLES = 1000;

// The short run draws some thousand true trees a frame many times over: minutes on a loaded
// machine. The limit is only for a hang.
static const double LIMITE_S = 3 * LIMITE_CUELGUE_S;

// A strip: three panels of half the window's size, four white pixels apart.
static const int ANCHO_TIRA = 3 * 320 + 2 * 4, ALTO_TIRA = 240;

//----------------------------------------------------------------------------------------------
// Reading the figures
//----------------------------------------------------------------------------------------------

// A TSV file as rows of named fields; a row whose fields are not as many as the header's fails
// the test.
static std::vector<std::map<std::string, std::string>> Lee_Tsv(const std::string& ruta) {
    std::vector<std::map<std::string, std::string>> filas;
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
        std::map<std::string, std::string> fila;
        for (size_t i = 0; i < cabecera.size() && i < campos.size(); i++)
            fila[cabecera[i]] = campos[i];
        filas.push_back(fila);
    }
    EXPECT_FALSE(cabecera.empty()) << ruta << " is missing or empty";
    return filas;
}

static double Numero(const std::map<std::string, std::string>& fila, const std::string& campo) {
    const auto i = fila.find(campo);
    return i == fila.end() ? -1e30 : atof(i->second.c_str());
}

// Width and height from a PNG's header; 0 for a file that is not one.
static void Tamano_PNG(const std::string& ruta, int& ancho, int& alto) {
    ancho = alto = 0;
    std::ifstream f(ruta, std::ios::binary);
    unsigned char b[24] = {};
    if (!f.read(reinterpret_cast<char*>(b), sizeof b) || b[1] != 'P' || b[12] != 'I') return;
    ancho = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    alto = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
}

static std::string Lee_Texto(const std::string& ruta) {
    std::ifstream f(ruta);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

//----------------------------------------------------------------------------------------------
// The run, once for every case
//----------------------------------------------------------------------------------------------

class Laboratorio_Bosque : public ::testing::Test {
  protected:
    static std::string dir, salida;
    static t_resultado resultado;
    static void SetUpTestSuite() {
        dir = Copia_Directorio_Ejecucion();
        salida = dir + "/salida";
        resultado = Ejecuta_Programa(dir, {"LABORATORIO_BOSQUE_CORTO=1"}, nullptr, LIMITE_S,
                                     "laboratorio", {"salida", "--bosque"});
    }
};
std::string Laboratorio_Bosque::dir, Laboratorio_Bosque::salida;
t_resultado Laboratorio_Bosque::resultado;

TEST_F(Laboratorio_Bosque, EndsWellAndWritesOnlyTheForestsFigures) {
    ASSERT_TRUE(resultado.termino) << "still running after " << LIMITE_S << " s";
    EXPECT_EQ(0, resultado.estado) << resultado.error;
    EXPECT_EQ(std::string::npos, resultado.error.find("laboratorio:")) << resultado.error;
    // The other parts' figures are not measured by this option.
    EXPECT_FALSE(fs::exists(salida + "/medidas.tsv"));
    EXPECT_FALSE(fs::exists(salida + "/coste.tsv"));
    const std::vector<std::map<std::string, std::string>> ajustes =
        Lee_Tsv(salida + "/bosque_ajustes.tsv");
    std::map<std::string, double> valor;
    for (const auto& f : ajustes)
        valor[f.at("clave")] = Numero(f, "valor");
    EXPECT_EQ(ARBOLES, valor["arboles"]);
    EXPECT_EQ(FOTOGRAMAS, valor["fotogramas"]);
    // The band ends in order, the last the distance limit, and the time it took.
    EXPECT_LT(0.0, valor["fin_3d"]);
    EXPECT_LE(valor["fin_3d"], valor["fin_octaedrica"]);
    EXPECT_LE(valor["fin_octaedrica"], valor["fin_foto"]);
    EXPECT_LE(valor["fin_foto"], valor["limite"]);
    EXPECT_GT(valor["segundos"], 0.0);
}

TEST_F(Laboratorio_Bosque, EveryFrameComparesTheTreesInViewAlongThePath) {
    ASSERT_EQ(0, resultado.estado) << resultado.error;
    const auto filas = Lee_Tsv(salida + "/bosque.tsv");
    ASSERT_EQ(static_cast<size_t>(FOTOGRAMAS), filas.size());
    // From the walk's start at eye level to the flight's end 120 units up.
    const char* const partes[FOTOGRAMAS] = {"paseo", "paseo", "vuelo"};
    const double alturas[FOTOGRAMAS] = {1.7, 1.7, 120.0};
    for (int i = 0; i < FOTOGRAMAS; i++) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        const auto& f = filas[i];
        EXPECT_EQ(partes[i], f.at("parte"));
        EXPECT_NEAR(alturas[i], Numero(f, "ojo_y"), 0.01);
        EXPECT_NEAR(i / (FOTOGRAMAS - 1.0), Numero(f, "t"), 1e-3);
        const double en_vista = Numero(f, "arboles_3d") + Numero(f, "arboles_octaedricos") +
                                Numero(f, "arboles_foto") + Numero(f, "arboles_puntos");
        EXPECT_GT(en_vista, 0.0) << "the frame sees no tree, so it tests nothing";
        // Trees in view cover some of the frame, and the forest's pictures most of that.
        EXPECT_GT(Numero(f, "cobertura_verdad"), 0.0);
        EXPECT_LT(Numero(f, "cobertura_verdad"), 1.0);
        EXPECT_GT(Numero(f, "iou_fina"), 0.3);
        EXPECT_LE(Numero(f, "iou_fina"), 1.0);
        EXPECT_GE(Numero(f, "error_rms_fina"), 0.0);
        EXPECT_LT(Numero(f, "error_rms_fina"), 1.0);
    }
    // The strip of the frame nearest the walk's early part: truth, forest, difference.
    int ancho, alto;
    Tamano_PNG(salida + "/imagenes/bosque_00.png", ancho, alto);
    EXPECT_EQ(ANCHO_TIRA, ancho);
    EXPECT_EQ(ALTO_TIRA, alto);
}

TEST_F(Laboratorio_Bosque, PoppingComparesConsecutiveFramesOfBoth) {
    ASSERT_EQ(0, resultado.estado) << resultado.error;
    const auto filas = Lee_Tsv(salida + "/saltos.tsv");
    // A change for each frame of a run but its first.
    ASSERT_EQ(static_cast<size_t>(RACHAS * (FOTOGRAMAS_RACHA - 1)), filas.size());
    double verdad = 0.0;
    for (const auto& f : filas) {
        for (const char* campo : {"cambio_bosque", "cambio_verdad"}) {
            EXPECT_GE(Numero(f, campo), 0.0) << campo;
            EXPECT_LE(Numero(f, campo), 1.0) << campo;
        }
        verdad += Numero(f, "cambio_verdad");
    }
    // The camera moves from frame to frame, and the truth's pixels with it.
    EXPECT_GT(verdad, 0.0);
    EXPECT_EQ(0.0, Numero(filas.front(), "racha"));
    EXPECT_EQ(RACHAS - 1.0, Numero(filas.back(), "racha"));
}

TEST_F(Laboratorio_Bosque, ReportWritesTheForestsSectionAgainAndLeavesTheRest) {
    ASSERT_EQ(0, resultado.estado) << resultado.error;
    const std::string docs = Directorio_Temporal();
    const std::string antes = "# Quality\n\nIntroduction.\n\n## Cost\n\nA table.\n\n## Machine\n\n"
                              "AMD, 2 cores.\n";
    {
        std::ofstream f(docs + "/calidad.md");
        f << antes;
    }
    const std::string orden = "python3 " + std::string(IMPOSTORES_FUENTES) +
                              "/scripts/informe_calidad.py --bosque " + salida + " " + docs;
    // Twice: the second time the section is there already and is replaced, not repeated.
    std::string primera;
    for (int vez = 0; vez < 2; vez++) {
        SCOPED_TRACE(vez);
        ASSERT_EQ(0, system(orden.c_str()));
        const std::string despues = Lee_Texto(docs + "/calidad.md");
        const size_t seccion = despues.find("## The forest against the true trees\n");
        ASSERT_NE(std::string::npos, seccion);
        EXPECT_EQ(seccion, despues.rfind("## The forest against the true trees\n"));
        // Before the machine's section, the rest word for word.
        const size_t maquina = despues.find("## Machine\n");
        ASSERT_NE(std::string::npos, maquina);
        EXPECT_LT(seccion, maquina);
        EXPECT_EQ(antes.substr(0, antes.find("## Machine")), despues.substr(0, seccion));
        EXPECT_EQ(antes.substr(antes.find("## Machine")), despues.substr(maquina));
        EXPECT_NE(std::string::npos, despues.find("calidad/bosque_00.png"));
        EXPECT_TRUE(fs::exists(docs + "/calidad/bosque_00.png"));
        if (vez == 0)
            primera = despues;
        else
            EXPECT_EQ(primera, despues);
    }
}
