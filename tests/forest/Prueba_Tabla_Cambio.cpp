// The forest's band ends from a switch table: small tables written in a scratch folder, the one
// end a good table sets, and every bad table refused with one line and the ends untouched. No
// OpenGL: this program opens no window.
#include "Error_Estandar.h"
#include "Tabla_Cambio_Bosque.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

//----------------------------------------------------------------------------------------------
// Fixtures
//----------------------------------------------------------------------------------------------

// The table as the laboratory writes it for a model: two recipes that reach 0.90, one never (its
// alto_ columns are the laboratory's reading of the coverage columns, which the forest reads).
static const char* const CABECERA =
    "receta\tmodelo\taltura\tiou_260\tiou_128\tiou_64\tiou_32\talto_090\talto_095\n";
static const char* const TABLA_BUENA =
    "O32g\tArbol_2.obj\t1.97\t0.85\t0.88\t0.90\t0.91\t64\tnone\n"
    "O48l\tArbol_2.obj\t1.97\t0.77\t0.84\t0.89\t0.93\t32\tnone\n"
    "O8\tArbol_2.obj\t1.97\t0.67\t0.70\t0.73\t0.78\tnone\tnone\n";

// The forest's ends before a call: any distinct numbers, to see which one changes.
static const float FINES[BANDAS_BOSQUE] = {40.0f, 600.0f, 700.0f, 800.0f};

// The demonstration's window and angle, and a tree two units tall.
static const int ALTO_VENTANA = 480;
static const float FOVY = 45.0f, ALTURA = 2.0f;

class Tabla_Cambio : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        char plantilla[] = "/tmp/prueba_tabla_cambio_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(plantilla));
        dir = plantilla;
    }
    void TearDown() override {
        const std::string orden = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(orden.c_str()));
    }
    // Writes texto into the scratch folder under nombre; its path.
    std::string Escribe(const char* nombre, const std::string& texto) {
        const std::string ruta = dir + "/" + nombre;
        FILE* f = fopen(ruta.c_str(), "wb");
        EXPECT_NE(nullptr, f);
        if (f == nullptr) return ruta;
        fwrite(texto.data(), 1, texto.size(), f);
        fclose(f);
        return ruta;
    }
};

//----------------------------------------------------------------------------------------------
// A good table
//----------------------------------------------------------------------------------------------

TEST_F(Tabla_Cambio, RecipesHeightSetsTheTrueTreesBandAndNothingElse) {
    const std::string ruta = Escribe("cambio.tsv", std::string(CABECERA) + TABLA_BUENA);
    // The distance at which 2 units stand H pixels tall: 2 * 480 / (2 tan 22.5 degrees * H).
    const float por_pixel = ALTURA * ALTO_VENTANA / (2.0f * std::tan(22.5f * M_PI / 180.0f));
    struct t_caso {
        const char* receta;
        float umbral;
        float alto;
    };
    const t_caso casos[] = {
        {"O32g", UMBRAL_CAMBIO_POR_OMISION, 64.0f}, // 0.90 at 64 and 32, not at 128
        {"O48l", UMBRAL_CAMBIO_POR_OMISION, 32.0f},
        {"O32g", 0.85f, 260.0f}, // reached exactly, at every height
        {"O8", 0.75f, 32.0f},    // a lower threshold for a weaker recipe
        {"O48l", 0.88f, 64.0f},  // 0.84 at 128 breaks the run from 32 on
    };
    for (const t_caso& c : casos) {
        SCOPED_TRACE(std::string(c.receta) + " at " + std::to_string(c.umbral));
        float fines[BANDAS_BOSQUE];
        std::copy(FINES, FINES + BANDAS_BOSQUE, fines);
        c_error_estandar error;
        ASSERT_TRUE(Fines_Banda_De_Tabla(ruta.c_str(), c.receta, c.umbral, ALTURA, ALTO_VENTANA,
                                         FOVY, fines));
        EXPECT_EQ("", error.texto());
        EXPECT_NEAR(por_pixel / c.alto, fines[BANDA_3D], 1e-3f);
        EXPECT_NEAR(Distancia_Para_Altura(ALTURA, c.alto, ALTO_VENTANA, FOVY), fines[BANDA_3D],
                    1e-4f);
        for (int b = BANDA_3D + 1; b < BANDAS_BOSQUE; b++)
            EXPECT_EQ(FINES[b], fines[b]) << "band " << b;
    }
    // Columns in another order, Windows line ends and no final line end: the same reading.
    const std::string otra =
        Escribe("otra.tsv", "iou_32\treceta\tiou_64\r\n0.93\tO48l\t0.89\r\n0.91\tO32g\t0.90");
    float fines[BANDAS_BOSQUE];
    std::copy(FINES, FINES + BANDAS_BOSQUE, fines);
    ASSERT_TRUE(Fines_Banda_De_Tabla(otra.c_str(), "O32g", UMBRAL_CAMBIO_POR_OMISION, ALTURA,
                                     ALTO_VENTANA, FOVY, fines));
    EXPECT_NEAR(por_pixel / 64.0f, fines[BANDA_3D], 1e-3f);
}

//----------------------------------------------------------------------------------------------
// Refusals
//----------------------------------------------------------------------------------------------

TEST_F(Tabla_Cambio, BadTablesAndArgumentsGiveOneLineAndLeaveTheEnds) {
    const std::string buena = Escribe("cambio.tsv", std::string(CABECERA) + TABLA_BUENA);
    const std::string fila = "O32g\tArbol_2.obj\t1.97\t0.85\t0.88\t0.90\t0.91\t64\tnone\n";
    struct t_caso {
        const char* nombre;
        std::string ruta;
        const char* receta;
        float umbral;
        float altura;
        const char* motivo; // a part of the one line
    };
    mkdir((dir + "/carpeta").c_str(), 0755);
    const std::string fifo = dir + "/tuberia";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    const float U = UMBRAL_CAMBIO_POR_OMISION;
    const t_caso casos[] = {
        {"missing file", dir + "/no_esta.tsv", "O32g", U, ALTURA, "no se puede abrir"},
        {"a folder", dir + "/carpeta", "O32g", U, ALTURA, "no es un archivo"},
        {"a pipe, never waited on", fifo, "O32g", U, ALTURA, "no es un archivo"},
        {"too large", Escribe("grande.tsv", std::string(TAMANO_MAXIMO_TABLA_CAMBIO + 1, 'x')),
         "O32g", U, ALTURA, "bytes"},
        {"empty", Escribe("vacia.tsv", ""), "O32g", U, ALTURA, "vacia"},
        {"no coverage column", Escribe("sin_iou.tsv", "receta\tmodelo\nO32g\tA\n"), "O32g", U,
         ALTURA, "iou_"},
        {"a line cut short",
         Escribe("corta.tsv", std::string(CABECERA) + "O32g\tArbol_2.obj\t1.97\n"), "O32g", U,
         ALTURA, "campos"},
        {"a coverage that is no number",
         Escribe("letras.tsv", std::string(CABECERA) +
                                   "O32g\tArbol_2.obj\t1.97\t0.85\t0.88\t0.9x\t0.91\t64\tnone\n"),
         "O32g", U, ALTURA, "0.9x"},
        {"a coverage above 1",
         Escribe("uno.tsv", std::string(CABECERA) +
                                "O32g\tArbol_2.obj\t1.97\t0.85\t1.5\t0.90\t0.91\t64\tnone\n"),
         "O32g", U, ALTURA, "cobertura de 0 a 1"},
        {"the recipe twice", Escribe("doble.tsv", std::string(CABECERA) + fila + fila), "O32g", U,
         ALTURA, "dos lineas"},
        {"a recipe not in the table", buena, "O16", U, ALTURA, "no tiene la receta O16"},
        {"a recipe that never reaches 0.90", buena, "O8", U, ALTURA, "no llega a 0.90"},
        {"a threshold of nothing", buena, "O32g", 0.0f, ALTURA, "umbral"},
        {"a threshold above 1", buena, "O32g", 1.5f, ALTURA, "umbral"},
        {"a threshold of no number", buena, "O32g", NAN, ALTURA, "umbral"},
        {"a tree of no height", buena, "O32g", U, 0.0f, "sin distancia"},
        {"a tree of no number", buena, "O32g", U, NAN, "sin distancia"},
    };
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        float fines[BANDAS_BOSQUE];
        std::copy(FINES, FINES + BANDAS_BOSQUE, fines);
        c_error_estandar error;
        const bool leida = Fines_Banda_De_Tabla(c.ruta.c_str(), c.receta, c.umbral, c.altura,
                                                ALTO_VENTANA, FOVY, fines);
        const std::string texto = error.texto();
        EXPECT_FALSE(leida);
        EXPECT_EQ(1, std::count(texto.begin(), texto.end(), '\n')) << texto;
        EXPECT_NE(std::string::npos, texto.find(c.motivo)) << texto;
        EXPECT_TRUE(std::equal(FINES, FINES + BANDAS_BOSQUE, fines));
    }
}
