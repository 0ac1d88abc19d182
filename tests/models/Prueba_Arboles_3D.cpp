// The 3D tree models: grown the same from the same number, within their box, compiled into closed
// lists that leave no state behind, and looking like trees from the side and from above under
// the demonstration's light (probed on pictures the baker takes of them).
#include "Arboles_3D.h"
#include "Horneado.h"
#include "Luces.h"
#include "Pruebas_GL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>
#include <memory>
#include <string>
#include <vector>

static const char* const NOMBRES[TIPOS_ARBOL_3D] = {"broad-leaved", "fir", "birch"};

class Arboles3D : public ::testing::Test {
  protected:
    static c_textura_2D* hoja;
    static void SetUpTestSuite() {
        Ventana();
        hoja = new c_textura_2D;
        hoja->carga_2D(RUTA_HOJA, 1);
    }
    static void TearDownTestSuite() {
        delete hoja;
        hoja = nullptr;
    }
    void SetUp() override { Restablece_Estado(); }
};
c_textura_2D* Arboles3D::hoja = nullptr;

TEST_F(Arboles3D, LeafPictureHasAlpha) {
    EXPECT_TRUE(hoja->con_alfa) << RUTA_HOJA << " should load as RGBA";
}

TEST_F(Arboles3D, SameNumberSameVerticesOtherNumberOtherTree) {
    for (int tipo = 0; tipo < TIPOS_ARBOL_3D; tipo++) {
        SCOPED_TRACE(NOMBRES[tipo]);
        c_arbol_3D a(tipo, SEMILLAS_ARBOL_3D[tipo], hoja);
        c_arbol_3D b(tipo, SEMILLAS_ARBOL_3D[tipo], hoja);
        c_arbol_3D otro(tipo, SEMILLAS_ARBOL_3D[tipo] + 1, hoja);
        EXPECT_EQ(tipo, a.tipo);
        ASSERT_FALSE(a.vertices.empty());
        EXPECT_TRUE(a.vertices == b.vertices) << "same number, different vertices";
        EXPECT_FALSE(a.vertices == otro.vertices) << "another number grew the same tree";
        // Every bark triangle and leaf quad passed through the list once.
        EXPECT_EQ(3 * (a.triangulos - 2 * a.hojas) + 4 * a.hojas,
                  static_cast<int>(a.vertices.size() / 3));
        EXPECT_GE(a.triangulos, 1500);
        EXPECT_LE(a.triangulos, 6000);
        EXPECT_GE(a.hojas, 500);
    }
}

// FNV-1a over the bytes of the vertices: a change in any bit of any vertex changes it.
static unsigned long long Huella(const std::vector<float>& vertices) {
    unsigned long long h = 0xcbf29ce484222325ULL;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(vertices.data());
    for (size_t i = 0; i < vertices.size() * sizeof(float); i++)
        h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

TEST_F(Arboles3D, GrowthGivesTheRecordedVerticesBitForBit) {
    // Recorded from the grower as it was when the data generator came to share it: the lists the
    // laboratory and the viewer draw stay the very same, for the fixed numbers and for others.
    const struct {
        int tipo;
        unsigned int numero;
        int triangulos, hojas;
        unsigned long long huella;
    } casos[] = {
        {ARBOL_FRONDOSO, SEMILLAS_ARBOL_3D[ARBOL_FRONDOSO], 3488, 1265, 0x1ce2391c9a7370b6ULL},
        {ARBOL_ABETO, SEMILLAS_ARBOL_3D[ARBOL_ABETO], 3548, 1064, 0x708d12d171e6a524ULL},
        {ARBOL_ABEDUL, SEMILLAS_ARBOL_3D[ARBOL_ABEDUL], 4564, 1539, 0x5b56e5e9d3609c5aULL},
        {ARBOL_FRONDOSO, 7, 3488, 1265, 0x89e48e675c46d0f2ULL},
        {ARBOL_ABETO, 7, 3588, 1084, 0x87b6de08833a0c02ULL},
        {ARBOL_ABEDUL, 7, 4564, 1539, 0xfb4d70951970c1afULL},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(NOMBRES[c.tipo]) + ", number " + std::to_string(c.numero));
        c_arbol_3D a(c.tipo, c.numero, hoja);
        EXPECT_EQ(c.triangulos, a.triangulos);
        EXPECT_EQ(c.hojas, a.hojas);
        EXPECT_EQ(c.huella, Huella(a.vertices)) << std::hex << "0x" << Huella(a.vertices);
    }
}

TEST_F(Arboles3D, EveryVertexLiesInTheBoxAndTheFootStandsOnItsFloor) {
    for (int tipo = 0; tipo < TIPOS_ARBOL_3D; tipo++) {
        SCOPED_TRACE(NOMBRES[tipo]);
        c_arbol_3D a(tipo, SEMILLAS_ARBOL_3D[tipo], hoja);
        float minimo[3] = {9, 9, 9}, maximo[3] = {-9, -9, -9};
        for (size_t i = 0; i < a.vertices.size(); i++) {
            minimo[i % 3] = std::min(minimo[i % 3], a.vertices[i]);
            maximo[i % 3] = std::max(maximo[i % 3], a.vertices[i]);
        }
        for (int e = 0; e < 3; e++) {
            EXPECT_GE(minimo[e], a.caja_minimo[e]) << "axis " << e;
            EXPECT_LE(maximo[e], a.caja_maximo[e]) << "axis " << e;
        }
        EXPECT_TRUE(Cerca("lowest point", -1.0f, minimo[1], 0.01f));
        // The tree fills its box: it reaches nearly to the top or to a side.
        const float lado = std::max({maximo[0], maximo[2], -minimo[0], -minimo[2]});
        EXPECT_GT(std::max(maximo[1], lado), 0.95f);
        EXPECT_GT(lado, 0.5f);
    }
}

TEST_F(Arboles3D, ListIsClosedAndDrawingItLeavesNoStateOn) {
    unsigned int lista;
    {
        c_arbol_3D a(ARBOL_ABEDUL, 7, hoja);
        lista = a.lista;
        GLint indice = -1, modo = -1;
        glGetIntegerv(GL_LIST_INDEX, &indice);
        glGetIntegerv(GL_LIST_MODE, &modo);
        EXPECT_EQ(0, indice) << "a list is still being compiled";
        EXPECT_TRUE(glIsList(lista));
        glEnable(GL_CULL_FACE);
        glEnable(GL_LIGHTING);
        a.dibuja();
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << "culling the caller had on";
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
    EXPECT_FALSE(glIsList(lista)) << "the destructor releases the list";
}

// Pictures of a tree from the front and from above under the demonstration's light.
struct t_vistas {
    c_horneador lado, arriba;
};

static void Hornea_Vistas(const c_arbol_3D& a, t_vistas& v) {
    c_luz luz;
    luz.ambiente[0] = luz.ambiente[1] = luz.ambiente[2] = 0.3f;
    luz.posicion[0] = -4.0f;
    luz.posicion[1] = luz.posicion[2] = 4.0f;
    luz.direccional(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);
    v.lado.luz = v.arriba.luz = &luz;
    v.arriba.direccion[1] = 1.0f;
    v.arriba.direccion[2] = 0.0f;
    v.arriba.arriba[1] = 0.0f;
    v.arriba.arriba[2] = -1.0f;
    ASSERT_TRUE(v.lado.hornea(a.lista));
    ASSERT_TRUE(v.arriba.hornea(a.lista));
}

// Share of a picture's texels that a tree covers, and brightness of the covered ones in a
// column range.
static float Cubierto(const c_horneador& h) {
    int n = 0;
    for (size_t i = 3; i < h.pixeles.size(); i += 4)
        n += h.pixeles[i] > 127;
    return static_cast<float>(n) / (h.ancho * h.alto);
}
static float Brillo_Medio(const c_horneador& h, int x0, int x1) {
    double suma = 0;
    int n = 0;
    for (int y = 0; y < h.alto; y++)
        for (int x = x0; x < x1; x++) {
            const unsigned char* p = &h.pixeles[(static_cast<size_t>(y) * h.ancho + x) * 4];
            if (p[3] < 128) continue;
            suma += p[0] + p[1] + p[2];
            n++;
        }
    return n ? static_cast<float>(suma / n) : 0.0f;
}

TEST_F(Arboles3D, SideAndTopViewsCoverAPlausibleShareAndTheLitSideIsBrighter) {
    struct t_esperado {
        float lado_min, lado_max, arriba_min, arriba_max;
    };
    // The fir is a narrow cone from the side; the birch's crown is airy.
    const t_esperado esperado[TIPOS_ARBOL_3D] = {
        {0.25f, 0.7f, 0.3f, 0.9f}, {0.2f, 0.6f, 0.2f, 0.9f}, {0.15f, 0.6f, 0.12f, 0.8f}};
    for (int tipo = 0; tipo < TIPOS_ARBOL_3D; tipo++) {
        SCOPED_TRACE(NOMBRES[tipo]);
        c_arbol_3D a(tipo, SEMILLAS_ARBOL_3D[tipo], hoja);
        t_vistas v;
        Hornea_Vistas(a, v);
        const float lado = Cubierto(v.lado), arriba = Cubierto(v.arriba);
        EXPECT_GE(lado, esperado[tipo].lado_min);
        EXPECT_LE(lado, esperado[tipo].lado_max);
        EXPECT_GE(arriba, esperado[tipo].arriba_min);
        EXPECT_LE(arriba, esperado[tipo].arriba_max);
        // The trunk's foot stands on the picture's bottom edge, in its middle; the upper corners
        // are sky, and so are the corners of the top view.
        const unsigned char* pie = &v.lado.pixeles[(2 * 256 + 128) * 4];
        EXPECT_GT(pie[3], 127) << "no trunk at the bottom middle of the side view";
        for (int x : {3, 252}) {
            EXPECT_LT(v.lado.pixeles[(252 * 256 + x) * 4 + 3], 128) << "upper corner " << x;
            EXPECT_LT(v.arriba.pixeles[(3 * 256 + x) * 4 + 3], 128) << "top view corner " << x;
        }
        // The light comes from the upper left: the left half of the crown is the brighter.
        EXPECT_GT(Brillo_Medio(v.lado, 0, 128), Brillo_Medio(v.lado, 128, 256) + 10.0f);
    }
}
